// The plugin's entry points with UTF-16 names and paths: the Unicode set as
// it is, the ANSI set through the ANSI code page.
#include "host/plugin_calls.h"

#include "host/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

template <typename TRecord>
std::uint64_t SizeOf(const TRecord& record) {
  // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined. High 1 and low 5 give 4294967296 + 5 = 4294967301.
  return static_cast<std::uint64_t>(record.nFileSizeHigh) << 32 | record.nFileSizeLow;
}

// The overload is picked by the record's type, so the find calls below read the same in both
// branches. This one takes the ANSI record, whose name must go through the ANSI code page.
TEntry EntryFrom(const TFindData& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, SizeOf(record), record.ftLastWriteTime,
          WideFromAnsi(record.cFileName)};
}

TEntry EntryFrom(const TFindDataW& record) {
  return {(record.dwFileAttributes & kDirectoryAttribute) != 0, SizeOf(record), record.ftLastWriteTime,
          WideFromPlugin(record.cFileName)};
}

// A writable copy in UTF-16, as the Unicode entry points take non-const strings.
std::basic_string<TWideChar> Copy(const std::wstring& text) { return PluginWide(text); }

// A remote path as the file manager passes it: with its own separator.
std::wstring ForPlugin(std::wstring remote) {
  // Both ways of writing a separator are mapped, whichever the system uses, so neither character
  // can reach the plugin as part of a name.
  std::replace_if(remote.begin(), remote.end(), [](wchar_t unit) { return unit == L'/' || unit == L'\\'; },
                  kRemoteSeparator);
  return remote;
}

// An int, because the entry points take their buffer sizes as int.
constexpr int kTextCapacity = static_cast<int>(kFileNameCapacity);  // the host's usual buffers

}  // namespace

// `entry` is filled only when a listing is returned; with kNoListing it keeps what it held. A
// listing goes on to PluginFindNext and then PluginFindClose, with the same `api`, since
// `api.unicode` chooses the entry points and the record type for each call.
HANDLE PluginFindFirst(const TPluginApi& api, const std::wstring& remotePath, TEntry& entry) {
  std::wstring path = ForPlugin(remotePath);
  if (api.unicode) {
    TFindDataW record{};
    std::basic_string<TWideChar> widePath = Copy(path);
    // The entry point wants a writable, zero-ended string. data() of the local copy gives one, and
    // it lives until the call is over.
    HANDLE listing = api.FsFindFirstW(widePath.data(), &record);
    if (listing != kNoListing) entry = EntryFrom(record);
    return listing;
  }
  std::string ansiPath = AnsiFromWide(path);
  TFindData record{};
  HANDLE listing = api.FsFindFirst(ansiPath.data(), &record);
  if (listing != kNoListing) entry = EntryFrom(record);
  return listing;
}

// False means the listing has run out, and `entry` still holds the entry before. The record is new
// and zeroed on each call, so nothing of an earlier entry shows through.
bool PluginFindNext(const TPluginApi& api, HANDLE listing, TEntry& entry) {
  if (api.unicode) {
    TFindDataW record{};
    if (api.FsFindNextW(listing, &record) == kNoMoreEntries) return false;
    entry = EntryFrom(record);
    return true;
  }
  TFindData record{};
  if (api.FsFindNext(listing, &record) == kNoMoreEntries) return false;
  entry = EntryFrom(record);
  return true;
}

// Closing takes no text, so one entry point serves both sets.
void PluginFindClose(const TPluginApi& api, HANDLE listing) { api.FsFindClose(listing); }

// Only the remote path goes through ForPlugin: the local one is a path of this system and keeps
// its separators. The plugin's result code is handed back as it is, for the caller to compare with
// kFileOk.
int PluginGetFile(const TPluginApi& api, const std::wstring& remotePath, const std::wstring& local, int flags) {
  std::wstring remote = ForPlugin(remotePath);
  if (api.unicode) {
    std::basic_string<TWideChar> wideRemote = Copy(remote), wideLocal = Copy(local);
    return api.FsGetFileW(wideRemote.data(), wideLocal.data(), flags, nullptr);
  }
  std::string ansiRemote = AnsiFromWide(remote), ansiLocal = AnsiFromWide(local);
  return api.FsGetFile(ansiRemote.data(), ansiLocal.data(), flags, nullptr);
}

// The commands call this in pairs, kStatusStart before the work and kStatusEnd after it, with the
// same folder and operation.
void PluginStatusInfo(const TPluginApi& api, const std::wstring& remotePath, int startOrEnd, int operation) {
  std::wstring remoteFolder = ForPlugin(remotePath);
  if (api.unicode) {
    std::basic_string<TWideChar> wideFolder = Copy(remoteFolder);
    api.FsStatusInfoW(wideFolder.data(), startOrEnd, operation);
    return;
  }
  std::string ansiFolder = AnsiFromWide(remoteFolder);
  api.FsStatusInfo(ansiFolder.data(), startOrEnd, operation);
}

// `verb` is converted but not passed through ForPlugin, because a slash in it is text and not a
// separator.
int PluginExecuteFile(const TPluginApi& api, HWND owner, const std::wstring& remotePath, const std::wstring& verb) {
  std::wstring remote = ForPlugin(remotePath);
  if (api.unicode) {
    std::basic_string<TWideChar> wideRemote = Copy(remote), wideVerb = Copy(verb);
    return api.FsExecuteFileW(owner, wideRemote.data(), wideVerb.data());
  }
  std::string ansiRemote = AnsiFromWide(remote), ansiVerb = AnsiFromWide(verb);
  return api.FsExecuteFile(owner, ansiRemote.data(), ansiVerb.data());
}

