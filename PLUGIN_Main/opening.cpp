// Opening an entry: whether the host is to open it as a note.
#include "PLUGIN_Main/opening.h"

#include "PLUGIN_Main/shown_entries.h"

template <typename TChar>
bool IsNote(TNotesSource& source, std::basic_string_view<TChar> remoteName) {
  std::shared_ptr<TNotesModel> model = CurrentModel(source);
  return model && FindNote(*model, remoteName).has_value();
}

template bool IsNote<char>(TNotesSource&, std::string_view);
template bool IsNote<char16_t>(TNotesSource&, std::u16string_view);
