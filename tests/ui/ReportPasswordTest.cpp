#include "LogonDialogFixture.h"
#include "PublishedSides.h"

#include "../convert/SqliteSourceSide.h"
#include "ModalDialog.h"
#include "MysqlAccount.h"
#include "base/AppConfigUtils.h"
#include "base/AppMode.h"
#include "base/log/DebugHelper.h"
#include "base/log/ExceptionStat.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBConvertObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Convert.h"
#include "support/LocalHttpsServer.h"
#include "support/MysqlSchema.h"
#include "ui/dialogs/ExceptionReportDlg.h"
#include "ui_MysqlLogonForm.h"

#include <QByteArray>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace uitest {
namespace {

const std::string kReportPath = "/lithomere/report_exception.php";

/// The exception report with everything a report can carry: the debug log and the error log
/// running, the errors of a run sent to the report (the program shows them in a plain box), and
/// the report's address the test's HTTPS server.
class ReportPasswordTest : public LogonDialogTest {
protected:
  ReportPasswordTest() {
    // The report itself shows and sends, and a run's errors go to it.
    reports.reset();
    TDebugHelper::Init();
    TExceptionStat::Init();
    TExceptionStat::SetReportHandler(&ShowExceptionReport);
    SetGUIMode(true);
    server.SetRoute(kReportPath, {200, "OK", {}, -1});
    WriteAppSetting("ExceptionReportUrl", server.Url(kReportPath));
  }
  ~ReportPasswordTest() override {
    SetGUIMode(false);
    TExceptionStat::SetReportHandler(nullptr);
    TExceptionStat::Done();
    TDebugHelper::Done();
  }

  /// Connects the target side and tells whether it says so.
  bool ConnectTarget() {
    ConnectSide(Side::Target);
    return StatusText(Side::Target) == "Connected.";
  }

  testsupport::TestCertificateAuthority ca;
  testsupport::LocalHttpsServer server{ca};
  net::ScopedTrustedCaFile trust{ca.CaFile()};
};

TEST_F(ReportPasswordTest, PasswordsOfLogonsRightAndWrongReachNoByteOfTheSentReport) {
  MysqlAccount account(1);
  const std::string schema = account.Schemas()[0];
  const auto ssh = testsupport::Ssh();
  const std::string suffix = testsupport::RandomSuffix();
  testsupport::MysqlServer wrongMysql = account.Server();
  wrongMysql.password = "wrong-mysql-marker-" + suffix;
  const std::string wrongSsh = "wrong-ssh-marker-" + suffix;
  // The account's password is " Pw <suffix> ": its core is what must not show, trimmed or not.
  const std::vector<std::string> markers = {rtl::Trim(account.Server().password), wrongMysql.password, ssh.password,
                                            wrongSsh};

  Open();
  FillMysql(wrongMysql, schema, false);
  ASSERT_FALSE(ConnectTarget());
  FillMysql(account.Server(), schema, false);
  ASSERT_TRUE(ConnectTarget()) << testing::PrintToString(prompter.Shown);
  FillSsh(ssh.port, false);
  Type(*Mysql().edSSHPassword, wrongSsh);
  prompter.PlanAnswer(true);
  ASSERT_FALSE(ConnectTarget());
  // The server's key was accepted at the first try.
  FillSsh(ssh.port, false);
  ASSERT_TRUE(ConnectTarget()) << testing::PrintToString(prompter.Shown);

  // A run through the tunnel whose second row collides with a row already there.
  dac::Connection owner = testsupport::NewMysqlConnection(account.Server(), schema);
  owner.Connect();
  owner.ExecSQL("create table dst (id int, name varchar(20) unique)");
  owner.ExecSQL("insert into dst values (9, 'b')");
  converttest::SqliteSourceSide source;
  source.Exec("create table src (id integer, name text)");
  source.Exec("insert into src values (1, 'a'), (2, 'b'), (3, 'c')");
  TDBConvertObjectFactory targetConvert;
  targetConvert.SetConnection(Logon(Side::Target).GetConnection());
  uitest::PublishedSessionFactory published{
      {&source.Factory(), &source.ConvertFactory(), TDBGlobalStore::TargetDBObjectFactory, &targetConvert}};
  auto session = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
  dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("src");
  auto& dest = dynamic_cast<TTableDestOptions&>(*session->DestSetOptions->DestOptions);
  dest.SetTableName("dst");
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
  TLogConvertOutputer outputer(SystemClock());
  TConvertSessionExecutor executor(SystemClock());
  executor.SetOutputer(&outputer);
  executor.SetSession(session.get());
  std::string reportMessage;
  OnModalDialog onReport([&reportMessage](QDialog& dialog) {
    reportMessage = dialog.findChild<QPlainTextEdit*>("memMessage")->toPlainText().toStdString();
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  executor.Execute();

  ASSERT_TRUE(onReport.Seen());
  EXPECT_EQ(reportMessage, "Convert Has Exception.");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  std::string received = requests[0].RequestLine + "\n" + requests[0].Body;
  for (const std::string& header : requests[0].Headers) received += "\n" + header;
  // The report carries the logons and the rejected row, so the search below looks at them.
  EXPECT_THAT(received, HasSubstr("Duplicate entry"));
  EXPECT_THAT(received, HasSubstr(account.Server().user));
  for (const std::string& marker : markers) {
    EXPECT_THAT(received, testing::Not(HasSubstr(marker))) << marker;
    const QByteArray encoded = QByteArray::fromStdString(marker).toPercentEncoding();
    EXPECT_THAT(received, testing::Not(HasSubstr(encoded.toStdString()))) << marker;
  }
}

} // namespace
} // namespace uitest
