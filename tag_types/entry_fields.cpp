// The one reader of an entry's field lines: a line taken in pieces, kept
// only as far as its kind needs.
#include "tag_types/entry_fields.h"

#include <functional>
#include <limits>
#include <type_traits>

#include "tag_types/names.h"
#include "tag_types/utf.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer with an optional sign and blanks around it, read a
// piece at a time: no more than its value is held, however long the blanks
// or the leading zeros run.
struct TDecimalReading {
  enum class TStep { Before, Sign, Digits, After, Bad };
  TStep step = TStep::Before;
  bool negative = false;
  bool tooLarge = false;
  std::uint64_t magnitude = 0;

  // Past this, one more digit may not fit; every number the fields take
  // (at most 2^63) is far below it.
  static constexpr std::uint64_t kLargestBeforeADigit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

  // The run of digits from `at` on, the most of a number, in one loop;
  // returns where it ends.
  const char* TakeDigits(const char* at, const char* end) {
    std::uint64_t value = magnitude;
    bool over = tooLarge;
    for (; at < end && IsDigit(*at); ++at) {
      if (value > kLargestBeforeADigit) over = true;
      else value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    magnitude = value;
    tooLarge = over;
    step = TStep::Digits;
    return at;
  }

  // A character that continues no run of digits.
  void TakeOther(char c) {
    switch (step) {
      case TStep::Before:
        if (c == '+' || c == '-') {
          negative = c == '-';
          step = TStep::Sign;
        } else if (!IsBlank(c)) {
          step = TStep::Bad;
        }
        return;
      case TStep::Sign: step = TStep::Bad; return;  // a sign comes right before the digits
      case TStep::Digits: step = IsBlank(c) ? TStep::After : TStep::Bad; return;
      case TStep::After: step = IsBlank(c) ? TStep::After : TStep::Bad; return;
      case TStep::Bad: return;
    }
  }

  void Take(std::string_view piece) {
    const char* at = piece.data();
    const char* end = at + piece.size();
    while (at < end && step != TStep::Bad) {
      if (IsDigit(*at) && step != TStep::After) at = TakeDigits(at, end);
      else TakeOther(*at++);
    }
  }

  // The number, when the text was one within the range of T.
  template <typename T>
  bool Value(T& value) const {
    if ((step != TStep::Digits && step != TStep::After) || tooLarge) return false;
    using TMagnitude = std::make_unsigned_t<T>;
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (magnitude > kLargest + (negative ? 1 : 0)) return false;
    auto bits = static_cast<TMagnitude>(magnitude);
    value = static_cast<T>(negative ? static_cast<TMagnitude>(0 - bits) : bits);
    return true;
  }
};

// One field line as it comes in pieces. Its first kLineStartKept bytes are
// gathered first: they tell whether the line ends the block and which key
// it has; then they and the rest go to what that kind keeps.
struct TFieldLineReading {
  TEntryFields& fields;
  std::string& start;  // the caller's, so that its room is kept from line to line
  std::uint64_t lineOffset = 0;
  bool classified = false;
  bool endsBlock = false;
  TTagKind kind = tgUnknown;
  std::uint64_t length = 0;     // bytes of the line handed to the kind so far
  bool valueStarted = false;    // its first "=" is past
  std::string* kept = nullptr;  // the name or the address being kept
  std::size_t keptLimit = 0;
  TDecimalReading number = {};

  void Classify(bool lineEnded) {
    classified = true;
    endsBlock = lineEnded ? EndsFieldBlock(start) : IsEntryLine(start);
    kind = endsBlock ? tgUnknown : ClassifyFieldLine(start);
    if (kind == tgName || kind == tgUrl) {
      // The whole line is the value until an "=" says otherwise.
      kept = kind == tgName ? &fields.name : &fields.url;
      keptLimit = kind == tgName ? kTitleWindow : kAddressWindow + 1;  // a byte more tells where to cut
      kept->clear();
      (kind == tgName ? fields.text : fields.address) = {true, lineOffset, 0};
    }
  }

  void Keep(std::string_view bytes) {
    if (kept != nullptr && kept->size() < keptLimit) kept->append(bytes.substr(0, keptLimit - kept->size()));
  }

  void TakeForKind(std::string_view piece) {
    if (kind == tgUnknown) return;
    if (!valueStarted) {
      std::size_t equals = piece.find('=');
      Keep(piece.substr(0, equals));
      length += std::min(equals, piece.size());
      if (equals == std::string_view::npos) return;
      valueStarted = true;
      length += 1;
      if (kept != nullptr) {
        kept->clear();
        (kind == tgName ? fields.text : fields.address).skip = length;
      }
      piece.remove_prefix(equals + 1);
    }
    length += piece.size();
    if (kept != nullptr) Keep(piece);
    else number.Take(piece);
  }

  // Ready for the next line, which starts at `offset`.
  void Restart(std::uint64_t offset) {
    start.clear();
    lineOffset = offset;
    classified = endsBlock = valueStarted = false;
    kind = tgUnknown;
    length = 0;
    kept = nullptr;
    keptLimit = 0;
    number = {};
  }

  // False once nothing that follows can change what the line stores.
  bool Take(std::string_view piece) {
    if (!classified) {
      std::size_t before = start.size();
      start.append(piece.substr(0, kLineStartKept - before));
      if (start.size() < kLineStartKept) return true;
      Classify(false);
      TakeForKind(std::string_view(start).substr(0, before));  // what earlier pieces held
    }
    TakeForKind(piece);
    return WantsMore();
  }

  bool WantsMore() const {
    if (kind == tgUnknown) return false;
    if (!valueStarted) return true;  // the value may yet start later in the line
    if (kept != nullptr) return kept->size() < keptLimit;
    return number.step != TDecimalReading::TStep::Bad;
  }

  TTagKind Finish() {
    if (!classified) {
      Classify(true);
      TakeForKind(start);
    }
    switch (kind) {
      case tgId: {
        std::int32_t id = 0;
        fields.id = valueStarted && number.Value(id) ? id : 0;
        break;
      }
      case tgCreated: {
        std::int64_t stamp = 0;
        fields.created = valueStarted && number.Value(stamp) ? static_cast<std::uint32_t>(stamp) : 0;
        break;
      }
      case tgUrl:
        if (fields.url.size() > kAddressWindow) fields.url.resize(CharacterCutBefore(fields.url, kAddressWindow));
        break;
      case tgName:
      case tgUnknown: break;
    }
    return kind;
  }
};

}  // namespace

TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields) {
  std::string start;
  TFieldLineReading reading{.fields = fields, .start = start};
  reading.Take(line);
  return reading.Finish();
}

// The strings are emptied, not replaced: a reader that reads entry after
// entry into one set of fields keeps their room.
bool ReadEntryFields(TTextFile& file, std::string& line, TEntryFields& fields) {
  fields.id = 0;
  fields.name.clear();
  fields.url.clear();
  fields.created = 0;
  fields.text = fields.address = {};
  TFieldLineReading reading{.fields = fields, .start = line};
  const std::function<bool(std::string_view)> take = [&](std::string_view piece) { return reading.Take(piece); };
  for (;;) {
    reading.Restart(TextPosition(file));
    if (!ReadLineAsFarAsWanted(file, take)) return false;
    reading.Finish();
    if (reading.endsBlock) return true;
  }
}
