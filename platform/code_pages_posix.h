// What the rest of the POSIX platform layer takes from its code pages
// (code_pages_posix.cpp).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 text as UTF-8, as file names and the host's boxes take it; "?" for
// a unit that does not convert (a lone surrogate).
std::string Utf8Text(std::u16string_view text);

// Makes the character set of the user's locale the ANSI code page.
void UseLocaleCharacterSet();

}  // namespace platform
