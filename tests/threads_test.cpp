// A host may call from more than one thread: Double Commander copies in a
// worker thread while its main thread lists, shows properties boxes and asks
// for the root's name. Calls from two threads at once each get what they
// would get alone. These tests also run under ThreadSanitizer
// (velnor_thread_tests), which fails the run on any race it sees.
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tag_types/utf.h"
#include "tests/plugin_fixture.h"

namespace {

namespace fs = std::filesystem;

// A host may copy in a background thread while its panel lists: calls from
// two threads at once each get what they would get alone. Halfway through
// its notes the copier waits for a whole listing made while it copies: the
// calls overlap on every run.
TEST(Threads, ListingsWhileACopyRuns) {
  PointPluginAt(DataFile("notes-cjk.adr"));
  const TTreePaths tree = ListTree(false);
  std::vector<std::optional<std::string>> alone;
  for (const std::string& remote : tree.notes) alone.push_back(Download(remote));
  std::atomic<int> listingsDuringCopy = 0;
  std::atomic<bool> copying = false, copied = false;
  // The copying thread calls the entry points alone: the test framework's
  // checks stay in the main thread.
  std::vector<std::optional<std::string>> copies;
  std::thread copier([&] {
    char folder[] = "\\";
    std::string local = UniqueTempPath();
    FsStatusInfo(folder, kStatusStart, kOperationGetMultipleInThread);
    copying = true;
    for (std::string remote : tree.notes) {
      while (copies.size() == tree.notes.size() / 2 && listingsDuringCopy.load() == 0) std::this_thread::yield();
      bool got = FsGetFile(remote.data(), local.data(), kCopyOverwrite, nullptr) == kFileOk;
      copies.push_back(got ? std::optional<std::string>(ReadWholeFile(local)) : std::nullopt);
    }
    copying = false;
    FsStatusInfo(folder, kStatusEnd, kOperationGetMultipleInThread);
    fs::remove(local);
    copied = true;
  });
  std::vector<std::vector<std::string>> listed;
  char root[] = "\\";
  while (!copied.load()) {
    bool duringCopy = copying.load();
    TFindData record;
    HANDLE listing = FsFindFirst(root, &record);
    listed.emplace_back();
    for (bool more = listing != kNoListing; more; more = FsFindNext(listing, &record) == kEntryFilled)
      listed.back().push_back(record.cFileName);
    FsFindClose(listing);
    if (duringCopy && copying.load()) ++listingsDuringCopy;
  }
  copier.join();
  EXPECT_EQ(copies, alone);
  std::vector<std::string> rootNames;
  for (const TListedEntry& entry : ListFolder("\\").value_or(TEntries{})) rootNames.push_back(entry.name);
  for (const std::vector<std::string>& names : listed) EXPECT_EQ(names, rootNames);
  PointPluginAtNothing();
}

// --- The platform layer from two threads ---

// The platform layer is safe from any thread, whatever lock its callers hold:
// one thread opens and closes the notes file for reading while another
// creates, looks at and deletes local files, which the layer checks against
// the files it has open for reading. No file stays open, and every local
// file is seen as it is.
TEST(Threads, PlatformFilesFromTwoThreads) {
  TTempFile notes(kExampleNotes);
  const std::size_t openBefore = platform::OpenFileCount();
  constexpr int kTurns = 2000;
  std::atomic<bool> reading = false;
  std::thread reader([&] {
    for (int turn = 0; turn < kTurns; ++turn) {
      platform::TFile file = platform::OpenFileForReading(notes.path);
      reading = reading || platform::IsOpen(file);
    }
  });
  int seenAsWritten = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    std::u16string local = DecodeUtf8(UniqueTempPath());
    platform::TFileInProgress file;
    bool closed = platform::StartNewFile(local, file) && platform::PutFileInPlace(file) == platform::TPlacing::Placed;
    platform::TLocalFile seen = platform::LocalFileAt(local);
    seenAsWritten += closed && seen.kind == platform::TPathKind::RegularFile && seen.writable;
    platform::DeleteFileAt(local);
  }
  reader.join();
  EXPECT_TRUE(reading.load());
  EXPECT_EQ(seenAsWritten, kTurns);
  EXPECT_EQ(platform::OpenFileCount(), openBefore);
}

// --- Properties boxes while a copy runs ---

// The boxes the plugin shows, from any thread: through a host's own message
// box where the system has one (Linux), else as the platform records them;
// on Windows they are real boxes, which nothing here can count.
struct TShownBoxes {
  std::mutex lock;
  std::vector<std::u16string> texts;  // recorded boxes
  std::vector<std::string> hostTexts; // the host's boxes, in UTF-8
};
TShownBoxes* shownBoxes = nullptr;

#ifndef _WIN32
int CountingHostMessageBox(char* text, char*, long) {
  std::lock_guard lock(shownBoxes->lock);
  shownBoxes->hostTexts.emplace_back(text);
  return 1;
}
#endif

enum class TBoxRoute { Recorded, Host };

