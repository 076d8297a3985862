// The generator walks a random folder tree depth first and writes each entry
// as it goes, so that even a 100 MB file needs no more memory than one note.
#include "generator/notes_generator.h"

#include <array>
#include <charconv>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

namespace {

constexpr std::string_view kLineBreak = "\x02\x02";
constexpr std::uint32_t kFirstCreated = 1199145600;  // 2008-01-01, when such notes files were common
constexpr std::size_t kSmallestNote = 50;
constexpr std::size_t kLargestNote = 20'000;
constexpr std::size_t kLargestClipping = 1'000;  // notes of the large folder are short
constexpr std::size_t kFlushSize = 1 << 20;
constexpr std::string_view kHeader = "Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n";

constexpr std::array<std::string_view, 48> kEnglishWords{
    "the",     "note",    "meeting", "project", "review",  "draft",    "list",    "call",
    "tomorrow", "budget", "report",  "page",    "idea",    "book",     "travel",  "ticket",
    "price",   "address", "phone",   "friday",  "monday",  "order",    "check",   "update",
    "server",  "backup",  "recipe",  "flour",   "sugar",   "butter",   "chapter", "quote",
    "remember", "before", "after",   "with",    "from",    "about",    "send",    "ask",
    "and",     "or",      "to",      "of",      "in",      "for",      "new",     "old"};
constexpr std::array<std::string_view, 48> kRussianWords{
    "заметка", "встреча",  "проект",   "список",  "звонок",  "завтра",   "бюджет",  "отчёт",
    "страница", "идея",    "книга",    "поездка", "билет",   "цена",     "адрес",   "телефон",
    "пятница", "понедельник", "заказ", "проверить", "обновить", "сервер", "копия",  "рецепт",
    "мука",    "сахар",    "масло",    "глава",   "цитата",  "помнить",  "перед",   "после",
    "с",       "из",       "про",      "отправить", "спросить", "и",     "или",     "в",
    "для",     "новый",    "старый",   "дом",     "работа",  "ёлка",     "чай",     "письмо"};
constexpr std::array<std::string_view, 16> kFolderNames{
    "Работа", "Дом",   "Projects", "Reading list", "Рецепты", "Поездки", "Ideas", "Учёба",
    "Archive", "Покупки", "Links", "Черновики",    "Music",   "Здоровье", "Finance", "Книги"};
constexpr std::array<std::string_view, 32> kCjkWords{
    "笔记", "会议", "项目", "列表", "电话", "明天", "预算", "报告", "页面", "想法", "书", "旅行",
    "服务器", "备份", "视频", "下载", "设置", "文件", "メモ", "会議", "予定", "買い物", "東京", "資料",
    "確認", "連絡", "写真", "リンク", "的", "和", "在", "の"};
constexpr std::array<std::string_view, 8> kSites{
    "www.opera.com", "en.wikipedia.org", "habr.com",  "example.org",
    "lenta.ru",      "github.com",       "yandex.ru", "news.example.net"};

// Percent chance that an entry of a folder at a depth is a subfolder; it
// falls with depth so that trees stay a few levels deep on average. Random
// trees stop one level short of the deepest, which only the one chain of
// DeepChain reaches, at a known place in the file.
constexpr std::array<std::uint32_t, kGeneratedMaxDepth> kSubfolderPercent{25, 20, 15, 12, 0, 0};
constexpr std::array<std::uint32_t, kGeneratedMaxDepth> kDenseSubfolderPercent{6, 5, 4, 3, 0, 0};

// Dense files: lengths in bytes measured on a real notes file of 176 notes
// (340 KB), at evenly spaced shares of its notes, from the shortest to the
// longest; a length is drawn between two neighbours, evenly on a log scale.
// Note texts, every twentieth note: the first 80 % are taken as measured.
// The longest fifth of that file (842 bytes to 43 KB) would leave about 500
// notes per megabyte, far fewer than real files hold (1,000 to 2,000): it
// is drawn from 842 bytes to kDenseLongestCommon, and one note in a
// thousand from its last twentieth (9.8 to 43 KB), long notes as they come.
constexpr std::array<std::uint32_t, 17> kDenseNoteBytes{5,   11,  14,  15,  20,  25,  33,  43, 61,
                                                        78,  126, 161, 227, 318, 442, 660, 842};
constexpr std::uint32_t kDenseLongestCommon = 1'200;
constexpr std::array<std::uint32_t, 2> kDenseLongNoteBytes{9'793, 43'325};
constexpr std::uint32_t kDenseLongNotePerMille = 1;
// A note of up to this many bytes is one line, as about half of them are.
constexpr std::size_t kDenseOneLineBytes = 100;
// First lines of the others, every tenth note (the longest cut from 1,365).
constexpr std::array<std::uint32_t, 11> kDenseTitleBytes{2, 10, 13, 16, 22, 27, 37, 51, 64, 130, 400};
// Words on a line of a note's text after its first; every tenth line is empty.
constexpr std::size_t kDenseLineWords = 8;
// Addresses: 86 % of the notes have one, of these lengths, every tenth.
constexpr std::uint32_t kDenseUrlPercent = 86;
constexpr std::array<std::uint32_t, 11> kDenseUrlBytes{17, 35, 39, 43, 46, 48, 51, 53, 63, 97, 480};

// splitmix64: the same sequence on every platform and standard library, and
// integer arithmetic only below, so a seed always gives the same bytes.
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
  bool Percent(std::uint32_t chance) { return Below(100) < chance; }
  template <std::size_t N>
  std::string_view Pick(const std::array<std::string_view, N>& words) {
    return words[Below(N)];
  }
  // From `low` to `high` about evenly on a log scale: evenly within an
  // octave of `low` picked at random, tried again when past `high`.
  std::size_t LogBetween(std::size_t low, std::size_t high) {
    if (low >= high) return low;
    std::size_t octaves = 1;
    while ((low << octaves) <= high) ++octaves;
    for (;;) {
      std::size_t start = low << Below(octaves);
      std::size_t value = Between(start, 2 * start - 1);
      if (value <= high) return value;
    }
  }
  // Between two neighbours of a table of lengths at evenly spaced shares.
  template <std::size_t N>
  std::size_t FromShares(const std::array<std::uint32_t, N>& lengths) {
    std::size_t at = Below(N - 1);
    return LogBetween(lengths[at], lengths[at + 1]);
  }

