// The settings file's format: from bytes to text, and from text to a value.
#include "VELNOR_WFX/ini_file.h"

#include "platform/platform.h"
#include "tag_types/utf.h"

namespace {

constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kBlanks = " \t\r";

std::u16string Utf16Units(std::string_view bytes, bool bigEndian);
std::string_view Trimmed(std::string_view text);
std::string_view SectionName(std::string_view header);
std::string_view Unquoted(std::string_view value);

}  // namespace

std::string IniFileText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
  if (bytes.starts_with(kUtf16LittleEndianMark)) return EncodeUtf8(Utf16Units(bytes.substr(2), false));
  if (bytes.starts_with(kUtf16BigEndianMark)) return EncodeUtf8(Utf16Units(bytes.substr(2), true));
  if (IsWellFormedUtf8(bytes) || platform::AnsiCodePage() == platform::kUtf8CodePage) return std::string(bytes);
  return EncodeUtf8(platform::AnsiToWide(bytes));
}

// One line at a time: blank lines and comments are passed over, a section
// header names the section, and any other line is a key, with "=" before
// its value.
void ReadIniKeys(std::string_view text, const std::function<void(const TIniKey& key)>& take) {
  std::string_view section;
  while (!text.empty()) {
    std::size_t lineEnd = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, lineEnd));
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    if (line.empty() || line.starts_with(';')) continue;
    if (line.starts_with('[')) {
      section = SectionName(line);
      continue;
    }
    std::size_t equals = line.find('=');
    std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    take({section, Trimmed(line.substr(0, equals)), Unquoted(Trimmed(value))});
  }
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); ++at) {
    if (lower(a[at]) != lower(b[at])) return false;
  }
  return true;
}

namespace {

// UTF-16 code units from bytes in the given order; an odd last byte is dropped.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t at = 0; at < units.size(); ++at) {
    auto first = static_cast<unsigned char>(bytes[2 * at]), second = static_cast<unsigned char>(bytes[2 * at + 1]);
    units[at] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return units;
}

// The text without the blanks at either end.
std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The name in a header line "[name]", without its blanks; what follows "]" is
// ignored, and a header without "]" runs to the end of the line.
std::string_view SectionName(std::string_view header) {
  std::string_view inside = header.substr(1);
  return Trimmed(inside.substr(0, inside.find(']')));
}

// A value without one pair of quotation marks, double or single, around it.
std::string_view Unquoted(std::string_view value) {
  bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

}  // namespace
