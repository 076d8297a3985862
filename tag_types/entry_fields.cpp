// The one reader of an entry's field lines: a line taken in pieces, kept
// only as far as its kind needs; and for the walk, a line looked at where
// it stands in the block when that says the same.
#include "tag_types/entry_fields.h"

#include <functional>
#include <limits>
#include <type_traits>

#include "tag_types/line_breaks.h"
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
  static constexpr std::ptrdiff_t kDigitsThatFit = std::numeric_limits<std::uint64_t>::digits10;

  // The run of digits from `at` on, the most of a number, in one loop;
  // returns where it ends.
  const char* TakeDigits(const char* at, const char* end) {
    std::uint64_t value = magnitude;
    bool over = tooLarge;
    // After no digit or only zeros, a run of up to 19 digits cannot
    // overflow: no test for each of them.
    const char* runEnd = at;
    while (runEnd < end && IsDigit(*runEnd)) ++runEnd;
    if (value == 0 && !over && runEnd - at <= kDigitsThatFit) {
      for (; at < runEnd; ++at) value = value * 10 + static_cast<std::uint64_t>(*at - '0');
      magnitude = value;
      step = TStep::Digits;
      return at;
    }
    for (; at < end && IsDigit(*at); ++at) {
      if (value > kLargestBeforeADigit) over = true;
      else value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    magnitude = value;
    tooLarge = over;
    step = TStep::Digits;
    return at;
  }

  // A whole value of digits alone, as many as fit with no test for each:
  // what nearly every ID and CREATED holds, read in one loop. False, and
  // nothing taken, for any other value.
  bool TakeDigitsAlone(std::string_view value) {
    if (value.empty() || value.size() > static_cast<std::size_t>(kDigitsThatFit) || step != TStep::Before) return false;
    std::uint64_t read = 0;
    for (char c : value) {
      auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
      if (digit > 9) return false;
      read = read * 10 + digit;
    }
    magnitude = read;
    step = TStep::Digits;
    return true;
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

// What an ID or a CREATED line stores: its number, when its value is one.
std::int32_t IdOf(const TDecimalReading& number, bool valueStarted) {
  std::int32_t id = 0;
  return valueStarted && number.Value(id) ? id : 0;
}

std::uint32_t CreatedOf(const TDecimalReading& number, bool valueStarted) {
  std::int64_t stamp = 0;
  return valueStarted && number.Value(stamp) ? static_cast<std::uint32_t>(stamp) : 0;
}

// Of an address kept to a byte past its window, the start cut between characters.
std::string_view AddressCut(std::string_view url) {
  return url.size() > kAddressWindow ? url.substr(0, CharacterCutBefore(url, kAddressWindow)) : url;
}

void CutAddress(std::string& url) { url.resize(AddressCut(url).size()); }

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
      case tgId: fields.id = IdOf(number, valueStarted); break;
      case tgCreated: fields.created = CreatedOf(number, valueStarted); break;
      case tgUrl: CutAddress(fields.url); break;
      case tgName:
      case tgUnknown: break;
    }
    return kind;
  }
};

// Reads the next line of a field block in pieces into `reading`. False on a
// read error.
bool ReadFieldLine(TTextFile& file, TFieldLineReading& reading, const std::function<bool(std::string_view)>& take) {
  reading.Restart(TextPosition(file));
  if (!ReadLineAsFarAsWanted(file, take)) return false;
  reading.Finish();
  return true;
}

// --- Lines looked at where they stand ---

enum class TInPlace {
  Taken,       // a field line, its value stored
  EndsBlock,   // the line ends the field block, and its start is in hand
  NotInPlace,  // a CR stands where the line is looked at: it is to be read in pieces
};

// FieldValue of a line of a key ClassifyFieldLine found: most lines hold
// their "=" right after the key, where it is looked for first.
std::string_view ValueOf(std::string_view raw, TTagKind kind) {
  std::size_t equals = 1 + KeyLength(kind);
  if (raw.front() != '=' && equals < raw.size() && raw[equals] == '=') return raw.substr(equals + 1);
  return FieldValue(raw);
}

