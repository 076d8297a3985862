// Text forms the host program deals in: wide text inside (UTF-16 on Windows,
// UTF-32 on Linux), the plugin's own forms at its entry points (UTF-16 for
// the Unicode set, the ANSI code page for the ANSI one, host_system.h), and
// UTF-8 on the terminal.
#pragma once

#include <string>
#include <string_view>

#include "PLUGIN_Types/host_types.h"

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

// Wide text as the plugin's Unicode entry points take and give it (UTF-16).
std::basic_string<TWideChar> PluginWide(std::wstring_view wide);
std::wstring WideFromPlugin(const TWideChar* text);

// Writes UTF-8 text to standard output as it is (no line-end translation);
// safe to call from the message box watcher and the main thread alike.
void Print(std::string_view utf8);
void PrintLine(const std::wstring& wide);

// A message box as the run reports it: "[box] CAPTION", then each line of
// its text indented; a box that the stand-in for the file manager's main
// window does not own says so.
// The plugin's box that explains a notes file it cannot find or read is
// not printed with the others: its text goes to standard error.
void PrintBox(const std::wstring& caption, const std::wstring& text, bool ownedByMainWindow);

// How many times the plugin has said that it cannot find or read its notes
// file.
int NotesTroubleBoxes();

// A FILETIME as "YYYY-MM-DD HH:MM:SS" in UTC; "?" when it is none.
std::wstring DateTimeText(const FILETIME& time);
