// Every entry point that fills a buffer of the host's writes within the size
// the host gives, through both sets: a size of 0 or less holds nothing, and
// no value, however long, is written past the buffer.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "tests/plugin_fixture.h"

namespace {

const std::string kBufferNotes = NotesFile(
    "#NOTE\n\tID=2\n\tNAME=Shopping\x02\x02milk\n\tURL=http://shop.example/a-long-enough-address\n"
    "\tCREATED=1301917631\n\n");

constexpr unsigned char kCanary = 0xAB;
constexpr std::size_t kCanaryBytes = 256;  // more than any value the plugin writes

// The buffers of one call, each of `size` units followed by a canary.
struct THostBuffers {
  THostBuffers(int count, int size, std::size_t unitBytes)
      : bytes(static_cast<std::size_t>(std::max(size, 0)) * unitBytes) {
    for (int i = 0; i < count; ++i) buffers.emplace_back(bytes + kCanaryBytes, kCanary);
  }
  template <typename TUnit>
  TUnit* At(std::size_t index) {
    return reinterpret_cast<TUnit*>(buffers[index].data());
  }
  std::size_t bytes;  // the part the host gave the plugin
  std::vector<std::vector<unsigned char>> buffers;
};

using TCall = int (*)(THostBuffers& buffers, int size);

// An entry point that fills buffers, and what it answers for the sizes -1, 0
// and 1 (the size counted in bytes or in characters, as the call takes it).
struct TBufferCase {
  const char* call;
  int bufferCount;
  std::size_t unitBytes;  // bytes of one unit of the size
  TCall fill;
  int results[3];
};

template <int kIndex>
int ValueOf(THostBuffers& buffers, int size) {
  std::string remote = "\\Shopping";
  return FsContentGetValue(remote.data(), kIndex, 0, buffers.At<char>(0), size, 0);
}

template <int kIndex>
int ValueOfW(THostBuffers& buffers, int size) {
  auto remote = HostWide("\\Shopping");
  return FsContentGetValueW(remote.data(), kIndex, 0, buffers.At<TWideChar>(0), size, 0);
}

int RootName(THostBuffers& buffers, int size) {
  FsGetDefRootName(buffers.At<char>(0), size);
  return 0;
}

int FieldName(THostBuffers& buffers, int size) {
  return FsContentGetSupportedField(0, buffers.At<char>(0), buffers.At<char>(1), size);
}

int View(THostBuffers& buffers, int size) {
  return FsContentGetDefaultView(buffers.At<char>(0), buffers.At<char>(1), buffers.At<char>(2), buffers.At<char>(3),
                                 size);
}

int ViewW(THostBuffers& buffers, int size) {
  return FsContentGetDefaultViewW(buffers.At<TWideChar>(0), buffers.At<TWideChar>(1), buffers.At<TWideChar>(2),
                                  buffers.At<TWideChar>(3), size);
}

constexpr int kSizes[] = {-1, 0, 1};
constexpr int kError = kFieldFileError;

// Sizes of content values are in bytes, those of names and views in
// characters. One byte holds an empty ANSI text, but no UTF-16 one.
const TBufferCase kBufferCases[] = {
    {"FsGetDefRootName", 1, 1, RootName, {0, 0, 0}},
    {"FsContentGetSupportedField", 2, 1, FieldName, {kFieldTypeText, kFieldTypeText, kFieldTypeText}},
    {"FsContentGetValue URL", 1, 1, ValueOf<0>, {kError, kError, kFieldTypeText}},
    {"FsContentGetValue Created", 1, 1, ValueOf<1>, {kError, kError, kError}},
    {"FsContentGetValue ID", 1, 1, ValueOf<2>, {kError, kError, kError}},
    {"FsContentGetValue Lines", 1, 1, ValueOf<3>, {kError, kError, kError}},
    {"FsContentGetDefaultView", 4, 1, View, {0, 0, 0}},
    {"FsContentGetValueW URL", 1, 1, ValueOfW<0>, {kError, kError, kError}},
    {"FsContentGetValueW Created", 1, 1, ValueOfW<1>, {kError, kError, kError}},
    {"FsContentGetValueW ID", 1, 1, ValueOfW<2>, {kError, kError, kError}},
    {"FsContentGetValueW Lines", 1, 1, ValueOfW<3>, {kError, kError, kError}},
    {"FsContentGetDefaultViewW", 4, sizeof(TWideChar), ViewW, {0, 0, 0}},
};

// What the call left in a buffer: anything it wrote within the size must be
// a final zero (nothing more fits), and nothing behind the size is touched.
void ExpectWithin(const std::vector<unsigned char>& buffer, std::size_t given, const std::string& what) {
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + given,
                          [](unsigned char byte) { return byte == 0 || byte == kCanary; }))
      << what << ": more than a final zero in the buffer";
  auto pastTheBuffer = std::count_if(buffer.begin() + given, buffer.end(), [](unsigned char byte) { return byte != kCanary; });
  EXPECT_EQ(pastTheBuffer, 0) << what << ": bytes written past the buffer";
}

TEST(HostBuffers, NothingIsWrittenPastAnyBuffer) {
  TPluginNotes notes(kBufferNotes);
  for (const TBufferCase& test : kBufferCases) {
    for (std::size_t at = 0; at < std::size(kSizes); ++at) {
      int size = kSizes[at];
      std::string what = std::string(test.call) + ", size " + std::to_string(size);
      THostBuffers buffers(test.bufferCount, size, test.unitBytes);
      EXPECT_EQ(test.fill(buffers, size), test.results[at]) << what;
      for (int i = 0; i < test.bufferCount; ++i)
        ExpectWithin(buffers.buffers[static_cast<std::size_t>(i)], buffers.bytes, what + ", buffer " + std::to_string(i));
    }
  }
  platform::TakeRecordedMessageBoxes();  // FsGetDefRootName's installation boxes
}

}  // namespace
