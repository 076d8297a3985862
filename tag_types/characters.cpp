// Character-wise helpers for names and paths.
#include "tag_types/characters.h"

#include "platform/platform.h"

std::size_t CharacterLength(std::string_view text, std::size_t at) {
  bool lead = platform::IsAnsiLeadByte(static_cast<unsigned char>(text[at]));
  return lead && at + 1 < text.size() && text[at + 1] != '\0' ? 2 : 1;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) ++count;
  return count;
}

std::size_t FindLastBackslash(std::string_view text) {
  std::size_t last = std::string_view::npos;
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) {
    if (text[at] == '\\') last = at;
  }
  return last;
}

std::size_t FindLastBackslash(std::u16string_view text) { return text.rfind(u'\\'); }

bool EndsWithBackslash(std::string_view text) {
  return !text.empty() && FindLastBackslash(text) == text.size() - 1;
}

bool EndsWithBackslash(std::u16string_view text) { return !text.empty() && text.back() == u'\\'; }
