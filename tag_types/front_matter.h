// The front-matter block that Markdown note apps read before a note's text:
// its title, creation time and source address, in YAML, so that a copied
// note carries what the file's name and time cannot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Text as a YAML double-quoted scalar that parses back to exactly that text:
// quotes, backslashes, line breaks and every character YAML does not allow
// as it stands are escaped. Ill-formed UTF-8 reads as U+FFFD.
std::string YamlQuoted(std::string_view storedText);

// A Unix time as ISO 8601 in UTC: 2011-04-05T10:40:00Z.
std::string IsoUtcTime(std::uint32_t unixSeconds);
