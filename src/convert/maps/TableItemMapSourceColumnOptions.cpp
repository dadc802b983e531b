/*
 * Loads the source side's item list from the first non-empty of three keys in the section.
 */
#include "convert/maps/TableItemMapSourceColumnOptions.h"

#include "convert/source/SourceItemsOptions.h"

void TTableItemMapSourceColumnOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  SetItemsFromNames(
      FirstCommaTextList(OpenSessionFile(fileName), section, {"SelectedItems", "SelectedTables", "Tables"}));
}
