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

template <typename TChar>
std::size_t CharactersIn(std::basic_string_view<TChar> text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += THostForm<TChar>::CharacterAt(text, at)) ++count;
  return count;
}

// The local file to write, in UTF-16; nothing for a name too long for the
// host, or one that names a device.
template <typename TChar>
std::optional<std::u16string> LocalTarget(std::basic_string_view<TChar> localName) {
  if (CharactersIn(localName) > kLocalNameLimit) return std::nullopt;
  std::u16string path = THostForm<TChar>::ToUtf16(localName);
  std::u16string_view fileName = std::u16string_view(path).substr(path.find_last_of(u"\\/:") + 1);
  if (platform::FileNameRules().reservesDeviceNames && IsDeviceName(fileName)) return std::nullopt;
  return path;
}

// The note's text into `file`, then its date. Pieces are gathered into
// writes of a block or more: a short note is one write.
template <typename TChar>
bool WriteNote(const TOperaNoteEntry& note, platform::TFileHandle file) {
  constexpr std::size_t kWriteBlock = 64 * 1024;
  std::string pending;
  auto flush = [&] {
    bool written = platform::WriteFileBlock(file, pending.data(), pending.size());
    pending.clear();
    return written;
  };
  auto gather = [&](std::string_view piece) {
    pending.append(piece);
    return pending.size() < kWriteBlock || flush();
  };
  return WriteNoteText<TChar>(note.NAME, gather) && flush() &&
         (note.CREATED == 0 || platform::SetModifiedTime(file, note.CREATED));
}

// A new file is written in place. A file that is there already is replaced
// only with the host's leave, and only when it is a regular file: the note
// is written beside it first and moved over it when it is complete and on
// the disk, so that it holds its old bytes or all of the new ones.
template <typename TChar>
TFileResult WriteLocalFile(const TOperaNoteEntry& note, const std::u16string& target, int copyFlags) {
  std::u16string written = target;
  platform::TFileHandle file = platform::CreateNewFile(target);
  bool replace = file == platform::kNoFile;
  if (replace) {
    if (platform::PathKindAt(target) != platform::TPathKind::RegularFile) return kFileFailed;
    if ((copyFlags & kCopyOverwrite) == 0) return kFileExists;
    file = platform::CreateFileBeside(target, written);
    if (file == platform::kNoFile) return kFileFailed;
  }
  bool done = WriteNote<TChar>(note, file) && (!replace || platform::FlushFile(file));
  platform::CloseFile(file);
  done = done && (!replace || platform::MoveFileOver(written, target));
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
  std::optional<std::u16string> target = LocalTarget(localName);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) model = ReadModelAfresh(source);
    std::optional<std::uint32_t> note = model ? FindNote(*model, remoteName) : std::nullopt;
    if (!note || !target) return kFileFailed;
    platform::TFileHandle notes = UseNotesFile(source);
    std::optional<TOperaNoteEntry> record = ReadNoteAt(notes, *model, *note);
    TFileResult result = record ? WriteLocalFile<TChar>(*record, *target, copyFlags) : kFileFailed;
    DoneWithNotes(source, notes);
    if (record) return result;
  }
  return kFileFailed;
}

template TFileResult DownloadNote<char>(TNotesSource&, std::string_view, std::string_view, int);
template TFileResult DownloadNote<char16_t>(TNotesSource&, std::u16string_view, std::u16string_view, int);
