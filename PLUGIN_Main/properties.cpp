// The properties box of a note: a walk over the whole notes file that shows
// a box for every note the remote name denotes.
#include "PLUGIN_Main/properties.h"

#include <cstdio>

#include "tag_types/names.h"

namespace {

std::string FormatLocalTime(std::uint32_t unixSeconds) {
  platform::TLocalTime time = platform::LocalTimeOf(unixSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

// Called on a "#NOTE" line: reads the note and shows its box when its path is
// the one asked for. False when the note cannot be read.
bool ShowBoxIfAskedFor(TWalkState& walk, std::string_view remoteName, platform::TWindow owner) {
  TOperaNoteEntry note;
  if (!ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note)) return false;
  std::string notePath = walk.CurrentPath;
  AppendToPath(notePath, ShownNoteName(note));
  if (notePath == remoteName) {
    platform::ShowMessageBox(owner, platform::AnsiToWide(FormatNoteProperties(note)), kPropertiesCaption,
                             kPropertiesBoxStyle);
  }
  return true;
}

}  // namespace

// The walk follows folders by path only; it does not count them.
void ShowNoteProperties(TWalkState& walk, std::string_view remoteName, platform::TWindow owner) {
  ReturnToRoot(walk);
  if (!OpenNotes(walk)) return;
  SkipToFirstEntry(walk.NotesFile, walk.CurrentLine);  // a file without entries ends the loop at once
  bool readable = true;
  while (readable && !AtEndOfFile(walk.NotesFile)) {
    if (walk.CurrentLine == kFolderLine) {
      TOperaNoteDir folder;
      readable = EnterFolderPath(walk, folder);
    } else if (walk.CurrentLine == kNoteLine) {
      readable = ShowBoxIfAskedFor(walk, remoteName, owner);
    }
    readable = readable && ReadNextLine(walk);
    if (readable && walk.CurrentLine == kFolderEndLine) LeaveFolderPath(walk);
  }
  CloseNotes(walk);
}

std::string FormatNoteProperties(const TOperaNoteEntry& note) {
  std::string text = NoteDisplayName(note) + "\nID: " + std::to_string(note.ID);
  if (!note.URL.empty()) text += "\nURL: " + DecodeName(note.URL);
  if (note.CREATED != 0) text += "\nCreated: " + FormatLocalTime(note.CREATED);
  return text;
}
