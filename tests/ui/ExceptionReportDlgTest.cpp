/*
 * Exercises the exception report dialog. It turns messages into short shown names and builds the
 * name/value fields it sends. Without a report address it can only copy; with one it posts to a
 * local HTTPS server, as multipart with a picture of the program window or as a plain form. Each
 * test raises a report through ShowExceptionReport and drives the dialog while it is modal,
 * through the fixture's Report. A scripted prompter records every message box instead of showing
 * it.
 */
#include "ModalDialog.h"

#include "base/AppConfigUtils.h"
#include "base/log/DebugHelper.h"
#include "base/log/Log.h"
#include "base/log/LogUtils.h"
#include "platform/net/HttpClient.h"
#include "support/LocalHttpsServer.h"
#include "support/RecordedReports.h"
#include "support/ScriptedPrompter.h"
#include "ui/dialogs/ExceptionReportDlg.h"
#include "ui/forms/WebAddress.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <thread>
#include <vector>

namespace {

const std::string kReportPath = "/lithomere/report_exception.php";

using TFields = std::map<std::string, std::string>;

/// The parts of a multipart body by name.
TFields MultipartFields(const testsupport::HttpsRequest& request) {
  const std::string type = request.Header("Content-Type");
  // The delimiter is "--" plus the text after "boundary=", whose 9 characters are skipped.
  const std::string boundary = "--" + type.substr(type.find("boundary=") + 9);
  TFields fields;
  std::size_t start = request.Body.find(boundary);
  // Each part starts after its delimiter and CRLF (size + 2) and ends 2 bytes before the next
  // delimiter, dropping the CRLF there. For "--B\r\n...name=\"msg\"\r\n\r\nboom\r\n--B--", the
  // part is read as msg=boom, and the closing "--B--" has no delimiter after it, so the loop
  // stops.
  while (start != std::string::npos) {
    start += boundary.size() + 2;
    const std::size_t next = request.Body.find(boundary, start);
    if (next == std::string::npos) break;
    const std::string part = request.Body.substr(start, next - start - 2);
    const std::size_t nameStart = part.find("name=\"") + 6;
    const std::string name = part.substr(nameStart, part.find('"', nameStart) - nameStart);
    // The value is everything after the first blank line of the part, which ends its headers.
    fields[name] = part.substr(part.find("\r\n\r\n") + 4);
    start = next;
  }
  return fields;
}

TFields UrlEncodedFields(const std::string& body) {
  TFields fields;
  // The key is the text before the first '=' and the value is the rest, so "msg=boom&log=" gives
  // msg "boom" and an empty log, each percent-decoded.
  for (const QString& pair : QString::fromStdString(body).split('&')) {
    const auto decode = [](const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()).toStdString(); };
    fields[decode(pair.section('=', 0, 0))] = decode(pair.section('=', 1));
  }
  return fields;
}

/// A program window behind the report, a report address on the test's HTTPS server and the
/// debug log running.
class ExceptionReportTest : public ::testing::Test {
protected:
  ExceptionReportTest() {
    // Init starts the debug log that the "log" field and the log assertions read, and the
    // destructor's Done stops it. The window is shown so that there is something to photograph.
    TDebugHelper::Init();
    window.setFixedSize(320, 200);
    window.show();
    // Every request to the report path gets 200 OK, unless a test sets another route.
    server.SetRoute(kReportPath, {200, "OK", {}, -1});
  }
  ~ExceptionReportTest() override { TDebugHelper::Done(); }

  void Configure() { WriteAppSetting("ExceptionReportUrl", server.Url(kReportPath)); }

  /// Raises the report with message and hands its dialog to act.
  void Report(const std::string& message, const std::function<void(TExceptionReportDlg&)>& act) {
    // OnModalDialog runs act on the dialog while it is modal. The ASSERT after the call fails the
    // test if ShowExceptionReport opened no dialog.
    uitest::OnModalDialog onDialog([&act](QDialog& dialog) { act(*qobject_cast<TExceptionReportDlg*>(&dialog)); });
    ShowExceptionReport(message);
    ASSERT_TRUE(onDialog.Seen());
  }

