// Note download: find the note in the model, read its entry at its place,
// and write its text to a local file, telling the host how far it is.
#include "PLUGIN_Main/download.h"

#include <algorithm>
#include <optional>

#include "PLUGIN_Main/copy_form.h"
#include "PLUGIN_Main/note_at_place.h"
#include "platform/platform.h"
#include "tag_types/host_form.h"
#include "tag_types/names.h"
#include "tag_types/note_text.h"
#include "tag_types/records.h"

namespace {

// Operations that download notes one after another: copies of one or of
// several files (also in a background thread), and searches in note texts,
// for which the host downloads every candidate.
bool DownloadsNotes(int operation) {
  return operation == kOperationGetSingle || operation == kOperationGetMultiple ||
         operation == kOperationGetMultipleInThread || operation == kOperationSearchText;
}

// --- The local file's name ---

// The local file to write, in UTF-16; nothing for a path longer than the
// system takes (through the ANSI entry points: than the host's buffers
// hold), one without a file name, or one that names a device.
template <typename TChar>
std::optional<std::u16string> LocalTarget(std::basic_string_view<TChar> localName) {
  const platform::TFileNameRules& rules = platform::FileNameRules();
  if (localName.size() > THostForm<TChar>::HostPathLimit(rules)) return std::nullopt;
  std::u16string path = THostForm<TChar>::ToUtf16(localName);
  if (THostForm<char16_t>::NameLength(path, rules) > rules.unicodePathLimit) return std::nullopt;
  bool windows = platform::PathSyntax() == platform::TPathSyntax::Windows;
  std::u16string_view fileName = std::u16string_view(path).substr(path.find_last_of(windows ? u"\\/:" : u"/") + 1);
  if (fileName.empty() || (rules.reservesDeviceNames && IsDeviceName(fileName))) return std::nullopt;
  return path;
}

// --- Progress ---

// How far a download has come. The note's stored text is read twice (to
// plan the file, then to write it), and each byte read counts.
struct TProgressCount {
  const TProgress& report;
  std::uint64_t total = 0;  // the bytes of both readings
  std::uint64_t done = 0;
  int shown = 0;
  bool stopped = false;     // the host asked to stop
};

// A note within a block of this size is told at 0 and 100 % only.
constexpr std::uint64_t kProgressBlock = 256 * 1024;

bool Report(TProgressCount& progress, int percent) {
  if (!progress.stopped && progress.report && !progress.report(percent)) progress.stopped = true;
  return !progress.stopped;
}

bool Advance(TProgressCount& progress, std::size_t bytes) {
  progress.done += bytes;
  if (progress.total <= 2 * kProgressBlock) return true;
  int percent = static_cast<int>(std::min<std::uint64_t>(99, progress.done * 100 / progress.total));
  if (percent <= progress.shown) return true;
  progress.shown = percent;
  return Report(progress, percent);
}

// The stored text, counted as it is read; the host's "stop" ends the reading.
TStoredText CountedText(const TStoredText& stored, TProgressCount& progress) {
  return [&stored, &progress](const TTextSink& take) {
    return stored([&](std::string_view piece) { return Advance(progress, piece.size()) && take(piece); });
  };
}

// --- The local file ---

// The note as its file is made from it: its fields (for the file's date),
// what the file starts with, and its stored text, read in pieces.
struct TNoteToWrite {
  const TEntryFields& fields;
  std::string header;  // UTF-8; the text after it is UTF-8 too
  TStoredText text;
};

// The file being written, and whether it replaces one.
struct TLocalWrite {
  platform::TFileInProgress out;
  bool replaces = false;
};

void Start(TLocalWrite& local, platform::TFile file, std::u16string path, bool replaces) {
  local.out.file = std::move(file);
  local.out.path = std::move(path);
  local.replaces = replaces;
}

// Opens the file to write. A new file is written in place. A file that is
// there already is replaced only with the host's leave, only when it is a
// regular file the user may write, and only through a file beside it that is
// moved over it once complete. With the host's leave a file is most likely
// there, and it is looked at first.
TFileResult OpenLocalFile(const std::u16string& target, int copyFlags, TLocalWrite& local) {
  bool overwrite = (copyFlags & kCopyOverwrite) != 0;
  platform::TLocalFile existing = overwrite ? platform::LocalFileAt(target) : platform::TLocalFile{};
  if (existing.kind == platform::TPathKind::Missing) {
    platform::TFile file = platform::CreateNewFile(target);
    if (IsOpen(file)) {
      Start(local, std::move(file), target, false);
      return kFileOk;
    }
    existing = platform::LocalFileAt(target);
  }
  if (existing.kind != platform::TPathKind::RegularFile) return kFileWriteError;
  if (!overwrite) return kFileExists;
  if (!existing.writable) return kFileWriteError;
  std::u16string beside;
  platform::TFile file = platform::CreateFileBeside(target, existing, beside);
  if (!IsOpen(file)) return kFileWriteError;
  Start(local, std::move(file), std::move(beside), true);
  return kFileOk;
}

// Pieces gathered into writes of a block or more: a short note is one write.
struct TGatheredWrites {
  platform::TFileHandle file;
  std::string pending;
  std::uint64_t written = 0;
  bool failed = false;

