// The whole tree copied out as Double Commander does it.
#include "bench/tree_export.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "VELNOR_WFX/VELNOR_WFX.h"
#include "bench/host_calls.h"
#include "platform/platform.h"
#include "tag_types/utf.h"

namespace {

constexpr char16_t kSeparator = u'/';

struct TTreeItem {
  std::u16string remote;    // the host's path of the entry
  std::u16string relative;  // its path below the target folder
  bool folder = false;
  TRemoteInfo info{};       // size, date and attributes, as listed
};

TRemoteInfo RemoteInfoOf(const TFindDataW& record) {
  return {record.nFileSizeLow, record.nFileSizeHigh, record.ftLastWriteTime,
          static_cast<int>(record.dwFileAttributes)};
}

// Lists `folder` (a path that ends in "/") and, each from inside the
// listing of its parent, every folder below it.
void CollectTree(const std::u16string& folder, const std::u16string& relative, std::vector<TTreeItem>& items) {
  std::u16string hostPath = folder;
  TFindDataW record;
  HANDLE handle = FsFindFirstW(hostPath.data(), &record);
  if (handle == kNoListing) return;  // an empty folder
  do {
    std::u16string name = record.cFileName;
    bool folderEntry = (record.dwFileAttributes & kDirectoryAttribute) != 0;
    items.push_back({folder + name, relative + name, folderEntry, RemoteInfoOf(record)});
    if (folderEntry) CollectTree(folder + name + kSeparator, relative + name + kSeparator, items);
  } while (FsFindNextW(handle, &record) == kEntryFilled);
  FsFindClose(handle);
}

// Makes each folder before the entries inside it, and downloads each note
// to where nothing is yet (no "overwrite" flag).
bool CopyItems(std::vector<TTreeItem>& items, const std::u16string& target, TExportCount& count) {
  std::u16string root(1, kSeparator);
  FsStatusInfoW(root.data(), kStatusStart, kOperationGetMultiple);
  bool copied = true;
  for (TTreeItem& item : items) {
    std::u16string local = target + kSeparator + item.relative;
    if (item.folder) {
      copied = ::mkdir(EncodeUtf8(local).c_str(), 0755) == 0 && copied;
      ++count.folders;
    } else {
      copied = FsGetFileW(item.remote.data(), local.data(), 0, &item.info) == kFileOk && copied;
      ++count.notes;
    }
  }
  FsStatusInfoW(root.data(), kStatusEnd, kOperationGetMultiple);
  return copied;
}

}  // namespace

bool ExportTree(const std::string& target, TExportCount& count) {
  std::vector<TTreeItem> items;
  CollectTree(std::u16string(1, kSeparator), u"", items);
  return CopyItems(items, DecodeUtf8(target), count);
}

std::size_t ListEveryFolder() {
  std::vector<TTreeItem> items;
  CollectTree(std::u16string(1, kSeparator), u"", items);
  return items.size();
}

bool ExportTreeAfresh(const TBenchFile& file, const std::string& target) {
  TLinuxHostCodePage codePage;
  TExportCount count;
  return MakeEmptyFolder(target) && ExportTree(target, count) && count.folders == file.manifest.folders &&
         count.notes == file.manifest.notes;
}

bool MakeEmptyFolder(const std::string& target) {
  std::error_code error;
  std::filesystem::remove_all(target, error);
  return !error && std::filesystem::create_directories(target, error) && !error;
}

TLinuxHostCodePage::TLinuxHostCodePage() : previous_(platform::AnsiCodePage()) {
  platform::UseAnsiCodePage(platform::kUtf8CodePage);
}

TLinuxHostCodePage::~TLinuxHostCodePage() { platform::UseAnsiCodePage(previous_); }
