// Content fields: what an entry holds beyond its name, for the host's
// columns, tooltips and searches. Values come from the model, so one costs
// the same however large the notes file is.
#pragma once

#include <optional>
#include <string_view>

#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Types/plugin_types.h"

// A field as the host is told of it (FsContentGetSupportedField): its name,
// and the type of its values, text as ANSI text.
struct TFieldInfo {
  std::string_view name;
  int type;
};

// The field of index `index`, from 0: a note's address, its creation date,
// its ID and the lines of its text (folders have an ID and a date too).
// Nothing past the last field.
std::optional<TFieldInfo> ContentFieldInfo(int index);

// Writes field `index` of the entry `remoteName` names into `value`, a
// buffer of `size` bytes, and returns the type written (text as ANSI, or
// UTF-16 through the Unicode entry points, zero-terminated and cut to fit);
// kFieldEmpty for a field the entry lacks, kFieldNoSuchField for an unknown
// index, kFieldFileError for an unknown name or a buffer too small.
template <typename TChar>
int ContentValue(TNotesSource& source, std::basic_string_view<TChar> remoteName, int index, void* value, int size);

// The column view the plugin suggests for its panels: the name, then the
// Created and URL fields, in the host's view format. The name and Created
// are as wide as in the column set that the Linux install writes, where a
// title of 30-odd letters with its " (2)" and a date with its time and AM/PM
// show whole.
struct TDefaultView {
  std::string_view contents;
  std::string_view headers;
  std::string_view widths;
  std::string_view options;
};
inline constexpr TDefaultView kDefaultView{"[=<fs>.Created]\\n[=<fs>.URL]", "Created\\nURL", "350,40,-210,260",
                                           "-1|0"};
