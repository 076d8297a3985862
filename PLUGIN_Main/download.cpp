// Note download: find the note in the model, read its entry at its place,
// and write its text to a local file, telling the host how far it is.
#include "PLUGIN_Main/download.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "PLUGIN_Main/copy_form.h"
#include "PLUGIN_Main/note_at_place.h"
#include "platform/platform.h"
#include "tag_types/host_form.h"
#include "tag_types/names.h"
#include "tag_types/note_text.h"

namespace {

// --- The local file's name ---

// The local file to write, the host's path itself; null for a path longer
// than the system takes (or than the host's form of it held), one without a
// file name, or one that names a device.
const std::u16string* LocalTarget(const std::optional<std::u16string>& localPath) {
  if (!localPath) return nullptr;
  const platform::TFileNameRules& rules = platform::FileNameRules();
  const std::u16string& path = *localPath;
  // No unit takes more than three bytes in any form of it: a path of up to a
  // third of the limit is not counted.
  bool mayBeTooLong = path.size() > rules.unicodePathLimit / 3;
  if (mayBeTooLong && THostForm<char16_t>::NameLength(path, rules) > rules.unicodePathLimit) return nullptr;
  bool windows = platform::PathSyntax() == platform::TPathSyntax::Windows;
  std::u16string_view fileName = std::u16string_view(path).substr(path.find_last_of(windows ? u"\\/:" : u"/") + 1);
  if (fileName.empty() || (rules.reservesDeviceNames && IsDeviceName(fileName))) return nullptr;
  return &path;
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

// The note as its file is made from it: its creation (for the file's date),
// what the file starts with, its stored text, read in pieces, and what it
// was found in.
struct TNoteToWrite {
  std::uint32_t created;  // a Unix time; 0 for none
  TStoredText header;  // UTF-8, in pieces; null for none. The text after it is UTF-8 too
  TStoredText text;
  const TNoteFound& found;
};

// The notes file is still the version the tree was read from: its size,
// times and identity are as they were. The note's fields and each reading of
// its text then come from that one version.
bool NotesFileUnchanged(const TNoteFound& found) {
  platform::TFileStamp now;
  return platform::FileStampOf(found.file.handle, now) && now == found.model->stamp;
}

// What stands at the local path, as the host is told of it: a regular
// file is one that is there, anything else cannot be written over.
TFileResult FoundInTheWay(const std::u16string& target) {
  return platform::LocalFileAt(target).kind == platform::TPathKind::RegularFile ? kFileExists : kFileWriteError;
}

// A note of more stored text than this is looked for before it is written.
constexpr std::uint64_t kLookedForFirst = 64 * 1024;

// Opens the file to write. A new file is started where nothing stands. A
// file that is there already is replaced only with the host's leave, and
// only when it is a regular file the user may write. With the host's leave a
// file is most likely there, and it is looked at first; so it is before a
// note that takes long to write. A short one is written first, and the file
// in its way, if any, found when it is put in place: most copies are new,
// and looking costs them more than writing costs the rest.
TFileResult OpenLocalFile(const std::u16string& target, int copyFlags, bool lookFirst,
                          platform::TFileInProgress& local) {
  bool overwrite = (copyFlags & kCopyOverwrite) != 0;
  platform::TLocalFile existing =
      overwrite || lookFirst ? platform::LocalFileAt(target) : platform::TLocalFile{};
  if (existing.kind == platform::TPathKind::Missing) {
    if (platform::StartNewFile(target, local)) return kFileOk;
    existing = platform::LocalFileAt(target);
  }
  if (existing.kind != platform::TPathKind::RegularFile) return kFileWriteError;
  if (!overwrite) return kFileExists;
  if (!existing.writable) return kFileWriteError;
  return platform::StartReplacingFile(target, existing, local) ? kFileOk : kFileWriteError;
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
  auto take = [&](std::string_view piece) { return writes.Take(piece); };
  return (!note.header || note.header(take)) && WriteNoteText(plan, stored, take) && writes.Flush();
}

// What stopped the writing of the file.
TFileResult WritingFailure(const TProgressCount& progress, const TGatheredWrites& writes) {
  if (progress.stopped) return kFileUserAbort;
  return writes.failed ? kFileWriteError : kFileReadError;
}

TFileResult PlacingResult(platform::TPlacing placing, const std::u16string& target) {
  if (placing == platform::TPlacing::Placed) return kFileOk;
  return placing == platform::TPlacing::TargetTaken ? FoundInTheWay(target) : kFileWriteError;
}

// The room of a file that replaces another, taken before its first byte.
platform::TSpace SpaceFor(const platform::TFileInProgress& local, std::uint64_t bytes) {
  return local.replaces ? platform::ReserveFileSpace(local.file.handle, bytes) : platform::TSpace::Reserved;
}

// A written file dated, told as done, and put in place; flushed first when it
// replaces another without the room promised.
TFileResult FinishLocalFile(const TNoteToWrite& note, platform::TFileInProgress& local, platform::TSpace space,
                            TProgressCount& progress) {
  platform::TFileHandle file = local.file.handle;
  if (note.created != 0 && !platform::SetModifiedTime(file, note.created)) return kFileWriteError;
  if (!Report(progress, 100)) return kFileUserAbort;
  bool flush = local.replaces && space == platform::TSpace::NotOffered;
  if (flush && !platform::FlushFile(file)) return kFileWriteError;
  return PlacingResult(platform::PutFileInPlace(local), local.target);
}

// A note of at most this many bytes of its entry, read whole when it was
// found, is made in one buffer and written at once: nearly every note is.
constexpr std::uint64_t kOneBufferNote = 64 * 1024;

bool IsShortNote(const TNoteFound& found) {
  return found.place.inMemory && found.model->entries[found.noteIndex].length <= kOneBufferNote;
}

// A short note's file made whole in memory, then written with one write.
TFileResult WriteShortNote(const TNoteToWrite& note, platform::TFileInProgress& local, TProgressCount& progress) {
  std::optional<std::string> bytes = CopyInOneBuffer(note.header, note.found.place);
  if (!bytes) return kFileReadError;
  platform::TSpace space = SpaceFor(local, bytes->size());
  if (space == platform::TSpace::Failed) return kFileWriteError;
  if (!platform::WriteFileBlock(local.file.handle, bytes->data(), bytes->size())) return kFileWriteError;
  return FinishLocalFile(note, local, space, progress);
}

// The note planned, written and dated, then put in place (a short one made
// whole in one buffer instead of planned). For a file that
// replaces another, the disk's room is taken before the first byte is
// written, so that no write can fail for want of space once accepted; where
// the file system cannot promise the room, the file is flushed before it is
// moved. A new file needs neither: a failure leaves nothing to lose, and the
// writes and the close report it. A notes file changed between the two
// readings of the text, or while the file was written, fails the copy: what
// was read may belong to no one version. (A note read whole when it was
// found is read no more: the look at the file after that read does.) A new
// file that finds another under its name at the end answers that a file is
// there.
TFileResult WriteLocalFile(const TNoteToWrite& note, const std::u16string& target, int copyFlags,
                           TProgressCount& progress) {
  platform::TFileInProgress local;
  const TModelEntry& entry = note.found.model->entries[note.found.noteIndex];
  TFileResult opened = OpenLocalFile(target, copyFlags, entry.length > kLookedForFirst, local);
  if (opened != kFileOk) return opened;
  if (IsShortNote(note.found)) return WriteShortNote(note, local, progress);
  TStoredText stored = CountedText(note.text, progress);
  std::optional<TTextPlan> plan = PlanCopy(note.header, stored);
  if (!plan) return progress.stopped ? kFileUserAbort : kFileReadError;
  bool readAgain = !note.found.place.inMemory;
  if (readAgain && !NotesFileUnchanged(note.found)) return kFileReadError;
  platform::TSpace space = SpaceFor(local, plan->bytes);
  if (space == platform::TSpace::Failed) return kFileWriteError;
  TGatheredWrites writes{local.file.handle, {}, 0, false};
  if (!WriteNoteFile(note, *plan, stored, writes)) return WritingFailure(progress, writes);
  if (writes.written != plan->bytes) return kFileReadError;
  if (readAgain && !NotesFileUnchanged(note.found)) return kFileReadError;
  return FinishLocalFile(note, local, space, progress);
}

// The local files that downloads under way write, by one spelling of each
// path: on Windows with "/" as "\" and case folded, as the file system
// compares names, made in `spelled`; elsewhere the path as it is.
std::u16string_view WritingKey(const std::u16string& path, std::u16string& spelled) {
  bool windows = platform::PathSyntax() == platform::TPathSyntax::Windows;
  const platform::TFileNameRules& rules = platform::FileNameRules();
  if (!windows && !rules.foldCase) return path;
  spelled = path;
  if (windows) std::replace(spelled.begin(), spelled.end(), u'/', u'\\');
  if (rules.foldCase) spelled = rules.foldCase(spelled);
  return spelled;
}

// A download's local file among those being written, while it runs. One
// started from its progress callback ends before it does: its own key is
// then the last again, and is let go without a search.
struct TWriting {
  std::vector<std::u16string_view>& writing;
  std::size_t index;
  TWriting(std::vector<std::u16string_view>& all, std::u16string_view written) : writing(all), index(all.size()) {
    writing.push_back(written);
  }
  ~TWriting() { writing.erase(writing.begin() + static_cast<std::ptrdiff_t>(index)); }
  TWriting(const TWriting&) = delete;
  TWriting& operator=(const TWriting&) = delete;
};

bool BeingWritten(const TNotesSource& source, std::u16string_view key) {
  return std::find(source.writing.begin(), source.writing.end(), key) != source.writing.end();
}

}  // namespace

// The notes file stays open while the local file is written: its sharing
// then keeps a download from ever writing over the notes file itself. The
// text of a long note is read from its place in pieces, once to plan the
// file and once to write it, and never held whole; a short one is made from
// the entry read whole. A download that a host starts
// from another's progress callback onto the local file that one writes is
// refused, as the system refuses a second writer of a file: the first goes
// on to the end it was asked for, and neither reports a file it did not
// leave.
TFileResult DownloadNote(TNotesSource& source, const TRemoteEntry& remote,
                         const std::optional<std::u16string>& localPath, int copyFlags, const TProgress& progress) {
  if ((copyFlags & (kCopyResume | kCopyMove)) != 0) return kFileNotSupported;
  TNoteFound found;
  TLookup lookup = FindNoteAtPlace(source, remote, found);
  if (lookup == TLookup::NoSuchNote) return kFileNotFound;
  if (lookup == TLookup::Unreadable) return kFileReadError;  // or it keeps changing under the download
  const std::u16string* target = LocalTarget(localPath);
  std::u16string spelled;
  std::u16string_view key = target ? WritingKey(*target, spelled) : std::u16string_view();
  TFileResult result = kFileWriteError;
  if (target && !BeingWritten(source, key)) {
    TWriting writing(source.writing, key);
    TProgressCount count{progress, 2 * EntryPlace(*found.model, found.noteIndex).length};
    TNoteToWrite toWrite{found.place.fields.created,
                         CopyHeader(*found.model, found.noteIndex, found.place, source.settings.header),
                         EntryTextAt(found.place), found};
    result = Report(count, 0) ? WriteLocalFile(toWrite, *target, copyFlags, count) : kFileUserAbort;
  }
  GiveBackNotesFile(source, std::move(found.file));
  return result;
}
