// UTF-8 as the notes file holds it, and UTF-16 as the host's Unicode entry
// points and the platform's conversions take it.
#include "tag_types/utf.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Continuation bytes a lead byte takes: one when its bit 0x20 is clear, three
// for the four-byte leads 0xF0-0xF7, two otherwise. Bytes 0x80-0xBF count as
// leads too, and overlong forms are accepted as they decode.
int ContinuationsWanted(unsigned char lead) {
  if ((lead & 0x20) == 0) return 1;
  return lead >= 0xF0 && lead <= 0xF7 ? 3 : 2;
}

// Continuation bytes that follow position `at`, at most `wanted`.
int ContinuationsPresent(std::string_view bytes, std::size_t at, int wanted) {
  int present = 0;
  while (present < wanted && at + 1 + present < bytes.size() &&
         IsContinuation(static_cast<unsigned char>(bytes[at + 1 + present])))
    ++present;
  return present;
}

std::uint32_t DecodeSequence(std::string_view bytes, std::size_t at, int continuations) {
  auto byteAt = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  if (continuations == 3) {
    return (byteAt(at) & 0x07) << 18 | (byteAt(at + 1) & 0x3F) << 12 | (byteAt(at + 2) & 0x3F) << 6 |
           (byteAt(at + 3) & 0x3F);
  }
  std::uint32_t value = byteAt(at) & 0x3F;
  for (int i = 1; i <= continuations; ++i) value = value << 6 | (byteAt(at + i) & 0x3F);
  return continuations == 2 ? value & 0xFFFF : value;  // three-byte forms keep their low 16 bits
}

void AppendCodePoint(std::u16string& wide, std::uint32_t codePoint) {
  if (codePoint < 0x10000) {
    wide.push_back(static_cast<char16_t>(codePoint));
  } else {
    codePoint -= 0x10000;
    wide.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    wide.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
      wide.push_back(lead);
      ++at;
      continue;
    }
    int wanted = ContinuationsWanted(lead);
    int present = ContinuationsPresent(bytes, at, wanted);
    std::uint32_t codePoint = present == wanted ? DecodeSequence(bytes, at, wanted) : 0x110000;
    if (codePoint > 0x10FFFF) {
      wide.append(static_cast<std::size_t>(present) + 1, kReplacementCharacter);
    } else {
      AppendCodePoint(wide, codePoint);
    }
    at += static_cast<std::size_t>(present) + 1;
  }
  return wide;
}


std::string EncodeUtf8(std::u16string_view wide) {
  std::string bytes;
  bytes.reserve(wide.size() * 3);
  for (std::size_t at = 0; at < wide.size(); ++at) {
    std::uint32_t unit = wide[at];
    bool pair = (unit & 0xFC00) == 0xD800 && at + 1 < wide.size() && (wide[at + 1] & 0xFC00) == 0xDC00;
    std::uint32_t codePoint = pair ? 0x10000 + ((unit - 0xD800) << 10) + (wide[++at] - 0xDC00) : unit;
    if ((codePoint & 0xFFFFF800) == 0xD800) codePoint = 0xFFFD;  // half a pair has no UTF-8 form
    if (codePoint < 0x80) {
      bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
      bytes += static_cast<char>(0xC0 | codePoint >> 6);
      bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
      bytes += static_cast<char>(0xE0 | codePoint >> 12);
      bytes += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | codePoint >> 18);
      bytes += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
      bytes += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
  }
  return bytes;
}