// Whether the first line of a NAME's window is its title as TitleOf makes
// it, as most are: a line that starts filled and ends within what a title
// holds (and so within the window, whose half line break at its end, if
// any, lies past it). Found with one search; `lineEnd` is where it ends.
bool FirstLineIsTheTitle(std::string_view window, std::size_t& lineEnd) {
  static_assert(kLongestTitle < kTitleWindow);
  if (window.empty() || window.front() == ' ' || window.front() == '\t') return false;
  std::size_t end = LineBreakAt(window, 0);
  if (end == 0 || end > kLongestTitle) return false;
  lineEnd = end;
  return true;
}

// The title of a NAME line as TitleOf makes it of the value's first
// kTitleWindow bytes with every CR left out. The bytes up to the end of the
// title's line decide it (the line break after it holds no CR): when no CR
// stands among them, they are those of the window without CRs.
TInPlace TakeTitle(TTextFile& file, std::string_view raw, std::string_view& title) {
  std::string_view window = ValueOf(raw, tgName).substr(0, kTitleWindow);
  std::string_view taken;
  std::size_t looked = window.size();
  if (FirstLineIsTheTitle(window, looked)) {
    taken = window.substr(0, looked);
  } else {
    taken = TitleOf(window);
    if (!taken.empty()) looked = LineBreakAt(window, static_cast<std::size_t>(taken.data() + taken.size() - window.data()));
  }
  if (HoldsCarriageReturn(file, window.substr(0, looked))) return TInPlace::NotInPlace;
  title = taken;
  return TInPlace::Taken;
}

// A URL line's address, kept as TFieldLineReading keeps it: a byte past the
// window, then cut.
TInPlace TakeAddress(TTextFile& file, std::string_view raw, std::string_view& url) {
  std::string_view kept = ValueOf(raw, tgUrl).substr(0, kAddressWindow + 1);
  if (HoldsCarriageReturn(file, kept)) return TInPlace::NotInPlace;
  url = AddressCut(kept);
  return TInPlace::Taken;
}

// An ID or a CREATED line's number. A CR in the value makes it no number
// as it stands, whatever it is without the CR.
TInPlace TakeNumber(TTextFile& file, std::string_view raw, TTagKind kind, TEntrySummary& summary) {
  std::string_view value = ValueOf(raw, kind);
  bool valueStarted = value.size() < raw.size();  // else the line has no "="
  TDecimalReading number;
  if (valueStarted && !number.TakeDigitsAlone(value)) {
    number.Take(value);
    if (number.step == TDecimalReading::TStep::Bad && HoldsCarriageReturn(file, value)) return TInPlace::NotInPlace;
  }
  if (kind == tgId) summary.id = IdOf(number, valueStarted);
  else summary.created = CreatedOf(number, valueStarted);
  return TInPlace::Taken;
}

// One line of a field block as it stands in the block. Its kind is told by
// its first bytes: when no CR stands among those looked at, they are those
// of the line without CRs. A key that ClassifyFieldLine finds holds none.
TInPlace TakeLineInPlace(TTextFile& file, std::string_view raw, TEntrySummary& summary, std::string& line) {
  if (raw.empty()) {
    line.clear();
    return TInPlace::EndsBlock;
  }
  if (raw.front() == '\r') return TInPlace::NotInPlace;
  if (IsEntryLine(raw) || raw == kFolderEndLine) {
    std::string_view start = raw.substr(0, kLineStartKept);
    if (HoldsCarriageReturn(file, start)) return TInPlace::NotInPlace;
    line.assign(start);
    return TInPlace::EndsBlock;
  }
  TTagKind kind = ClassifyFieldLine(raw);
  switch (kind) {
    case tgName: return TakeTitle(file, raw, summary.title);
    case tgUrl: return TakeAddress(file, raw, summary.url);
    case tgId:
    case tgCreated: return TakeNumber(file, raw, kind, summary);
    case tgUnknown: break;
  }
  // A CR among the bytes a key is told by might hide a key, or a "-".
  return HoldsCarriageReturn(file, raw.substr(0, kFieldKeyEnd)) ? TInPlace::NotInPlace : TInPlace::Taken;
}

