// Content fields from the model.
#include "PLUGIN_Main/content_fields.h"

#include <cstring>
#include <optional>
#include <type_traits>

#include "PLUGIN_Main/find_data.h"
#include "PLUGIN_Main/note_at_place.h"
#include "PLUGIN_Main/shown_entries.h"
#include "tag_types/names.h"
#include "tag_types/host_form.h"

namespace {

enum TFieldIndex { kUrlField, kCreatedField, kIdField, kLinesField };

template <typename TValue>
int WriteFixed(const TValue& field, int type, void* value, int size) {
  if (value == nullptr || size < static_cast<int>(sizeof field)) return kFieldFileError;
  std::memcpy(value, &field, sizeof field);
  return type;
}

// Text cut between characters to what the buffer holds with its final zero.
template <typename TChar>
int WriteText(const std::basic_string<TChar>& text, int type, void* value, int size) {
  auto capacity = static_cast<std::size_t>(size) / sizeof(TChar);
  if (value == nullptr || capacity == 0) return kFieldFileError;
  std::size_t end = 0;
  for (std::size_t next; end < text.size() && (next = end + THostForm<TChar>::CharacterAt(text, end)) < capacity;)
    end = next;
  std::memcpy(value, text.data(), end * sizeof(TChar));
  std::memset(static_cast<char*>(value) + end * sizeof(TChar), 0, sizeof(TChar));
  return type;
}

template <typename TChar>
int WriteUrl(const TNotesModel& model, const TModelEntry& entry, void* value, int size) {
  if (entry.url.length == 0) return kFieldEmpty;
  int type = std::is_same_v<TChar, char> ? kFieldTypeText : kFieldTypeWideText;
  return WriteText(UrlOf<TChar>(model, entry), type, value, size);
}

int WriteCreated(const TModelEntry& entry, void* value, int size) {
  if (entry.created == 0) return kFieldEmpty;
  std::uint64_t ticks = FileTimeTicks(entry.created);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return WriteFixed(time, kFieldTypeDateTime, value, size);
}

// A note's lines are counted when first asked for, in its text read at its
// place in pieces: the model keeps no note texts, and the count none either.
// Nothing when the place no longer holds the note.
std::optional<std::uint32_t> LinesOf(TNotesSource& source, TNotesModel& model, std::uint32_t note) {
  TModelEntry& entry = model.entries[note];
  if (!entry.lines) {
    platform::TFile file = TakeNotesFile(source);
    TNoteAtPlace place;
    if (ReadNoteFieldsAt(file.handle, model, note, place) == TPlace::Holds) {
      if (std::optional<std::uint32_t> lines = CountLines(NoteTextAt(place))) entry.lines = lines;
    }
    GiveBackNotesFile(source, std::move(file));
  }
  return entry.lines;
}

int WriteField(const TNotesModel& model, const TModelEntry& entry, int index, bool unicode, void* value, int size) {
  switch (index) {
    case kUrlField:
      return unicode ? WriteUrl<char16_t>(model, entry, value, size) : WriteUrl<char>(model, entry, value, size);
    case kCreatedField: return WriteCreated(entry, value, size);
    case kIdField: return WriteFixed(entry.id, kFieldTypeNumeric32, value, size);
    case kLinesField:
      if (!entry.lines) return kFieldEmpty;
      return WriteFixed(static_cast<std::int32_t>(*entry.lines), kFieldTypeNumeric32, value, size);
  }
  return kFieldNoSuchField;
}

}  // namespace

// The root is no entry of the notes file: it has no field. A note whose
// place no longer holds it has the tree read afresh, once.
template <typename TChar>
int ContentValue(TNotesSource& source, std::basic_string_view<TChar> remoteName, int index, void* value, int size) {
  if (index < 0 || index >= static_cast<int>(kContentFields.size())) return kFieldNoSuchField;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::shared_ptr<TNotesModel> model = attempt == 0 ? CurrentModel(source) : ReadModelAfresh(source);
    if (!model) return kFieldFileError;
    std::optional<std::uint32_t> found = FindEntry(*model, remoteName);
    if (!found.has_value()) return kFieldFileError;
    if (found.value() == kRootEntry) return kFieldEmpty;
    const TModelEntry& entry = model->entries[found.value()];
    bool counted = index != kLinesField || entry.folder || LinesOf(source, *model, found.value());
    if (counted) return WriteField(*model, entry, index, std::is_same_v<TChar, char16_t>, value, size);
  }
  return kFieldFileError;
}

template int ContentValue<char>(TNotesSource&, std::string_view, int, void*, int);
template int ContentValue<char16_t>(TNotesSource&, std::u16string_view, int, void*, int);
