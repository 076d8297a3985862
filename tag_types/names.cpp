// Shown names: the title of an entry made into a file name that opens, is
// unique in its folder and fits the file system.
#include "tag_types/names.h"

#include <optional>
#include <type_traits>
#include <unordered_set>

#include "tag_types/host_form.h"
#include "tag_types/line_breaks.h"
#include "tag_types/name_hash.h"
#include "tag_types/utf.h"

using platform::TFileNameRules;

namespace {

constexpr std::string_view kUnsafeInFileNames = ":/\\><*?|\"";
// Indentation before a title: a name starts with its first visible character.
constexpr std::string_view kBlanks = " \t";

template <typename TChar>
using TText = std::basic_string<TChar>;

// The ASCII characters a file name cannot hold, one bit each: those below
// 0x40, then those from 0x40.
constexpr std::uint64_t UnsafeBits(unsigned from) {
  std::uint64_t bits = from == 0 ? 0xFFFFFFFFull : 0;  // the control characters
  for (char unsafe : kUnsafeInFileNames) {
    auto code = static_cast<unsigned>(unsafe);
    if (code >= from && code < from + 64) bits |= std::uint64_t{1} << (code - from);
  }
  return bits;
}
constexpr std::uint64_t kUnsafeLow = UnsafeBits(0), kUnsafeHigh = UnsafeBits(64);

template <typename TChar>
bool IsUnsafe(TChar unit) {
  auto code = static_cast<std::make_unsigned_t<TChar>>(unit);
  if (code < 64) return (kUnsafeLow >> code & 1) != 0;
  return code < 128 && (kUnsafeHigh >> (code - 64) & 1) != 0;
}

// Step 2, on whole characters. In UTF-16 neither unit of a surrogate pair is
// ever unsafe, so each unit is looked at alone.
template <typename TChar>
void ReplaceUnsafeCharacters(TText<TChar>& name) {
  if constexpr (THostForm<TChar>::kUnicode) {
    for (TChar& unit : name) {
      if (IsUnsafe(unit)) unit = TChar('_');
    }
  } else {
    for (std::size_t at = 0; at < name.size(); at += THostForm<TChar>::CharacterAt(name, at)) {
      if (IsUnsafe(name[at])) name[at] = TChar('_');
    }
  }
}

template <typename TChar>
std::basic_string_view<TChar> WithoutTrailingDotsAndSpaces(std::basic_string_view<TChar> name) {
  while (!name.empty() && (name.back() == TChar('.') || name.back() == TChar(' '))) name.remove_suffix(1);
  return name;
}

template <typename TChar>
void DropTrailingDotsAndSpaces(TText<TChar>& name) {
  name.resize(WithoutTrailingDotsAndSpaces<TChar>(name).size());
}

template <typename TChar>
bool IsOnlyDots(const TText<TChar>& name) {
  return !name.empty() && name.find_first_not_of(TChar('.')) == TText<TChar>::npos;
}

// Units of the device name `name` starts with (before any "." and the
// spaces before it), or 0.
std::size_t DeviceNameLength(std::u16string_view name) {
  std::u16string_view part = name.substr(0, name.find(u'.'));
  while (!part.empty() && part.back() == u' ') part.remove_suffix(1);
  std::u16string upper;
  for (char16_t unit : part) upper += unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
  static const std::unordered_set<std::u16string> kDevices = [] {
    std::unordered_set<std::u16string> devices{u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
    for (std::u16string port : {u"COM", u"LPT"}) {
      for (char16_t digit : std::u16string(u"123456789\u00B9\u00B2\u00B3")) devices.insert(port + digit);
    }
    return devices;
  }();
  return kDevices.contains(upper) ? part.size() : 0;
}

// True when a name that starts with `unit` may be a device name: every one
// starts with C, P, A, N or L.
template <typename TChar>
bool MayStartDeviceName(TChar unit) {
  switch (unit | 0x20) {
    case 'c': case 'p': case 'a': case 'n': case 'l': return true;
    default: return false;
  }
}

// Step 3: a "_" after a device name, so that the name is no longer one.
template <typename TChar>
void MakeDeviceNameSafe(TText<TChar>& name) {
  using TForm = THostForm<TChar>;
  constexpr std::size_t kLongestDeviceName = 8;
  if (name.empty() || !MayStartDeviceName(name[0])) return;
  std::u16string start = TForm::ToUtf16(TText<TChar>(name.substr(0, kLongestDeviceName)));
  std::size_t length = DeviceNameLength(start);
  if (length > 0) name.insert(TForm::FromUtf16(start.substr(0, length)).size(), 1, TChar('_'));
}

// Steps 1 to 4 into `name`: the name before it is fitted and made unique.
// `wide` is room for the title in UTF-16 on the way to ANSI.
template <typename TChar>
void MakeBaseName(const TNameSource& entry, const TFileNameRules& rules, TText<TChar>& name, std::u16string& wide) {
  using TForm = THostForm<TChar>;
  name.clear();
  if constexpr (TForm::kUnicode) {
    AppendDecodedUtf8(entry.title, name);
  } else {
    wide.clear();
    AppendDecodedUtf8(entry.title, wide);
    name = TForm::FromUtf16(wide);
  }
  ReplaceUnsafeCharacters(name);
  if (rules.dropsTrailingDotsAndSpaces) DropTrailingDotsAndSpaces(name);
  else if (IsOnlyDots(name)) name += TChar('_');
  if (rules.reservesDeviceNames) MakeDeviceNameSafe(name);
  if (name.empty()) name = TForm::FromAscii((entry.folder ? "Folder " : "Note ") + std::to_string(entry.id));
}

// Where the longest start of `text` whose name length is at most `room`
// ends, between characters.
template <typename TChar>
std::size_t CutEnd(std::basic_string_view<TChar> text, std::size_t room, const TFileNameRules& rules) {
  using TForm = THostForm<TChar>;
  constexpr std::size_t kMostPerUnit = 3;  // bytes of UTF-8 for one unit of either form, at most
  if (text.size() * kMostPerUnit <= room || TForm::NameLength(text, rules) <= room) return text.size();
  std::size_t end = 0, length = 0;
  for (std::size_t next; end < text.size(); end = next) {
    next = end + TForm::CharacterAt(text, end);
    std::size_t characterLength = TForm::NameLength(text.substr(end, next - end), rules);
    if (length + characterLength > room) break;
    length += characterLength;
  }
  return end;
}

// Step 5: base, suffix and extension within the longest name, appended to
// `out`.
template <typename TChar>
void AppendFitted(std::basic_string_view<TChar> base, std::basic_string_view<TChar> suffix,
                  std::basic_string_view<TChar> extension, const TFileNameRules& rules, TText<TChar>& out) {
  using TForm = THostForm<TChar>;
  std::size_t limit = TForm::NameLimit(rules);
  std::size_t tail = TForm::NameLength(suffix, rules) + TForm::NameLength(extension, rules);
  std::basic_string_view<TChar> kept = base.substr(0, CutEnd(base, tail < limit ? limit - tail : 0, rules));
  if (rules.dropsTrailingDotsAndSpaces) kept = WithoutTrailingDotsAndSpaces(kept);
  out.append(kept).append(suffix).append(extension);
}

// Names compared as the file system compares them, into `key`.
template <typename TChar>
void MakeNameKey(std::basic_string_view<TChar> name, const TFileNameRules& rules, std::u16string& key) {
  if (rules.foldCase) key = rules.foldCase(THostForm<TChar>::ToUtf16(name));
  else key.assign(name.begin(), name.end());  // each unit as it is: exact
}

// The keys of the names taken so far in a folder, one after another in one
// buffer, with a table of open addressing over them (a key's place + 1, or
// 0), and for each the number the next name of that key tries (0: none yet).
struct TTakenKeys {
  std::u16string keys;
  std::vector<std::uint32_t> ends, slots, nextNumbers;
};

TTakenKeys TakenKeysFor(std::size_t names) {
  TTakenKeys taken;
  taken.ends.reserve(names);
  taken.slots.assign(2 * names + 1, 0);
  taken.nextNumbers.assign(names, 0);
  return taken;
}

std::u16string_view KeyAt(const TTakenKeys& taken, std::size_t place) {
  std::size_t start = place == 0 ? 0 : taken.ends[place - 1];
  return std::u16string_view(taken.keys).substr(start, taken.ends[place] - start);
}

// Takes `key` and gives nothing when no name has it yet; else the place of
// the name that has it.
std::optional<std::size_t> Take(TTakenKeys& taken, std::u16string_view key) {
  std::size_t slot = FirstSlot(NameHash(key), taken.slots.size());
  for (; taken.slots[slot] != 0; slot = slot + 1 == taken.slots.size() ? 0 : slot + 1) {
    std::size_t place = taken.slots[slot] - 1;
    if (SameName(KeyAt(taken, place), key)) return place;
  }
  taken.keys += key;
  taken.ends.push_back(static_cast<std::uint32_t>(taken.keys.size()));
  taken.slots[slot] = static_cast<std::uint32_t>(taken.ends.size());
  return std::nullopt;
}

template <typename TChar>
TText<TChar> ExtensionIn(std::u16string_view extension) {
  TText<TChar> inForm = THostForm<TChar>::FromUtf16(extension);
  ReplaceUnsafeCharacters(inForm);
  return inForm;
}

}  // namespace

std::string_view FirstFilledLine(std::string_view stored) {
  for (std::size_t from = 0; from < stored.size();) {
    std::size_t end = LineBreakAt(stored, from);
    std::string_view line = stored.substr(from, end - from);
    std::size_t firstVisible = line.find_first_not_of(kBlanks);
    if (firstVisible != std::string_view::npos) return line.substr(firstVisible);
    from = end + kStoredLineBreakLength;
  }
  return {};
}

// No shown name holds more than a few hundred characters: a first line of
// megabytes need not be kept whole. The cut keeps whole UTF-8 sequences.
std::string_view TitleOf(std::string_view storedName) {
  std::string_view window = storedName.substr(0, kTitleWindow);
  // A U+0002 that ends a full window may be the first of a pair that the
  // window cuts: it is left out, as half a line break.
  if (window.size() == kTitleWindow) window.remove_suffix(HalfLineBreakAtEnd(window));
  std::string_view line = FirstFilledLine(window);
  if (line.size() <= kLongestTitle) return line;
  return line.substr(0, CharacterCutBefore(line, kLongestTitle));
}

template <typename TChar>
void AppendShownNames(const std::vector<TNameSource>& entries, const TFileNameRules& rules,
                      std::u16string_view noteExtension, std::basic_string<TChar>& text,
                      std::vector<std::uint32_t>& ends) {
  using TView = std::basic_string_view<TChar>;
  const TText<TChar> extension = ExtensionIn<TChar>(noteExtension);
  TTakenKeys taken = TakenKeysFor(entries.size());
  TText<TChar> base;
  std::u16string wide, key;
  for (const TNameSource& entry : entries) {
    TView ownExtension = entry.folder ? TView() : TView(extension);
    MakeBaseName<TChar>(entry, rules, base, wide);
    std::size_t start = text.size();
    AppendFitted<TChar>(base, TView(), ownExtension, rules, text);
    MakeNameKey(TView(text).substr(start), rules, key);
    if (std::optional<std::size_t> holder = Take(taken, key)) {
      std::uint32_t& number = taken.nextNumbers[*holder];
      if (number == 0) number = 2;
      do {
        TText<TChar> suffix = THostForm<TChar>::FromAscii(" (" + std::to_string(number++) + ")");
        text.resize(start);
        AppendFitted<TChar>(base, suffix, ownExtension, rules, text);
        MakeNameKey(TView(text).substr(start), rules, key);
      } while (Take(taken, key));
    }
    ends.push_back(static_cast<std::uint32_t>(text.size()));
  }
}

template <typename TChar>
std::vector<std::basic_string<TChar>> ShownNames(const std::vector<TNameSource>& entries,
                                                 const TFileNameRules& rules, std::u16string_view noteExtension) {
  TText<TChar> text;
  std::vector<std::uint32_t> ends;
  AppendShownNames(entries, rules, noteExtension, text, ends);
  std::vector<TText<TChar>> names;
  names.reserve(ends.size());
  for (std::size_t place = 0, start = 0; place < ends.size(); start = ends[place++])
    names.push_back(text.substr(start, ends[place] - start));
  return names;
}

template void AppendShownNames<char>(const std::vector<TNameSource>&, const TFileNameRules&, std::u16string_view,
                                     std::string&, std::vector<std::uint32_t>&);
template void AppendShownNames<char16_t>(const std::vector<TNameSource>&, const TFileNameRules&,
                                         std::u16string_view, std::u16string&, std::vector<std::uint32_t>&);
template std::vector<std::string> ShownNames<char>(const std::vector<TNameSource>&, const TFileNameRules&,
                                                   std::u16string_view);
template std::vector<std::u16string> ShownNames<char16_t>(const std::vector<TNameSource>&, const TFileNameRules&,
                                                         std::u16string_view);

bool IsDeviceName(std::u16string_view name) { return DeviceNameLength(name) > 0; }
