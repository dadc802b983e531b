#pragma once

#include "base/DBKind.h"
#include "base/log/MemoryLogAppender.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "support/TestServices.h"
#include "ui/dialogs/WindowErrorHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

class QAbstractButton;
class QLabel;
class QLineEdit;
class TDBLogon;
class TDBLogonForm;
class TDBObjectFactory;
class TDBToDBLogonForm;
class TMysqlLogonForm;
class TSqliteLogonForm;
namespace dac {
class Connection;
} // namespace dac
namespace Ui {
class TMysqlLogonForm;
class TSqliteLogonForm;
} // namespace Ui

namespace uitest {

enum class Side { Source, Target };

/// The logon dialog over factories of the test's own, published in TDBGlobalStore, with a
/// scripted prompter, the windowed program's error hooks (reports recorded) and the Global log
/// captured. The controls are driven with QTest like a user.
class LogonDialogTest : public testing::Test {
public:
  LogonDialogTest();
  ~LogonDialogTest() override;

  /// New factories of these kinds and a new dialog over them, shown: as a new start of the program.
  void Open(std::string_view sourceKind = DBTypeSqlite, std::string_view targetKind = DBTypeMysql);

  TDBToDBLogonForm& Dialog() const { return *dialog_; }
  TDBLogon& Logon(Side side) const;
  TDBLogonForm& Frame(Side side) const;
  Ui::TSqliteLogonForm& Sqlite(Side side = Side::Source) const;
  Ui::TMysqlLogonForm& Mysql(Side side = Side::Target) const;
  TMysqlLogonForm& MysqlFrame(Side side = Side::Target) const;
  QLabel& Status(Side side) const;
  std::string StatusText(Side side) const;

  /// Replaces the edit's text by typing.
  static void Type(QLineEdit& edit, const std::string& text);
  static void Click(QAbstractButton& button);
  /// Sets a check box with the space key, as a user at the keyboard does.
  static void Check(QAbstractButton& checkBox, bool checked);
  /// Brings the side's page to front.
  void ShowSide(Side side);
  /// Brings the side's page to front and clicks its Connect button.
  void ConnectSide(Side side);
  /// Fills the MySQL page for a direct logon.
  void FillMysql(const testsupport::MysqlServer& server, const std::string& database, bool savePassword,
                 Side side = Side::Target);
  /// Fills the SSH page for the shared test sshd (or port) and a free run of local ports.
  void FillSsh(int sshPort, bool savePassword, Side side = Side::Target);

  /// The logon file of the newest entry of a recent list file.
  static std::string NewestLogonFile(const std::string& listFile);
  /// The first value of the first row of a query.
  static std::string SelectText(dac::Connection& connection, const std::string& sql);
  /// The settings folder, with its trailing "/".
  static std::string AppFolder();
  /// The Global log of this test so far.
  std::string LogText() const { return log_.GetText(); }

  testsupport::ScriptedPrompter prompter;
  /// Reports are recorded, unless a test lets them show by resetting it.
  std::unique_ptr<testsupport::RecordedReports> reports = std::make_unique<testsupport::RecordedReports>();

private:
  const TWindowErrorHooks hooks_;
  TMemoryLogAppender log_;
  std::unique_ptr<TDBObjectFactory> source_;
  std::unique_ptr<TDBObjectFactory> target_;
  std::unique_ptr<TDBToDBLogonForm> dialog_;
};

} // namespace uitest
