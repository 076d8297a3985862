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

}  // namespace

std::optional<std::u16string> NotePropertiesText(TNotesSource& source, const TRemoteEntry& remote) {
  ReleaseNotesFile(source);
  TNotesModel* model = remote.model.get();
  std::optional<std::uint32_t> note = model ? NoteIn(remote, *model) : std::nullopt;
  if (!note) return std::nullopt;
  const TModelEntry& entry = model->entries[*note];
  std::u16string text = NameWithoutExtension(*model, *note, remote.form) + u"\nID: " + Ascii(std::to_string(entry.id));
  if (entry.urlLength > 0) text += u"\nURL: " + UrlThrough(*model, entry, remote.form);
  if (entry.created != 0) text += u"\nCreated: " + FormatLocalTime(entry.created);
  return text;
}
