// Note download: find the note in the model, read its entry at its place,
// and write its text to a local file.
#include "PLUGIN_Main/download.h"

#include <optional>

#include "PLUGIN_Main/shown_entries.h"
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

// --- The local file ---

struct TLocalTarget {
  std::u16string path;
  platform::TPathKind kind = platform::TPathKind::Missing;
};

template <typename TChar>
std::size_t CharactersIn(std::basic_string_view<TChar> text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += THostForm<TChar>::CharacterAt(text, at)) ++count;
  return count;
}

// Whether the download may write `localName`: kFileOk, kFileExists, or
// kFileFailed for a name too long for the host, a device, or anything that
// is not a regular file.
template <typename TChar>
TFileResult CheckTarget(std::basic_string_view<TChar> localName, int copyFlags, TLocalTarget& target) {
  if (CharactersIn(localName) > kLocalNameLimit) return kFileFailed;
  target.path = THostForm<TChar>::ToUtf16(localName);
  std::u16string_view fileName = std::u16string_view(target.path).substr(target.path.find_last_of(u"\\/:") + 1);
  if (platform::FileNameRules().reservesDeviceNames && IsDeviceName(fileName)) return kFileFailed;
  target.kind = platform::PathKindAt(target.path);
  if (target.kind == platform::TPathKind::Other) return kFileFailed;
  if (target.kind == platform::TPathKind::RegularFile && (copyFlags & kCopyOverwrite) == 0) return kFileExists;
  return kFileOk;
}

// A new file is written in place; a file that is replaced is written beside
// it first and moved over it only when it is complete and on the disk.
template <typename TChar>
TFileResult WriteLocalFile(const TOperaNoteEntry& note, const TLocalTarget& target) {
  bool replace = target.kind == platform::TPathKind::RegularFile;
  std::u16string written = target.path;
  platform::TFileHandle file =
      replace ? platform::CreateFileBeside(target.path, written) : platform::CreateNewFile(target.path);
  if (file == platform::kNoFile) return kFileFailed;
  // Pieces are gathered into writes of a block or more: a short note is one write.
  constexpr std::size_t kWriteBlock = 64 * 1024;
  std::string pending;
  auto flush = [&] {
    bool written = platform::WriteFileBlock(file, pending.data(), pending.size());
    pending.clear();
    return written;
  };
  bool done = WriteNoteText<TChar>(note.NAME,
                                   [&](std::string_view piece) {
                                     pending.append(piece);
                                     return pending.size() < kWriteBlock || flush();
                                   }) &&
              flush() && (note.CREATED == 0 || platform::SetModifiedTime(file, note.CREATED)) &&
              (!replace || platform::FlushFile(file));
  platform::CloseFile(file);
  done = done && (!replace || platform::MoveFileOver(written, target.path));
  if (!done) platform::DeleteFileAt(written);
  return done ? kFileOk : kFileFailed;
}

}  // namespace

void TrackOperation(TNotesSource& source, int startOrEnd, int operation) {
  if (!DownloadsNotes(operation)) return;
  if (startOrEnd == kStatusStart) StartDownloadOperation(source);
  else if (startOrEnd == kStatusEnd) EndDownloadOperation(source);
}

// The notes file stays open while the local file is written: its sharing
// then keeps a download from ever writing over the notes file itself. A
// place that no longer holds its note has the tree read afresh, once.
template <typename TChar>
TFileResult DownloadNote(TNotesSource& source, std::basic_string_view<TChar> remoteName,
                         std::basic_string_view<TChar> localName, int copyFlags) {
  std::shared_ptr<TNotesModel> model = CurrentModel(source);
  TLocalTarget target;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) model = ReadModelAfresh(source);
    std::optional<std::uint32_t> note = model ? FindNote(*model, remoteName) : std::nullopt;
    if (!note) return kFileFailed;
    if (attempt == 0) {
      TFileResult checked = CheckTarget(localName, copyFlags, target);
      if (checked != kFileOk) return checked;
    }
    platform::TFileHandle notes = UseNotesFile(source);
    std::optional<TOperaNoteEntry> record = ReadNoteAt(notes, *model, *note);
    TFileResult result = record ? WriteLocalFile<TChar>(*record, target) : kFileFailed;
    DoneWithNotes(source, notes);
    if (record) return result;
  }
  return kFileFailed;
}

template TFileResult DownloadNote<char>(TNotesSource&, std::string_view, std::string_view, int);
template TFileResult DownloadNote<char16_t>(TNotesSource&, std::u16string_view, std::u16string_view, int);
