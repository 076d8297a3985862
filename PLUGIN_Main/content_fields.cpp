// Content fields from the model: one table of the fields, each with the
// writer of its value.
#include "PLUGIN_Main/content_fields.h"

#include <array>
#include <cstring>

#include "PLUGIN_Main/find_data.h"
#include "PLUGIN_Main/shown_entries.h"
#include "tag_types/host_form.h"
#include "tag_types/note_lines.h"

namespace {

// What a field's value is written from: the entry the host names, in the
// tree it was found in.
template <typename TChar>
struct TFieldRequest {
  TNotesSource& source;
  std::basic_string_view<TChar> remoteName;
  TNotesModel& model;
  std::uint32_t entry;
};

template <typename TValue>
int WriteFixed(const TValue& field, int type, void* value, int size) {
  if (value == nullptr || size < static_cast<int>(sizeof field)) return kFieldFileError;
  std::memcpy(value, &field, sizeof field);
  return type;
}

// Text cut between characters to what the buffer holds with its final zero.
// A size of 0 or less holds nothing.
template <typename TChar>
int WriteText(const std::basic_string<TChar>& text, void* value, int size) {
  if (value == nullptr || size < static_cast<int>(sizeof(TChar))) return kFieldFileError;
  auto capacity = static_cast<std::size_t>(size) / sizeof(TChar);
  std::size_t end = 0;
  for (std::size_t next; end < text.size() && (next = end + THostForm<TChar>::CharacterAt(text, end)) < capacity;)
    end = next;
  std::memcpy(value, text.data(), end * sizeof(TChar));
  std::memset(static_cast<char*>(value) + end * sizeof(TChar), 0, sizeof(TChar));
  return TEntryPointSet<TChar>::kTextFieldType;
}

template <typename TChar>
int WriteUrl(const TFieldRequest<TChar>& request, void* value, int size) {
  const TModelEntry& entry = request.model.entries[request.entry];
  if (entry.url.length == 0) return kFieldEmpty;
  return WriteText(UrlOf<TChar>(request.model, entry), value, size);
}

template <typename TChar>
int WriteCreated(const TFieldRequest<TChar>& request, void* value, int size) {
  const TModelEntry& entry = request.model.entries[request.entry];
  if (entry.created == 0) return kFieldEmpty;
  std::uint64_t ticks = FileTimeTicks(entry.created);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return WriteFixed(time, kFieldTypeDateTime, value, size);
}

template <typename TChar>
int WriteId(const TFieldRequest<TChar>& request, void* value, int size) {
  return WriteFixed(request.model.entries[request.entry].id, kFieldTypeNumeric32, value, size);
}

// A note's lines are counted when first asked for, in its text read at its
// place in pieces: the model keeps no note texts, and the count none either.
// Nothing when the note cannot be read at its place.
template <typename TChar>
std::optional<std::uint32_t> CountLinesAtPlace(TNotesSource& source, std::basic_string_view<TChar> remoteName) {
  TNoteFound found;
  if (FindNoteAtPlace(source, remoteName, found) != TLookup::Found) return std::nullopt;
  std::optional<std::uint32_t>& lines = found.model->entries[found.noteIndex].lines;
  lines = CountLines(NoteTextAt(found.place));
  GiveBackNotesFile(source, std::move(found.file));
  return lines;
}

template <typename TChar>
int WriteLines(const TFieldRequest<TChar>& request, void* value, int size) {
  const TModelEntry& entry = request.model.entries[request.entry];
  if (entry.folder) return kFieldEmpty;
  std::optional<std::uint32_t> lines = entry.lines;
  if (!lines) lines = CountLinesAtPlace(request.source, request.remoteName);
  if (!lines) return kFieldFileError;
  return WriteFixed(static_cast<std::int32_t>(*lines), kFieldTypeNumeric32, value, size);
}

template <typename TChar>
struct TContentField {
  TFieldInfo info;
  int (*write)(const TFieldRequest<TChar>& request, void* value, int size);  // returns the type written
};

// The fields, by their index.
template <typename TChar>
constexpr std::array<TContentField<TChar>, 4> kContentFields{{
    {{"URL", kFieldTypeText}, WriteUrl<TChar>},
    {{"Created", kFieldTypeDateTime}, WriteCreated<TChar>},
    {{"ID", kFieldTypeNumeric32}, WriteId<TChar>},
    {{"Lines", kFieldTypeNumeric32}, WriteLines<TChar>},
}};

template <typename TChar>
bool IsFieldIndex(int index) {
  return index >= 0 && index < static_cast<int>(kContentFields<TChar>.size());
}

}  // namespace

std::optional<TFieldInfo> ContentFieldInfo(int index) {
  if (!IsFieldIndex<char>(index)) return std::nullopt;
  return kContentFields<char>[static_cast<std::size_t>(index)].info;
}

// The root is no entry of the notes file: it has no field.
template <typename TChar>
int ContentValue(TNotesSource& source, std::basic_string_view<TChar> remoteName, int index, void* value, int size) {
  if (!IsFieldIndex<TChar>(index)) return kFieldNoSuchField;
  std::shared_ptr<TNotesModel> model = CurrentModel(source);
  std::optional<std::uint32_t> entry = model ? FindEntry(*model, remoteName) : std::nullopt;
  if (!entry) return kFieldFileError;
  if (*entry == kRootEntry) return kFieldEmpty;
  TFieldRequest<TChar> request{source, remoteName, *model, *entry};
  return kContentFields<TChar>[static_cast<std::size_t>(index)].write(request, value, size);
}

template int ContentValue<char>(TNotesSource&, std::string_view, int, void*, int);
template int ContentValue<char16_t>(TNotesSource&, std::u16string_view, int, void*, int);
