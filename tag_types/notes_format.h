// Line kinds of the notes file, field-line keys and values, and the step that
// brings a freshly opened file onto its first entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tag_types/text_file.h"

inline constexpr std::string_view kFolderLine = "#FOLDER";
inline constexpr std::string_view kNoteLine = "#NOTE";
inline constexpr std::string_view kSeparatorLine = "#SEPERATOR";  // the file's own spelling
inline constexpr std::string_view kFolderEndLine = "-";
inline constexpr char kEntryMark = '#';

// What tells a line's kind: the bytes of its start that readers outside a
// field's value keep. More than any line the format names, a byte-order mark
// before it included, so that a line cut to it equals one of them only when
// it is one, and more than a key and its first character.
inline constexpr std::size_t kLineStartKept = 16;

// Kind of a field line's key: the keys the plugin reads, and any other.
enum TTagKind { tgUnknown, tgId, tgName, tgCreated, tgUrl };

// ClassifyFieldLine looks at no byte of a line past these: its first and
// the longest key.
inline constexpr std::size_t kFieldKeyEnd = 1 + std::string_view("CREATED").size();

// The key of `kind` as the file writes it; empty for keys of no kind the
// plugin reads.
inline std::string_view KeyOf(TTagKind kind) {
  switch (kind) {
    case tgId: return "ID";
    case tgName: return "NAME";
    case tgCreated: return "CREATED";
    case tgUrl: return "URL";
    case tgUnknown: break;
  }
  return {};
}

// The kind of the key that starts at the line's second character (the first,
// a tab in the file, is not looked at). A prefix test: IDX counts as ID.
// No key starts another, and each starts with a letter of its own: that
// letter names the one key to test. Inline, as the walk asks it of nearly
// every line of the file.
inline TTagKind ClassifyFieldLine(std::string_view line) {
  if (line.size() < 2) return tgUnknown;
  std::string_view text = line.substr(1);
  auto kindIf = [&](TTagKind kind) { return text.starts_with(KeyOf(kind)) ? kind : tgUnknown; };
  switch (text.front()) {
    case 'I': return kindIf(tgId);
    case 'N': return kindIf(tgName);
    case 'C': return kindIf(tgCreated);
    case 'U': return kindIf(tgUrl);
    default: return tgUnknown;
  }
}

// The length of the key of `kind`; 0 for keys of no kind the plugin reads.
inline std::size_t KeyLength(TTagKind kind) { return KeyOf(kind).size(); }

// What follows the first "=" of the line; the whole line when it has none.
std::string_view FieldValue(std::string_view line);

// True when the line opens an entry of any kind.
inline bool IsEntryLine(std::string_view line) { return !line.empty() && line.front() == kEntryMark; }

// True when the line ends an entry's field block: an empty line, or a line
// that opens an entry or closes a folder, even when the empty line before it
// is missing.
bool EndsFieldBlock(std::string_view line);

// Reads past the header (and any separator entries before the first folder or
// note) until `line` holds the first entry line, of each line no more than
// kLineStartKept bytes. A UTF-8 byte-order mark at the very start of the file
// is not part of its first line. False when end of file comes first, or a
// read fails.
bool SkipToFirstEntry(TTextFile& file, std::string_view& line);
