// Characters of ANSI text.
#include "tag_types/characters.h"

#include <algorithm>

#include "platform/platform.h"
#include "tag_types/utf.h"

std::size_t CharacterLength(std::string_view text, std::size_t at) {
  // At least 1, so that a caller stepping by the result moves on.
  if (platform::AnsiCodePage() == platform::kUtf8CodePage) return std::max<std::size_t>(WellFormedLength(text, at), 1);
  bool lead = platform::IsAnsiLeadByte(static_cast<unsigned char>(text[at]));
  // A lead byte at the end or before a NUL counts alone, so no step skips the NUL.
  return lead && at + 1 < text.size() && text[at + 1] != '\0' ? 2 : 1;
}
