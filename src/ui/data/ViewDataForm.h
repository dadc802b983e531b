#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TViewDataForm;
} // namespace Ui

class QueryTableModel;
class ResultRows;
class TDBObjectFactory;

/// "View Data": the rows of one statement on one side's connection in a read-only grid, with
/// their count. Rows stream in as the grid scrolls; the statement runs once.
class TViewDataForm : public QDialog {
  Q_OBJECT

public:
  explicit TViewDataForm(QWidget* parent = nullptr);
  ~TViewDataForm() override;

  /// The side whose connection and dictionary are used (not owned).
  void SetHelper(TDBObjectFactory& objectFactory);
  /// Shows the rows of sql modally and closes the result afterwards; query errors reach the caller.
  bool ShowSql(const std::string& sql);
  /// ShowSql without showing: opens the result and fills the form.
  void OpenSql(const std::string& sql);
  /// Closes the result.
  void CloseSql();

  Ui::TViewDataForm& Controls() const { return *ui; }
  QueryTableModel* Model() const { return FModel.get(); }
  ResultRows* Rows() const { return FRows.get(); }

private:
  std::unique_ptr<Ui::TViewDataForm> ui;
  TDBObjectFactory* ObjectFactory = nullptr;
  std::unique_ptr<ResultRows> FRows;
  std::unique_ptr<QueryTableModel> FModel;
};