// The title and the address put in the summary's own strings, before the
// block they stand in is read over.
void KeepViews(TEntrySummary& summary) {
  if (summary.title.data() != summary.keptTitle.data()) summary.title = summary.keptTitle.assign(summary.title);
  if (summary.url.data() != summary.keptUrl.data()) summary.url = summary.keptUrl.assign(summary.url);
}

// After at most one read since `blocksRead` (a step past a line reads no
// more), the views still stand in the block before: they are kept before
// the next read.
void KeepViewsAfterARead(const TTextFile& file, std::uint64_t& blocksRead, TEntrySummary& summary) {
  if (file.blocksRead == blocksRead) return;
  KeepViews(summary);
  blocksRead = file.blocksRead;
}

// What a line read in pieces into `fields` leaves in the summary.
void Summarize(TTagKind kind, const TEntryFields& fields, TEntrySummary& summary) {
  switch (kind) {
    case tgId: summary.id = fields.id; break;
    case tgCreated: summary.created = fields.created; break;
    case tgName: summary.title = summary.keptTitle.assign(TitleOf(fields.name)); break;
    case tgUrl: summary.url = summary.keptUrl.assign(fields.url); break;
    case tgUnknown: break;
  }
}

}  // namespace

TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields) {
  std::string start;
  return TakeFieldLine(line, fields, start);
}

TTagKind TakeFieldLine(std::string_view line, TEntryFields& fields, std::string& start) {
  start.clear();
  TFieldLineReading reading{.fields = fields, .start = start};
  reading.Take(line);
  return reading.Finish();
}

// The strings are emptied, not replaced: a reader that reads entry after
// entry into one set of fields keeps their room.
void EmptyEntryFields(TEntryFields& fields) {
  fields.id = 0;
  fields.name.clear();
  fields.url.clear();
  fields.created = 0;
  fields.text = fields.address = {};
}

bool ReadEntryFields(TTextFile& file, std::string& line, TEntryFields& fields) {
  EmptyEntryFields(fields);
  TFieldLineReading reading{.fields = fields, .start = line};
  const std::function<bool(std::string_view)> take = [&](std::string_view piece) { return reading.Take(piece); };
  for (;;) {
    if (!ReadFieldLine(file, reading, take)) return false;
    if (reading.endsBlock) return true;
  }
}

bool ReadEntrySummary(TTextFile& file, std::string& line, TEntrySummary& summary) {
  summary.id = 0;
  summary.created = 0;
  summary.title = {};
  summary.url = {};
  std::uint64_t blocksRead = file.blocksRead;
  TFieldLineReading reading{.fields = summary.pieces, .start = line};
  for (;;) {
    std::string_view raw;
    TInPlace inPlace = PeekLineInBlock(file, raw) ? TakeLineInPlace(file, raw, summary, line) : TInPlace::NotInPlace;
    if (inPlace != TInPlace::NotInPlace) {
      StepPastPeekedLine(file, raw);
      KeepViewsAfterARead(file, blocksRead, summary);
      if (file.failed) return false;
      if (inPlace == TInPlace::EndsBlock) return true;
      continue;
    }
    KeepViews(summary);  // a line read in pieces may take several blocks
    const std::function<bool(std::string_view)> take = [&](std::string_view piece) { return reading.Take(piece); };
    if (!ReadFieldLine(file, reading, take)) return false;
    Summarize(reading.kind, summary.pieces, summary);
    if (reading.endsBlock) return true;
  }
}
