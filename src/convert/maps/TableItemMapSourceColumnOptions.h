#pragma once

#include "convert/maps/ItemMapSourceColumnOptions.h"

/// The source side of an N-to-N map of tables.
class TTableItemMapSourceColumnOptions : public TItemMapSourceColumnOptions {
public:
  /// The pairs become the chosen tables of the first non-empty of "SelectedItems",
  /// "SelectedTables" and "Tables" (comma text), each selected and without destination; the
  /// pairs stored by the destination side replace them when it loads. "IncludeAllSourceItems"
  /// keeps its value.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
};
