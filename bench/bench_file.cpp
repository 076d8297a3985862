// A generated notes file made ready for the benchmarks, with the plugin's own
// reader for what the manifest does not tell.
#include "bench/bench_file.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "PLUGIN_Main/note_at_place.h"
#include "PLUGIN_Main/notes_model.h"
#include "PLUGIN_Main/notes_source.h"
#include "VELNOR_WFX/remote_names.h"
#include "bench/host_calls.h"
#include "bench/operations.h"
#include "tag_types/host_form.h"
#include "tag_types/note_text.h"

namespace {

// The host's path of an entry of the model.
template <typename TChar>
std::basic_string<TChar> RemotePath(TNotesModel& model, std::uint32_t entry) {
  if (entry == kRootEntry) return THostForm<TChar>::FromAscii("\\");
  return Join(RemotePath<TChar>(model, model.entries[entry].parent), ShownName<TChar>(model, entry));
}

// The tree of the file, read with the plugin's own reader, named as the plugin names it.
bool ReadModel(const std::string& notesPath, TNotesModel& model) {
  platform::TFile notes = platform::OpenFileForReading(notesPath);
  model.noteExtension = kNoteExtension;
  return IsOpen(notes) && BuildNotesModel(BlocksOfFile(notes.handle), model);
}

// The folder whose stored path (UTF-8, "\" before each name) is `storedPath`.
std::uint32_t FolderAt(const TNotesModel& model, std::string_view storedPath) {
  std::uint32_t folder = kRootEntry;
  for (std::size_t from = 1; from < storedPath.size();) {
    std::size_t end = std::min(storedPath.find('\\', from), storedPath.size());
    std::string_view title = storedPath.substr(from, end - from);
    for (std::uint32_t child : ChildrenOf(model, folder)) {
      if (model.entries[child].folder && EntryTitle(model, child) == title) {
        folder = child;
        break;
      }
    }
    from = end + 1;
  }
  return folder;
}

// What a download through either set of entry points writes for the entry at its place.
bool DownloadBody(platform::TFileHandle notes, const TNotesModel& model, std::uint32_t entry, std::string& body) {
  TNoteAtPlace place;
  if (ReadNoteFieldsAt(notes, model, entry, place) != TPlace::Holds) return false;
  TStoredText text = EntryTextAt(place);
  std::optional<TTextPlan> plan = PlanNoteText(text);
  return plan && WriteNoteText(*plan, text, [&](std::string_view piece) {
           body += piece;
           return true;
         });
}

// The type each field of `remote` is reported as: empty, or the type the
// plugin declares for it (UTF-16 text where it declares text). Nothing when a
// field reports another type or no value.
std::optional<std::vector<int>> FieldTypesOf(const std::u16string& remote, const std::vector<int>& declared) {
  std::vector<int> types;
  for (int type : declared) {
    int wanted = type == kFieldTypeText ? kFieldTypeWideText : type;
    int reported = FieldTypeW(remote, static_cast<int>(types.size()));
    if (reported != kFieldEmpty && reported != wanted) return std::nullopt;
    types.push_back(reported);
  }
  return types;
}

// The names, download bodies and field types of the notes standing directly
// in `folder`, read at their places with the plugin's own readers and asked
// of the plugin, which points at the same file.
bool CollectFolderNotes(const std::string& notesPath, TNotesModel& model, std::uint32_t folder, TBenchFile& file) {
  platform::TFile notes = platform::OpenFileForReading(notesPath);
  if (!IsOpen(notes)) return false;
  bool read = true;
  std::vector<int> declared = DeclaredFieldTypes();
  for (std::uint32_t child : ChildrenOf(model, folder)) {
    const TModelEntry& entry = model.entries[child];
    if (entry.folder) continue;
    std::string body;
    read = DownloadBody(notes.handle, model, child, body) && read;
    file.bigFolderNames.emplace_back(ShownName<char>(model, child));
    file.bigFolderLocalNames.push_back(LocalName(file.bigFolderNames.back()));
    file.bigFolderBodies.push_back(body);
    file.bigFolderNotesW.push_back(RemotePath<char16_t>(model, child));
    std::optional<std::vector<int>> types = FieldTypesOf(file.bigFolderNotesW.back(), declared);
    read = types.has_value() && read;
    file.fieldTypes.push_back(types.value_or(std::vector<int>()));
  }
  return read;
}

double SecondsOf(const std::function<void()>& action) {
  auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each download must write what the note holds; the first and the last of
// the big folder also tell how long the whole copy would take.
bool EstimateCopy(TBenchFile& file, const std::string& workDir, double copyBudgetSeconds) {
  std::size_t last = file.bigFolderNames.size() - 1;
  double seconds = 0;
  for (std::size_t i : {std::size_t{0}, last}) {
    std::string local = workDir + "/" + file.bigFolderNames[i];
    bool got = false;
    seconds += SecondsOf([&] { got = GetFile(Join(file.bigFolder, file.bigFolderNames[i]), local); });
    if (!got || ReadText(workDir + "/" + file.bigFolderLocalNames[i]) != file.bigFolderBodies[i]) return false;
  }
  double estimate = seconds / 2 * static_cast<double>(file.bigFolderNames.size());
  if (estimate > copyBudgetSeconds) {
    file.copySkipped = "not measured: one copy would take about " + Fixed(estimate, 0) + " s (the first and " +
                       "the last note's FsGetFile took " + Fixed(seconds / 2 * 1e3, 1) + " ms on average), " +
                       "over the budget of " + Fixed(copyBudgetSeconds, 0) + " s";
  }
  // Slow copies are repeated less, so that the whole run stays within minutes.
  file.copyRepetitions = estimate * 3 > copyBudgetSeconds ? 1 : 3;
  return true;
}

}  // namespace

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Fixed(double value, int decimals) {
  if (std::isnan(value)) return "–";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool PrepareBenchFile(TBenchFile& file, const std::string& workDir, double copyBudgetSeconds) {
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "velnor_bench: %s: %s\n", file.path.c_str(), what.c_str());
    return false;
  };
  if (!ParseManifest(ReadText(file.path + ".manifest"), file.manifest)) return fail("no complete manifest");
  const TGeneratedNotes& m = file.manifest;
  if (std::filesystem::file_size(file.path) != m.bytes) return fail("the file does not match its manifest");
  file.dense = m.shape == "dense";
  file.giant = m.bytes >= kGiantFileBytes;
  file.label = Fixed(static_cast<double>(m.bytes) / 1e6, 0) + " MB" + (file.dense ? " dense" : "");
  TNotesModel model;
  if (!ReadModel(file.path, model)) return fail("the file does not read to its end");
  std::uint32_t bigFolder = FolderAt(model, m.bigFolder);
  file.bigFolder = RemotePath<char>(model, bigFolder);
  file.bigFolderW = RemotePath<char16_t>(model, bigFolder);
  file.lastFolder = RemotePath<char>(model, FolderAt(model, m.lastFolder));
  file.deepestFolder = RemotePath<char>(model, FolderAt(model, m.deepestFolder));
  std::uint32_t lastNote = kRootEntry;
  for (std::uint32_t entry = 0; entry < model.entries.size(); ++entry) {
    if (!model.entries[entry].folder) lastNote = entry;
  }
  file.lastNote = RemotePath<char>(model, lastNote);