 private:
  std::uint64_t state_;
};

// Mixed: English and Russian words; Any: also Chinese and Japanese (dense files).
enum class TLanguage { English, Russian, Cjk, Mixed, Any };

struct TFolderFrame {
  std::string path;
  int depth = 0;
  int entries = 0;
  std::set<std::string> childNames;
};

std::string JoinPath(const std::string& parent, std::string_view name) {
  return (parent == "\\" ? parent : parent + "\\") + std::string(name);
}

class TGenerator {
 public:
  TGenerator(const TGeneratorOptions& options, const std::function<void(std::string_view)>& sink)
      : options_(options), sink_(sink), random_(options.seed) {}

  TGeneratedNotes Run() {
    Emit(kHeader);
    stack_.push_back({"\\", 0, 0, {}});
    TrashFolder();
    bool deepPlaced = false, bigPlaced = false;
    while (BudgetLeft()) {
      // The special folders sit a quarter and half way into the file, where
      // their cost does not depend on the file ending right after them.
      if (!deepPlaced && written_ >= options_.targetBytes / 4) deepPlaced = (DeepChain(), true);
      if (!bigPlaced && written_ >= options_.targetBytes / 2) bigPlaced = (BigFolder(), true);
      // Dense files keep few notes at the root, as real ones do.
      std::size_t kind = random_.Below(100);
      if (kind < (options_.dense ? 80u : 40u)) {
        RandomFolder();
      } else if (kind < (options_.dense ? 82u : 45u)) {
        WriteSeparator();
      } else {
        WriteNote(AnyNoteSize(), "");
      }
    }
    if (!deepPlaced) DeepChain();
    if (!bigPlaced) BigFolder();
    LastFolder();
    summary_.rootEntries = stack_.front().entries;
    summary_.shape = options_.dense ? "dense" : "sparse";
    Flush();
    summary_.bytes = written_;
    return summary_;
  }

  std::uint64_t RunOneNote(std::size_t noteBytes, TLanguage language) {
    Emit(kHeader);
    std::string text = NoteTextIn(language, noteBytes, "");
    StartEntry("#NOTE");
    Emit("\tNAME=" + text + "\n\tCREATED=" + Created() + "\n\n");
    Flush();
    return written_;
  }

 private:
  bool BudgetLeft() const { return written_ < options_.targetBytes; }
  TFolderFrame& Current() { return stack_.back(); }

  void Emit(std::string_view text) {
    buffer_.append(text);
    written_ += text.size();
    if (buffer_.size() >= kFlushSize) Flush();
  }

  void Flush() {
    if (!buffer_.empty()) sink_(buffer_);
    buffer_.clear();
  }

