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
// closed on return.
TFileResult DownloadNote(TWalkState& walk, std::string_view remoteName, const std::string& localName,
                         int copyFlags);

// Writes the note's body and a final CR LF to a new local file, replacing one
// of that name. A failed write leaves no file behind.
bool WriteNoteFile(const TOperaNoteEntry& note, const std::string& localName);
