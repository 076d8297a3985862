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

// Code points of wide text and of UTF-8 (a byte that starts no valid
// sequence, or a lone surrogate, is U+FFFD).
std::u32string CodePointsFromWide(std::wstring_view wide);
std::u32string CodePointsFromUtf8(std::string_view utf8);

// The length of the longest start of `bytes` that ends between UTF-8
// sequences: an incomplete one at the end waits for the next block.
std::size_t Utf8WholeCharacters(std::string_view bytes);

// Wide text as the plugin's Unicode entry points take and give it (UTF-16).
std::basic_string<TWideChar> PluginWide(std::wstring_view wide);
std::wstring WideFromPlugin(const TWideChar* text);

// Writes UTF-8 text to standard output as it is (no line-end translation);
// safe to call from the message box watcher and the main thread alike.
void Print(std::string_view utf8);
void PrintLine(const std::wstring& wide);

// The name the program reports under on standard error ("velnor" or
// "velnor_host").
void SetReportName(const std::string& name);
const std::string& ReportName();

// A line on standard error, after the program's name: a failure or the
// reason for an exit.
void PrintError(const std::wstring& wide);

// A question on standard error, as it is (the line of progress cleared first).
void PrintPrompt(const std::string& utf8);

// A line of progress on standard error (a terminal), redrawn in place by the
// next one; any other output first clears it. ClearStatus clears it for good.
void ShowStatus(const std::string& utf8);
void ClearStatus();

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
