// Text forms the host program deals in: UTF-16 inside, ANSI for the plugin's
// ANSI entry points, UTF-8 on the terminal.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
std::string AnsiFromWide(std::wstring_view wide);
std::wstring WideFromAnsi(std::string_view ansi);

// Writes UTF-8 text to standard output as it is (no line-end translation);
// safe to call from the message box watcher and the main thread alike.
void Print(std::string_view utf8);
void PrintLine(const std::wstring& wide);

// A FILETIME as "YYYY-MM-DD HH:MM:SS" in UTC; "?" when it is none.
std::wstring DateTimeText(const FILETIME& time);
