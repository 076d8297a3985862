// The properties box of a note, from the model.
#include "PLUGIN_Main/properties.h"

#include <cstdio>

#include "PLUGIN_Main/shown_entries.h"
#include "tag_types/host_form.h"

namespace {

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string FormatLocalTime(std::uint32_t unixSeconds) {
  platform::TLocalTime time = platform::LocalTimeOf(unixSeconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return Ascii(text);
}

// The shown name without the extension every note's name ends in.
template <typename TChar>
std::u16string NameWithoutExtension(TNotesModel& model, std::uint32_t note) {
  using TForm = THostForm<TChar>;
  typename TForm::TText name = ShownName<TChar>(model, note);
  typename TForm::TText extension = TForm::FromUtf16(model.noteExtension);
  if (!extension.empty() && name.ends_with(extension)) name.resize(name.size() - extension.size());
  return TForm::ToUtf16(name);
}

}  // namespace

template <typename TChar>
std::optional<std::u16string> NotePropertiesText(TNotesSource& source, std::basic_string_view<TChar> remoteName) {
  ReleaseNotesFile(source);
  std::shared_ptr<TNotesModel> model = CurrentModel(source);
  std::optional<std::uint32_t> note = model ? FindNote(*model, remoteName) : std::nullopt;
  if (!note) return std::nullopt;
  const TModelEntry& entry = model->entries[*note];
  std::u16string text = NameWithoutExtension<TChar>(*model, *note) + u"\nID: " + Ascii(std::to_string(entry.id));
  if (entry.url.length > 0) text += u"\nURL: " + THostForm<TChar>::ToUtf16(UrlOf<TChar>(*model, entry));
  if (entry.created != 0) text += u"\nCreated: " + FormatLocalTime(entry.created);
  return text;
}

template std::optional<std::u16string> NotePropertiesText<char>(TNotesSource&, std::string_view);
template std::optional<std::u16string> NotePropertiesText<char16_t>(TNotesSource&, std::u16string_view);
