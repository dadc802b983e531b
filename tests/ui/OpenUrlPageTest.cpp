#include "../convert/SqliteSourceSide.h"
#include "../convert/TaskSides.h"
#include "WizardStubs.h"
#include "base/log/LogUtils.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/FileSourceOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/Files.h"
#include "support/FolderSnapshot.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "ui/forms/WindowMessagePump.h"
#include "ui/pages/OpenUrlDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace uitest {
namespace {

using Lines = std::vector<std::string>;
using testsupport::HttpRoute;

/// A body whose bytes differ from place to place, so a piece out of order would show.
std::string Body(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 31 + i / 4093) & 0xFF);
  return body;
}

/// The window's events are let through during a download, as the windowed program does.
class WindowPump {
public:
  WindowPump() { InstallWindowMessagePump(); }
  ~WindowPump() { RemoveWindowMessagePump(); }
  WindowPump(const WindowPump&) = delete;
  WindowPump& operator=(const WindowPump&) = delete;
};

/// The open-URL page of a file-source task, with the test's HTTP server.
class OpenUrlPageTest : public testing::Test {
protected:
  OpenUrlPageTest() {
    session_ = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TestFileToTable"));
    page_.Session = session_.get();
    page_.OnNext = [this](TWizardDlg&) { ++nexts_; };
    page_.Start(false);
  }

  TFileSourceOptions& Source() const {
    return dynamic_cast<TFileSourceOptions&>(*session_->SourceSetOptions->SourceOptions);
  }
  void Type(const char* name, const std::string& text) {
    auto* edit = page_.findChild<QLineEdit*>(name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
  }
  QPushButton& Button(const char* name) { return *page_.findChild<QPushButton*>(name); }
  void Click(const char* name) { QTest::mouseClick(&Button(name), Qt::LeftButton); }
  std::string SaveTo() const { return page_.findChild<QLineEdit*>("edtSaveToFileName")->text().toStdString(); }
  /// The status line under the progress bar, whole (the label shows it elided when it is long).
  std::string Status() const { return page_.findChild<QLabel*>("lblMessage")->accessibleName().toStdString(); }
  static std::string Downloads() { return GetAppConfigFolder() + "downloads/"; }
  /// Next refuses the page, as after any download that did not complete.
  void ExpectNextRefused() {
    prompter_.Clear();
    Click("btnNext");
    EXPECT_EQ(prompter_.Shown, Lines{"Download not complete, please try again."});
    EXPECT_EQ(nexts_, 0);
  }
  /// A complete download of path into the proposed file, which then holds body.
  std::string DownloadWhole(const std::string& path, const std::string& body) {
    server_.SetRoute(path, HttpRoute{200, body, {}, -1});
    Type("edtUrl", server_.Url(path));
    Click("btnSaveFile");
    EXPECT_EQ(Status(), "Download Complete.");
    return SaveTo();
  }

  WindowPump pump_;
  // The destination of the task: a SQLite file, only to make the task whole.
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  StubRecorder recorder_;
  StubSessionFactory sessions_{recorder_, converttest::TargetSideOf(target_)};
  testsupport::ScriptedPrompter prompter_;
  testsupport::LocalHttpServer server_;
  std::unique_ptr<TConvertSession> session_;
  TOpenUrlDlg page_{"Csv"};
  int nexts_ = 0;
};

TEST_F(OpenUrlPageTest, ProposedFilesLieInTheDownloadsFolder) {
  const TOpenUrlDlg excel("Excel");
  const std::pair<std::string, std::string> cases[] = {
      {"http://h/", Downloads() + "a.csv"},
      {"http://h/data.csv?x=1", Downloads() + "data.csv"},
      {"http://h/report.tar.gz", Downloads() + "report.tar.csv"},
  };
  for (const auto& [url, proposed] : cases) EXPECT_EQ(page_.ProposedFileName(url), proposed) << url;
  EXPECT_EQ(excel.ProposedFileName("http://h/book.xlsx"), Downloads() + "book.xls");
  Type("edtUrl", "http://h/data.csv?x=1");
  EXPECT_EQ(SaveTo(), Downloads() + "data.csv");
}

TEST_F(OpenUrlPageTest, ACompleteDownloadIsStoredAndReadBackFromTheSessionFile) {
  struct Case {
    std::string name;
    std::string path;
    HttpRoute route;
  };
  // Signed links often refuse HEAD; a chunked body has no length at all.
  const std::string body = Body(20 * 1024 * 1024 + 7);
  const Case cases[] = {
      {"announced length", "/big.csv", HttpRoute{200, body, {}, -1}},
      {"chunked", "/chunked.csv", HttpRoute{200, body, {}, -1, 0, false, true}},
      {"HEAD refused", "/signed.csv", HttpRoute{200, body, {}, -1, 405}},
  };
  const std::string sessionFile = std::string(std::getenv("HOME")) + "/task.uld";
  int nexts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.SetRoute(c.path, c.route);
    prompter_.Clear();
    Type("edtUrl", "  " + server_.Url(c.path) + " ");
    Click("btnSaveFile");
    EXPECT_TRUE(prompter_.Shown.empty()) << prompter_.Shown.front();
    EXPECT_EQ(Status(), "Download Complete.");
    const std::string file = Downloads() + c.path.substr(1);
    EXPECT_EQ(testsupport::FolderSnapshot(Downloads()).size(), static_cast<std::size_t>(nexts + 1));
    EXPECT_TRUE(rtl::ReadFileBytes(file) == body);
    Click("btnNext");
    EXPECT_EQ(nexts_, ++nexts);
    EXPECT_EQ(Source().SourceUrl, server_.Url(c.path));
    EXPECT_EQ(Source().GetSourceFile(), file);

    session_->SaveToFile(sessionFile);
    const auto stored = PublishedSessionObjectFactory().NewSessionFromFile(sessionFile);
    TOpenUrlDlg again("Csv");
    again.Session = stored.get();
    again.Start(true);
    EXPECT_EQ(again.findChild<QLineEdit*>("edtUrl")->text().toStdString(), server_.Url(c.path));
    EXPECT_EQ(again.findChild<QLineEdit*>("edtSaveToFileName")->text().toStdString(), file);
  }
}

