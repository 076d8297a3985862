// Text conversions and terminal output of the host program.
#include "host/text.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <mutex>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// True where wchar_t has 16 bits, as on Windows, and false where it has 32, as on Linux. It
// decides whether plugin strings can be copied unit by unit.
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code points of UTF-16 or UTF-32 units; a lone surrogate becomes U+FFFD.
template <typename TUnit, typename TVisit>
void ForEachCodePoint(std::basic_string_view<TUnit> units, TVisit visit) {
  for (std::size_t at = 0; at < units.size(); ++at) {
    char32_t unit = static_cast<char32_t>(units[at]);
    // Only 16-bit units are joined into pairs. In UTF-32 a surrogate is an error even beside its
    // partner, and falls to the replacement below.
    if (sizeof(TUnit) == 2 && IsHighSurrogate(unit) && at + 1 < units.size() &&
        IsLowSurrogate(static_cast<char32_t>(units[at + 1]))) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The ++at takes the second half, so the
      // loop does not visit it again.
      visit(0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(units[++at]) - 0xDC00));
    } else {
      visit(IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit > 0x10FFFF ? kReplacement : unit);
    }
  }
}

template <typename TUnit>
void AppendCodePoint(std::basic_string<TUnit>& text, char32_t code) {
  // Splits what ForEachCodePoint joins: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
  // D83D and lower ten bits 0x200 give DE00. With 32-bit units the code is stored whole.
  if (sizeof(TUnit) == 2 && code >= 0x10000) {
    text += static_cast<TUnit>(0xD800 + ((code - 0x10000) >> 10));
    text += static_cast<TUnit>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    text += static_cast<TUnit>(code);
  }
}

// Each byte after the first carries six bits, and the first carries the rest with a mark of the
// length: U+20AC becomes E2 82 AC. The code is not checked here; callers pass what
// ForEachCodePoint has already cleared of surrogates.
void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The code point of the UTF-8 sequence at `at`, which it moves past; U+FFFD
// for a byte that starts no valid sequence (one byte is skipped).
char32_t NextUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  unsigned char lead = byte(at);
  // Length 0 marks a byte that cannot lead: a continuation byte, C0 and C1, which could only start
  // overlong forms, and F5 and above, which would pass U+10FFFF.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                         : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return ++at, kReplacement;
  // The mask keeps the lead's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t index = 1; index < length; ++index) {
    // Only the lead is skipped, so the byte that broke the sequence is read again as a start: E2
    // 41 42 gives U+FFFD, "A" and "B".
    if ((byte(at + index) & 0xC0) != 0x80) return ++at, kReplacement;
    code = (code << 6) | (byte(at + index) & 0x3F);
  }
  // The smallest code that needs each length, indexed by length. E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return ++at, kReplacement;
  at += length;
  return code;
}

// One lock for both output streams, since they may share a terminal with the progress line. It is
// not recursive: EraseStatus relies on its caller holding it and must not take it.
std::mutex outputLock;

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) {
  std::string text;
  ForEachCodePoint(wide, [&](char32_t code) { AppendUtf8(text, code); });
  return text;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring wide;
  // The loop has no step of its own: NextUtf8 moves `at` by at least one byte, even on bad input,
  // so it ends.
  for (std::size_t at = 0; at < utf8.size();) AppendCodePoint(wide, NextUtf8(utf8, at));
  return wide;
}

std::basic_string<TWideChar> PluginWide(std::wstring_view wide) {
  // Units are copied as they are, so a name with a lone surrogate survives the way to the plugin
  // and back. The conversion below would turn it into U+FFFD.
  if constexpr (kWideIsUtf16) return std::basic_string<TWideChar>(wide.begin(), wide.end());
  std::basic_string<TWideChar> units;
  ForEachCodePoint(wide, [&](char32_t code) { AppendCodePoint(units, code); });
  return units;
}

std::wstring WideFromPlugin(const TWideChar* text) {
  // The view measures the text up to its zero, so `text` must be zero-ended and not null.
  std::basic_string_view<TWideChar> units(text);
  if constexpr (kWideIsUtf16) return std::wstring(units.begin(), units.end());
  std::wstring wide;
  ForEachCodePoint(units, [&](char32_t code) { AppendCodePoint(wide, code); });
  return wide;
}

