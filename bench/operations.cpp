// The measured operations, each run once per call.
#include "bench/operations.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "bench/host_calls.h"
#include "bench/tree_export.h"
#include "platform/platform.h"
#include "tag_types/text_file.h"

namespace {

// What the host does to copy a selection of notes out of one folder.
bool CopyBigFolder(const TBenchFile& file, const std::string& workDir) {
  std::string folder = file.bigFolder;
  FsStatusInfo(folder.data(), kStatusStart, kOperationGetMultiple);
  bool copied = true;
  for (const std::string& name : file.bigFolderNames)
    copied = GetFile(Join(file.bigFolder, name), workDir + "/" + name) && copied;
  FsStatusInfo(folder.data(), kStatusEnd, kOperationGetMultiple);
  return copied;
}

// The same files written straight from memory: what (f) costs beyond finding the notes.
bool WriteBigFolderFiles(const TBenchFile& file, const std::string& workDir) {
  bool written = true;
  for (std::size_t i = 0; i < file.bigFolderLocalNames.size(); ++i)
    written = WriteLocalFile(workDir + "/" + file.bigFolderLocalNames[i], file.bigFolderBodies[i]) && written;
  return written;
}

// The host asks for each note's fields one by one, as it fills its columns.
bool ReadBigFolderFields(const TBenchFile& file) {
  bool expected = true;
  for (std::size_t note = 0; note < file.bigFolderNotesW.size(); ++note) {
    const std::vector<int>& types = file.fieldTypes[note];
    for (std::size_t field = 0; field < types.size(); ++field)
      expected = FieldTypeW(file.bigFolderNotesW[note], static_cast<int>(field)) == types[field] && expected;
  }
  return expected;
}

}  // namespace

std::int64_t CountLineBreaks(const std::string& path) {
  // Kept, as the plugin keeps its own, and in room that starts on a page as
  // the plugin's does: the system copies a block into room a few bytes past
  // a page's start several times slower, which would slow the baseline alone.
  static TBlockRoom block = [] {
    TBlockRoom room;
    room.resize(kTextFileBlockSize);
    return room;
  }();
  platform::TFile file = platform::OpenFileForReading(path);
  if (!IsOpen(file)) return -1;
  std::int64_t lines = 0;
  for (;;) {
    std::ptrdiff_t count = platform::ReadFileBlock(file.handle, block.data(), block.size());
    if (count <= 0) {
      if (count < 0) lines = -1;
      break;
    }
    const char* at = block.data();
    const char* end = at + count;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
      ++lines;
      ++at;
    }
  }
  return lines;
}

bool WriteLocalFile(const std::string& path, const std::string& bytes) {
  std::ofstream local(path, std::ios::binary | std::ios::trunc);
  local.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(local.flush());
}

bool MeasuredOn(const TBenchFile& file, TOperation operation) {
  if (kOperations[operation].kind == TOperationKind::Peer || operation == opLimit) return false;
  if (!file.giant) return operation != opCopy || file.copySkipped.empty();
  return operation == opBaseline || operation == opListFirst || operation == opListRoot || operation == opListBigW ||
         operation == opExport;
}

void PrepareState(const TBenchFile& file, TOperation operation) {
  UseNotes(file.path, operation == opListBigWBytes || operation == opSizesBigW);
  if (operation == opSizesBigW) ListFolder("\\");
}

bool RunOperation(const TBenchFile& file, TOperation operation, const std::string& workDir) {
  const TGeneratedNotes& m = file.manifest;
  switch (operation) {
    case opBaseline: return CountLineBreaks(file.path) > 0;
    case opListFirst:
    case opListRoot: return ListFolder("\\") == m.rootEntries;
    case opListLast: return ListFolder(file.lastFolder) == m.lastFolderEntries;
    case opListDeepest: return ListFolder(file.deepestFolder) == m.deepestFolderEntries;
    case opListBigW:
    case opListBigWBytes:
    case opSizesBigW: return ListFolderW(file.bigFolderW) == m.bigFolderEntries;
    case opFields: return ReadBigFolderFields(file);
    case opGetLast: return GetFile(file.lastNote, workDir + "/last-note.txt");
    case opWriteLast: return WriteLocalFile(workDir + "/last-note.txt", file.lastNoteBody);
    case opProperties: return ShowProperties(file.lastNote);
    case opCopy: return CopyBigFolder(file, workDir);
    case opWrite: return WriteBigFolderFiles(file, workDir);
    case opExport: return ExportTreeAfresh(file, workDir + "/export-plugin");
    case opExportPython:
    case opCopyTree:
    case opLimit:
    case opCount: break;
  }
  return false;
}