  static void Click(QDialog& dialog, const char* name) {
    QTest::mouseClick(dialog.findChild<QWidget*>(name), Qt::LeftButton);
  }
  /// Clicks a check box on its box, which a wide check box's centre may miss.
  static void Toggle(QDialog& dialog, const char* name) {
    auto* check = dialog.findChild<QCheckBox*>(name);
    // The click lands 6 pixels from the left edge, half-way down the widget.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
  }

  QWidget window;
  // ca must be declared before server and trust, since both are built from it and members are
  // built in declaration order.
  testsupport::TestCertificateAuthority ca;
  testsupport::LocalHttpsServer server{ca};
  net::ScopedTrustedCaFile trust{ca.CaFile()};
  testsupport::ScriptedPrompter prompter;
};

TEST(ExceptionReportClassify, ShortNamesForKnownKindsFirstRuleWins) {
  const std::pair<std::string, std::string> cases[] = {
      {"Assertion failure in x", "Assertion failure"},
      {"Access violation at 0x0", "Memory Error"},
      {"UniDAC: Cannot load client library libmongoc", "Database Error"},
      {"Cannot load client library libmongoc-1.0.so",
       "Cannot load client library libmongoc-1.0.so\r\n\r\nYou need to install the MongoDB C Driver."},
      {"Cannot load client library libmysql", "Cannot load client library libmysql"},
      {"An access violation", "An access violation"},
      {"", ""},
  };
  // The rules are tried in order. "UniDAC: Cannot load..." becomes "Database Error" before the
  // library rule can add its hint. A lower-case "access violation" later in the text matches
  // nothing, and unmatched or empty messages pass through unchanged.
  for (const auto& [message, shown] : cases) EXPECT_EQ(ClassifyExceptionMessage(message), shown) << message;
}

TEST_F(ExceptionReportTest, FieldsCarryTheWholeMessageWhileTheShortNameIsShown) {
  // os_version takes only the first line of this text, while "info" carries all of it after the
  // full message.
  SetExceptionReportSystemInfo([] { return std::string("Linux64\r\nSource DB Version: 3.45"); });
  TExceptionReportDlg dialog;
  dialog.SetMessage("Access violation at 0x0");
  dialog.Prepare();
  EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("memMessage")->toPlainText(), "Memory Error");
  const auto fields = dialog.GetReportFields();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"app_name", "Lithomere"},
      {"os_version", "Linux64"},
      {"app_version", "4.2.2.220321"},
      {"info", "Exception: Access violation at 0x0\r\n\r\nSystem Info: Linux64\r\nSource DB Version: 3.45"},
      {"msg", "Access violation at 0x0"},
      {"log", TDebugHelper::GetText()},
  };
  EXPECT_EQ(fields, expected);
  const std::string view = dialog.findChild<QPlainTextEdit*>("memFields")->toPlainText().toStdString();
  // The view must show every field but the last, "log", as name=value with the carriage returns
  // removed.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    std::string line = expected[i].first + "=" + expected[i].second;
    std::erase(line, '\r');
    EXPECT_NE(view.find(line), std::string::npos) << line;
  }
  // Puts back a one-line system info, so later tests do not see the two-line text.
  SetExceptionReportSystemInfo([] { return std::string("Linux64"); });
}

