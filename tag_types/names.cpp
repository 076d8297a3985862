// Shown names: the title of an entry made into a file name that opens, is
// unique in its folder and fits the file system.
#include "tag_types/names.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "tag_types/host_form.h"
#include "tag_types/line_breaks.h"
#include "tag_types/utf.h"

using platform::TFileNameRules;

namespace {

constexpr std::string_view kUnsafeInFileNames = ":/\\><*?|\"";
// Indentation before a title: a name starts with its first visible character.
constexpr std::string_view kBlanks = " \t";

template <typename TChar>
using TText = std::basic_string<TChar>;

template <typename TChar>
bool IsUnsafe(TChar unit) {
  auto code = static_cast<std::make_unsigned_t<TChar>>(unit);
  return code < 0x20 || (code < 0x80 && kUnsafeInFileNames.find(static_cast<char>(code)) != std::string_view::npos);
}

// Step 2, on whole characters.
template <typename TChar>
void ReplaceUnsafeCharacters(TText<TChar>& name) {
  for (std::size_t at = 0; at < name.size(); at += THostForm<TChar>::CharacterAt(name, at)) {
    if (IsUnsafe(name[at])) name[at] = TChar('_');
  }
}

template <typename TChar>
void DropTrailingDotsAndSpaces(TText<TChar>& name) {
  while (!name.empty() && (name.back() == TChar('.') || name.back() == TChar(' '))) name.pop_back();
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

// Step 3: a "_" after a device name, so that the name is no longer one.
template <typename TChar>
void MakeDeviceNameSafe(TText<TChar>& name) {
  using TForm = THostForm<TChar>;
  constexpr std::size_t kLongestDeviceName = 8;
  std::u16string start = TForm::ToUtf16(TText<TChar>(name.substr(0, kLongestDeviceName)));
  std::size_t length = DeviceNameLength(start);
  if (length > 0) name.insert(TForm::FromUtf16(start.substr(0, length)).size(), 1, TChar('_'));
}

// Steps 1 to 4: the name before it is fitted and made unique.
template <typename TChar>
TText<TChar> BaseName(const TNameSource& entry, const TFileNameRules& rules) {
  using TForm = THostForm<TChar>;
  TText<TChar> name = TForm::FromUtf16(DecodeUtf8(entry.title));
  ReplaceUnsafeCharacters(name);
  if (rules.dropsTrailingDotsAndSpaces) DropTrailingDotsAndSpaces(name);
  else if (IsOnlyDots(name)) name += TChar('_');
  if (rules.reservesDeviceNames) MakeDeviceNameSafe(name);
  if (name.empty()) name = TForm::FromAscii((entry.folder ? "Folder " : "Note ") + std::to_string(entry.id));
  return name;
}

// The longest start of `text` whose name length is at most `room`, cut
// between characters.
template <typename TChar>
TText<TChar> CutToLength(const TText<TChar>& text, std::size_t room, const TFileNameRules& rules) {
  using TForm = THostForm<TChar>;
  if (TForm::NameLength(text, rules) <= room) return text;
  std::size_t end = 0, length = 0;
  for (std::size_t next; end < text.size(); end = next) {
    next = end + TForm::CharacterAt(text, end);
    std::size_t characterLength = TForm::NameLength(std::basic_string_view<TChar>(text).substr(end, next - end), rules);
    if (length + characterLength > room) break;
    length += characterLength;
  }
  return text.substr(0, end);
}

// Step 5: base, suffix and extension within the longest name.
template <typename TChar>
TText<TChar> Fitted(const TText<TChar>& base, const TText<TChar>& suffix, const TText<TChar>& extension,
                    const TFileNameRules& rules) {
  using TForm = THostForm<TChar>;
  std::size_t limit = TForm::NameLimit(rules);
  std::size_t tail = TForm::NameLength(suffix, rules) + TForm::NameLength(extension, rules);
  TText<TChar> name = CutToLength(base, tail < limit ? limit - tail : 0, rules);
  if (rules.dropsTrailingDotsAndSpaces) DropTrailingDotsAndSpaces(name);
  return name + suffix + extension;
}

// Names compared as the file system compares them.
template <typename TChar>
std::u16string NameKey(const TText<TChar>& name, const TFileNameRules& rules) {
  if (rules.foldCase) return rules.foldCase(THostForm<TChar>::ToUtf16(name));
  return std::u16string(name.begin(), name.end());  // each unit as it is: exact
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
  constexpr std::size_t kLongestTitle = 1024;  // bytes; over three for each character of the longest name
  std::string_view window = storedName.substr(0, kTitleWindow);
  // A U+0002 that ends a full window may be the first of a pair that the
  // window cuts: it is left out, as half a line break.
  if (window.size() == kTitleWindow) window.remove_suffix(HalfLineBreakAtEnd(window));
  std::string_view line = FirstFilledLine(window);
  if (line.size() <= kLongestTitle) return line;
  return line.substr(0, CharacterCutBefore(line, kLongestTitle));
}

template <typename TChar>
std::vector<std::basic_string<TChar>> ShownNames(const std::vector<TNameSource>& entries,
                                                 const TFileNameRules& rules, std::u16string_view noteExtension) {
  const TText<TChar> extension = ExtensionIn<TChar>(noteExtension), none;
  std::vector<TText<TChar>> names;
  names.reserve(entries.size());
  std::unordered_set<std::u16string> taken;
  std::unordered_map<std::u16string, unsigned> nextNumber;  // by the key of a name already taken
  for (const TNameSource& entry : entries) {
    const TText<TChar>& ownExtension = entry.folder ? none : extension;
    TText<TChar> base = BaseName<TChar>(entry, rules), name = Fitted(base, none, ownExtension, rules);
    std::u16string key = NameKey(name, rules);
    if (!taken.insert(key).second) {
      unsigned& number = nextNumber.try_emplace(key, 2).first->second;
      do {
        TText<TChar> suffix = THostForm<TChar>::FromAscii(" (" + std::to_string(number++) + ")");
        name = Fitted(base, suffix, ownExtension, rules);
      } while (!taken.insert(NameKey(name, rules)).second);
    }
    names.push_back(std::move(name));
  }
  return names;
}

template std::vector<std::string> ShownNames<char>(const std::vector<TNameSource>&, const TFileNameRules&,
                                                   std::u16string_view);
template std::vector<std::u16string> ShownNames<char16_t>(const std::vector<TNameSource>&, const TFileNameRules&,
                                                         std::u16string_view);

bool IsDeviceName(std::u16string_view name) { return DeviceNameLength(name) > 0; }
