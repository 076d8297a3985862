// UTF-8 as the notes file holds it, and UTF-16 as the host's Unicode entry
// points and the platform's conversions take it.
#pragma once

#include <string>
#include <string_view>

// Decodes stored text as the Unicode Standard recommends (and the WHATWG
// encoding standard does): a character beyond U+FFFF becomes a surrogate
// pair, and each maximal ill-formed part (an overlong form, an encoded
// surrogate, a value past U+10FFFF, a byte F5 to FF or a lone continuation
// byte, a sequence cut short) becomes one U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);

// True when every sequence is well-formed: DecodeUtf8 would put no U+FFFD.
bool IsWellFormedUtf8(std::string_view bytes);

// True when every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// Encodes UTF-16 as UTF-8; half a surrogate pair becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view wide);

// The characters of stored text, one code point each, as DecodeUtf8 reads
// them (each maximal ill-formed part one U+FFFD).
std::u32string CodePointsOf(std::string_view bytes);

// Appends the UTF-8 form of a code point that is no surrogate.
void AppendUtf8(std::string& bytes, char32_t codePoint);
