/*
 * Loads the selected items of a session section through FirstCommaTextList over three keys, with
 * "SelectedItems" listed first.
 */
#include "convert/TableItemMapSourceColumnOptions.h"

#include "convert/SourceItemsOptions.h"

void TTableItemMapSourceColumnOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  SetItemsFromNames(
      FirstCommaTextList(OpenSessionFile(fileName), section, {"SelectedItems", "SelectedTables", "Tables"}));
}
