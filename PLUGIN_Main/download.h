// Note download: copying one note of the tree out to a local text file.
#pragma once

#include <string>
#include <string_view>

#include "PLUGIN_Main/walk.h"
#include "PLUGIN_Types/plugin_types.h"

inline constexpr std::size_t kLocalNameLimit = 259;  // characters

// FsStatusInfo: a download operation (single or several files) starts or ends.
// The end puts the walk back where it was before the operation.
void TrackDownloadOperation(TWalkState& walk, int startOrEnd, int operation);

// Finds the note `remoteName` (its folder path, "\", its shown name) and writes
// its text to `localName`. kFileOk, kFileExists when the local file exists and
// `copyFlags` does not allow overwriting it, or kFileFailed. The notes file is
// closed on return. TChar is char for ANSI names, char16_t for UTF-16 ones.
template <typename TChar>
TFileResult DownloadNote(TWalkState& walk, std::basic_string_view<TChar> remoteName,
                         const std::basic_string<TChar>& localName, int copyFlags);

// What a downloaded note file holds: the note's body and a final CR LF, as
// ANSI text. Through the Unicode entry points a text that ANSI cannot hold
// without loss is written as UTF-8 with a byte-order mark instead.
std::string NoteFileText(const TOperaNoteEntry& note);
std::string NoteFileTextW(const TOperaNoteEntry& note);

// Writes `text` to a new local file, replacing one of that name. A failed
// write leaves no file behind.
template <typename TChar>
bool WriteNoteFile(const std::string& text, const std::basic_string<TChar>& localName);
