// Note download: copying one note of the tree out to a local text file.
#pragma once

#include <string>
#include <string_view>

#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Types/plugin_types.h"

inline constexpr std::size_t kLocalNameLimit = 259;  // characters

// FsStatusInfo: an operation starts or ends. The operations that download
// notes hold the notes file open from their first download to their end.
void TrackOperation(TNotesSource& source, int startOrEnd, int operation);

// Writes the text of the note `remoteName` names to the local file
// `localName`, dated by the note's creation. kFileOk; kFileExists when a file
// is there and `copyFlags` does not allow replacing it; kFileFailed when the
// note is not found, the notes file cannot be read, or the local file cannot
// be written. A replaced file is replaced whole or not at all, and a new one
// that fails leaves nothing behind. TChar is char for ANSI names, char16_t
// for UTF-16 ones.
template <typename TChar>
TFileResult DownloadNote(TNotesSource& source, std::basic_string_view<TChar> remoteName,
                         std::basic_string_view<TChar> localName, int copyFlags);
