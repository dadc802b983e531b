#pragma once

#include "ui/logon/DBLogonForm.h"

#include <memory>
#include <string>

namespace Ui {
class TSqliteLogonForm;
} // namespace Ui

/// The logon frame of a SQLite database file. On the target side a file that does not exist yet
/// is created by the connect.
class TSqliteLogonForm : public TDBLogonForm {
  Q_OBJECT

public:
  explicit TSqliteLogonForm(QWidget* parent = nullptr);
  ~TSqliteLogonForm() override;

  /// The designed controls, for the dialog that holds the frame and for tests.
  Ui::TSqliteLogonForm& Controls() const { return *ui; }

protected:
  void InitControls() override;
  void Connect() override;
  bool Validate() override;
  void PrepareDatabase() override;
  std::string GetDescription() const override;
  void LoadFromOption(TDBLogonOption& option) override;
  void SaveToOption(TDBLogonOption& option) override;

private:
  std::string FileName() const;
  std::string Password() const;
  void CreateDatabaseFile();
  void ConnectWithoutPassword();
  void ConnectWithPassword();

  std::unique_ptr<Ui::TSqliteLogonForm> ui;
};
