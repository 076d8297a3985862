// The walk through the notes file: where in the folder tree a reader of the
// file stands. Every tree operation opens the file, walks it from the top and
// keeps its position here; a listing keeps it between the host's calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tag_types/records.h"
#include "tag_types/text_file.h"

inline constexpr std::size_t kNotesPathLimit = 255;
inline constexpr std::string_view kRootPath = "\\";

struct TWalkState {
  std::string NotesFilePath;  // full path of the notes file, at most kNotesPathLimit bytes
  TTextFile NotesFile;        // open only while an operation reads it
  std::string CurrentLine;    // the line read last
  std::string CurrentPath = std::string(kRootPath);  // ANSI path of the folder the walk stands in
  std::int32_t FolderDepth = 0;    // folders entered and not yet left
  std::int32_t ListingDepth = 0;   // FolderDepth inside the folder being listed
  std::int32_t SavedGetDepth = 0;  // FolderDepth at the start of a download operation
  std::string ListingPath;         // the folder being listed, as the host named it
  bool ListingEnded = false;       // the listing has reported its end
  // Length of CurrentPath before each folder still entered was joined, so that
  // leaving a folder restores its parent's path exactly, whatever its name holds.
  std::vector<std::size_t> EnteredPathLengths;
};

// Opens NotesFilePath at its first byte, closing the file first if it is open.
// False when the path is empty or the file cannot be opened.
bool OpenNotes(TWalkState& walk);

void CloseNotes(TWalkState& walk);

// Reads the next line into CurrentLine; false when the read fails.
bool ReadNextLine(TWalkState& walk);

// Puts the walk back at the root path.
void ReturnToRoot(TWalkState& walk);

// Appends a name to a folder path, with a "\" between unless the path
// already ends in one (the root). The path's last character is looked at,
// never the trail byte of a double-byte character.
void AppendToPath(std::string& path, std::string_view name);

// AppendToPath on CurrentPath.
void JoinPath(TWalkState& walk, std::string_view name);

// Called on a "#FOLDER" line: reads the folder's record into `folder`, counts
// the folder and joins its shown name to CurrentPath. False when the record
// cannot be read.
bool EnterFolder(TWalkState& walk, TOperaNoteDir& folder);

// Called on a "-" line: uncounts the folder and restores the path that was
// current when it was entered (the root when no folder is open).
void LeaveFolder(TWalkState& walk);

// Walks forward from the line in hand, entering and leaving folders, until
// CurrentPath is `path`; CurrentLine is then the first line inside that folder
// (for the root, the first entry). False when the file ends first or a record
// cannot be read.
bool WalkToFolder(TWalkState& walk, std::string_view path);

// Where a scan for the next entry of a folder stopped.
enum class TEntryScan { Entry, FolderEnd, FileEnd };

// Reads forward from the line in hand to the next "#FOLDER" or "#NOTE" line.
// Empty lines, separators and entries of other kinds are passed over with
// their field lines; a "-" line ends the folder. An entry line that is the
// last line of the file is not taken.
TEntryScan ScanToNextEntry(TWalkState& walk);

// Brings the walk back into the folder at `folderPath` and `folderDepth`
// after one of its subfolders was entered: reads through that subfolder's
// contents to the "-" that closes it. Then keeps the line in hand only when it
// is the folder's next entry or its end. False when the file ends first.
bool StepOutOfSubfolder(TWalkState& walk, std::string_view folderPath, std::int32_t folderDepth);

// The path parts of EnterFolder and LeaveFolder, for walks that do not count
// folders.
bool EnterFolderPath(TWalkState& walk, TOperaNoteDir& folder);
void LeaveFolderPath(TWalkState& walk);
