#pragma once

#include "convert/source/SourceItemsOptions.h"
#include "convert/source/SourceSchemaOptions.h"
#include "convert/source/SourceSetChoiceOptions.h"

class TDBObjectFactory;

/// The chosen tables of one source schema.
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
  /// Needs a connected source side.
  explicit TSchemaChoiceOptions(TDBObjectFactory& source);

  std::string GetFirstItemName() const override;
  int GetItemCount() const override { return ItemsOptions.SelectedItems.Count(); }
  /// Schema and table of the table source options.
  void ConfigSourceOptions(TSourceOptions& sourceOptions, int index) const override;
  int IndexOfItem(const std::string& name) const override { return ItemsOptions.SelectedItems.IndexOf(name); }
  const rtl::StringList& GetItems() const override { return ItemsOptions.SelectedItems; }
  /// The schema, or the source database's name when the schema is empty.
  std::string GetCaption() const override;
  /// The schema's keys, then the chosen tables.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsSame(const TDataConvertModel& other) const override;
  /// Re-reads the schema's table list.
  void Refresh() override { SchemaOptions.RefreshTableList(); }

  std::string GetSchema() const { return SchemaOptions.SourceSchema; }
  void SetSchema(const std::string& schema) { SchemaOptions.SourceSchema = schema; }
  bool GetShowViews() const { return SchemaOptions.ShowViews; }
  void SetShowViews(bool showViews) { SchemaOptions.ShowViews = showViews; }
  const rtl::StringList& GetSelectedItems() const { return ItemsOptions.SelectedItems; }
  void SetSelectedItems(const rtl::StringList& items) { ItemsOptions.SelectedItems = items; }

  TSourceSchemaOptions SchemaOptions;
  TSourceItemsOptions ItemsOptions;

private:
  TDBObjectFactory& FSource;
};
