// Downloads of one big note, each in a forked child that measures its peak
// memory. This process never holds the note: its own memory would be every
// child's too.
#include "bench/big_note.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/bench_file.h"
#include "bench/host_calls.h"
#include "bench/peak_memory.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kNameField = "\tNAME=";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kScanBlock = 1 << 20;

// The length of the stored text of the file's one note, the line after its
// "NAME=", and whether it is ASCII only; read block by block.
bool ScanNoteText(const std::string& path, std::uint64_t& bytes, bool& ascii) {
  std::ifstream in(path, std::ios::binary);
  std::string block(kScanBlock, '\0'), line;
  bool inText = false, ended = false;
  bytes = 0;
  ascii = true;
  while (!ended && in.read(block.data(), static_cast<std::streamsize>(block.size())).gcount() > 0) {
    std::string_view piece(block.data(), static_cast<std::size_t>(in.gcount()));
    if (!inText) {
      std::size_t name = piece.find(kNameField);  // the field starts within the first block
      if (name == std::string_view::npos) return false;
      piece.remove_prefix(name + kNameField.size());
      inText = true;
    }
    std::size_t end = piece.find('\n');
    ended = end != std::string_view::npos;
    piece = piece.substr(0, end);
    bytes += piece.size();
    ascii = ascii && std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }
  return ended;
}

bool StartFresh(const std::string& path) {
  UseNotes(path);
  return platform::UseAnsiCodePage(kBigNoteCodePage);
}

// Lists the root, which holds the one note, and tells its name.
bool ListRoot(bool unicode, std::u16string& name) {
  std::vector<std::u16string> namesW;
  std::vector<std::string> names;
  bool one = unicode ? ListFolderW(u"\\", &namesW) == 1 : ListFolder("\\", &names) == 1;
  if (!one || namesW.size() + names.size() != 1) return false;
  name = unicode ? namesW.front() : platform::AnsiToWide(names.front());
  return true;
}

bool Download(bool unicode, const std::u16string& name, const std::string& local) {
  if (unicode) return GetFileW(u"\\" + name, platform::AnsiToWide(local));
  return GetFile("\\" + platform::WideToAnsi(name), local);
}

// What the download wrote: its size, and UTF-8 when it starts with a byte-order mark.
void DescribeWritten(const std::string& local, TBigNoteDownload& measured) {
  std::error_code error;
  measured.writtenBytes = std::filesystem::file_size(local, error);
  std::string start(kUtf8ByteOrderMark.size(), '\0');
  std::ifstream(local, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
  measured.writtenAs = start == kUtf8ByteOrderMark ? "UTF-8" : "code page " + std::to_string(kBigNoteCodePage);
  std::filesystem::remove(local, error);
}

TBigNoteDownload MeasureDownload(const std::string& path, bool unicode, const std::string& local) {
  TBigNoteDownload measured;
  measured.unicode = unicode;
  std::u16string name;
  measured.download = MeasurePeak([&] { return StartFresh(path) && ListRoot(unicode, name); },
                                  [&] { return Download(unicode, name, local); });
  DescribeWritten(local, measured);
  return measured;
}

}  // namespace

bool MeasureBigNote(TBigNoteFile& file, const std::string& workDir) {
  bool ascii = true;
  if (!ScanNoteText(file.path, file.noteBytes, ascii)) {
    std::fprintf(stderr, "velnor_bench: %s: no note\n", file.path.c_str());
    return false;
  }
  file.label = Fixed(static_cast<double>(file.noteBytes) / kMegabyte, 0) + " MB note, " + (ascii ? "English" : "Cyrillic");
  std::u16string name;
  file.firstListing = MeasurePeak([&] { return StartFresh(file.path); }, [&] { return ListRoot(true, name); });
  for (bool unicode : {true, false}) {
    file.downloads.push_back(MeasureDownload(file.path, unicode, workDir + "/big-note.txt"));
    if (std::isnan(file.downloads.back().download.peakMB) || file.downloads.back().writtenBytes == 0) {
      std::fprintf(stderr, "velnor_bench: %s: the note does not download\n", file.path.c_str());
      return false;
    }
  }
  return true;
}
