// UTF-8 as the notes file holds it, and UTF-16 as the host's Unicode entry
// points and the platform's conversions take it. The rules of both forms
// are written here alone: whatever in the plugin reads UTF-8 or UTF-16 asks
// them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The byte-order mark that may start UTF-8 text: Notepad writes it, a copy
// in UTF-8 after no header starts with it, and a notes file may.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// --- Where characters are ---

// Bytes of the well-formed UTF-8 sequence that starts at `at`, 1 to 4; 0
// where none starts: a byte that cannot lead one (a continuation byte, C0,
// C1, F5 to FF), an overlong form, an encoded surrogate, a value past
// U+10FFFF, a sequence cut short.
std::size_t WellFormedLength(std::string_view bytes, std::size_t at);

// True when every sequence is well-formed: DecodeUtf8 would put no U+FFFD.
bool IsWellFormedUtf8(std::string_view bytes);

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// Where the sequence that the end of `bytes` cuts short starts: one that
// bytes after the end could still make well-formed. The size of `bytes` when
// the end cuts none short.
std::size_t UnfinishedSequenceStart(std::string_view bytes);

// Where UTF-8 text may be cut at `end`, or up to three bytes before it, so
// that no character is taken apart: before the continuation bytes (0x80 to
// 0xBF) that stand at `end`. The size of `bytes` when `end` is past it.
std::size_t CharacterCutBefore(std::string_view bytes, std::size_t end);

// True when the UTF-16 units at `at` and `at + 1` are a surrogate pair, the
// two halves of one character.
bool IsSurrogatePairAt(std::u16string_view wide, std::size_t at);

// --- Conversions ---

// Decodes stored text as the Unicode Standard recommends (and the WHATWG
// encoding standard does): a character beyond U+FFFF becomes a surrogate
// pair, and each maximal ill-formed part (an overlong form, an encoded
// surrogate, a value past U+10FFFF, a byte F5 to FF or a lone continuation
// byte, a sequence cut short) becomes one U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);
// The same, appended to `wide`.
void AppendDecodedUtf8(std::string_view bytes, std::u16string& wide);

// Encodes UTF-16 as UTF-8; half a surrogate pair becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view wide);

// The characters of stored text, one code point each, as DecodeUtf8 reads
// them (each maximal ill-formed part one U+FFFD).
std::u32string CodePointsOf(std::string_view bytes);

// Appends the UTF-8 form of a code point that is no surrogate.
void AppendUtf8(std::string& bytes, char32_t codePoint);
