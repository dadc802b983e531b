#pragma once

#include "ui/logon/DBLogonForm.h"

#include <memory>
#include <string>

namespace Ui {
class TMysqlLogonForm;
} // namespace Ui
namespace rtl {
class StringList;
} // namespace rtl

/// The logon frame of a MySQL (or MariaDB) server: user, password, server, database and port,
/// and on a page of its own the SSH tunnel.
class TMysqlLogonForm : public TDBLogonForm {
  Q_OBJECT

public:
  explicit TMysqlLogonForm(QWidget* parent = nullptr);
  ~TMysqlLogonForm() override;

  std::string LastListedDatabaseText;
  bool DatabaseListFilled = false;

  /// The designed controls, for the dialog that holds the frame and for tests.
  Ui::TMysqlLogonForm& Controls() const { return *ui; }

protected:
  void InitControls() override;
  void Connect() override;
  bool Validate() override;
  /// The server and port typed, so that a refused connection names where it went.
  std::string GetDescription() const override;
  void LoadFromOption(TDBLogonOption& option) override;
  void SaveToOption(TDBLogonOption& option) override;

private:
  void SetDefaults();
  void UpdateSSHControls();
  void ChooseDefaultDatabase();
  rtl::StringList LoadSchemas();
  void cbbDatabaseDropDown();
  void FillDatabaseList();
  /// Shows message, brings the SSH page to front and focuses edit; always false.
  bool RefuseSSH(const char* message, QWidget* edit);

  std::unique_ptr<Ui::TMysqlLogonForm> ui;
};