TEST_F(ExceptionReportTest, WithoutAnAddressItOffersCopyAndCloseAndSaysNothingIsSent) {
  QGuiApplication::clipboard()->clear();
  Report("boom", [](TExceptionReportDlg& dialog) {
    std::vector<std::string> buttons;
    // Only visible buttons count, since hidden ones stay among the children.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->isVisible()) buttons.push_back(button->text().toStdString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Copy", "Close"}));
    EXPECT_FALSE(dialog.findChild<QLabel*>("LblNotify")->isVisible());
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("memMessage")->toPlainText(), "boom");
    const QLabel* notSent = dialog.findChild<QLabel*>("lblNotSent");
    EXPECT_TRUE(notSent->isVisible());
    EXPECT_EQ(notSent->text().toStdString(),
              "No report address is set up: nothing is sent. Copy the report to pass it on.");
    // Nothing says what would be sent: there is no sending.
    for (const char* name : {"lblFields", "memFields", "ChkScreenshot", "ImgScreenshot", "ChkLog", "MemLog"})
      EXPECT_FALSE(dialog.findChild<QWidget*>(name)->isVisible()) << name;
    Click(dialog, "btnCopy");
    // Copy leaves the dialog open, so Close must still end it.
    EXPECT_TRUE(dialog.isVisible());
    Click(dialog, "CancelBtn");
  });
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  // The clipboard holds the fields as name=value lines, each ending in "\n".
  EXPECT_NE(copied.find("msg=boom\n"), std::string::npos) << copied;
  EXPECT_NE(copied.find("app_name=Lithomere\n"), std::string::npos) << copied;
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_TRUE(prompter.Shown.empty());
}

TEST_F(ExceptionReportTest, SentReportIsExactlyWhatWasShownWithTheWindowsPicture) {
  Configure();
  TLog::GetDefaultLogger().Debug("a line before the failure");
  std::vector<std::pair<std::string, std::string>> shown;
  // The fields are read while the dialog is open, so the sent form can be compared with exactly
  // what was shown.
  Report("Cannot write row 7", [&shown](TExceptionReportDlg& dialog) {
    uitest::SaveScreenshot(dialog, "exception-report.png");
    shown = dialog.GetReportFields();
    Click(dialog, "OKBtn");
  });

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].Header("Content-Type").find("multipart/form-data"), std::string::npos);
  TFields received = MultipartFields(requests[0]);
  ASSERT_EQ(received.count("screenshot"), 1u);
  const QImage picture = QImage::fromData(QByteArray::fromStdString(received["screenshot"]), "JPG");
  // The picture has the program window's size, not the dialog's, so it shows the window behind the
  // report.
  EXPECT_EQ(picture.size(), window.grab().size());
  received.erase("screenshot");
  EXPECT_EQ(received, TFields(shown.begin(), shown.end()));
  EXPECT_NE(received["log"].find("a line before the failure"), std::string::npos);
  // Once the report is sent, the line is in the sent log but gone from the debug log.
  EXPECT_EQ(TDebugHelper::GetText().find("a line before the failure"), std::string::npos);
  EXPECT_EQ(prompter.Shown, std::vector<std::string>{"Thanks for your report."});

  struct stat status {};
  ASSERT_EQ(::stat((GetAppConfigFolder() + "screenshot.jpg").c_str(), &status), 0);
  // The saved picture may be read and written only by its owner: permission bits 0600.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ExceptionReportTest, UncheckedPictureAndLogSendAPlainFormAndKeepTheLog) {
  Configure();
  TLog::GetDefaultLogger().Debug("kept line");
  Report("boom", [](TExceptionReportDlg& dialog) {
    // Turning off the picture and the log hides their previews. The form is then sent without a
    // file part as URL-encoded text, and the debug log keeps its lines.
    Toggle(dialog, "ChkScreenshot");
    Toggle(dialog, "ChkLog");
    EXPECT_FALSE(dialog.findChild<QWidget*>("MemLog")->isVisible());
    EXPECT_FALSE(dialog.findChild<QWidget*>("ImgScreenshot")->isVisible());
    Click(dialog, "LblNotify");
  });
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  const TFields received = UrlEncodedFields(requests[0].Body);
  EXPECT_EQ(received.count("screenshot"), 0u);
  EXPECT_EQ(received.at("log"), "");
  EXPECT_EQ(received.at("msg"), "boom");
  EXPECT_NE(TDebugHelper::GetText().find("kept line"), std::string::npos);
}

