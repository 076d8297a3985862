// UTF-8 as the notes file holds it, and UTF-16 as the host's Unicode entry
// points and the platform's conversions take it.
#include "tag_types/utf.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';

bool IsContinuationByte(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// A lead byte: how many continuation bytes follow it, and the range the
// first of them must lie in, so that no overlong form, surrogate or value
// past U+10FFFF is ever decoded. Zero for a byte that cannot lead.
struct TLead {
  int continuations;
  unsigned char firstLowest;
  unsigned char firstHighest;
};

TLead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
  return {0, 0, 0};
}

// The sequence that starts at `at`: all of it when it is well-formed, else
// its maximal ill-formed part (the bytes that start a well-formed sequence
// but do not finish one, or the one byte that starts none), which is cut
// short when the text ends before a byte could break it.
enum class TSequenceKind { WellFormed, IllFormed, CutShort };

struct TSequence {
  std::size_t length;
  TSequenceKind kind;
};

TSequence SequenceAt(std::string_view bytes, std::size_t at) {
  auto byte = static_cast<unsigned char>(bytes[at]);
  if (byte < 0x80) return {1, TSequenceKind::WellFormed};
  TLead lead = LeadOf(byte);
  if (lead.continuations == 0) return {1, TSequenceKind::IllFormed};
  std::size_t length = 1;
  for (int i = 0; i < lead.continuations; ++i, ++length) {
    if (at + length >= bytes.size()) return {length, TSequenceKind::CutShort};
    auto next = static_cast<unsigned char>(bytes[at + length]);
    bool inRange = i == 0 ? next >= lead.firstLowest && next <= lead.firstHighest : IsContinuationByte(next);
    if (!inRange) return {length, TSequenceKind::IllFormed};
  }
  return {length, TSequenceKind::WellFormed};
}

// The length of the run of ASCII bytes at `at`, looked at eight at a time.
std::size_t AsciiRun(std::string_view bytes, std::size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t start = at;
  for (std::uint64_t word; at + sizeof word <= bytes.size(); at += sizeof word) {
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at - start;
}

// A well-formed two-byte sequence at `at` (C2 to DF, then a continuation
// byte), and a three-byte one whose lead byte takes any continuation byte
// next (E1 to EC, EE, EF: neither the overlong forms of E0 nor the
// surrogates of ED).
bool IsSimpleTwoByteForm(const unsigned char* in, std::size_t at, std::size_t size) {
  return in[at] >= 0xC2 && in[at] <= 0xDF && at + 1 < size && IsContinuationByte(in[at + 1]);
}
bool IsSimpleThreeByteForm(const unsigned char* in, std::size_t at, std::size_t size) {
  return in[at] >= 0xE1 && in[at] <= 0xEF && in[at] != 0xED && at + 2 < size && IsContinuationByte(in[at + 1]) &&
         IsContinuationByte(in[at + 2]);
}

}  // namespace

std::size_t WellFormedLength(std::string_view bytes, std::size_t at) {
  TSequence sequence = SequenceAt(bytes, at);
  return sequence.kind == TSequenceKind::WellFormed ? sequence.length : 0;
}

// ASCII goes eight bytes at a time where eight follow, and the two-byte
// forms (Cyrillic, Greek, accented Latin) and most three-byte ones (CJK)
// without the general rules.
bool IsWellFormedUtf8(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0, size = bytes.size(); at < size;) {
    if (in[at] < 0x80) {
      std::uint64_t word = kHighBits;
      if (at + sizeof word <= size) std::memcpy(&word, in + at, sizeof word);
      at += (word & kHighBits) == 0 ? sizeof word : 1;
    } else if (IsSimpleTwoByteForm(in, at, size)) {
      at += 2;
    } else if (IsSimpleThreeByteForm(in, at, size)) {
      at += 3;
    } else {
      std::size_t length = WellFormedLength(bytes, at);
      if (length == 0) return false;
      at += length;
    }
  }
  return true;
}

bool IsAscii(std::string_view bytes) { return AsciiRun(bytes, 0) == bytes.size(); }

