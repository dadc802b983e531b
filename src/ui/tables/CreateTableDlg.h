#pragma once

#include "platform/rtl/StringList.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TCreateTableDlg;
} // namespace Ui

class QTableWidget;
class TDBDictionary;
class TTableCreateExecuteForm;
class TTableCreator;
class TTableDesign;
class TTableInfo;
struct TDesignProblem;

/// The "Create Table" dialog: a table name, an optional schema and grids of columns and indexes
/// (or the SQL they make); OK checks the design and runs its statements in the "Execute SQL"
/// window. Read-only, it shows the structure of an existing table. The grids' contents live in a
/// TTableDesign that the widgets are read into and filled from.
class TCreateTableDlg : public QDialog {
  Q_OBJECT

public:
  explicit TCreateTableDlg(QWidget* parent = nullptr);
  ~TCreateTableDlg() override;

  /// The kind's creator (not owned): its types, what it supports and its naming rules.
  void SetTableCreator(TTableCreator* creator);
  /// Shows the schema list when the database has schemas, selecting the current or else the
  /// default schema. A failure reading the schemas raises and leaves the dialog as it was.
  void SetDictionary(TDBDictionary& dictionary);
  /// Selects the schema of exactly that name; none when it is not listed.
  void SetSchema(const std::string& name);
  /// The cleaned name.
  void SetTableName(const std::string& name);
  /// Rows from name=type lines.
  void LoadFields(const rtl::StringList& fieldList);
  /// Schema, name and rows from a description.
  void LoadFromTableInfo(const TTableInfo& info);
  /// Viewing only: nothing editable, OK just closes.
  void SetReadOnlyMode();
  /// "View Form" with the design shown.
  void ResetView();

  /// Whether the last OK created the table.
  bool Created() const { return FCreated; }
  /// The trimmed table name.
  std::string TableName() const;
  TTableCreateExecuteForm& ExecuteForm() const { return *FExecuteForm; }
  Ui::TCreateTableDlg& Controls() const { return *ui; }

private:
  TTableDesign& Design() const;
  /// The grids' contents into the design, and back.
  void ReadGrids();
  void WriteGrids();
  void WriteColumnRow(int row);
  void AfterLoad();
  bool ValidateDesign();
  void ShowProblem(const TDesignProblem& problem);
  /// Runs the design's statements in the execute window; its answer.
  std::string CreateTable();
  /// After a failed run the window was closed: what exists decides.
  bool TableExists(const std::string& schema, const std::string& table) const;
  std::string SchemaText() const;
  void OKBtnClick();
  void CancelBtnClick();
  void ChangeView();
  void ApplyFieldTypeMode();
  void InsertRow(QTableWidget& grid);
  void DeleteRow(QTableWidget& grid, const std::string& message);
  void SetCheckCell(int row, int column, const std::string& flag);

  std::unique_ptr<Ui::TCreateTableDlg> ui;
  std::unique_ptr<TTableCreateExecuteForm> FExecuteForm;
  TTableCreator* FTableCreator = nullptr;
  TDBDictionary* FDictionary = nullptr;
  std::unique_ptr<TTableDesign> FDesign;
  bool FReadOnlyMode = false;
  bool FCreated = false;
  /// Set while the grids are filled, so that the field type mode is not applied meanwhile.
  bool FFilling = false;
};
