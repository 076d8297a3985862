// Content fields from the model: one table of the fields, each with the
// reader of its value.
#include "PLUGIN_Main/content_fields.h"

#include <array>
#include <cstring>
#include <optional>

#include "PLUGIN_Main/find_data.h"
#include "tag_types/note_lines.h"
#include "tag_types/utf.h"

namespace {

// What a field's value is read from: the entry the host names, in the tree
// it was found in.
struct TFieldRequest {
  TNotesSource& source;
  const TRemoteEntry& remote;
  TNotesModel& model;
  std::uint32_t entry;
};

template <typename TValue>
TFieldValue Fixed(const TValue& field, int type) {
  TFieldValue value{type, std::string(sizeof field, '\0'), {}};
  std::memcpy(value.fixed.data(), &field, sizeof field);
  return value;
}

TFieldValue None(int result) { return {result, {}, {}}; }

// A note's address is read at its place (the model keeps whether it has
// one), looked up as a download looks it up: the note the path names now.
TFieldValue ReadUrl(const TFieldRequest& request) {
  if (!request.model.entries[request.entry].hasUrl) return None(kFieldEmpty);
  TNoteFound found;
  if (FindNoteAtPlace(request.source, request.remote, found) != TLookup::Found) return None(kFieldFileError);
  std::u16string url = DecodeUtf8(EntryOf(found.place).url);
  GiveBackNotesFile(request.source, std::move(found.file));
  if (url.empty()) return None(kFieldEmpty);
  return {kFieldTypeText, {}, std::move(url)};
}

TFieldValue ReadCreated(const TFieldRequest& request) {
  const TModelEntry& entry = request.model.entries[request.entry];
  if (entry.created == 0) return None(kFieldEmpty);
  return Fixed(CreationFileTime(entry.created), kFieldTypeDateTime);
}

TFieldValue ReadId(const TFieldRequest& request) {
  return Fixed(request.model.entries[request.entry].id, kFieldTypeNumeric32);
}

// A note's lines are counted when first asked for, in its text read at its
// place in pieces (the model keeps no note texts), and the count is kept in
// the model, apart from its entries: few notes are ever asked. Nothing when
// the note cannot be read at its place.
std::optional<std::uint32_t> CountLinesAtPlace(TNotesSource& source, const TRemoteEntry& remote) {
  TNoteFound found;
  if (FindNoteAtPlace(source, remote, found) != TLookup::Found) return std::nullopt;
  std::optional<std::uint32_t> lines = CountLines(EntryTextAt(found.place));
  if (lines) found.model->lineCounts[found.noteIndex] = *lines;
  GiveBackNotesFile(source, std::move(found.file));
  return lines;
}

TFieldValue ReadLines(const TFieldRequest& request) {
  const TModelEntry& entry = request.model.entries[request.entry];
  if (entry.folder) return None(kFieldEmpty);
  std::optional<std::uint32_t> lines;
  if (auto counted = request.model.lineCounts.find(request.entry); counted != request.model.lineCounts.end())
    lines = counted->second;
  if (!lines) lines = CountLinesAtPlace(request.source, request.remote);
  if (!lines) return None(kFieldFileError);
  return Fixed(static_cast<std::int32_t>(*lines), kFieldTypeNumeric32);
}

struct TContentField {
  TFieldInfo info;
  TFieldValue (*read)(const TFieldRequest& request);
};

// The fields, by their index.
constexpr std::array<TContentField, 4> kContentFields{{
    {{"URL", kFieldTypeText}, ReadUrl},
    {{"Created", kFieldTypeDateTime}, ReadCreated},
    {{"ID", kFieldTypeNumeric32}, ReadId},
    {{"Lines", kFieldTypeNumeric32}, ReadLines},
}};

bool IsFieldIndex(int index) { return index >= 0 && index < static_cast<int>(kContentFields.size()); }

}  // namespace

std::optional<TFieldInfo> ContentFieldInfo(int index) {
  if (!IsFieldIndex(index)) return std::nullopt;
  return kContentFields[static_cast<std::size_t>(index)].info;
}

// The root is no entry of the notes file: it has no field.
TFieldValue ContentValue(TNotesSource& source, const TRemoteEntry& remote, int index) {
  if (!IsFieldIndex(index)) return None(kFieldNoSuchField);
  if (!remote.model || !remote.entry) return None(kFieldFileError);
  if (*remote.entry == kRootEntry) return None(kFieldEmpty);
  return kContentFields[static_cast<std::size_t>(index)].read({source, remote, *remote.model, *remote.entry});
}