TEST_F(OpenUrlPageTest, RefusedOrIncompleteDownloadsLeaveTheOldFileAndNothingElse) {
  const std::string body = Body(3 * 1024 * 1024 + 7);
  server_.SetRoute("/missing.csv", HttpRoute{404, "gone", {}, -1});
  server_.SetRoute("/short.csv", HttpRoute{200, Body(300000), {}, 1000});
  HttpRoute reset{200, Body(300000), {}, 1000};
  reset.Reset = true;
  server_.SetRoute("/reset.csv", reset);
  server_.SetRoute("/to-file.csv", HttpRoute{302, "", {"Location: file:///etc/passwd"}, -1});

  struct Case {
    std::string url;
    /// The error shown; none when the address was only changed and nothing downloaded.
    std::string message;
  };
  const std::string refused = "Only http and https addresses can be downloaded: ";
  const Case cases[] = {
      {server_.Url("/missing.csv"),
       server_.Url("/missing.csv") + ": HTTP status 404 for " + server_.Url("/missing.csv")},
      {server_.Url("/short.csv"), server_.Url("/short.csv") + ": transfer closed with 299000 bytes remaining to read"},
      {server_.Url("/reset.csv"), server_.Url("/reset.csv") + ": Recv failure: Connection reset by peer"},
      {"file:///etc/passwd", refused + "file:///etc/passwd"},
      {"FILE:///etc/passwd", refused + "FILE:///etc/passwd"},
      {"ftp://127.0.0.1/data.csv", refused + "ftp://127.0.0.1/data.csv"},
      {server_.Url("/to-file.csv"), refused + "file:///etc/passwd"},
      // The file on disk came from another address: it is stale for this one.
      {server_.Url("/other/data.csv"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string file = DownloadWhole("/data.csv", body);
    const auto before = testsupport::FolderSnapshot(Downloads());
    prompter_.Clear();
    Type("edtUrl", c.url);
    Type("edtSaveToFileName", file);
    if (!c.message.empty()) {
      Click("btnSaveFile");
      EXPECT_EQ(prompter_.Messages,
                (std::vector<std::pair<TMessageKind, std::string>>{{TMessageKind::Error, c.message}}));
    }
    EXPECT_TRUE(Button("btnSaveFile").isEnabled());
    EXPECT_FALSE(Button("btnStopSave").isEnabled());
    EXPECT_TRUE(testsupport::FolderSnapshot(Downloads()) == before);
    ExpectNextRefused();
  }
}

TEST_F(OpenUrlPageTest, StopAndCancelEndADownloadAtOnceEvenWhileTheServerStalls) {
  const std::string body = Body(8 * 1024 * 1024);
  const std::string file = DownloadWhole("/data.csv", Body(1000));
  const auto before = testsupport::FolderSnapshot(Downloads());
  // A slow server sends the whole body over seconds; a stalled one sends part and then nothing.
  HttpRoute slow{200, body, {}, -1};
  slow.PieceMilliseconds = 20;
  HttpRoute stalled{200, body, {}, 100000};
  stalled.Stall = true;
  server_.SetRoute("/slow.csv", slow);
  server_.SetRoute("/stalled.csv", stalled);
  std::vector<std::string> closes;
  page_.OnCloseWizard = [&](TWizardDlg& page) { closes.push_back(page.IsBusy() ? "busy" : Status()); };

  struct Case {
    std::string path;
    const char* button;
  };
  const Case cases[] = {
      {"/slow.csv", "btnStopSave"},
      {"/stalled.csv", "btnStopSave"},
      {"/slow.csv", "btnCancel"},
      {"/stalled.csv", "btnCancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.button);
    prompter_.Clear();
    closes.clear();
    const int abandoned = server_.Abandoned();
    Type("edtUrl", server_.Url(c.path));
    Type("edtSaveToFileName", file);
    // Clicked once the download lets the window's events through.
    QTimer::singleShot(200, &page_, [&] {
      EXPECT_TRUE(page_.IsBusy());
      QTest::mouseClick(&Button(c.button), Qt::LeftButton);
    });
    Click("btnSaveFile");
    EXPECT_TRUE(prompter_.Shown.empty()) << prompter_.Shown.front();
    EXPECT_EQ(Status(), "Download Stopped.");
    // The client, not the server, ended the connection (the server notices it soon after).
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_.Abandoned() == abandoned + 1; }));
    EXPECT_TRUE(testsupport::FolderSnapshot(Downloads()) == before);
    EXPECT_TRUE(Button("btnSaveFile").isEnabled());
    EXPECT_FALSE(Button("btnStopSave").isEnabled());
    EXPECT_TRUE(page_.findChild<QLineEdit*>("edtUrl")->isEnabled());
    // Cancel ends the wizard once the download has returned.
    EXPECT_EQ(closes, std::string(c.button) == "btnCancel" ? Lines{"Download Stopped."} : Lines{});
    ExpectNextRefused();
  }
}

