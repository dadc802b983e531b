/*
 * Sets up a Table-to-Table task from a SQLite file holding a three-row table src into an empty
 * table dst in the test's MySQL schema, with a TaskWriter logged on to both sides. The session
 * manager confirms through the global prompter, saves through the session save dialog and lends
 * its saved-tasks list to the session as MRU store. The destination appends into dst and takes its
 * field map from auto-detection after a Refresh. The static helpers read results back as raw
 * bytes, one ini section or permission bits.
 */
#include "SessionTaskFixture.h"

#include "../app/QueryRows.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "support/SqliteFile.h"
#include "ui/dialogs/SessionSaveDlg.h"
#include "ui/forms/Prompter.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace uitest {

SessionTaskTest::SessionTaskTest() {
  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  source.ExecSQL("create table src (id integer, txt text)");
  // The second txt value is two 'q' in SQL quoting, and the third row's txt is null, which
  // TargetRows shows as "3|NULL".
  source.ExecSQL("insert into src values (1, 'one'), (2, 'two ''q'''), (3, null)");
  schema_.Connect().ExecSQL("create table dst (id bigint, txt text)");
  writer_ = std::make_unique<clitest::TaskWriter>(Sqlite(), Target());
  manager_ = std::make_unique<TSessionManager>();
  manager_->Confirm = [](const std::string& text) { return GetPrompter().AskYesNo("Confirm", text); };
  manager_->SaveDialog = RunSessionSaveDialog;
  session_ = writer_->NewSession("TableToTable");
  session_->SetMRUStore(manager_->SavedTasks.get());
  dynamic_cast<TTableSourceOptions&>(*session_->SourceSetOptions->SourceOptions).SetTableName("src");
  auto& dest = dynamic_cast<TTableDestOptions&>(*session_->DestSetOptions->DestOptions);
  dest.SetTableName("dst");
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
}

SessionTaskTest::~SessionTaskTest() = default;

clitest::TargetLogon SessionTaskTest::Target() const {
  return {testsupport::MysqlUser(), schema_.Name(), std::nullopt};
}

std::vector<std::string> SessionTaskTest::TargetRows() const {
  dac::Connection check = schema_.Connect();
  std::vector<std::string> rows;
  for (const clitest::Row& row : clitest::QueryRows(check, "select id, txt from dst order by id"))
    rows.push_back(row[0].value_or("NULL") + "|" + row[1].value_or("NULL"));
  return rows;
}

std::string SessionTaskTest::SectionText(const std::string& file, const std::string& section) {
  std::istringstream lines(ReadFile(file));
  std::string text;
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    // A header line switches the state for every line after it. A line beginning with "[section]"
    // counts as that section even with more text after the bracket, and lines before any header
    // stay outside.
    if (!line.empty() && line[0] == '[') inside = line.rfind("[" + section + "]", 0) == 0;
    if (inside && !line.empty()) text += line + "\n";
  }
  return text;
}

std::string SessionTaskTest::ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned SessionTaskTest::Mode(const std::string& file) {
  // Keeps only the nine rwx bits, so a file readable by everyone but writable by its owner gives
  // 0644.
  return static_cast<unsigned>(std::filesystem::status(file).permissions()) & 0777;
}

} // namespace uitest
