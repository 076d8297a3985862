// The properties box of a note, from the model.
#include "PLUGIN_Main/properties.h"

#include <cstdio>

namespace {

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string FormatLocalTime(std::uint32_t unixSeconds) {
  platform::TLocalTime time = platform::LocalTimeOf(unixSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return Ascii(text);
}

std::u16string PropertiesText(TNotesModel& model, std::uint32_t note, std::string_view url, TNameForm form) {
  const TModelEntry& entry = model.entries[note];
  std::u16string text = NameWithoutExtension(model, note, form) + u"\nID: " + Ascii(std::to_string(entry.id));
  if (!url.empty()) text += u"\nURL: " + UrlThrough(url, form);
  if (entry.created != 0) text += u"\nCreated: " + FormatLocalTime(entry.created);
  return text;
}

}  // namespace

// A note with an address has it read at its place, looked up as a download
// looks it up, and the box tells of the note found there; the notes file is
// closed before the box is shown.
std::optional<std::u16string> NotePropertiesText(TNotesSource& source, const TRemoteEntry& remote) {
  ReleaseNotesFile(source);
  TNotesModel* model = remote.model.get();
  std::optional<std::uint32_t> note = model ? NoteIn(remote, *model) : std::nullopt;
  if (!note) return std::nullopt;
  if (!model->entries[*note].hasUrl) return PropertiesText(*model, *note, {}, remote.form);
  TNoteFound found;
  if (FindNoteAtPlace(source, remote, found) != TLookup::Found) return std::nullopt;
  return PropertiesText(*found.model, found.noteIndex, EntryOf(found.place).url, remote.form);
}