std::size_t UnfinishedSequenceStart(std::string_view bytes) {
  constexpr std::size_t kLongestUnfinished = 3;  // of a four-byte sequence
  for (std::size_t back = 1; back <= kLongestUnfinished && back <= bytes.size(); ++back) {
    if (SequenceAt(bytes, bytes.size() - back).kind == TSequenceKind::CutShort) return bytes.size() - back;
  }
  return bytes.size();
}

std::size_t CharacterCutBefore(std::string_view bytes, std::size_t end) {
  if (end >= bytes.size()) return bytes.size();
  constexpr std::size_t kLongestBack = 3;  // continuation bytes of one character
  std::size_t cut = end;
  while (cut + kLongestBack > end && cut > 0 && IsContinuationByte(static_cast<unsigned char>(bytes[cut]))) --cut;
  return cut;
}

bool IsSurrogatePairAt(std::u16string_view wide, std::size_t at) {
  return (wide[at] & 0xFC00) == 0xD800 && at + 1 < wide.size() && (wide[at + 1] & 0xFC00) == 0xDC00;
}

namespace {

// The code point of a well-formed sequence of two to four bytes.
std::uint32_t CodePointOf(std::string_view sequence) {
  std::uint32_t codePoint = static_cast<unsigned char>(sequence[0]) & (0x7F >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i)
    codePoint = codePoint << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return codePoint;
}

}  // namespace

// Never more units than bytes: a four-byte sequence makes a pair, every
// ill-formed part one U+FFFD. The two- and three-byte forms most text holds
// are decoded without the general rules.
void AppendDecodedUtf8(std::string_view bytes, std::u16string& wide) {
  std::size_t start = wide.size();
  wide.resize(start + bytes.size());
  char16_t* out = wide.data() + start;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t at = 0, size = bytes.size(); at < size;) {
    unsigned byte = in[at];
    if (byte < 0x80) {
      *out++ = static_cast<char16_t>(byte);
      ++at;
    } else if (IsSimpleTwoByteForm(in, at, size)) {
      *out++ = static_cast<char16_t>((byte & 0x1F) << 6 | (in[at + 1] & 0x3F));
      at += 2;
    } else if (IsSimpleThreeByteForm(in, at, size)) {
      *out++ = static_cast<char16_t>((byte & 0x0F) << 12 | (in[at + 1] & 0x3F) << 6 | (in[at + 2] & 0x3F));
      at += 3;
    } else {
      TSequence sequence = SequenceAt(bytes, at);
      if (sequence.kind != TSequenceKind::WellFormed) {
        *out++ = kReplacementCharacter;
      } else if (std::uint32_t codePoint = CodePointOf(bytes.substr(at, sequence.length)); codePoint < 0x10000) {
        *out++ = static_cast<char16_t>(codePoint);
      } else {
        *out++ = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
      }
      at += sequence.length;
    }
  }
  wide.resize(static_cast<std::size_t>(out - wide.data()));
}

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string wide;
  AppendDecodedUtf8(bytes, wide);
  return wide;
}

namespace {

// The code point of UTF-16 text at `at`, a surrogate pair as one; `at` is
// left on its last unit. Half a pair is itself.
char32_t CodePointAt(std::u16string_view wide, std::size_t& at) {
  char32_t unit = wide[at];
  return IsSurrogatePairAt(wide, at) ? 0x10000 + ((unit - 0xD800) << 10) + (wide[++at] - 0xDC00) : unit;
}

}  // namespace

std::string EncodeUtf8(std::u16string_view wide) {
  std::string bytes;
  bytes.reserve(wide.size() * 3);
  for (std::size_t at = 0; at < wide.size(); ++at) {
    char32_t codePoint = CodePointAt(wide, at);
    if ((codePoint & 0xFFFFF800) == 0xD800) codePoint = 0xFFFD;  // half a pair has no UTF-8 form
    AppendUtf8(bytes, codePoint);
  }
  return bytes;
}

std::u32string CodePointsOf(std::string_view bytes) {
  std::u16string wide = DecodeUtf8(bytes);  // pairs its surrogates, leaves none alone
  std::u32string codePoints;
  for (std::size_t at = 0; at < wide.size(); ++at) codePoints += CodePointAt(wide, at);
  return codePoints;
}

void AppendUtf8(std::string& bytes, char32_t codePoint) {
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
