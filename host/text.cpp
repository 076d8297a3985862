// Text conversions and terminal output of the host program.
#include "host/text.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace {

std::string Narrow(UINT codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                   nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
  return text;
}

std::wstring Widen(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  int size = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::mutex outputLock;

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) { return Narrow(CP_UTF8, wide); }
std::wstring WideFromUtf8(std::string_view utf8) { return Widen(CP_UTF8, utf8); }
std::string AnsiFromWide(std::wstring_view wide) { return Narrow(CP_ACP, wide); }
std::wstring WideFromAnsi(std::string_view ansi) { return Widen(CP_ACP, ansi); }

void Print(std::string_view utf8) {
  std::lock_guard<std::mutex> hold(outputLock);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void PrintLine(const std::wstring& wide) { Print(Utf8FromWide(wide) + "\n"); }

std::wstring DateTimeText(const FILETIME& time) {
  SYSTEMTIME utc{};
  if (!::FileTimeToSystemTime(&time, &utc)) return L"?";
  wchar_t text[32];
  std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                utc.wMinute, utc.wSecond);
  return text;
}
