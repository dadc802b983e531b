/*
 * Routes a set task's destination through its container. The factory makes the container for the
 * item type. Saving, loading, comparing and refreshing all go to the container, while the one
 * destination options object is reconfigured for each selected item.
 */
#include "convert/dest/NItemDestSetOptions.h"

#include "convert/dest/DestOptions.h"
#include "convert/options/OptionsFactory.h"

TNItemDestSetOptions::TNItemDestSetOptions(std::string itemType, const TOptionsFactory& factory)
    : TDestSetOptions(std::move(itemType), factory), ContainOptions(factory.NewDestSetContainOptions(ItemType)) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SelectItem(const TReferableItems& items) {
  ContainOptions->ConfigDestOptions(*DestOptions, items);
  // Refresh follows the configuration, so the options read the structure of the newly selected
  // item.
  DestOptions->Refresh();
}

std::string TNItemDestSetOptions::GetCaption() const { return ContainOptions->GetCaption(); }

void TNItemDestSetOptions::Refresh() { ContainOptions->Refresh(); }

void TNItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
  ContainOptions->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  ContainOptions->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::IsSame(const TDataConvertModel& other) const {
  return ContainOptions->IsSame(*ModelAs<TNItemDestSetOptions>(other).ContainOptions);
}
