// Decoding of stored names and texts, and the two forms of a note's text.
#include "tag_types/names.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"
#include "tag_types/ansi_text.h"

namespace {

constexpr char kLineBreakMark = '\x02';  // stored doubled in place of a line break
constexpr std::string_view kLineBreakPair = "\x02\x02";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kUnsafeInFileNames = ":/\\><*?|";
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

// Body mode: each U+0002 pair becomes CR LF, left to right without overlap.
std::string WithLineBreaks(std::string_view text) {
  std::string body;
  body.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t pair; (pair = text.find(kLineBreakPair, from)) != std::string_view::npos;
       from = pair + kLineBreakPair.size()) {
    body.append(text.substr(from, pair - from)).append(kLineBreak);
  }
  return body.append(text.substr(from));
}

// Name mode: the first line, with characters a file name cannot hold replaced.
// Walks whole characters, so a trail byte of a double-byte character is never
// replaced; a NUL ends the replacing.
std::string AsFileName(std::string_view text) {
  std::string name(text.substr(0, text.find(kLineBreakMark)));
  for (std::size_t at = 0; at < name.size() && name[at] != '\0'; at += CharacterLength(name, at)) {
    if (kUnsafeInFileNames.find(name[at]) != std::string_view::npos) name[at] = '_';
  }
  return name;
}

}  // namespace

std::string DecodeName(std::string_view raw) { return platform::WideToAnsi(DecodeUtf8(raw)); }

std::string ConvertNoteText(std::string_view text, bool bodyMode) {
  if (text.empty()) return {};
  return bodyMode ? WithLineBreaks(text) : AsFileName(text);
}

std::string NoteDisplayName(const TOperaNoteEntry& note) {
  // Only the first line is shown; a U+0002 is never part of a multi-byte
  // sequence, so decoding just that line gives the same name.
  std::string_view firstLine = std::string_view(note.NAME).substr(0, note.NAME.find(kLineBreakMark));
  return ConvertNoteText(DecodeName(firstLine), false);
}

std::string NoteBodyText(const TOperaNoteEntry& note) { return ConvertNoteText(DecodeName(note.NAME), true); }

// The cut keeps whole characters: a lead byte left alone at the end would
// pair with the "\" that the host puts after the name in a path.
std::string CutToShownName(std::string name) {
  name.resize(std::min(name.size(), name.find('\0')));  // the host reads up to a NUL
  std::size_t end = 0;
  for (std::size_t next; end < name.size() && (next = end + CharacterLength(name, end)) <= kShownNameLimit;)
    end = next;
  name.resize(end);
  return name;
}

std::string ShownFolderName(const TOperaNoteDir& folder) { return CutToShownName(DecodeName(folder.NAME)); }

std::string ShownNoteName(const TOperaNoteEntry& note) { return CutToShownName(NoteDisplayName(note)); }
