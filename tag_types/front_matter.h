// The front-matter block that Markdown note apps read before a note's text:
// its title, creation time and source address, in YAML, so that a copied
// note carries what the file's name and time cannot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tag_types/note_text.h"

// The block, UTF-8 with CR LF line breaks, ending in the empty line that
// parts it from the text:
//   ---
//   title: "..."
//   created: 2011-04-05T10:40:00Z
//   source: "..."
//   ---
// `title` and `url` are stored text (UTF-8, as the notes file holds it);
// `created` is a Unix time, 0 for none. A line is left out where the note
// has no date or no address.
std::string FrontMatter(std::string_view title, std::uint32_t created, std::string_view url);

// The same block handed to `write` in pieces, its address read in pieces
// from `url` (null for none): an address of any length is written whole,
// and never held whole. False when reading or writing stopped.
bool WriteFrontMatter(std::string_view title, std::uint32_t created, const TStoredText& url, const TTextSink& write);

// Text as a YAML double-quoted scalar that parses back to exactly that text:
// quotes, backslashes, line breaks and every character YAML does not allow
// as it stands are escaped. Ill-formed UTF-8 reads as U+FFFD.
std::string YamlQuoted(std::string_view storedText);

// The same, of text read in pieces cut anywhere, handed on in pieces.
bool WriteYamlQuoted(const TStoredText& storedText, const TTextSink& write);

// A Unix time as ISO 8601 in UTC: 2011-04-05T10:40:00Z.
std::string IsoUtcTime(std::uint32_t unixSeconds);
