// Shows the preview summary page of a table task, the simple summary page of a table-set task
// (both over SQLite files) and the open-URL page after a download from a server on 127.0.0.1,
// on a real display, and saves their pictures into the folder given as the only argument. Exits
// 0 only when every picture was written.

#include "../convert/TaskSides.h"
#include "PublishedSides.h"
#include "ScreenshotMain.h"
#include "WizardStubs.h"
#include "convert/SqliteSourceSide.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "platform/rtl/StringList.h"
#include "support/LocalHttpServer.h"
#include "ui/forms/WindowMessagePump.h"
#include "ui/pages/OpenUrlDlg.h"
#include "ui/pages/PreviewSummaryDlg.h"
#include "ui/pages/SimpleSummaryDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

// Set by main before Run; Shoot joins each picture name to it.
std::filesystem::path gOutput;

/// Shows the page with its steps, lets it paint and saves its picture.
void Shoot(TWizardDlg& page, const std::vector<std::string>& steps, int index, const char* name) {
  rtl::StringList names;
  for (const std::string& step : steps) names.Add(step);
  // index is the zero-based position of this page's own step in steps. Steps are set before show,
  // so the first paint already includes them.
  page.SetSteps(names, index);
  page.show();
  if (!QTest::qWaitForWindowExposed(&page)) throw std::runtime_error(std::string(name) + ": not shown");
  // The extra wait lets pending layout and painting finish before the page is grabbed.
  QTest::qWait(200);
  const std::string path = (gOutput / name).string();
  if (!page.grab().save(QString::fromStdString(path))) throw std::runtime_error("could not write " + path);
  std::cout << "wrote " << path << "\n";
  // Hidden again so it does not stay on screen under the next page's picture.
  page.hide();
}

void ShootSummaries() {
  converttest::SqliteSourceSide source;
  converttest::SqliteSourceSide target(converttest::SqliteSourceSide::Role::Target);
  // Built from the two SQLite sides and kept until the function returns, so it outlives both
  // sessions and pages made below.
  uitest::PublishedSessionFactory sessions{converttest::SidesOf(source, target)};
  source.Exec("create table fruit (id integer, name text, price numeric, picked text)");
  source.Exec("insert into fruit values (1, 'apple', 1.25, '2026-09-14'), (2, 'pear', 0.8, '2026-09-20'),"
              " (3, 'quince', 2.1, null)");
  target.Exec("create table shop_fruit (id integer, name text, price numeric, picked date)");

  auto table = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableToTable"));
  auto& from = dynamic_cast<TTableSourceOptions&>(*table->SourceSetOptions->SourceOptions);
  from.SetTableName("fruit");
  from.Refresh();
  from.SelectAllColumns();
  auto& to = dynamic_cast<TTableDestOptions&>(*table->DestSetOptions->DestOptions);
  to.SetTableName("shop_fruit");
  to.SetLoadType(TLoadType::Append);
  to.Refresh();
  to.AddAllFieldsAutoDetect();
  TPreviewSummaryDlg preview;
  preview.Session = table.get();
  preview.Start(false);
  // Index 2 marks "Summary" as the current step.
  Shoot(preview, {"Open Source", "Set Target", "Summary", "Convert Data"}, 2, "summary-preview.png");

  auto tables = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TableSetToTableSet"));
  TSimpleSummaryDlg simple;
  simple.Session = tables.get();
  simple.Start(false);
  // In the table-set task "Summary" is the fourth step, index 3.
  Shoot(simple, {"Open Source Set", "Set Target Set", "Map Items", "Summary", "Convert Data"}, 3, "summary-simple.png");
}

void ShootOpenUrl() {
  converttest::SqliteSourceSide target(converttest::SqliteSourceSide::Role::Target);
  uitest::StubRecorder recorder;
  uitest::StubSessionFactory sessions(recorder, converttest::TargetSideOf(target));
  testsupport::LocalHttpServer server;
  std::string body = "id,name,price\n";
  // The CSV has a header and 20000 data rows, about 0.4 MB.
  for (int i = 1; i <= 20000; ++i) body += std::to_string(i) + ",fruit " + std::to_string(i) + ",1.25\n";
  server.SetRoute("/exports/fruit.csv", testsupport::HttpRoute{200, body, {}, -1});

  auto session = PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>("TestFileToTable"));
  TOpenUrlDlg page("Csv");
  page.Session = session.get();
  page.Start(false);
  page.findChild<QLineEdit*>("edtUrl")->setText(QString::fromStdString(server.Url("/exports/fruit.csv")));
  // The picture below is taken after this download click.
  page.findChild<QPushButton*>("btnSaveFile")->click();
  // Index 0: "Open Url" is the first step.
  Shoot(page, {"Open Url", "Config Source", "Set Target", "Summary", "Convert Data"}, 0, "open-url.png");
}

void Run() {
  // The settings folder is temporary, and remove_all deletes it at the end.
  const std::filesystem::path home = UseTemporarySettingsFolder();
  // Installed before the first page is shown and removed after the last picture.
  InstallWindowMessagePump();
  ShootSummaries();
  ShootOpenUrl();
  RemoveWindowMessagePump();
  std::filesystem::remove_all(home);
}

} // namespace

int main(int argc, char** argv) {
  return ScreenshotMain(argc, argv, [](const std::filesystem::path& output) {
    // Set before Run because Shoot reads it for every picture.
    gOutput = output;
    Run();
  });
}
