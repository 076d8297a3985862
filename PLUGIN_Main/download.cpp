// Note download: find the note by folder path and shown name, then write its
// text to a local file.
#include "PLUGIN_Main/download.h"

#include "platform/platform.h"
#include "tag_types/ansi_text.h"
#include "tag_types/names.h"

namespace {

constexpr std::string_view kFileEnd = "\r\n";

struct TRemoteName {
  std::string folderPath;
  std::string fileName;
};

// Splits a remote name at its last "\": \Work\Shopping is the note Shopping
// in \Work, \Shopping the note Shopping at the root. A name without "\" is
// in no folder.
TRemoteName SplitRemoteName(std::string_view remoteName) {
  std::size_t last = FindLastBackslash(remoteName);
  if (last == std::string_view::npos) return {"", std::string(remoteName)};
  std::string folderPath(remoteName.substr(0, last == 0 ? 1 : last));
  return {folderPath, std::string(remoteName.substr(last + 1))};
}

// After the walk has reached `folderPath`, finds the first note standing
// directly in that folder whose shown name is `name`; subfolders are passed over.
bool FindNoteInFolder(TWalkState& walk, std::string_view folderPath, std::string_view name,
                      TOperaNoteEntry& note) {
  const std::int32_t folderDepth = walk.FolderDepth;
  while (StepOutOfSubfolder(walk, folderPath, folderDepth) && ScanToNextEntry(walk) == TEntryScan::Entry) {
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      if (!EnterFolder(walk, folder)) return false;
    } else {
      if (!ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note)) return false;
      if (ShownNoteName(note) == name) return true;
    }
  }
  return false;
}

bool FindNote(TWalkState& walk, const TRemoteName& remote, TOperaNoteEntry& note) {
  ReturnToRoot(walk);
  return OpenNotes(walk) && SkipToFirstEntry(walk.NotesFile, walk.CurrentLine) &&
         WalkToFolder(walk, remote.folderPath) && FindNoteInFolder(walk, remote.folderPath, remote.fileName, note);
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) ++count;
  return count;
}

// The part of a local name after its last "\" or ":".
bool HasFileNamePart(std::string_view localName) {
  std::size_t nameStart = 0;
  for (std::size_t at = 0; at < localName.size(); at += CharacterLength(localName, at)) {
    if (localName[at] == '\\' || localName[at] == ':') nameStart = at + 1;
  }
  return nameStart < localName.size();
}

TFileResult SaveNote(const TOperaNoteEntry& note, const std::string& localName, int copyFlags) {
  if (CharacterCount(localName) > kLocalNameLimit) return kFileFailed;
  if (!HasFileNamePart(localName)) return kFileOk;  // a folder name: nothing to write
  if ((copyFlags & kCopyOverwrite) == 0 && platform::PathExists(localName)) return kFileExists;
  return WriteNoteFile(note, localName) ? kFileOk : kFileFailed;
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

TFileResult DownloadNote(TWalkState& walk, std::string_view remoteName, const std::string& localName,
                         int copyFlags) {
  // The notes file stays open while the local file is written: its sharing
  // mode then keeps a download from ever writing onto the notes file itself.
  TOperaNoteEntry note;
  TFileResult result =
      FindNote(walk, SplitRemoteName(remoteName), note) ? SaveNote(note, localName, copyFlags) : kFileFailed;
  CloseNotes(walk);
  return result;
}

bool WriteNoteFile(const TOperaNoteEntry& note, const std::string& localName) {
  platform::TFileHandle file = platform::CreateFileForWriting(localName);
  if (file == platform::kNoFile) return false;
  std::string text = NoteBodyText(note).append(kFileEnd);
  bool written = platform::WriteFileBlock(file, text.data(), text.size());
  platform::CloseFile(file);
  if (!written) platform::DeleteFileAt(localName);
  return written;
}