TEST_F(OpenUrlPageTest, FilesOfTheProgramAndAddressPasswordsAreNotExposed) {
  rtl::ForceDirectories(GetAppConfigFolder());
  rtl::WriteFileAtomically(GetAppConfigFolder() + "config.ini", "[DBImport]\n");
  Type("edtUrl", server_.Url("/config"));
  Type("edtSaveToFileName", GetAppConfigFolder() + "config.ini");
  Click("btnSaveFile");
  EXPECT_EQ(prompter_.Shown, Lines{GetAppConfigFolder() + "config.ini belongs to the program; please choose another "
                                                          "\"Save To\" file."});
  EXPECT_EQ(rtl::ReadFileBytes(GetAppConfigFolder() + "config.ini"), "[DBImport]\n");
  EXPECT_EQ(server_.Connections(), 0);
  EXPECT_FALSE(std::filesystem::exists(Downloads()));

  prompter_.Clear();
  const std::string url = "http://user:s3cret-pw@127.0.0.1:" + std::to_string(server_.Port()) + "/missing.csv";
  Type("edtUrl", url);
  Click("btnSaveFile");
  ASSERT_EQ(prompter_.Messages.size(), 1u);
  EXPECT_THAT(prompter_.Messages[0].second, testing::Not(testing::HasSubstr("s3cret-pw")));
  EXPECT_THAT(prompter_.Messages[0].second, testing::HasSubstr("***"));
}

} // namespace
} // namespace uitest
