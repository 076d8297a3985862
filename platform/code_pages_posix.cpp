// The ANSI code page of the POSIX platform layer, through iconv: the tests
// choose Windows code pages (1252 by default); the library that a host loads
// takes the character set of the user's locale (PrepareHostedLibrary).
#include "platform/code_pages_posix.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr unsigned kDefaultCodePage = 1252;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

struct TCodePage {
  bool selected = false;
  unsigned number = 0;  // 0 for a character set without a Windows number
  iconv_t toAnsi = kNoConverter;
  iconv_t toWide = kNoConverter;
  std::array<bool, 256> leadBytes{};
  // For a code page of one byte per character: the byte of each UTF-16 unit,
  // or "?" for a unit it lacks. Looked up, a text converts at memory speed,
  // where iconv stops and starts again at every character it lacks.
  std::vector<char> byteOfUnit;
};

std::string IconvName(unsigned codePage) {
  return codePage == kUtf8CodePage ? "UTF-8" : "CP" + std::to_string(codePage);
}

unsigned CodePageNumber(std::string_view characterSet) {
  if (characterSet == "UTF-8") return kUtf8CodePage;
  unsigned number = 0;
  if (characterSet.starts_with("CP")) {
    std::from_chars(characterSet.data() + 2, characterSet.data() + characterSet.size(), number);
  }
  return number;
}

// A byte is a lead byte when the code page cannot convert it alone because
// the character is incomplete.
std::array<bool, 256> FindLeadBytes(iconv_t toWide) {
  std::array<bool, 256> leadBytes{};
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in = static_cast<char>(byte), out[8];
    char *inPtr = &in, *outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ::iconv(toWide, nullptr, nullptr, nullptr, nullptr);
    leadBytes[byte] =
        ::iconv(toWide, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) && errno == EINVAL;
  }
  return leadBytes;
}

std::vector<char> ByteOfUnit(iconv_t toWide) {
  std::vector<char> table(0x10000, '?');
  for (int byte = 0xFF; byte >= 0; --byte) {  // the lowest byte of a unit wins
    char in = static_cast<char>(byte);
    char16_t unit = 0;
    char *inPtr = &in, *outPtr = reinterpret_cast<char*>(&unit);
    std::size_t inLeft = 1, outLeft = sizeof unit;
    ::iconv(toWide, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(toWide, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0)
      table[unit] = in;
  }
  return table;
}

bool SelectCharacterSet(TCodePage& active, const std::string& iconvName, unsigned number) {
  iconv_t toAnsi = ::iconv_open(iconvName.c_str(), "UTF-16LE");
  iconv_t toWide = ::iconv_open("UTF-16LE", iconvName.c_str());
  if (toAnsi == kNoConverter || toWide == kNoConverter) {
    if (toAnsi != kNoConverter) ::iconv_close(toAnsi);
    if (toWide != kNoConverter) ::iconv_close(toWide);
    return false;
  }
  if (active.toAnsi != kNoConverter) ::iconv_close(active.toAnsi);
  if (active.toWide != kNoConverter) ::iconv_close(active.toWide);
  active = {true, number, toAnsi, toWide, FindLeadBytes(toWide), {}};
  bool singleByte = number != kUtf8CodePage &&
                    std::none_of(active.leadBytes.begin(), active.leadBytes.end(), [](bool lead) { return lead; });
  if (singleByte) active.byteOfUnit = ByteOfUnit(toWide);
  return true;
}

bool SelectCodePage(TCodePage& active, unsigned codePage) {
  return SelectCharacterSet(active, IconvName(codePage), codePage);
}

TCodePage& ActiveCodePage() {
  static TCodePage active;
  if (!active.selected) SelectCodePage(active, kDefaultCodePage);
  return active;
}

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), read
// without touching the host's own locale. The plain C locale names ASCII,
// which tells nothing of the names on the system; those are taken as UTF-8,
// as they are on current systems, and so is a locale that is not installed.
std::string LocaleCharacterSet() {
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "UTF-8";
  std::string characterSet = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  return characterSet.empty() || characterSet == "ANSI_X3.4-1968" ? "UTF-8" : characterSet;
}

// Converts with iconv; each unit that does not convert becomes `fallback`
// and the conversion goes on after it.
template <typename TOut>
TOut Convert(iconv_t converter, const char* in, std::size_t inLeft, std::size_t unitSize,
             typename TOut::value_type fallback) {
  TOut out(inLeft + 16, 0);
  std::size_t written = 0;  // units
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(out.data() + written);
    std::size_t outLeft = (out.size() - written) * sizeof(typename TOut::value_type);
    std::size_t result = ::iconv(converter, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
    written = out.size() - outLeft / sizeof(typename TOut::value_type);
    if (result != static_cast<std::size_t>(-1)) break;
    int error = errno;
    if (error == E2BIG || written == out.size()) out.resize(out.size() * 2);
    if (error == E2BIG) continue;
    out[written++] = fallback;  // a unit the other side lacks, or an incomplete one
    std::size_t skipped = inLeft < unitSize ? inLeft : unitSize;
    in += skipped;
    inLeft -= skipped;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(written);
  return out;
}

}  // namespace

std::string WideToAnsi(std::u16string_view wide) {
  if (FaultHere(TFault::Convert)) throw std::bad_alloc();
  const TCodePage& active = ActiveCodePage();
  if (!active.byteOfUnit.empty()) {
    std::string ansi(wide.size(), '\0');
    std::transform(wide.begin(), wide.end(), ansi.begin(), [&](char16_t unit) { return active.byteOfUnit[unit]; });
    return ansi;
  }
  return Convert<std::string>(active.toAnsi, reinterpret_cast<const char*>(wide.data()),
                              wide.size() * sizeof(char16_t), sizeof(char16_t), '?');
}

std::u16string AnsiToWide(std::string_view ansi) {
  if (FaultHere(TFault::Convert)) throw std::bad_alloc();
  return Convert<std::u16string>(ActiveCodePage().toWide, ansi.data(), ansi.size(), 1, u'\uFFFD');
}

bool IsAnsiLeadByte(unsigned char byte) { return ActiveCodePage().leadBytes[byte]; }

unsigned AnsiCodePage() { return ActiveCodePage().number; }

bool UseAnsiCodePage(unsigned codePage) {
  TCodePage& active = ActiveCodePage();
  return active.number == codePage || SelectCodePage(active, codePage);
}

// File names here are UTF-8.
std::string Utf8Text(std::u16string_view text) {
  static const iconv_t toUtf8 = ::iconv_open("UTF-8", "UTF-16LE");
  return Convert<std::string>(toUtf8, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
                              sizeof(char16_t), '?');
}

// Where iconv lacks the locale's character set, UTF-8 stands in for it.
void UseLocaleCharacterSet() {
  std::string characterSet = LocaleCharacterSet();
  TCodePage& active = ActiveCodePage();
  if (!SelectCharacterSet(active, characterSet, CodePageNumber(characterSet)))
    SelectCharacterSet(active, "UTF-8", kUtf8CodePage);
}

}  // namespace platform
