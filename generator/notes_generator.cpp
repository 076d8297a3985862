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
constexpr std::array<std::string_view, 8> kSites{
    "www.opera.com", "en.wikipedia.org", "habr.com",  "example.org",
    "lenta.ru",      "github.com",       "yandex.ru", "news.example.net"};

// Percent chance that an entry of a folder at a depth is a subfolder; it
// falls with depth so that trees stay a few levels deep on average. Random
// trees stop one level short of the deepest, which only the one chain of
// DeepChain reaches, at a known place in the file.
constexpr std::array<std::uint32_t, kGeneratedMaxDepth> kSubfolderPercent{25, 20, 15, 12, 0, 0};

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

 private:
  std::uint64_t state_;
};

enum class TLanguage { English, Russian, Mixed };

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
      std::size_t kind = random_.Below(100);
      if (kind < 40) {
        RandomFolder();
      } else if (kind < 45) {
        WriteSeparator();
      } else {
        WriteNote(NoteSize(kLargestNote), "");
      }
    }
    if (!deepPlaced) DeepChain();
    if (!bigPlaced) BigFolder();
    LastFolder();
    summary_.rootEntries = stack_.front().entries;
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
    std::string text = NoteText(size, title);
    ++Current().entries;
    ++summary_.notes;
    StartEntry("#NOTE");
    Emit("\tUNIQUEID=" + UniqueId() + "\n\tNAME=" + text + "\n");
    if (random_.Percent(30)) Emit("\tURL=" + Url() + "\n");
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

  TLanguage Language() {
    std::size_t pick = random_.Below(100);
    return pick < 50 ? TLanguage::English : pick < 85 ? TLanguage::Russian : TLanguage::Mixed;
  }

  std::string_view Word(TLanguage language) {
    bool russian = language == TLanguage::Russian || (language == TLanguage::Mixed && random_.Percent(50));
    return russian ? random_.Pick(kRussianWords) : random_.Pick(kEnglishWords);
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
    for (std::size_t count = random_.Between(2, 6); count > 0; --count) WriteNote(NoteSize(kLargestNote), "");
    CloseFolder();
  }

  void RandomFolder() {
    OpenFolder(random_.Pick(kFolderNames));
    std::uint32_t subfolderPercent = kSubfolderPercent[Current().depth - 1];
    for (std::size_t count = random_.Between(1, 12); count > 0 && BudgetLeft(); --count) {
      std::size_t kind = random_.Below(100);
      if (kind < subfolderPercent) {
        RandomFolder();
      } else if (kind < subfolderPercent + 4) {
        WriteSeparator();
      } else {
        WriteNote(NoteSize(kLargestNote), "");
      }
    }
    CloseFolder();
  }

  // One chain of folders down to the deepest level, a few notes on each.
  void DeepChain() {
    for (int depth = 1; depth <= kGeneratedMaxDepth; ++depth) {
      if (depth == kGeneratedMaxDepth) summary_.deepestFolderOffset = written_;
      OpenFolder(random_.Pick(kFolderNames));
      for (std::size_t count = random_.Between(1, 3); count > 0; --count) WriteNote(NoteSize(kLargestNote), "");
    }
    for (std::size_t count = random_.Between(2, 6); count > 0; --count) WriteNote(NoteSize(kLargestNote), "");
    for (int depth = 1; depth <= kGeneratedMaxDepth; ++depth) CloseFolder();
  }

  // A folder of many short clippings one level down; their first lines are
  // numbered so that no two of them share a name.
  void BigFolder() {
    OpenFolder("Архив");
    WriteNote(NoteSize(kLargestNote), "");
    summary_.bigFolderOffset = written_;
    OpenFolder("Вырезки");
    summary_.bigFolder = Current().path;
    for (int number = 1; number <= options_.bigFolderNotes; ++number) {
      std::string title = "Вырезка " + std::to_string(number) + ". " + Words(Language(), random_.Between(2, 5));
      WriteNote(NoteSize(kLargestClipping), title);
    }
    CloseFolder();
    WriteNote(NoteSize(kLargestNote), "");
    CloseFolder();
  }

  // The file ends with a small folder of notes only; the last note's first
  // line carries its ID, so no earlier note of the folder shares its name.
  void LastFolder() {
    OpenFolder("Входящие");
    for (std::size_t count = random_.Between(2, 9); count > 0; --count) WriteNote(NoteSize(kLargestNote), "");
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
