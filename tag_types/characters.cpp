// Characters of ANSI text.
#include "tag_types/characters.h"

#include "platform/platform.h"

namespace {

// A lead byte announces the length of its sequence; the sequence counts only
// when that many continuation bytes follow.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
  if (at + length > text.size()) return 1;
  for (std::size_t next = at + 1; next < at + length; ++next) {
    if ((static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::size_t CharacterLength(std::string_view text, std::size_t at) {
  if (platform::AnsiCodePage() == platform::kUtf8CodePage) return Utf8CharacterLength(text, at);
  bool lead = platform::IsAnsiLeadByte(static_cast<unsigned char>(text[at]));
  return lead && at + 1 < text.size() && text[at + 1] != '\0' ? 2 : 1;
}
