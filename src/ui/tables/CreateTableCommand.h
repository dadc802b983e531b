#pragma once

#include "platform/rtl/StringList.h"

#include <functional>
#include <memory>
#include <string>

class TCreateTableDlg;
class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;
class TTableInfo;

/// Owns the "Create Table" dialog and fills it from a table description or from a field list
/// before showing it. Errors while filling are shown, and the dialog is then not shown.
class TCreateTableCommand {
public:
  TCreateTableCommand();
  ~TCreateTableCommand();
  TCreateTableCommand(const TCreateTableCommand&) = delete;
  TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

  /// name=type lines of the design to load.
  rtl::StringList FieldList;
  /// The proposed schema, table name and field types (not owned).
  TTableCreateHelper* Helper = nullptr;
  /// The side's dictionary (not owned).
  TDBDictionary* Dictionary = nullptr;

  /// The kind's creator (not owned), also for the dialog.
  void SetTableCreator(TTableCreator* creator);
  /// Shows the description in the dialog, its schema selected; whether a table was created.
  bool ExecuteWithTableInfo(const TTableInfo& info);
  /// Shows the helper's table: its field types, else its source field names with the default
  /// type; whether a table was created.
  bool ExecuteWithFields();
  /// The trimmed name in the dialog, the name a table was created under.
  std::string GetTableName() const;
  /// FieldList from the helper's source field names, each with the creator's default type.
  void BuildFieldList();

  TCreateTableDlg& Dialog() const { return *FDialog; }

private:
  /// Runs fill, then shows the dialog modally; an error while filling is shown instead.
  bool ShowFilled(const std::function<void()>& fill);

  TTableCreator* FTableCreator = nullptr;
  std::unique_ptr<TCreateTableDlg> FDialog;
};
