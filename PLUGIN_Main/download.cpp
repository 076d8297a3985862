// Note download: find the note by folder path and shown name, then write its
// text to a local file.
#include "PLUGIN_Main/download.h"

#include "platform/platform.h"
#include "tag_types/characters.h"
#include "tag_types/names.h"
#include "tag_types/utf.h"

namespace {

constexpr std::string_view kFileEnd = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

template <typename TChar>
using TText = std::basic_string<TChar>;
template <typename TChar>
using TTextView = std::basic_string_view<TChar>;

template <typename TChar>
struct TRemoteName {
  TText<TChar> folderPath;
  TText<TChar> fileName;
};

// Splits a remote name at its last "\": \Work\Shopping is the note Shopping
// in \Work, \Shopping the note Shopping at the root. A name without "\" is
// in no folder.
template <typename TChar>
TRemoteName<TChar> SplitRemoteName(TTextView<TChar> remoteName) {
  std::size_t last = FindLastBackslash(remoteName);
  if (last == TTextView<TChar>::npos) return {TText<TChar>(), TText<TChar>(remoteName)};
  return {TText<TChar>(remoteName.substr(0, last == 0 ? 1 : last)), TText<TChar>(remoteName.substr(last + 1))};
}

// After the walk has reached `folderPath`, finds the first note standing
// directly in that folder whose shown name is `name`; subfolders are passed over.
template <typename TChar>
bool FindNoteInFolder(TWalkState& walk, TTextView<TChar> folderPath, TTextView<TChar> name,
                      TOperaNoteEntry& note) {
  const std::int32_t folderDepth = walk.FolderDepth;
  while (StepOutOfSubfolder(walk, folderPath, folderDepth) && ScanToNextEntry(walk) == TEntryScan::Entry) {
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      if (!EnterFolder(walk, folder)) return false;
    } else {
      if (!ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note)) return false;
      if (ShownNoteNameAs<TChar>(note) == name) return true;
    }
  }
  return false;
}

template <typename TChar>
bool FindNote(TWalkState& walk, const TRemoteName<TChar>& remote, TOperaNoteEntry& note) {
  ReturnToRoot(walk);
  TTextView<TChar> folderPath = remote.folderPath;
  return OpenNotes(walk) && SkipToFirstEntry(walk.NotesFile, walk.CurrentLine) &&
         WalkToFolder(walk, folderPath) && FindNoteInFolder(walk, folderPath, TTextView<TChar>(remote.fileName), note);
}

std::size_t CharactersIn(std::string_view localName) { return CharacterCount(localName); }
std::size_t CharactersIn(std::u16string_view localName) { return localName.size(); }

// Where the file name of a local name starts: after its last "\" or ":".
std::size_t FileNameStart(std::string_view localName) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < localName.size(); at += CharacterLength(localName, at)) {
    if (localName[at] == '\\' || localName[at] == ':') start = at + 1;
  }
  return start;
}

std::size_t FileNameStart(std::u16string_view localName) {
  std::size_t last = localName.find_last_of(u"\\:");
  return last == std::u16string_view::npos ? 0 : last + 1;
}

template <typename TChar>
TFileResult SaveNote(const TOperaNoteEntry& note, const TText<TChar>& localName, int copyFlags) {
  if (CharactersIn(localName) > kLocalNameLimit) return kFileFailed;
  if (FileNameStart(localName) == localName.size()) return kFileOk;  // a folder name: nothing to write
  if ((copyFlags & kCopyOverwrite) == 0 && platform::PathExists(localName)) return kFileExists;
  std::string text = std::is_same_v<TChar, char> ? NoteFileText(note) : NoteFileTextW(note);
  return WriteNoteFile(text, localName) ? kFileOk : kFileFailed;
}

}  // namespace

void TrackDownloadOperation(TWalkState& walk, int startOrEnd, int operation) {
  if (operation != kOperationGetSingle && operation != kOperationGetMultiple) return;
  if (startOrEnd == kStatusStart) {
    walk.SavedGetDepth = walk.FolderDepth;
  } else if (startOrEnd == kStatusEnd) {
    walk.FolderDepth = walk.SavedGetDepth;
    ReturnToRoot(walk);
  }
}

template <typename TChar>
TFileResult DownloadNote(TWalkState& walk, TTextView<TChar> remoteName, const TText<TChar>& localName,
                         int copyFlags) {
  // The notes file stays open while the local file is written: its sharing
  // mode then keeps a download from ever writing onto the notes file itself.
  TOperaNoteEntry note;
  TFileResult result =
      FindNote(walk, SplitRemoteName(remoteName), note) ? SaveNote<TChar>(note, localName, copyFlags) : kFileFailed;
  CloseNotes(walk);
  return result;
}

template TFileResult DownloadNote<char>(TWalkState&, std::string_view, const std::string&, int);
template TFileResult DownloadNote<char16_t>(TWalkState&, std::u16string_view, const std::u16string&, int);

std::string NoteFileText(const TOperaNoteEntry& note) { return NoteBodyText(note).append(kFileEnd); }

std::string NoteFileTextW(const TOperaNoteEntry& note) {
  std::u16string body = NoteBodyTextW(note);
  if (platform::AnsiToWide(platform::WideToAnsi(body)) == body) return NoteFileText(note);  // nothing lost
  return std::string(kUtf8ByteOrderMark).append(EncodeUtf8(body)).append(kFileEnd);
}

template <typename TChar>
bool WriteNoteFile(const std::string& text, const TText<TChar>& localName) {
  platform::TFileHandle file = platform::CreateFileForWriting(localName);
  if (file == platform::kNoFile) return false;
  bool written = platform::WriteFileBlock(file, text.data(), text.size());
  platform::CloseFile(file);
  if (!written) platform::DeleteFileAt(localName);
  return written;
}

template bool WriteNoteFile<char>(const std::string&, const std::string&);
template bool WriteNoteFile<char16_t>(const std::string&, const std::u16string&);
