// Content fields from the model.
#include "PLUGIN_Main/content_fields.h"

#include <cstring>
#include <optional>
#include <type_traits>

#include "PLUGIN_Main/find_data.h"
#include "PLUGIN_Main/shown_entries.h"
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
int WriteUrl(const TModelEntry& entry, void* value, int size) {
  if (entry.url.empty()) return kFieldEmpty;
  int type = std::is_same_v<TChar, char> ? kFieldTypeText : kFieldTypeWideText;
  return WriteText(THostForm<TChar>::FromUtf16(DecodeUtf8(entry.url)), type, value, size);
}

int WriteCreated(const TModelEntry& entry, void* value, int size) {
  if (entry.created == 0) return kFieldEmpty;
  std::uint64_t ticks = FileTimeTicks(entry.created);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return WriteFixed(time, kFieldTypeDateTime, value, size);
}

}  // namespace

// The root is no entry of the notes file: it has no field.
template <typename TChar>
int ContentValue(TNotesSource& source, std::basic_string_view<TChar> remoteName, int index, void* value, int size) {
  if (index < 0 || index >= static_cast<int>(kContentFields.size())) return kFieldNoSuchField;
  std::shared_ptr<TNotesModel> model = CurrentModel(source);
  if (!model) return kFieldFileError;
  std::optional<std::uint32_t> found = FindEntry(*model, remoteName);
  if (!found.has_value()) return kFieldFileError;
  if (found.value() == kRootEntry) return kFieldEmpty;
  const TModelEntry& entry = model->entries[found.value()];
  switch (index) {
    case kUrlField: return WriteUrl<TChar>(entry, value, size);
    case kCreatedField: return WriteCreated(entry, value, size);
    case kIdField: return WriteFixed(entry.id, kFieldTypeNumeric32, value, size);
    case kLinesField: return entry.folder ? kFieldEmpty : WriteFixed(static_cast<std::int32_t>(entry.lines), kFieldTypeNumeric32, value, size);
  }
  return kFieldNoSuchField;
}

template int ContentValue<char>(TNotesSource&, std::string_view, int, void*, int);
template int ContentValue<char16_t>(TNotesSource&, std::u16string_view, int, void*, int);
