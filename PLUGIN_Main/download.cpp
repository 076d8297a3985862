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

// The index key of a note: the form, the folder path and the shown name.
template <typename TChar>
std::string IndexKey(TTextView<TChar> folderPath, TTextView<TChar> name) {
  std::string key(1, std::is_same_v<TChar, char> ? 'A' : 'W');
  key.append(reinterpret_cast<const char*>(folderPath.data()), folderPath.size() * sizeof(TChar));
  key.append(sizeof(TChar), '\0');
  key.append(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(TChar));
  return key;
}

// After the walk has reached `folderPath`, finds the first note standing
// directly in that folder whose shown name is `name`; subfolders are passed
// over. During a download operation the search goes on to the folder's end
// and notes the place of the first note of every name it meets there.
template <typename TChar>
bool FindNoteInFolder(TWalkState& walk, TTextView<TChar> folderPath, TTextView<TChar> name,
                      TOperaNoteEntry& found) {
  std::optional<TNoteIndex>& index = walk.DownloadIndex;
  const std::int32_t folderDepth = walk.FolderDepth;
  bool matched = false;
  while (StepOutOfSubfolder(walk, folderPath, folderDepth) && ScanToNextEntry(walk) == TEntryScan::Entry) {
    // An entry that cannot be read ends the search; a note found before it
    // stands, as it would for a search that stopped there.
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      if (!EnterFolder(walk, folder)) return matched;
      continue;
    }
    std::uint64_t position = walk.NotesFile.lineOffset;
    TOperaNoteEntry note;
    if (!ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note)) return matched;
    TText<TChar> shownName = ShownNoteNameAs<TChar>(note);
    if (index) index->positions.try_emplace(IndexKey<TChar>(folderPath, shownName), position);
    if (!matched && shownName == name) {
      matched = true;
      found = std::move(note);
      if (!index) break;
    }
  }
  return matched;
}

// Keeps the index only while the notes file is the one it was made from.
void CheckIndexAgainst(TWalkState& walk) {
  TNoteIndex& index = *walk.DownloadIndex;
  platform::TFileStamp stamp;
  if (!platform::FileStampOf(walk.NotesFile.handle, stamp) || stamp != index.stamp) {
    index.positions.clear();
    index.stamp = stamp;
  }
}

template <typename TChar>
bool FindNote(TWalkState& walk, const TRemoteName<TChar>& remote, TOperaNoteEntry& note) {
  ReturnToRoot(walk);
  if (!OpenNotes(walk)) return false;
  if (walk.DownloadIndex) CheckIndexAgainst(walk);
  TTextView<TChar> folderPath = remote.folderPath;
  return SkipToFirstEntry(walk.NotesFile, walk.CurrentLine) && WalkToFolder(walk, folderPath) &&
         FindNoteInFolder(walk, folderPath, TTextView<TChar>(remote.fileName), note);
}

// Reads the note at the place the index holds for it, when the notes file is
// unchanged and that place still holds a note of that name.
template <typename TChar>
bool ReadIndexedNote(TWalkState& walk, const TRemoteName<TChar>& remote, TOperaNoteEntry& note) {
  TNoteIndex& index = *walk.DownloadIndex;
  auto place = index.positions.find(IndexKey<TChar>(remote.folderPath, remote.fileName));
  if (place == index.positions.end() || !OpenNotes(walk, kEntryBlockSize)) return false;
  std::uint64_t position = place->second;
  CheckIndexAgainst(walk);
  return !index.positions.empty() && SeekTextFile(walk.NotesFile, position) && ReadNextLine(walk) &&
         walk.CurrentLine == kNoteLine && ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note) &&
         ShownNoteNameAs<TChar>(note) == remote.fileName;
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
    walk.DownloadIndex.emplace();
  } else if (startOrEnd == kStatusEnd) {
    walk.FolderDepth = walk.SavedGetDepth;
    ReturnToRoot(walk);
    walk.DownloadIndex.reset();
  }
}

template <typename TChar>
TFileResult DownloadNote(TWalkState& walk, TTextView<TChar> remoteName, const TText<TChar>& localName,
                         int copyFlags) {
  // The notes file stays open while the local file is written: its sharing
  // mode then keeps a download from ever writing onto the notes file itself.
  TOperaNoteEntry note;
  TRemoteName<TChar> remote = SplitRemoteName(remoteName);
  bool found = (walk.DownloadIndex && ReadIndexedNote(walk, remote, note)) || FindNote(walk, remote, note);
  TFileResult result = found ? SaveNote<TChar>(note, localName, copyFlags) : kFileFailed;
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