  UseNotes(file.path);
  std::vector<std::string> listed;
  std::vector<std::u16string> listedW;
  if (ListFolder(file.bigFolder, &listed) != m.bigFolderEntries) return fail("the big folder lists wrongly");
  if (!CollectFolderNotes(file.path, model, bigFolder, file)) return fail("the big folder does not read");
  if (listed != file.bigFolderNames) return fail("the listing and the model disagree on the big folder");
  if (ListFolderW(file.bigFolderW, &listedW) != m.bigFolderEntries) return fail("the big folder lists wrongly (W)");
  for (std::size_t i = 0; i < listedW.size(); ++i) {
    if (Join(file.bigFolderW, listedW[i]) != file.bigFolderNotesW[i]) return fail("the Unicode names disagree");
  }
  for (TOperation operation : {opListRoot, opListLast, opListDeepest, opListBigW, opFields, opGetLast, opProperties}) {
    if (!RunOperation(file, operation, workDir)) return fail(std::string(kOperations[operation].key) + " fails");
  }
  // In code page 1251 both sets copy the generated notes alike: the sizes
  // listed through the Unicode set are those of the ANSI copies.
  UseNotes(file.path, true);
  std::vector<std::uint64_t> sizes;
  if (ListFolderW(file.bigFolderW, nullptr, &sizes) != m.bigFolderEntries || sizes.size() != file.bigFolderBodies.size())
    return fail("the big folder lists wrongly with size=bytes");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (sizes[i] != file.bigFolderBodies[i].size()) return fail("a listed size is not that of the copy");
  }
  UseNotes(file.path);
  file.lastNoteBody = ReadText(workDir + "/last-note.txt");
  // A note with characters the code page lacks is copied as UTF-8 after a byte-order mark.
  std::string_view lastTitle = EntryTitle(model, lastNote);
  if (!file.lastNoteBody.starts_with(THostForm<char>::FromUtf16(DecodeUtf8(lastTitle))) &&
      !file.lastNoteBody.starts_with("\xEF\xBB\xBF" + std::string(lastTitle)))
    return fail("the last note downloads wrongly");
  if (!EstimateCopy(file, workDir, copyBudgetSeconds)) return fail("a download writes the wrong bytes");
  if (!RunOperation(file, opExport, workDir)) return fail("the whole tree does not export");
  std::error_code ignored;
  std::filesystem::remove_all(workDir + "/export-plugin", ignored);  // on tmpfs, a page for each small file
  return true;
}