  std::string UniqueId() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (int half = 0; half < 2; ++half) {
      std::uint64_t bits = random_.Next();
      for (int digit = 0; digit < 16; ++digit, bits >>= 4) id += kHex[bits & 0xF];
    }
    return id;
  }

  // Stamps grow with the entries, a few hours apart on average.
  std::string Created() {
    created_ += static_cast<std::uint32_t>(random_.Below(20'000));
    return std::to_string(created_);
  }

  void StartEntry(std::string_view kind) {
    Emit(kind);
    Emit("\n\tID=");
    Emit(std::to_string(++lastId_));
    Emit("\n");
  }

  void OpenFolder(std::string_view wanted, bool trash = false) {
    // Siblings get distinct names, so that every folder has a path of its own.
    std::string name(wanted);
    for (int suffix = 2; Current().childNames.contains(name); ++suffix)
      name = std::string(wanted) + " " + std::to_string(suffix);
    Current().childNames.insert(name);
    ++Current().entries;
    StartEntry("#FOLDER");
    Emit("\tNAME=" + name + "\n\tCREATED=" + Created() + "\n");
    if (trash) Emit("\tTRASH FOLDER=YES\n");
    Emit("\tUNIQUEID=" + UniqueId() + "\n\n");
    TFolderFrame frame{JoinPath(Current().path, name), Current().depth + 1, 0, {}};
    ++summary_.folders;
    summary_.lastFolder = frame.path;
    if (frame.depth == kGeneratedMaxDepth) summary_.deepestFolder = frame.path;
    stack_.push_back(std::move(frame));
  }

  void CloseFolder() {
    Emit("-\n\n");
    const TFolderFrame& frame = stack_.back();
    if (frame.path == summary_.deepestFolder) summary_.deepestFolderEntries = frame.entries;
    if (frame.path == summary_.bigFolder) summary_.bigFolderEntries = frame.entries;
    if (frame.path == summary_.lastFolder) summary_.lastFolderEntries = frame.entries;
    stack_.pop_back();
  }

  void WriteNote(std::size_t size, std::string_view title) {
    std::string text = options_.dense && title.empty() ? DenseNoteText(size) : NoteText(size, title);
    ++Current().entries;
    ++summary_.notes;
    StartEntry("#NOTE");
    Emit("\tUNIQUEID=" + UniqueId() + "\n\tNAME=" + text + "\n");
    if (options_.dense ? random_.Percent(kDenseUrlPercent) : random_.Percent(30))
      Emit("\tURL=" + (options_.dense ? DenseUrl() : Url()) + "\n");
    Emit("\tCREATED=" + Created() + "\n\n");
    summary_.lastNoteFolder = Current().path;
    summary_.lastNoteFirstLine = text.substr(0, text.find('\x02'));
  }

  void WriteSeparator() {
    ++summary_.separators;
    StartEntry("#SEPERATOR");
    Emit("\tUNIQUEID=" + UniqueId() + "\n\n");
  }

  // Sizes spread evenly over the octaves from 50 bytes up, so most notes are
  // short and a few are long, as people write them.
  std::size_t NoteSize(std::size_t largest) {
    for (;;) {
      std::size_t low = kSmallestNote << random_.Below(9);
      std::size_t size = random_.Between(low, 2 * low - 1);
      if (size <= largest) return size;
    }
  }

  // The note's size for a note of any folder but the big one.
  std::size_t AnyNoteSize() { return options_.dense ? DenseNoteSize() : NoteSize(kLargestNote); }

  std::size_t DenseNoteSize() {
    if (random_.Below(1000) < kDenseLongNotePerMille)
      return random_.LogBetween(kDenseLongNoteBytes[0], kDenseLongNoteBytes[1]);
    std::size_t share = random_.Below(kDenseNoteBytes.size() + 3);  // 20 shares: 16 measured, 4 drawn to the longest
    if (share + 1 < kDenseNoteBytes.size())
      return random_.LogBetween(kDenseNoteBytes[share], kDenseNoteBytes[share + 1]);
    return random_.LogBetween(kDenseNoteBytes.back(), kDenseLongestCommon);
  }

  TLanguage Language() {
    std::size_t pick = random_.Below(100);
    if (options_.dense) {
      return pick < 35 ? TLanguage::English : pick < 60 ? TLanguage::Russian : pick < 85 ? TLanguage::Cjk : TLanguage::Any;
    }
    return pick < 50 ? TLanguage::English : pick < 85 ? TLanguage::Russian : TLanguage::Mixed;
  }

  std::string_view Word(TLanguage language) {
    if (language == TLanguage::Any) language = static_cast<TLanguage>(random_.Below(3));
    if (language == TLanguage::Cjk) return random_.Pick(kCjkWords);
    bool russian = language == TLanguage::Russian || (language == TLanguage::Mixed && random_.Percent(50));
    return russian ? random_.Pick(kRussianWords) : random_.Pick(kEnglishWords);
  }

  // Words up to `bytes` (4 at least), cut there on a character boundary.
  std::string WordsOfBytes(TLanguage language, std::size_t bytes) {
    std::string text = Words(language, 1);
    while (text.size() < bytes) text += std::string(random_.Percent(8) ? ", " : " ") + std::string(Word(language));
    return CutAt(std::move(text), std::max<std::size_t>(bytes, 4));  // a whole character of any script
  }

  // A dense file's note: up to kDenseOneLineBytes one line; else a first
  // line of a measured length, then short lines, now and then empty or a link.
  std::string DenseNoteText(std::size_t size) {
    TLanguage language = Language();
    if (size <= kDenseOneLineBytes) return WordsOfBytes(language, size);
    std::string text = WordsOfBytes(language, std::min(random_.FromShares(kDenseTitleBytes), size));
    while (text.size() < size) {
      text += kLineBreak;
      if (random_.Percent(10)) continue;  // an empty line
      text += random_.Percent(8) ? DenseUrl() : Words(language, random_.Between(1, 2 * kDenseLineWords - 1));
    }
    text = CutAt(std::move(text), size);
    while (!text.empty() && (text.back() == '\x02' || text.back() == ' ')) text.pop_back();
    return text;
  }

  // An address of a measured length: a site, then path words and numbers.
  std::string DenseUrl() {
    std::size_t bytes = random_.FromShares(kDenseUrlBytes);
    std::string url = "https://" + std::string(random_.Pick(kSites));
    while (url.size() < bytes) {
      url += random_.Percent(50) ? "/" + std::string(random_.Pick(kEnglishWords))
                                 : "/" + std::to_string(random_.Below(1'000'000));
    }
    return CutAt(std::move(url), bytes);
  }

  // `text` cut to at most `bytes`, never inside a character.
  static std::string CutAt(std::string text, std::size_t bytes) {
    std::size_t end = std::min(bytes, text.size());
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
  }

  std::string Words(TLanguage language, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += random_.Percent(8) ? ", " : " ";
      text += Word(language);
    }
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
  }

  std::string Url() {
    return "https://" + std::string(random_.Pick(kSites)) + "/" + std::string(random_.Pick(kEnglishWords)) +
           "/" + std::to_string(random_.Below(1'000'000));
  }

  // A title line, then lines of sentences and now and then a link or an
  // empty line, cut to `size` bytes on a character boundary.
  std::string NoteText(std::size_t size, std::string_view title) { return NoteTextIn(Language(), size, title); }

  std::string NoteTextIn(TLanguage language, std::size_t size, std::string_view title) {
    std::string text = title.empty() ? Words(language, random_.Between(2, 6)) : std::string(title);
    while (text.size() < size) {
      text += kLineBreak;
      if (random_.Percent(10)) text += kLineBreak;
      if (random_.Percent(8)) {
        text += Url();
        continue;
      }
      for (std::size_t sentences = random_.Between(1, 3); sentences > 0; --sentences)
        text += Words(language, random_.Between(4, 14)) + (sentences > 1 ? ". " : ".");
    }
    std::size_t end = size;
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    while (!text.empty() && (text.back() == '\x02' || text.back() == ' ')) text.pop_back();
    return text;
  }

  // Real files start with the trash folder.
  void TrashFolder() {
    OpenFolder("Trash", true);
    for (std::size_t count = random_.Between(2, 6); count > 0; --count) WriteNote(AnyNoteSize(), "");
    CloseFolder();
  }

  void RandomFolder() {
    OpenFolder(random_.Pick(kFolderNames));
    std::uint32_t subfolderPercent = (options_.dense ? kDenseSubfolderPercent : kSubfolderPercent)[Current().depth - 1];
    std::size_t entries = options_.dense ? random_.Between(4, 40) : random_.Between(1, 12);
    for (std::size_t count = entries; count > 0 && BudgetLeft(); --count) {
      std::size_t kind = random_.Below(100);
      if (kind < subfolderPercent) {
        RandomFolder();
      } else if (kind < subfolderPercent + 4) {
        WriteSeparator();
      } else {
        WriteNote(AnyNoteSize(), "");
      }
    }
    CloseFolder();
  }

  // One chain of folders down to the deepest level, a few notes on each.
  void DeepChain() {
    for (int depth = 1; depth <= kGeneratedMaxDepth; ++depth) {
      if (depth == kGeneratedMaxDepth) summary_.deepestFolderOffset = written_;
      OpenFolder(random_.Pick(kFolderNames));
      for (std::size_t count = random_.Between(1, 3); count > 0; --count) WriteNote(AnyNoteSize(), "");
    }
    for (std::size_t count = random_.Between(2, 6); count > 0; --count) WriteNote(AnyNoteSize(), "");
    for (int depth = 1; depth <= kGeneratedMaxDepth; ++depth) CloseFolder();
  }

  // A folder of many short clippings one level down; their first lines are
  // numbered so that no two of them share a name.
  void BigFolder() {
    OpenFolder("Архив");
    WriteNote(AnyNoteSize(), "");
    summary_.bigFolderOffset = written_;
    OpenFolder("Вырезки");
    summary_.bigFolder = Current().path;
    for (int number = 1; number <= options_.bigFolderNotes; ++number) {
      std::string title = "Вырезка " + std::to_string(number) + ". " + Words(Language(), random_.Between(2, 5));
      WriteNote(NoteSize(kLargestClipping), title);
    }
    CloseFolder();
    WriteNote(AnyNoteSize(), "");
    CloseFolder();
  }

  // The file ends with a small folder of notes only; the last note's first
  // line carries its ID, so no earlier note of the folder shares its name.
  void LastFolder() {
    OpenFolder("Входящие");
    for (std::size_t count = random_.Between(2, 9); count > 0; --count) WriteNote(AnyNoteSize(), "");
    WriteNote(NoteSize(kLargestNote), "Итоги, запись " + std::to_string(lastId_ + 1));
    CloseFolder();
  }

  const TGeneratorOptions& options_;
  const std::function<void(std::string_view)>& sink_;
  TRandom random_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  std::int32_t lastId_ = 0;
  std::uint32_t created_ = kFirstCreated;
  std::vector<TFolderFrame> stack_;
  TGeneratedNotes summary_;
};

