// The walk through the notes file: where in the folder tree a reader of the
// file stands. Every tree operation opens the file, walks it from the top and
// keeps its position here; a listing keeps it between the host's calls.
//
// Paths exist in two forms: ANSI text for the ANSI entry points and UTF-16
// for the Unicode ones. The walk keeps both, so that a listing started in one
// form can be continued in the other; each operation compares in its own form,
// chosen by the character type TChar (char or char16_t).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "tag_types/records.h"
#include "tag_types/text_file.h"

template <typename TChar>
inline constexpr TChar kRootPathAs[] = {TChar('\\'), TChar(0)};
inline constexpr std::string_view kRootPath = kRootPathAs<char>;

// Lengths of both path forms before a folder still entered was joined.
struct TEnteredPath {
  std::size_t ansiLength;
  std::size_t wideLength;
};

// Within one download operation (FsStatusInfo start to end), where the notes
// of the folders searched so far stand in the notes file, so that copying
// many notes of a folder reads the file once rather than once per note.
struct TNoteIndex {
  platform::TFileStamp stamp;          // the version of the notes file the positions belong to
  std::unordered_map<std::string, std::uint64_t> positions;  // IndexKey -> offset of the "#NOTE" line
};

struct TWalkState {
  std::string NotesFilePath;  // full path of the notes file, UTF-8
  TTextFile NotesFile;        // open only while an operation reads it
  std::string CurrentLine;    // the line read last
  std::string CurrentPath = std::string(kRootPath);  // the folder the walk stands in, ANSI form
  std::u16string CurrentPathW = u"\\";                // the same path, UTF-16 form
  std::int32_t FolderDepth = 0;    // folders entered and not yet left
  std::int32_t ListingDepth = 0;   // FolderDepth inside the folder being listed
  std::int32_t SavedGetDepth = 0;  // FolderDepth at the start of a download operation
  std::string ListingPath;         // the folder being listed, as the host named it...
  std::u16string ListingPathW;     // ...through the Unicode entry points
  bool ListingIsWide = false;      // which of the two the listing compares with
  bool ListingEnded = false;       // the listing has reported its end
  // One entry per folder entered and not yet left, so that leaving a folder
  // restores its parent's path exactly, whatever its name holds.
  std::vector<TEnteredPath> EnteredPaths;
  std::optional<TNoteIndex> DownloadIndex;  // present while a download operation is open
};

template <typename TChar>
std::basic_string<TChar>& CurrentPathAs(TWalkState& walk) {
  if constexpr (std::is_same_v<TChar, char>) return walk.CurrentPath;
  else return walk.CurrentPathW;
}

// Opens NotesFilePath at its first byte, closing the file first if it is open.
// False when the path is empty or the file cannot be opened. A walk reads it in
// large blocks; reading one entry at a known place takes smaller ones.
inline constexpr std::size_t kEntryBlockSize = 64 * 1024;
bool OpenNotes(TWalkState& walk, std::size_t blockSize = kTextFileBlockSize);

void CloseNotes(TWalkState& walk);

// Reads the next line into CurrentLine; false when the read fails.
bool ReadNextLine(TWalkState& walk);

// Puts the walk back at the root path.
void ReturnToRoot(TWalkState& walk);

// Appends a name to a folder path, with a "\" between unless the path is the
// root.
void AppendToPath(std::string& path, std::string_view name);
void AppendToPath(std::u16string& path, std::u16string_view name);

// Called on a "#FOLDER" line: reads the folder's record into `folder`, counts
// the folder and joins its shown name to the current path. False when the
// record cannot be read.
bool EnterFolder(TWalkState& walk, TOperaNoteDir& folder);

// Called on a "-" line: uncounts the folder and restores the path that was
// current when it was entered (the root when no folder is open).
void LeaveFolder(TWalkState& walk);

// The path parts of EnterFolder and LeaveFolder, for walks that do not count
// folders.
bool EnterFolderPath(TWalkState& walk, TOperaNoteDir& folder);
void LeaveFolderPath(TWalkState& walk);

// Walks forward from the line in hand, entering and leaving folders, until
// the current path is `path`; CurrentLine is then the first line inside that
// folder (for the root, the first entry). False when the file ends first or a
// record cannot be read.
template <typename TChar>
bool WalkToFolder(TWalkState& walk, std::basic_string_view<TChar> path);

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
template <typename TChar>
bool StepOutOfSubfolder(TWalkState& walk, std::basic_string_view<TChar> folderPath, std::int32_t folderDepth);
