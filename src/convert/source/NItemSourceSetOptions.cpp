/*
 * Drives one shared source-options object through a list of items picked by a choice object. The
 * choice supplies the count, names, caption and comparisons, and SelectItem repoints the source
 * options at one item before that item is read. SetType decides whether the column selection
 * carries over from item to item (N-to-1) or starts again for each item (N-to-N). Loading reads
 * the choice before the source options, because the first chosen item is what they are refreshed
 * against.
 */
#include "convert/source/NItemSourceSetOptions.h"

#include "convert/options/OptionsFactory.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/SourceSetChoiceOptions.h"
#include "platform/rtl/Files.h"

TNItemSourceSetOptions::TNItemSourceSetOptions(std::string itemType, std::string setType,
                                               const TOptionsFactory& factory)
    : TSourceSetOptions(std::move(itemType), factory), SetType(std::move(setType)),
      ChoiceOptions(factory.NewSourceSetChoiceOptions(ItemType)) {
  // Passed on so the source options know they belong to a set; a file source, for example, then
  // skips comparing its single file in IsSame.
  SourceOptions->SetType = SetType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SelectItem(int index) {
  ChoiceOptions->ConfigSourceOptions(*SourceOptions, index);
  if (!IsNTo1()) SourceOptions->ClearSelectionUnlessMapColumns();
  // Taken before Refresh replaces ColumnNames, so the comparison below sees the previous item's
  // columns against the new ones.
  PreviousColumnNames = SourceOptions->ColumnNames;
  SourceOptions->Refresh();
  if (IsNTo1() && SourceOptions->ColumnNames.Text() != PreviousColumnNames.Text())
    SourceOptions->ReconcileSelectedColumns(PreviousColumnNames);
}

int TNItemSourceSetOptions::GetItemCount() const { return ChoiceOptions->GetItemCount(); }

std::string TNItemSourceSetOptions::GetCaption() const { return ChoiceOptions->GetCaption(); }

void TNItemSourceSetOptions::Refresh() { ChoiceOptions->Refresh(); }

void TNItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  ChoiceOptions->SaveToFile(fileName, section);
  SourceOptions->SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  ChoiceOptions->LoadFromFile(fileName, section);
  // An N-to-N file without the key keeps the source options at their defaults.
  if (IsNTo1() || rtl::ReadFileBytes(fileName).find("MapColumns=") != std::string::npos)
    SourceOptions->LoadFromFile(fileName, section);
  // With no chosen item there is nothing to point the source options at, so the selection just
  // loaded stays as it was read.
  if (ChoiceOptions->GetItemCount() == 0) return;
  SourceOptions->SetItemName(ChoiceOptions->GetFirstItemName());
  SourceOptions->Refresh();
  // An N-to-1 selection is kept by name, so its indexes are rebuilt against the first item's
  // columns; a name that is not found becomes -1.
  if (IsNTo1()) SourceOptions->RebuildColumns();
}

bool TNItemSourceSetOptions::IsSame(const TDataConvertModel& other) const {
  return ChoiceOptions->IsSame(*ModelAs<TNItemSourceSetOptions>(other).ChoiceOptions);
}

int TNItemSourceSetOptions::IndexOfItem(const std::string& name) const { return ChoiceOptions->IndexOfItem(name); }

const rtl::StringList& TNItemSourceSetOptions::GetItems() const { return ChoiceOptions->GetItems(); }

std::string TNItemSourceSetOptions::GetDefaultDestItemName(const std::string& sourceName) const {
  return ChoiceOptions->GetDefaultDestItemName(sourceName);
}