// Fields are asked for by rising index until the plugin answers type 0. A field's place in the
// vector is therefore the index that PluginFieldValue takes: if index 3 answers 0, the fields are
// 0, 1 and 2.
std::vector<TFieldInfo> PluginFields(const TPluginApi& api) {
  std::vector<TFieldInfo> fields;
  for (int index = 0;; ++index) {
    // Declared inside the loop so that both buffers are zero again for each field. The units have
    // to be taken from the plugin but are not kept.
    char name[kTextCapacity] = {}, units[kTextCapacity] = {};
    int type = api.FsContentGetSupportedField(index, name, units, kTextCapacity);
    if (type == 0) break;
    fields.push_back({WideFromAnsi(name), type});
  }
  return fields;
}

namespace {

template <typename TValue>
TValue ValueAt(const unsigned char* value) {
  // The bytes are copied into a real TValue, as reading them through a cast pointer would break
  // the aliasing rules. TValue must be trivially copyable.
  TValue read;
  std::memcpy(&read, value, sizeof read);
  return read;
}

std::wstring TwoDigits(unsigned number) { return (number < 10 ? L"0" : L"") + std::to_wstring(number); }

// A value of each type of the host interface as text.
std::wstring ValueText(int type, const unsigned char* value) {
  // `type` is what the plugin returned for the value, so it also says how the bytes are to be
  // read. A result that is none of these types, such as one for "no value", matches no case and
  // gives empty text.
  switch (type) {
    case kFieldTypeNumeric32: return std::to_wstring(ValueAt<std::int32_t>(value));
    case kFieldTypeNumeric64: return std::to_wstring(ValueAt<std::int64_t>(value));
    case kFieldTypeDate: {
      auto date = ValueAt<TFieldDate>(value);
      return std::to_wstring(date.year) + L"-" + TwoDigits(date.month) + L"-" + TwoDigits(date.day);
    }
    case kFieldTypeTime: {
      auto time = ValueAt<TFieldTime>(value);
      return TwoDigits(time.hour) + L":" + TwoDigits(time.minute) + L":" + TwoDigits(time.second);
    }
    case kFieldTypeBoolean: return ValueAt<std::int32_t>(value) != 0 ? L"true" : L"false";
    case kFieldTypeText:
    case kFieldTypeFullText: return WideFromAnsi(reinterpret_cast<const char*>(value));
    case kFieldTypeDateTime: return DateTimeText(ValueAt<FILETIME>(value));
    case kFieldTypeWideText: return WideFromPlugin(reinterpret_cast<const TWideChar*>(value));
  }
  return L"";
}

}  // namespace

// Asked as the file manager asks for a column: a buffer of its usual size.
TFieldValue PluginFieldValue(const TPluginApi& api, const std::wstring& remotePath, int index) {
  std::wstring remote = ForPlugin(remotePath);
  // Aligned to 8 so that a plugin may store a 64-bit number or a FILETIME straight into it, and
  // zeroed so that a short text is followed by zeros.
  alignas(8) unsigned char value[1024] = {};
  int result;
  if (api.unicode) {
    std::basic_string<TWideChar> wideRemote = Copy(remote);
    result = api.FsContentGetValueW(wideRemote.data(), index, 0, value, sizeof value, 0);
  } else {
    std::string ansiRemote = AnsiFromWide(remote);
    result = api.FsContentGetValue(ansiRemote.data(), index, 0, value, sizeof value, 0);
  }
  // The result does double duty: the caller gets it unchanged, and ValueText uses it as the type
  // of the bytes in `value`.
  return {result, ValueText(result, value)};
}

// Gives either four strings, in the order contents, headers, widths and options, or an empty
// vector when the plugin reports no view. Check for empty before indexing.
std::vector<std::wstring> PluginDefaultView(const TPluginApi& api) {
  constexpr int kSize = 1024;
  if (api.unicode) {
    TWideChar parts[4][kSize] = {};
    // kSize counts characters, not bytes: each of the four rows holds 1024 units of its own type,
    // here and in the ANSI branch.
    if (!api.FsContentGetDefaultViewW(parts[0], parts[1], parts[2], parts[3], kSize)) return {};
    return {WideFromPlugin(parts[0]), WideFromPlugin(parts[1]), WideFromPlugin(parts[2]), WideFromPlugin(parts[3])};
  }
  char parts[4][kSize] = {};
  if (!api.FsContentGetDefaultView(parts[0], parts[1], parts[2], parts[3], kSize)) return {};
  return {WideFromAnsi(parts[0]), WideFromAnsi(parts[1]), WideFromAnsi(parts[2]), WideFromAnsi(parts[3])};
}

// The root name has no Unicode twin.
std::wstring PluginDefaultRootName(const TPluginApi& api) {
  char name[kTextCapacity] = {};
  // sizeof serves as the capacity only because the elements are char; a wide buffer would need its
  // element count.
  api.FsGetDefRootName(name, sizeof name);
  return WideFromAnsi(name);
}