  bool Flush() {
    failed = failed || !platform::WriteFileBlock(file, pending.data(), pending.size());
    written += pending.size();
    pending.clear();
    return !failed;
  }
  bool Take(std::string_view piece) {
    constexpr std::size_t kWriteBlock = 64 * 1024;
    pending.append(piece);
    return pending.size() < kWriteBlock || Flush();
  }
};

// Everything the file holds goes through here, in the order it holds it:
// the header, then the note's text in the planned form.
bool WriteNoteFile(const TNoteToWrite& note, const TTextPlan& plan, const TStoredText& stored,
                   TGatheredWrites& writes) {
  return writes.Take(note.header) &&
         WriteNoteText(plan, stored, [&](std::string_view piece) { return writes.Take(piece); }) && writes.Flush();
}

// What stopped the writing of the file.
TFileResult WritingFailure(const TProgressCount& progress, const TGatheredWrites& writes) {
  if (progress.stopped) return kFileUserAbort;
  return writes.failed ? kFileWriteError : kFileReadError;
}

// The note planned, written and dated, then put in place. For a file that
// replaces another, the disk's room is taken before the first byte is
// written, so that no write can fail for want of space once accepted; where
// the file system cannot promise the room, the file is flushed before it is
// moved. A new file needs neither: a failure leaves nothing to lose, and the
// writes and the close report it. The text read twice must be of one
// length, or the notes file changed in between.
template <typename TChar>
TFileResult WriteLocalFile(const TNoteToWrite& note, const std::u16string& target, int copyFlags,
                           TProgressCount& progress) {
  TLocalWrite local;
  TFileResult opened = OpenLocalFile(target, copyFlags, local);
  if (opened != kFileOk) return opened;
  TStoredText stored = CountedText(note.text, progress);
  std::optional<TTextPlan> plan = PlanCopy<TChar>(note.header, stored);
  if (!plan) return progress.stopped ? kFileUserAbort : kFileReadError;
  platform::TFileHandle file = local.out.file.handle;
  platform::TSpace space = local.replaces ? platform::ReserveFileSpace(file, plan->bytes) : platform::TSpace::Reserved;
  if (space == platform::TSpace::Failed) return kFileWriteError;
  TGatheredWrites writes{file, {}, 0, false};
  if (!WriteNoteFile(note, *plan, stored, writes)) return WritingFailure(progress, writes);
  if (writes.written != plan->bytes) return kFileReadError;
  std::uint32_t created = note.fields.created;
  if (created != 0 && !platform::SetModifiedTime(file, created)) return kFileWriteError;
  if (!Report(progress, 100)) return kFileUserAbort;
  bool flush = local.replaces && space == platform::TSpace::NotOffered;
  if ((flush && !platform::FlushFile(file)) || !platform::CloseWrittenFile(local.out.file)) return kFileWriteError;
  if (local.replaces && !platform::MoveFileOver(local.out.path, target)) return kFileWriteError;
  local.out.keep = true;
  return kFileOk;
}

}  // namespace

void TrackOperation(TNotesSource& source, int startOrEnd, int operation) {
  if (!DownloadsNotes(operation)) return;
  if (startOrEnd == kStatusStart) StartDownloadOperation(source);
  else if (startOrEnd == kStatusEnd) EndDownloadOperation(source);
}

// The notes file stays open while the local file is written: its sharing
// then keeps a download from ever writing over the notes file itself. The
// note's text is read from its place in pieces, once to plan the file and
// once to write it, and never held whole.
template <typename TChar>
TFileResult DownloadNote(TNotesSource& source, std::basic_string_view<TChar> remoteName,
                         std::basic_string_view<TChar> localName, int copyFlags, const TProgress& report) {
  if ((copyFlags & (kCopyResume | kCopyMove)) != 0) return kFileNotSupported;
  TNoteFound found;
  TLookup lookup = FindNoteAtPlace(source, remoteName, found);
  if (lookup == TLookup::NoSuchNote) return kFileNotFound;
  if (lookup == TLookup::Unreadable) return kFileReadError;  // or it keeps changing under the download
  std::optional<std::u16string> target = LocalTarget(localName);
  TFileResult result = kFileWriteError;
  if (target) {
    const TEntryFields& fields = found.place.fields;
    TProgressCount progress{report, 2 * found.model->entries[found.note].length};
    TNoteToWrite toWrite{fields, CopyHeader(*found.model, found.note, fields, source.settings.header),
                         NoteTextAt(found.place)};
    result = Report(progress, 0) ? WriteLocalFile<TChar>(toWrite, *target, copyFlags, progress) : kFileUserAbort;
  }
  GiveBackNotesFile(source, std::move(found.file));
  return result;
}

template TFileResult DownloadNote<char>(TNotesSource&, std::string_view, std::string_view, int, const TProgress&);
template TFileResult DownloadNote<char16_t>(TNotesSource&, std::u16string_view, std::u16string_view, int,
                                            const TProgress&);
