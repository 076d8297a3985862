// What a copy of a note writes, planned in one place for downloads and sizes.
#include "PLUGIN_Main/copy_form.h"

#include "PLUGIN_Main/shown_entries.h"
#include "tag_types/front_matter.h"
#include "tag_types/utf.h"

namespace {

// A note without a filled line is titled as it is shown ("Note 13"), without
// the extension its file ends in.
std::string ShownTitle(TNotesModel& model, std::uint32_t note) {
  return EncodeUtf8(NameWithoutExtension(model, note, TNameForm::Unicode));
}

// A file that starts with a header is UTF-8 alone.
TTextForms FormsAfter(const TStoredText& header) { return header ? TTextForms::Utf8Only : TTextForms::OfTheHost; }

}  // namespace

TStoredText CopyHeader(TNotesModel& model, std::uint32_t note, const TNoteAtPlace& place, TNoteHeader header) {
  if (header == TNoteHeader::None) return {};
  std::string_view title = EntryOf(place).title;
  std::string shown = title.empty() ? ShownTitle(model, note) : std::string(title);
  return [&place, shown](const TTextSink& write) {
    TNotesEntry read = EntryOf(place);
    TStoredText address = read.url.empty() ? TStoredText() : EntryAddressAt(place);
    return WriteFrontMatter(shown, read.created, address, write);
  };
}

std::optional<TTextPlan> PlanCopy(const TStoredText& header, const TStoredText& stored) {
  TTextForms forms = FormsAfter(header);
  std::optional<TTextPlan> plan = PlanNoteText(stored, forms);
  if (!plan || !header) return plan;
  bool read = header([&](std::string_view piece) {
    plan->bytes += piece.size();
    return true;
  });
  if (!read) return std::nullopt;
  return plan;
}

// The text is taken where the entry's bytes stand when it can be, and put
// together from its pieces otherwise.
std::optional<std::string> CopyInOneBuffer(const TStoredText& header, const TNoteAtPlace& place) {
  std::string file, text;
  auto append = [](std::string& to) {
    return [&to](std::string_view piece) {
      to.append(piece);
      return true;
    };
  };
  if (header && !header(append(file))) return std::nullopt;
  std::string_view stored;
  if (!EntryTextInMemory(place, stored)) {
    if (!EntryTextAt(place)(append(text))) return std::nullopt;
    stored = text;
  }
  file.reserve(file.size() + kUtf8ByteOrderMark.size() + stored.size() + 2);  // room for most forms
  MakeNoteText(stored, FormsAfter(header), file);
  return file;
}

std::optional<std::uint64_t> CopySize(TNotesModel& model, std::uint32_t note, const TNoteAtPlace& place,
                                      TNoteHeader header) {
  std::optional<TTextPlan> plan = PlanCopy(CopyHeader(model, note, place, header), EntryTextAt(place));
  if (!plan) return std::nullopt;
  return plan->bytes;
}
