#include "../convert/SqliteSourceSide.h"
#include "WizardStubs.h"
#include "base/LogUtils.h"
#include "convert/ConvertSession.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/FileSourceOptions.h"
#include "convert/SourceSetOptions.h"
#include "platform/rtl/Files.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "ui/OpenUrlDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace uitest {
namespace {

using Lines = std::vector<std::string>;
using testsupport::HttpRoute;

/// The open-URL page of a file-source task, with the test's HTTP server.
class OpenUrlPageTest : public testing::Test {
protected:
  OpenUrlPageTest() {
    session_ = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TestFileToTable"));
    page_.Session = session_.get();
    page_.OnNext = [this](TWizardDlg& sender) {
      ++nexts_;
      sender.hide();
    };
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
  void Click(const char* name) { QTest::mouseClick(page_.findChild<QPushButton*>(name), Qt::LeftButton); }
  std::string SaveTo() const { return page_.findChild<QLineEdit*>("edtSaveToFileName")->text().toStdString(); }

  // The destination of the task: a SQLite file, only to make the task whole.
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  StubRecorder recorder_;
  StubSessionFactory sessions_{recorder_};
  testsupport::ScriptedPrompter prompter_;
  testsupport::LocalHttpServer server_;
  std::unique_ptr<TConvertSession> session_;
  TOpenUrlDlg page_{"Csv"};
  int nexts_ = 0;
};

TEST_F(OpenUrlPageTest, ProposedFilesLieInTheDownloadsFolder) {
  const std::string downloads = GetAppConfigFolder() + "downloads/";
  const TOpenUrlDlg excel("Excel");
  const std::pair<std::string, std::string> cases[] = {
      {"http://h/", downloads + "a.csv"},
      {"http://h/data.csv?x=1", downloads + "data.csv"},
      {"http://h/report.tar.gz", downloads + "report.tar.csv"},
  };
  for (const auto& [url, proposed] : cases) EXPECT_EQ(page_.ProposedFileName(url), proposed) << url;
  EXPECT_EQ(excel.ProposedFileName("http://h/book.xlsx"), downloads + "book.xls");
  Type("edtUrl", "http://h/data.csv?x=1");
  EXPECT_EQ(SaveTo(), downloads + "data.csv");
}

TEST_F(OpenUrlPageTest, NextPassesOnlyAfterACompleteDownloadOfTheAddressShown) {
  const std::string body(3 * 1024 * 1024 + 7, 'r');
  server_.SetRoute("/data.csv", HttpRoute{200, body, {}, -1});
  server_.SetRoute("/signed.csv", HttpRoute{200, "a,b\n", {}, -1, 405});
  server_.SetRoute("/missing.csv", HttpRoute{404, "gone", {}, -1});
  server_.SetRoute("/short.csv", HttpRoute{200, body, {}, 1000});
  server_.SetRoute("/to-file.csv", HttpRoute{302, "", {"Location: file:///etc/passwd"}, -1});

  Type("edtUrl", "  " + server_.Url("/data.csv") + " ");
  const std::string file = SaveTo();
  Click("btnSaveFile");
  EXPECT_EQ(rtl::ReadFileBytes(file), body);
  EXPECT_TRUE(prompter_.Shown.empty()) << prompter_.Shown.front();

  // Failures leave the downloaded file as it was and say why.
  struct Case {
    std::string url;
    std::string message;
  };
  const Case failures[] = {
      {server_.Url("/missing.csv"), "404"},
      {server_.Url("/short.csv"), ""},
      {"file:///etc/passwd", "file:///etc/passwd"},
      {"FILE:///etc/passwd", "FILE:///etc/passwd"},
      {"ftp://127.0.0.1/x.csv", "ftp://127.0.0.1/x.csv"},
      {server_.Url("/to-file.csv"), "file:///etc/passwd"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.url);
    prompter_.Clear();
    Type("edtUrl", c.url);
    Type("edtSaveToFileName", file);
    Click("btnSaveFile");
    ASSERT_EQ(prompter_.Messages.size(), 1u);
    EXPECT_EQ(prompter_.Messages[0].first, TMessageKind::Error);
    EXPECT_THAT(prompter_.Messages[0].second, testing::HasSubstr(c.message));
    EXPECT_EQ(rtl::ReadFileBytes(file), body);
    // The file on disk came from another address: it is stale for this one.
    prompter_.Clear();
    Click("btnNext");
    EXPECT_EQ(prompter_.Shown, Lines{"Download not complete, please try again."});
    EXPECT_EQ(nexts_, 0);
  }
  EXPECT_EQ(std::filesystem::directory_iterator(GetAppConfigFolder() + "downloads/")->path().string(), file);

  // A link that refuses HEAD still downloads; Next then stores the trimmed address and the file.
  prompter_.Clear();
  Type("edtUrl", server_.Url("/signed.csv"));
  Click("btnSaveFile");
  EXPECT_TRUE(prompter_.Shown.empty()) << prompter_.Shown.front();
  Click("btnNext");
  EXPECT_EQ(nexts_, 1);
  EXPECT_EQ(Source().SourceUrl, server_.Url("/signed.csv"));
  EXPECT_EQ(Source().GetSourceFile(), GetAppConfigFolder() + "downloads/signed.csv");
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
