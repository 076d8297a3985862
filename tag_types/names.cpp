// Decoding of stored names and texts, and the two forms of a note's text.
#include "tag_types/names.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"
#include "tag_types/characters.h"
#include "tag_types/utf.h"

namespace {

constexpr char kLineBreakMark = '\x02';  // stored doubled in place of a line break
constexpr std::string_view kUnsafeInFileNames = ":/\\><*?|";

// Body mode: each U+0002 pair becomes CR LF, left to right without overlap.
template <typename TChar>
std::basic_string<TChar> WithLineBreaks(std::basic_string_view<TChar> text) {
  constexpr TChar kPair[] = {TChar(2), TChar(2), TChar(0)};
  constexpr TChar kLineBreak[] = {TChar('\r'), TChar('\n'), TChar(0)};
  std::basic_string<TChar> body;
  body.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t pair; (pair = text.find(kPair, from)) != text.npos; from = pair + 2) {
    body.append(text.substr(from, pair - from)).append(kLineBreak);
  }
  return body.append(text.substr(from));
}

// Name mode: the first line, with characters a file name cannot hold replaced.
// Walks whole characters, so a trail byte of a double-byte character is never
// replaced; a NUL ends the replacing.
template <typename TChar>
std::basic_string<TChar> AsFileName(std::basic_string_view<TChar> text) {
  std::basic_string<TChar> name(text.substr(0, text.find(TChar(kLineBreakMark))));
  for (std::size_t at = 0; at < name.size() && name[at] != 0; at += CharacterLength(name, at)) {
    if (name[at] < 0x80 && kUnsafeInFileNames.find(static_cast<char>(name[at])) != std::string_view::npos)
      name[at] = TChar('_');
  }
  return name;
}

// The first line of a note as stored. A U+0002 is never part of a multi-byte
// sequence, so decoding just that line gives the same name.
std::string_view StoredFirstLine(const TOperaNoteEntry& note) {
  return std::string_view(note.NAME).substr(0, note.NAME.find(kLineBreakMark));
}

}  // namespace

// ASCII reads the same in UTF-8 and in every ANSI code page.
std::string DecodeName(std::string_view raw) {
  bool ascii = std::all_of(raw.begin(), raw.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
  return ascii ? std::string(raw) : platform::WideToAnsi(DecodeUtf8(raw));
}

std::string ConvertNoteText(std::string_view text, bool bodyMode) {
  return bodyMode ? WithLineBreaks(text) : AsFileName(text);
}

std::string NoteDisplayName(const TOperaNoteEntry& note) {
  return ConvertNoteText(DecodeName(StoredFirstLine(note)), false);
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

std::u16string NoteDisplayNameW(const TOperaNoteEntry& note) {
  return AsFileName<char16_t>(DecodeUtf8(StoredFirstLine(note)));
}

std::u16string NoteBodyTextW(const TOperaNoteEntry& note) {
  return WithLineBreaks<char16_t>(DecodeUtf8(note.NAME));
}

std::u16string CutToShownNameW(std::u16string name) {
  std::size_t end = std::min({name.size(), name.find(u'\0'), kShownNameLimit});
  if (end < name.size() && (name[end] & 0xFC00) == 0xDC00) --end;  // never half a surrogate pair
  name.resize(end);
  return name;
}

std::u16string ShownFolderNameW(const TOperaNoteDir& folder) { return CutToShownNameW(DecodeUtf8(folder.NAME)); }

std::u16string ShownNoteNameW(const TOperaNoteEntry& note) { return CutToShownNameW(NoteDisplayNameW(note)); }
