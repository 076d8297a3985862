// UTF-8 as the notes file holds it, and UTF-16 as the host's Unicode entry
// points and the platform's conversions take it.
#pragma once

#include <string>
#include <string_view>

// Decodes stored text. Bytes below 0x80 are characters; every other byte
// starts a sequence: one continuation byte when its bit 0x20 is clear, three
// for 0xF0-0xF7 (a character beyond U+FFFF, as a surrogate pair), two
// otherwise, keeping the low 16 bits. Overlong forms decode as they stand. A
// sequence cut short, or beyond U+10FFFF, becomes one U+FFFD per byte.
std::u16string DecodeUtf8(std::string_view bytes);

// Encodes UTF-16 as UTF-8; half a surrogate pair becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view wide);
