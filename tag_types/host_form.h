// The two forms in which names and paths travel between the plugin and the
// host, chosen by a character type: char for ANSI text in the calling
// thread's code page (the ANSI entry points), char16_t for UTF-16 (the
// Unicode ones). Code that serves both is written once, on THostForm<TChar>.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "tag_types/characters.h"
#include "tag_types/utf.h"

template <typename TChar>
struct THostForm;

template <>
struct THostForm<char> {
  static constexpr bool kUnicode = false;
  // The longest local path the host hands over in this form, in its units;
  // the system's own limit applies besides. ANSI: what the buffers of the
  // hosts that call these entry points hold.
  static std::size_t HostPathLimit(const platform::TFileNameRules& rules) { return rules.ansiPathLimit; }

  using TText = std::string;
  using TView = std::string_view;

  // ASCII reads the same in every ANSI code page.
  static TText FromUtf16(std::u16string_view text) {
    for (char16_t unit : text) {
      if (unit >= 0x80) return platform::WideToAnsi(text);
    }
    return TText(text.begin(), text.end());
  }
  static std::u16string ToUtf16(TView text) { return platform::AnsiToWide(text); }
  static TText FromAscii(std::string_view text) { return TText(text); }

  // Units of the character that starts at `at`: a double-byte or UTF-8
  // character is never taken apart.
  static std::size_t CharacterAt(TView text, std::size_t at) { return CharacterLength(text, at); }

  // How long a name (or a path) is against the limits `rules` tell.
  static std::size_t NameLength(TView name, const platform::TFileNameRules&) { return name.size(); }
  static std::size_t NameLimit(const platform::TFileNameRules& rules) { return rules.ansiLimit; }
};

template <>
struct THostForm<char16_t> {
  static constexpr bool kUnicode = true;
  // None of its own: any path the system takes.
  static std::size_t HostPathLimit(const platform::TFileNameRules&) { return std::numeric_limits<std::size_t>::max(); }

  using TText = std::u16string;
  using TView = std::u16string_view;

  static TText FromUtf16(std::u16string_view text) { return TText(text); }
  static std::u16string ToUtf16(TView text) { return std::u16string(text); }
  static TText FromAscii(std::string_view text) { return TText(text.begin(), text.end()); }

  static std::size_t CharacterAt(TView text, std::size_t at) { return IsSurrogatePairAt(text, at) ? 2 : 1; }

  // In UTF-8, the bytes EncodeUtf8 would make, counted without making them
  // (half a pair becomes U+FFFD, three bytes).
  static std::size_t NameLength(TView name, const platform::TFileNameRules& rules) {
    if (!rules.unicodeLimitInUtf8) return name.size();
    std::size_t bytes = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
      if (name[at] < 0x80) bytes += 1;
      else if (name[at] < 0x800) bytes += 2;
      else if (!IsSurrogatePairAt(name, at)) bytes += 3;
      else bytes += 4, ++at;
    }
    return bytes;
  }
  static std::size_t NameLimit(const platform::TFileNameRules& rules) { return rules.unicodeLimit; }
};
