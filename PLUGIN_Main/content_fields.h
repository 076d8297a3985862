// Content fields: what an entry holds beyond its name, for the host's
// columns, tooltips and searches. Values come from the model, so one costs
// the same however large the notes file is; a note's address and its lines
// are read at its place.
#pragma once

#include <optional>
#include <string>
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

// A field's value as the host is to be told of it: the type of the value
// (kFieldTypeText for text, which the entry point writes in the form of its
// set), or kFieldEmpty, kFieldNoSuchField, kFieldFileError for none; and
// what it holds: the bytes of a value of fixed size as the host reads them,
// or a text in UTF-16.
struct TFieldValue {
  int type = kFieldEmpty;
  std::string fixed;
  std::u16string text;
};

// Field `index` of the entry `remote` names: kFieldEmpty for a field the
// entry lacks, kFieldNoSuchField for an unknown index, kFieldFileError for an
// unknown name or a note that cannot be read where its value is read.
TFieldValue ContentValue(TNotesSource& source, const TRemoteEntry& remote, int index);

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
