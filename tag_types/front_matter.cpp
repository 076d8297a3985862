// The YAML front-matter block of a copied note.
#include "tag_types/front_matter.h"

#include <cstdio>

#include "tag_types/utf.h"

namespace {

// Builds the YAML block through a chain of sinks: each writer hands text on in pieces and stops at
// the first call that returns false. Stored text is decoded into code points, escaped one by one
// and passed on, so a long address needs no buffer of its full length. The two functions that
// return strings run the same writers with a sink that appends to a string and never stops.
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kFence = "---";

// The escape YAML has a short form for; empty for none.
std::string_view ShortEscape(char32_t character) {
  switch (character) {
    case U'"': return "\\\"";
    case U'\\': return "\\\\";
    case U'\0': return "\\0";
    case U'\a': return "\\a";
    case U'\b': return "\\b";
    case U'\t': return "\\t";
    case U'\n': return "\\n";
    case U'\v': return "\\v";
    case U'\f': return "\\f";
    case U'\r': return "\\r";
    case U'\x1B': return "\\e";
    case U'\u0085': return "\\N";  // line breaks to YAML: never left bare in a scalar
    case U'\u2028': return "\\L";
    case U'\u2029': return "\\P";
    default: return {};
  }
}

// Characters a YAML stream may not hold as they are, and the byte-order
// mark, which a reader may drop.
bool NeedsNumericEscape(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == 0xFEFF ||
         character == 0xFFFE || character == 0xFFFF;
}

std::string NumericEscape(char32_t character) {
  char escape[8];
  // Callers pass nothing above U+FFFF here, so four hex digits are enough, and the longest result,
  // six characters and the terminator, fits in `escape`.
  if (character <= 0xFF) std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(character));
  else std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(character));
  return escape;
}

// Days since 1970-01-01 as a civil date (proleptic Gregorian).
void CivilDate(std::int64_t days, int& year, unsigned& month, unsigned& day) {
  // Counts from 0000-03-01, so that a leap day comes last in its year. Day 15069 becomes 734537:
  // era 5, day 4052 of it, year 11, day 35 from March 1, which gives 2011-04-05.
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down.
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  // January and February close a year that began in March, hence the added 1.
  year = static_cast<int>(yearOfEra + era * 400) + (month <= 2 ? 1 : 0);
}

// Whole characters, escaped.
std::string QuotedCharacters(std::string_view whole) {
  std::string quoted;
  for (char32_t character : CodePointsOf(whole)) {
    // The short form is tried first: a line feed gives \n, though the numeric test would match it
    // too.
    if (std::string_view escape = ShortEscape(character); !escape.empty()) quoted += escape;
    else if (NeedsNumericEscape(character)) quoted += NumericEscape(character);
    else AppendUtf8(quoted, character);
  }
  return quoted;
}

}  // namespace

// A sequence that a piece's end cuts short waits for the next piece: what
// is escaped is what the whole text would give.
bool WriteYamlQuoted(const TStoredText& storedText, const TTextSink& write) {
  std::string carried, joined;
  auto take = [&](std::string_view piece) {
    // `piece` may now view `joined`, which is kept apart from `carried` because `carried` is
    // overwritten below while `piece` is still read.
    if (!carried.empty()) piece = joined.assign(carried).append(piece);
    std::size_t end = UnfinishedSequenceStart(piece);
    // With `end` 0 the piece holds no whole character yet, so nothing is written and reading goes
    // on.
    bool written = end == 0 || write(QuotedCharacters(piece.substr(0, end)));
    carried.assign(piece.substr(end));
    return written;
  };
  // Bytes still carried after the last piece can no longer be completed; they are written as
  // ill-formed text before the closing quote.
  return write("\"") && storedText(take) && (carried.empty() || write(QuotedCharacters(carried))) && write("\"");
}

std::string YamlQuoted(std::string_view storedText) {
  std::string quoted;
  WriteYamlQuoted(StoredTextIn(storedText), [&](std::string_view piece) {
    quoted.append(piece);
    return true;
  });
  return quoted;
}

std::string IsoUtcTime(std::uint32_t unixSeconds) {
  int year;
  unsigned month, day;
  CivilDate(unixSeconds / 86400, year, month, day);
  // 1302000000 leaves 38400 seconds after day 15069, which is 10:40:00.
  unsigned secondOfDay = unixSeconds % 86400;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02uZ", year, month, day, secondOfDay / 3600,
                secondOfDay / 60 % 60, secondOfDay % 60);
  return text;
}

bool WriteFrontMatter(std::string_view title, std::uint32_t created, const TStoredText& url, const TTextSink& write) {
  // Writes `value` bare, so it suits only text that needs no escaping, such as the time.
  auto line = [&](std::string_view key, const std::string& value) {
    return write(std::string(key) + ": " + value + std::string(kLineBreak));
  };
  auto quotedLine = [&](std::string_view key, const TStoredText& text) {
    return write(std::string(key) + ": ") && WriteYamlQuoted(text, write) && write(kLineBreak);
  };
  std::string fence = std::string(kFence) + std::string(kLineBreak);
  return write(fence) && quotedLine("title", StoredTextIn(title)) &&
         (created == 0 || line("created", IsoUtcTime(created))) && (!url || quotedLine("source", url)) &&
         write(fence + std::string(kLineBreak));
}

std::string FrontMatter(std::string_view title, std::uint32_t created, std::string_view url) {
  std::string block;
  // An empty address becomes a null reader, which leaves the line out; a reader of empty text
  // would give an empty quoted source.
  WriteFrontMatter(title, created, url.empty() ? TStoredText() : StoredTextIn(url), [&](std::string_view piece) {
    block.append(piece);
    return true;
  });
  return block;
}
