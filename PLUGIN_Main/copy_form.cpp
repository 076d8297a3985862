// What a copy of a note writes, planned in one place for downloads and sizes.
#include "PLUGIN_Main/copy_form.h"

#include "tag_types/front_matter.h"
#include "tag_types/names.h"

std::string CopyHeader(const TEntryFields& fields, TNoteHeader header) {
  if (header == TNoteHeader::None) return {};
  return FrontMatter(TitleOf(fields.name), fields.created, fields.url);
}

template <typename TChar>
std::optional<TTextPlan> PlanCopy(std::string_view header, const TStoredText& stored) {
  TTextForms forms = header.empty() ? TTextForms::OfTheHost : TTextForms::Utf8Only;
  std::optional<TTextPlan> plan = PlanNoteText<TChar>(stored, forms);
  if (plan) plan->bytes += header.size();
  return plan;
}

template <typename TChar>
std::optional<std::uint64_t> CopySize(const TNoteAtPlace& place, TNoteHeader header) {
  std::optional<TTextPlan> plan = PlanCopy<TChar>(CopyHeader(place.fields, header), NoteTextAt(place));
  if (!plan) return std::nullopt;
  return plan->bytes;
}

template std::optional<TTextPlan> PlanCopy<char>(std::string_view, const TStoredText&);
template std::optional<TTextPlan> PlanCopy<char16_t>(std::string_view, const TStoredText&);
template std::optional<std::uint64_t> CopySize<char>(const TNoteAtPlace&, TNoteHeader);
template std::optional<std::uint64_t> CopySize<char16_t>(const TNoteAtPlace&, TNoteHeader);
