// The ANSI code page of the POSIX platform layer, through iconv: the tests
// choose Windows code pages (1252 by default); the library that a host loads
// takes the character set of the user's locale (PrepareHostedLibrary).
#include "platform/code_pages_posix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <deque>
#include <iconv.h>
#include <iterator>
#include <langinfo.h>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/hook_points.h"
#include "platform/platform.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

constexpr unsigned kDefaultCodePage = 1252;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The iconv descriptors of one direction of conversion. A descriptor holds
// the state of the conversion it serves, so it serves one at a time: a
// conversion takes an idle one (or opens one) and gives it back when done.
// Any number of threads convert at once, each through a descriptor of its
// own, and there are never more descriptors than conversions that ran at
// once. One idle descriptor is taken and given back without the lock: one
// thread converting at a time, the common case, never waits for it.
struct TConverters {
  std::string to, from;  // iconv's names of the character sets
  std::atomic<iconv_t> spare{kNoConverter};
  std::mutex lock;
  std::vector<iconv_t> idle;  // the other idle ones

  TConverters(std::string toSet, std::string fromSet) : to(std::move(toSet)), from(std::move(fromSet)) {}
  TConverters(const TConverters&) = delete;
  TConverters& operator=(const TConverters&) = delete;
  ~TConverters() {
    if (spare != kNoConverter) ::iconv_close(spare);
    for (iconv_t converter : idle) ::iconv_close(converter);
  }
};

iconv_t TakeConverter(TConverters& converters) {
  iconv_t taken = converters.spare.exchange(kNoConverter, std::memory_order_acq_rel);
  if (taken != kNoConverter) return taken;
  {
    std::lock_guard lock(converters.lock);
    if (!converters.idle.empty()) {
      taken = converters.idle.back();
      converters.idle.pop_back();
      return taken;
    }
  }
  return ::iconv_open(converters.to.c_str(), converters.from.c_str());
}

void GiveBackConverter(TConverters& converters, iconv_t converter) {
  iconv_t none = kNoConverter;
  if (converters.spare.compare_exchange_strong(none, converter, std::memory_order_acq_rel)) return;
  try {
    std::lock_guard lock(converters.lock);
    converters.idle.push_back(converter);
  } catch (...) {
    ::iconv_close(converter);
  }
}

// A descriptor taken from its converters for one conversion; kNoConverter
// when iconv cannot open one.
struct TConverter {
  TConverters& converters;
  iconv_t descriptor;

  explicit TConverter(TConverters& from) : converters(from), descriptor(TakeConverter(from)) {}
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  ~TConverter() {
    if (descriptor != kNoConverter) GiveBackConverter(converters, descriptor);
  }
};

// A code page once chosen. Only its converters change after it is made, and
// they are safe from any thread.
struct TCodePage {
  unsigned number = 0;  // 0 for a character set without a Windows number
  std::string iconvName;
  TConverters toAnsi, toWide;
  std::array<bool, 256> leadBytes{};
  // For a code page of one byte per character: the byte of each UTF-16 unit,
  // or "?" for a unit it lacks. Looked up, a text converts at memory speed,
  // where iconv stops and starts again at every character it lacks.
  std::vector<char> byteOfUnit;

  TCodePage(unsigned codePage, const std::string& name)
      : number(codePage), iconvName(name), toAnsi(name, "UTF-16LE"), toWide("UTF-16LE", name) {}
};