fs::path Utf8Path(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

void ShowPropertiesW(const std::string& utf8Remote) {
  std::basic_string<TWideChar> remote = HostWide(utf8Remote), verb = HostWide("properties");
  FsExecuteFileW(nullptr, remote.data(), verb.data());
}

void ShowProperties(std::string remote) {
  std::string verb = "properties";
  FsExecuteFile(nullptr, remote.data(), verb.data());
}

// The installation box, as a host shows it when the plugin is installed.
void AskForRootName() {
  char root[16];
  FsGetDefRootName(root, sizeof root);
}

std::size_t BoxesShown(TBoxRoute route) {
  std::lock_guard lock(shownBoxes->lock);
  if (route == TBoxRoute::Recorded) {
    for (platform::TMessageBox& box : platform::TakeRecordedMessageBoxes()) shownBoxes->texts.push_back(box.text);
    return shownBoxes->texts.size();
  }
  return shownBoxes->hostTexts.size();
}

// Every content field of a note through FsContentGetValueW: each result
// with the bytes of its value.
std::string FieldsOf(const std::string& utf8Remote) {
  std::basic_string<TWideChar> remote = HostWide(utf8Remote);
  std::string fields;
  char name[64], units[64];
  for (int index = 0; FsContentGetSupportedField(index, name, units, sizeof name) != kFieldTypeNone; ++index) {
    char value[512] = {};
    int result = FsContentGetValueW(remote.data(), index, 0, value, sizeof value, 0);
    fields += std::to_string(result) + ":" + std::string(value, sizeof value);
  }
  return fields;
}

// The notes whose copy is not the one made alone.
std::vector<std::string> CopiesDiffering(const std::vector<std::string>& notes,
                                         const std::vector<std::optional<std::string>>& copies,
                                         const std::vector<std::optional<std::string>>& alone) {
  std::vector<std::string> differing;
  for (std::size_t note = 0; note < notes.size(); ++note) {
    if (note >= copies.size() || copies[note] != alone[note]) differing.push_back(notes[note]);
  }
  return differing;
}

// The worker thread copies every note of the sample to a local file named in
// Cyrillic and Japanese, through the Unicode entry points, and asks for the
// box of every tenth note it copied; the main thread meanwhile shows the
// boxes of the notes, through both sets in turn, the installation box, and
// the notes' content fields.
// The host's boxes take their texts in UTF-8, converted as file names are.
// Halfway through, the copier waits for a box shown while it copies: the
// calls overlap on every run. Every copy and every field is the note's, and
// every box asked for is shown.
void BoxesWhileACopyRuns(TBoxRoute route) {
  SCOPED_TRACE(route == TBoxRoute::Host ? "boxes through the host" : "boxes recorded");
  TShownBoxes boxes;
  shownBoxes = &boxes;
#ifndef _WIN32
  if (route == TBoxRoute::Host) platform::UseHostMessageBox(CountingHostMessageBox);
#endif
  platform::TakeRecordedMessageBoxes();
  PointPluginAt(DataFile("notes-cjk.adr"), u".txt");
  const TTreePaths tree = ListTree(true), ansiTree = ListTree(false);
  std::vector<std::optional<std::string>> alone;
  for (const std::string& remote : tree.notes) alone.push_back(Download(remote, true));

  std::atomic<int> boxesDuringCopy = 0, boxesAsked = 0;
  std::atomic<bool> copying = false, copied = false;
  std::vector<std::optional<std::string>> copies;
  std::thread copier([&] {
    TWideChar folder[] = {'\\', 0};
    std::string local = UniqueTempPath() + "-копия-写し.txt";
    std::basic_string<TWideChar> localW = HostWide(local);
    FsStatusInfoW(folder, kStatusStart, kOperationGetMultipleInThread);
    copying = true;
    for (const std::string& utf8Remote : tree.notes) {
      while (copies.size() == tree.notes.size() / 2 && boxesDuringCopy.load() == 0) std::this_thread::yield();
      std::basic_string<TWideChar> remote = HostWide(utf8Remote);
      bool got = FsGetFileW(remote.data(), localW.data(), kCopyOverwrite, nullptr) == kFileOk;
      copies.push_back(got ? std::optional<std::string>(ReadWholeFile(Utf8Path(local))) : std::nullopt);
      if (copies.size() % 10 == 0) {
        ShowPropertiesW(utf8Remote);
        ++boxesAsked;
      }
    }
    copying = false;
    FsStatusInfoW(folder, kStatusEnd, kOperationGetMultipleInThread);
    fs::remove(Utf8Path(local));
    copied = true;
  });
  std::vector<std::string> fieldsAlone;
  for (const std::string& remote : tree.notes) fieldsAlone.push_back(FieldsOf(remote));
  std::set<std::string> fieldsDiffering;
  for (std::size_t turn = 0; !copied.load(); ++turn) {
    bool duringCopy = copying.load();
    std::size_t note = turn % tree.notes.size();
    if (turn % 3 == 0) {
      ShowPropertiesW(tree.notes[note]);
    } else if (turn % 3 == 1) {
      AskForRootName();
    } else {
      ShowProperties(ansiTree.notes[turn % ansiTree.notes.size()]);
    }
    ++boxesAsked;
    if (FieldsOf(tree.notes[note]) != fieldsAlone[note]) fieldsDiffering.insert(tree.notes[note]);
    if (duringCopy && copying.load()) ++boxesDuringCopy;
  }
  copier.join();
  EXPECT_EQ(CopiesDiffering(tree.notes, copies, alone), std::vector<std::string>{});
  EXPECT_EQ(fieldsDiffering, std::set<std::string>{});
  if (route == TBoxRoute::Host || platform::MessageBoxesAreRecorded()) {
    EXPECT_EQ(BoxesShown(route), static_cast<std::size_t>(boxesAsked.load()));
  }
#ifndef _WIN32
  platform::UseHostMessageBox(nullptr);
#endif
  platform::TakeRecordedMessageBoxes();
  shownBoxes = nullptr;
  PointPluginAtNothing();
}

TEST(Threads, PropertiesBoxesWhileACopyRuns) {
  BoxesWhileACopyRuns(TBoxRoute::Recorded);
#ifndef _WIN32
  BoxesWhileACopyRuns(TBoxRoute::Host);
  // The library a host loads on Linux converts in UTF-8 through iconv.
  TCodePageScope utf8(platform::kUtf8CodePage);
  ASSERT_TRUE(utf8.active);
  BoxesWhileACopyRuns(TBoxRoute::Host);
#endif
}

}  // namespace
