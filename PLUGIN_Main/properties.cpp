// The properties box of a note: a walk over the whole notes file that shows
// a box for every note the remote name denotes.
#include "PLUGIN_Main/properties.h"

#include <cstdio>

#include "tag_types/names.h"
#include "tag_types/utf.h"

namespace {

std::u16string FormatLocalTime(std::uint32_t unixSeconds) {
  platform::TLocalTime time = platform::LocalTimeOf(unixSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Called on a "#NOTE" line: reads the note and shows its box when its path is
// the one asked for. False when the note cannot be read.
template <typename TChar>
bool ShowBoxIfAskedFor(TWalkState& walk, std::basic_string_view<TChar> remoteName, platform::TWindow owner) {
  TOperaNoteEntry note;
  if (!ReadNoteRecord(walk.NotesFile, walk.CurrentLine, note)) return false;
  // Only a note of a folder whose path begins the name asked for can be it;
  // the others need not be decoded.
  std::basic_string<TChar> notePath = CurrentPathAs<TChar>(walk);
  if (!remoteName.starts_with(notePath)) return true;
  AppendToPath(notePath, ShownNoteNameAs<TChar>(note));
  if (notePath == remoteName) {
    platform::ShowMessageBox(owner, FormatNoteProperties<TChar>(note), kPropertiesCaption, kPropertiesBoxStyle);
  }
  return true;
}

}  // namespace

// The walk follows folders by path only; it does not count them.
template <typename TChar>
void ShowNoteProperties(TWalkState& walk, std::basic_string_view<TChar> remoteName, platform::TWindow owner) {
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

template <typename TChar>
std::u16string FormatNoteProperties(const TOperaNoteEntry& note) {
  bool ansi = std::is_same_v<TChar, char>;
  std::u16string text = ansi ? platform::AnsiToWide(NoteDisplayName(note)) : NoteDisplayNameW(note);
  text += u"\nID: " + Ascii(std::to_string(note.ID));
  if (!note.URL.empty()) text += u"\nURL: " + (ansi ? platform::AnsiToWide(DecodeName(note.URL)) : DecodeUtf8(note.URL));
  if (note.CREATED != 0) text += u"\nCreated: " + FormatLocalTime(note.CREATED);
  return text;
}

template void ShowNoteProperties<char>(TWalkState&, std::string_view, platform::TWindow);
template void ShowNoteProperties<char16_t>(TWalkState&, std::u16string_view, platform::TWindow);
template std::u16string FormatNoteProperties<char>(const TOperaNoteEntry&);
template std::u16string FormatNoteProperties<char16_t>(const TOperaNoteEntry&);