// Every code page chosen so far, kept while the library is loaded (tests
// switch between a few), and the one in use, which any thread reads while
// another may choose.
struct TCodePages {
  std::mutex choosing;
  std::deque<TCodePage> known;
  std::atomic<TCodePage*> active{nullptr};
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

// Makes a code page that iconv knows in both directions; false, and nothing
// made, when it does not. Its first descriptors stay with it.
bool AddCodePage(std::deque<TCodePage>& known, const std::string& iconvName, unsigned number) {
  TCodePage& added = known.emplace_back(number, iconvName);
  bool opened = false;
  try {
    TConverter toAnsi(added.toAnsi), toWide(added.toWide);
    opened = toAnsi.descriptor != kNoConverter && toWide.descriptor != kNoConverter;
    if (opened) {
      added.leadBytes = FindLeadBytes(toWide.descriptor);
      bool singleByte = number != kUtf8CodePage && std::none_of(added.leadBytes.begin(), added.leadBytes.end(),
                                                                [](bool lead) { return lead; });
      if (singleByte) added.byteOfUnit = ByteOfUnit(toWide.descriptor);
    }
  } catch (...) {
    known.pop_back();
    throw;
  }
  if (!opened) known.pop_back();
  return opened;
}

// Puts a character set in use; false when iconv does not know it.
bool SelectCharacterSet(TCodePages& pages, const std::string& iconvName, unsigned number) {
  std::lock_guard lock(pages.choosing);
  auto chosen = std::find_if(pages.known.begin(), pages.known.end(),
                             [&](const TCodePage& page) { return page.iconvName == iconvName; });
  if (chosen == pages.known.end()) {
    if (!AddCodePage(pages.known, iconvName, number)) return false;
    chosen = std::prev(pages.known.end());
  }
  pages.active.store(&*chosen, std::memory_order_release);
  return true;
}

TCodePages& CodePages() {
  static TCodePages pages;
  return pages;
}

// The default code page is chosen by the first conversion, whatever its
// thread; UTF-8 stands in where iconv lacks it.
TCodePage& ActiveCodePage() {
  TCodePages& pages = CodePages();
  if (TCodePage* active = pages.active.load(std::memory_order_acquire)) return *active;
  if (!SelectCharacterSet(pages, IconvName(kDefaultCodePage), kDefaultCodePage))
    SelectCharacterSet(pages, "UTF-8", kUtf8CodePage);
  return *pages.active.load(std::memory_order_acquire);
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

// glibc keeps a conversion's state in the descriptor, where a thread checker
// built into the program does not see it: each use is told to it as a write
// of the descriptor, so that two threads sharing one are caught.
#if defined(__SANITIZE_THREAD__)
void TellThreadChecker(iconv_t converter) {
  static void* const tag = __tsan_external_register_tag("iconv descriptor");
  __tsan_external_write(converter, __builtin_return_address(0), tag);
}
#else
void TellThreadChecker(iconv_t) {}
#endif

// Converts through a descriptor of `converters`; each unit that does not
// convert becomes `fallback` and the conversion goes on after it.
template <typename TOut>
TOut Convert(TConverters& converters, const char* in, std::size_t inLeft, std::size_t unitSize,
             typename TOut::value_type fallback) {
  TConverter converter(converters);
  if (converter.descriptor == kNoConverter) return TOut(inLeft / unitSize, fallback);
  TellThreadChecker(converter.descriptor);
  TOut out(inLeft + 16, 0);
  std::size_t written = 0;  // units
  ::iconv(converter.descriptor, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(out.data() + written);
    std::size_t outLeft = (out.size() - written) * sizeof(typename TOut::value_type);
    std::size_t result = ::iconv(converter.descriptor, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
    written = out.size() - outLeft / sizeof(typename TOut::value_type);
    if (result != static_cast<std::size_t>(-1)) break;
    int error = errno;
    if (error == E2BIG || written == out.size()) out.resize(out.size() * 2);
    if (error == E2BIG) continue;
    out[written++] = fallback;  // a unit the other side lacks, or an incomplete one
    std::size_t skipped = inLeft < unitSize ? inLeft : unitSize;
    in += skipped;
    inLeft -= skipped;
    ::iconv(converter.descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(written);
  return out;
}

}  // namespace

std::string WideToAnsi(std::u16string_view wide) {
  if (hooks::FaultHere(TFault::Convert)) throw std::bad_alloc();
  TCodePage& active = ActiveCodePage();
  if (!active.byteOfUnit.empty()) {
    std::string ansi(wide.size(), '\0');
    std::transform(wide.begin(), wide.end(), ansi.begin(), [&](char16_t unit) { return active.byteOfUnit[unit]; });
    return ansi;
  }
  return Convert<std::string>(active.toAnsi, reinterpret_cast<const char*>(wide.data()),
                              wide.size() * sizeof(char16_t), sizeof(char16_t), '?');
}

std::u16string AnsiToWide(std::string_view ansi) {
  if (hooks::FaultHere(TFault::Convert)) throw std::bad_alloc();
  return Convert<std::u16string>(ActiveCodePage().toWide, ansi.data(), ansi.size(), 1, u'\uFFFD');
}

bool IsAnsiLeadByte(unsigned char byte) { return ActiveCodePage().leadBytes[byte]; }

unsigned AnsiCodePage() { return ActiveCodePage().number; }

bool UseAnsiCodePage(unsigned codePage) {
  return ActiveCodePage().number == codePage || SelectCharacterSet(CodePages(), IconvName(codePage), codePage);
}

// File names here are UTF-8.
std::string Utf8Text(std::u16string_view text) {
  static TConverters toUtf8("UTF-8", "UTF-16LE");
  return Convert<std::string>(toUtf8, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
                              sizeof(char16_t), '?');
}

// Where iconv lacks the locale's character set, UTF-8 stands in for it.
void UseLocaleCharacterSet() {
  std::string characterSet = LocaleCharacterSet();
  if (!SelectCharacterSet(CodePages(), characterSet, CodePageNumber(characterSet)))
    SelectCharacterSet(CodePages(), "UTF-8", kUtf8CodePage);
}

}  // namespace platform