std::u32string CodePointsFromWide(std::wstring_view wide) {
  std::u32string codes;
  ForEachCodePoint(wide, [&](char32_t code) { codes += code; });
  return codes;
}

std::u32string CodePointsFromUtf8(std::string_view utf8) {
  std::u32string codes;
  for (std::size_t at = 0; at < utf8.size();) codes += NextUtf8(utf8, at);
  return codes;
}

// Tells how many leading bytes can be decoded without cutting a character at the end. For "a" E2
// 82 the lead E2 stands two from the end but needs three bytes, so the answer is 1. With no lead
// among the last three bytes the answer is the whole size, and decoding deals with any bad bytes.
std::size_t Utf8WholeCharacters(std::string_view bytes) {
  // A sequence is at most 4 bytes: look for its lead among the last 3.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    unsigned char byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

namespace {

std::string reportName = "velnor_host";
bool statusShown = false;

// Takes the line of progress off the terminal; the caller holds the lock.
void EraseStatus() {
  if (!statusShown) return;
  // Returns to the start of the line and erases to its end. Flushed at once, so that the line is
  // gone before the caller writes, perhaps to the other stream.
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  statusShown = false;
}

// Adds no line end: PrintError brings its own, while PrintPrompt leaves the cursor after the
// question.
void WriteError(const std::string& line) {
  std::lock_guard<std::mutex> hold(outputLock);
  EraseStatus();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void Print(std::string_view utf8) {
  std::lock_guard<std::mutex> hold(outputLock);
  EraseStatus();
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void PrintLine(const std::wstring& wide) { Print(Utf8FromWide(wide) + "\n"); }

void SetReportName(const std::string& name) { reportName = name; }
const std::string& ReportName() { return reportName; }

void PrintError(const std::wstring& wide) { WriteError(reportName + ": " + Utf8FromWide(wide) + "\n"); }

void PrintPrompt(const std::string& utf8) { WriteError(utf8); }

void ShowStatus(const std::string& utf8) {
  std::lock_guard<std::mutex> hold(outputLock);
  // The erase comes after the text, so the rest of a longer earlier line is removed without
  // blanking the line first.
  std::string line = "\r" + utf8 + "\x1b[K";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  statusShown = true;
}

void ClearStatus() {
  std::lock_guard<std::mutex> hold(outputLock);
  EraseStatus();
}

namespace {
// The plugin's box that says why its tree is empty.
constexpr std::wstring_view kNotesTroubleCaption = L"Velnor";
std::atomic<int> notesTroubleBoxes{0};

// The box's text on standard error, as a terminal program reports trouble.
void ReportNotesTrouble(const std::wstring& text) {
  PrintError(text);
  ++notesTroubleBoxes;
}
}  // namespace

int NotesTroubleBoxes() { return notesTroubleBoxes; }

void PrintBox(const std::wstring& caption, const std::wstring& text, bool ownedByMainWindow) {
  // A box with this caption goes to standard error and is counted; it gets neither the "[box]"
  // mark nor the note about its owner.
  if (caption == kNotesTroubleCaption) return ReportNotesTrouble(text);
  std::wstring report = L"[box] " + caption;
  if (!ownedByMainWindow) report += L" (not owned by the file manager's window)";
  // The bound is <= so that an empty text still gives one line, and a text ending in a line feed
  // gives a last empty one. `start` then becomes size + 1 and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    report += L"\n      " + line;
    start = end + 1;
  }
  // Printed in one call, so output from another thread cannot fall between the box's lines.
  PrintLine(report);
}

// FILETIME counts 100-ns ticks from 1601-01-01 UTC; Windows takes none with
// the top bit set.
std::wstring DateTimeText(const FILETIME& time) {
  std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (ticks >= 0x8000000000000000ull) return L"?";
  using namespace std::chrono;
  constexpr std::int64_t kDaysFrom1601To1970 = 134774;
  std::int64_t seconds = static_cast<std::int64_t>(ticks / 10000000);
  // Ticks of 116444736000000000 are 11644473600 seconds, or 134774 days, which lands on 1970-01-01
  // 00:00:00. The result stays in UTC.
  sys_days day{days{seconds / 86400 - kDaysFrom1601To1970}};
  year_month_day date{day};
  std::int64_t inDay = seconds % 86400;
  wchar_t text[32];
  std::swprintf(text, 32, L"%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(inDay / 3600),
                static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
  return text;
}
