// Note download: copying one note of the tree out to a local text file.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "PLUGIN_Main/notes_source.h"
#include "PLUGIN_Types/plugin_types.h"

// Told how far a download has come, in percent; false when the user asks to
// stop it.
using TProgress = std::function<bool(int percentDone)>;

// Writes the text of the note `remote` names to the local file `localPath`
// (UTF-16; nothing for a path longer than the host's form of it holds),
// dated by the note's creation, and tells `progress` how far it
// is: 0 before it starts, as it goes for a note of more than a block, and
// 100 before the file is put in place. The result is the host's:
//  - kFileOk;
//  - kFileExists when a file is there and `copyFlags` does not allow
//    replacing it (also one that came while a new file was written);
//  - kFileNotFound when the notes file holds no such note (any more);
//  - kFileReadError when the notes file cannot be opened or read, or
//    changed during the copy;
//  - kFileWriteError when the local file cannot be created, written or put
//    in place (a missing or read-only folder, a full disk, a device, a path
//    too long, a name the system cannot hold, a folder or a read-only file
//    in its place, a file that a download under way writes);
//  - kFileUserAbort when `progress` asked to stop;
//  - kFileNotSupported for a move or a resumed copy, which a read-only tree
//    cannot do.
// The file is the note as one version of the notes file holds it, and no
// part of it is kept under its name unless it is complete. A replaced file
// is replaced whole or not at all, and takes over the old one's
// permissions, user and group (POSIX, where the system lets it) or
// attributes (Windows); a file that fails leaves nothing behind.
TFileResult DownloadNote(TNotesSource& source, const TRemoteEntry& remote,
                         const std::optional<std::u16string>& localPath, int copyFlags, const TProgress& progress);