// The manifest's keys with their fields, in the order they are written.
template <typename TNotes, typename TVisit>
void VisitManifest(TNotes& notes, TVisit visit) {
  visit("shape", notes.shape);
  visit("bytes", notes.bytes);
  visit("folders", notes.folders);
  visit("notes", notes.notes);
  visit("separators", notes.separators);
  visit("root_entries", notes.rootEntries);
  visit("big_folder", notes.bigFolder);
  visit("big_folder_entries", notes.bigFolderEntries);
  visit("big_folder_offset", notes.bigFolderOffset);
  visit("last_folder", notes.lastFolder);
  visit("last_folder_entries", notes.lastFolderEntries);
  visit("deepest_folder", notes.deepestFolder);
  visit("deepest_folder_entries", notes.deepestFolderEntries);
  visit("deepest_folder_offset", notes.deepestFolderOffset);
  visit("last_note_folder", notes.lastNoteFolder);
  visit("last_note_first_line", notes.lastNoteFirstLine);
}

bool ParseValue(std::string_view text, std::string& value) {
  value = text;
  return true;
}

template <typename TNumber>
bool ParseValue(std::string_view text, TNumber& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

TGeneratedNotes GenerateNotes(const TGeneratorOptions& options,
                              const std::function<void(std::string_view)>& sink) {
  return TGenerator(options, sink).Run();
}

std::uint64_t GenerateOneNote(const TOneNoteOptions& options, const std::function<void(std::string_view)>& sink) {
  TGeneratorOptions generator{.seed = options.seed};
  TLanguage language = options.script == TOneNoteScript::Russian ? TLanguage::Russian : TLanguage::English;
  return TGenerator(generator, sink).RunOneNote(options.noteBytes, language);
}

std::string FormatManifest(const TGeneratedNotes& notes) {
  std::string text;
  auto write = [&text](std::string_view key, const auto& value) {
    text.append(key).append("=");
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
      text += value;
    } else {
      text += std::to_string(value);
    }
    text += "\n";
  };
  VisitManifest(notes, write);
  return text;
}

bool ParseManifest(std::string_view text, TGeneratedNotes& notes) {
  std::map<std::string, std::string, std::less<>> values;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) values[std::string(line.substr(0, equals))] = line.substr(equals + 1);
  }
  bool complete = true;
  VisitManifest(notes, [&](std::string_view key, auto& value) {
    auto found = values.find(key);
    complete = complete && found != values.end() && ParseValue(found->second, value);
  });
  return complete;
}