TEST_F(ExceptionReportTest, PictureClickOpensTheSavedPictureAsAFileAddressOnly) {
  std::vector<std::string> opened;
  // The opener records addresses instead of opening them. No address is configured here, yet the
  // picture can still be opened.
  const TScopedUrlOpener opener([&opened](const std::string& address) { opened.push_back(address); });
  Report("boom", [](TExceptionReportDlg& dialog) {
    Click(dialog, "ImgScreenshot");
    Click(dialog, "CancelBtn");
  });
  const std::string picture = GetAppConfigFolder() + "screenshot.jpg";
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(QUrl(QString::fromStdString(opened[0])).scheme(), "file");
  EXPECT_EQ(QUrl(QString::fromStdString(opened[0])).toLocalFile().toStdString(), picture);
  // Opening a local file takes nothing else: addresses still pass only the web schemes.
  EXPECT_FALSE(OpenWebAddress(opened[0]));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ExceptionReportTest, ServerErrorShowsTheStatusAndNoThanks) {
  Configure();
  // With status 500 the dialog stays open and one error names the status, and no thanks message is
  // shown.
  server.SetRoute(kReportPath, {500, "broken", {}, -1});
  Report("boom", [](TExceptionReportDlg& dialog) {
    Click(dialog, "OKBtn");
    EXPECT_TRUE(dialog.isVisible());
    Click(dialog, "CancelBtn");
  });
  ASSERT_EQ(prompter.Messages.size(), 1u);
  EXPECT_EQ(prompter.Messages[0].first, TMessageKind::Error);
  EXPECT_NE(prompter.Messages[0].second.find("status 500"), std::string::npos) << prompter.Messages[0].second;
}

TEST_F(ExceptionReportTest, EnterEscapeAndClosingSendNothing) {
  Configure();
  // Return, Escape, closing the window and Cancel each close the dialog, and none of them sends,
  // even with an address set.
  const std::function<void(TExceptionReportDlg&)> closings[] = {
      [](TExceptionReportDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); },
      [](TExceptionReportDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
      [](TExceptionReportDlg& dialog) { dialog.close(); },
      [](TExceptionReportDlg& dialog) { Click(dialog, "CancelBtn"); },
  };
  for (const auto& closing : closings) {
    Report("boom", [&closing](TExceptionReportDlg& dialog) {
      closing(dialog);
      EXPECT_FALSE(dialog.isVisible());
    });
  }
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_TRUE(prompter.Shown.empty());
}

TEST_F(ExceptionReportTest, ReportWhileOneIsShownIsOnlyLogged) {
  int dialogs = 0;
  Report("first", [&dialogs](TExceptionReportDlg&) {
    ++dialogs;
    // A second report while the first dialog is modal opens no dialog. find equal to rfind proves
    // it is logged exactly once.
    ShowExceptionReport("second");
  });
  EXPECT_EQ(dialogs, 1);
  const std::string log = TDebugHelper::GetText();
  const std::string line = "while a report is shown: second";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(ExceptionReportTest, OffTheGuiThreadTheMessageGoesToStandardError) {
  testing::internal::CaptureStderr();
  // Off the GUI thread no dialog is raised, and the message goes to standard error.
  std::thread([] { ShowExceptionReport("from a worker"); }).join();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("from a worker"), std::string::npos);
}

TEST_F(ExceptionReportTest, RecordedReportsReceiveReportsInsteadOfTheDialog) {
  testsupport::RecordedReports reports;
  // PlanReport routes the next report into Messages instead of the dialog.
  reports.PlanReport();
  ShowExceptionReport("recorded");
  EXPECT_EQ(reports.Messages, std::vector<std::string>{"recorded"});
}

} // namespace
