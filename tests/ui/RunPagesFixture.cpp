/*
 * Supports the run-page tests with four pieces: a pump hook that runs a test action before Qt
 * handles queued events, a log appender that counts the lines holding a text, a parser for an
 * item's result line, and a gtest fixture. The fixture builds convert sessions from a SQLite
 * source into a MySQL target schema and answers the session manager's confirm and save requests
 * through the scripted prompter and saveAs_. It then shows a wizard page as if Next had been
 * pressed. The constructor publishes the manager and the destructor withdraws it before
 * TExceptionStat::Done, so nothing reaches the manager once the fixture is gone.
 */
#include "RunPagesFixture.h"

#include "base/ProcessMessages.h"
#include "base/log/ExceptionStat.h"
#include "base/log/Log.h"
#include "convert/dest/DestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/options/ItemMapItem.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "platform/dac/Query.h"
#include "ui/forms/Prompter.h"
#include "ui/wizard/WizardDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <regex>

namespace uitest {

// Each engine pump runs the test's OnPump first, so the action sees the page as the run left it,
// and only then lets queued clicks and timers run.
TestPump::TestPump() {
  SetProcessMessagesHook([this] {
    if (OnPump) OnPump();
    QCoreApplication::processEvents();
  });
}

// Installing an empty hook stops later pumps from calling into this object after it is destroyed.
TestPump::~TestPump() { SetProcessMessagesHook({}); }

// The logger is given a reference to this object, and the destructor removes it so the logger
// never keeps a reference that has outlived the watch.
StepWatch::StepWatch(std::string text, int nth) : text_(std::move(text)), nth_(nth) {
  TLog::GetDefaultLogger().AddAppender(*this);
}

StepWatch::~StepWatch() { TLog::GetDefaultLogger().RemoveAppender(*this); }

// A line is counted once however often it holds the text. OnSeen runs at every match, also after
// the nth, while Seen turns true at the nth: with nth 2 it is false after the first match and true
// after the second.
void StepWatch::Append(const std::string& line) {
  if (line.find(text_) == std::string::npos) return;
  ++seen_;
  if (OnSeen) OnSeen();
}

// The whole line must match, with the elapsed time written exactly as hh:mm:ss.mmm and a dot after
// it. For "28 records,    Elapsed: 00:00:01.234.    From Table: clash,    To Table: `s`.`clash`.
// 2 rows can not convert." this yields 28, "clash", "`s`.`clash`" and "2 rows can not convert.".
// The regex is built only once.
std::optional<RecordLine> ParseRecordLine(const std::string& line) {
  static const std::regex pattern(
      R"(^(\d+) records,    Elapsed: \d\d:\d\d:\d\d\.\d\d\d\.    From Table: (.*),    To Table: (.*)\.    (.*)$)");
  std::smatch match;
  if (!std::regex_match(line, match, pattern)) return std::nullopt;
  return RecordLine{std::stoll(match[1]), match[2], match[3], match[4]};
}

std::string Text(const QWidget& page, const char* label) {
  // A status line shows elided; its accessible name holds it whole.
  const QLabel& shown = *page.findChild<QLabel*>(label);
  // The accessible name is used whenever it is set. Otherwise the shown text is taken as it
  // stands.
  return (shown.accessibleName().isEmpty() ? shown.text() : shown.accessibleName()).toStdString();
}

// After setup, the prompter's planned yes/no answers also answer the manager's confirmations. The
// save dialog counts each call and reports a cancel while saveAs_ is empty.
RunPagesFixture::RunPagesFixture() {
  TExceptionStat::Init();
  sessionFactory_.Factory().SavedTasks = manager_.SavedTasks.get();
  PublishedSessionManager = &manager_;
  manager_.Confirm = [](const std::string& text) { return GetPrompter().AskYesNo("Confirm", text); };
  manager_.SaveDialog = [this](TSessionSaveRequest& request) {
    ++saveDialogs_;
    if (saveAs_.empty()) return false;
    request.FileName = saveAs_;
    return true;
  };
}

RunPagesFixture::~RunPagesFixture() {
  // Withdrawing the manager before Done means no published pointer outlives the fixture's
  // manager_.
  PublishedSessionManager = nullptr;
  TExceptionStat::Done();
}

void RunPagesFixture::AddRows(const std::string& table, int from, int to) {
  source_.Exec("create table if not exists " + table + " (id integer, name text)");
  source_.Exec("with recursive n(i) as (select " + std::to_string(from) + " union all select i + 1 from n where i < " +
               std::to_string(to) + ") insert into " + table + " select i, '" + table + "-' || i from n");
}

// Opens a separate connection to the target, apart from the session's. The count is read back as
// text and converted to a 64-bit number.
std::int64_t RunPagesFixture::Count(const std::string& table) {
  dac::Connection check = target_.Connect();
  dac::Query query(check);
  query.SetSQL("select count(*) from `" + table + "`");
  query.Open();
  return std::stoll(query.AsString(0));
}

// Only tables of the connection's current database count. An answer of "0" means the table is
// absent.
bool RunPagesFixture::TargetHas(const std::string& table) {
  dac::Connection check = target_.Connect();
  dac::Query query(check);
  query.SetSQL("select count(*) from information_schema.tables where table_schema = database() and table_name = '" +
               table + "'");
  query.Open();
  return query.AsString(0) != "0";
}

std::unique_ptr<TConvertSession> RunPagesFixture::NewSession(const std::string& convertType) {
  return PublishedSessionObjectFactory().NewSession(std::make_unique<TConvertTypeOptions>(convertType));
}

// Both dynamic_casts take references, so a convert type without an N-item source set and schema
// choice options throws std::bad_cast.
std::unique_ptr<TConvertSession> RunPagesFixture::NewSessionOfTables(const std::string& convertType,
                                                                     const Lines& tables) {
  auto session = NewSession(convertType);
  rtl::StringList chosen;
  for (const std::string& table : tables) chosen.Add(table);
  dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
      .SetSelectedItems(chosen);
  return session;
}

// The table name and the Append load type are set first. Refresh then runs before the fields are
// auto-detected.
void RunPagesFixture::SetTable(TConvertSession& session, const std::string& table) {
  auto& dest = dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
  dest.SetTableName(table);
  dest.SetLoadType(TLoadType::Append);
  dest.Refresh();
  dest.AddAllFieldsAutoDetect();
}

std::unique_ptr<TConvertSession> RunPagesFixture::TableTask() {
  auto session = NewSession("TableToTable");
  dynamic_cast<TTableSourceOptions&>(*session->SourceSetOptions->SourceOptions).SetTableName("src");
  SetTable(*session, "dst");
  return session;
}

// Adds one map item per table, built from true, the table's name and "To Be Created". The target
// is the target side's schema, loaded by appending.
std::unique_ptr<TConvertSession> RunPagesFixture::TableSetTask(const Lines& tables) {
  auto session = NewSessionOfTables("TableSetToTableSet", tables);
  auto& map = dynamic_cast<TNToNItemMapOptions&>(*session->ItemMapOptions);
  for (const std::string& table : tables)
    map.Items.push_back(std::make_unique<TItemMapItem>(TItemMapItem{true, table, "To Be Created"}));
  auto& contain = dynamic_cast<TSchemaContainOptions&>(
      *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
  contain.SetSchema(target_.Schema());
  contain.SetLoadType(TLoadType::Append);
  return session;
}

// Rows 7, 70 and 700 of src collide with dst's unique name key. A run therefore converts 2,997
// rows and leaves 3,000 in dst.
std::unique_ptr<TConvertSession> RunPagesFixture::TaskWithThreeCollidingRows() {
  AddRows("src", 1, 3000);
  target_.Exec("create table dst (id int, name varchar(20), unique key (name))");
  target_.Exec("insert into dst values (-1, 'src-7'), (-2, 'src-70'), (-3, 'src-700')");
  return TableTask();
}

// The task is saved while gone still exists and is loaded from the file after the drop. The loaded
// session still lists gone, and its run fails on that table.
std::unique_ptr<TConvertSession> RunPagesFixture::FiveTablesOneGoneOneColliding() {
  const Lines tables = {"t1", "t2", "gone", "clash", "t5"};
  AddRows("t1", 1, 3);
  AddRows("t2", 1, 20);
  AddRows("gone", 1, 4);
  AddRows("clash", 1, 30);
  AddRows("t5", 1, 7);
  target_.Exec("create table clash (id int, name varchar(20), unique key (name))");
  target_.Exec("insert into clash values (-1, 'clash-5'), (-2, 'clash-25')");
  const std::string file = source_.File("tables.ula");
  TableSetTask(tables)->SaveToFile(file);
  source_.Exec("drop table gone");
  return PublishedSessionObjectFactory().NewSessionFromFile(file);
}

std::unique_ptr<TConvertSession> RunPagesFixture::SetTask(const Lines& tables) {
  auto session = NewSessionOfTables("TableSetToTable", tables);
  SetTable(*session, "all_rows");
  return session;
}

// The count of questions is taken before ShowPage so the wait notices the page's own question. On
// a timeout, ASSERT_TRUE returns from Enter and fails the test.
void RunPagesFixture::Enter(TWizardDlg& page, TConvertSession& session) {
  page.Session = &session;
  page.OnCloseWizard = [this](TWizardDlg& sender) {
    ++closes_;
    sender.hide();
  };
  page.OnBack = [this](TWizardDlg& sender) {
    ++backs_;
    sender.hide();
  };
  const std::size_t asked = prompter_.Questions.size();
  page.ShowPage(false, false, other_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompter_.Questions.size() > asked; }));
  EXPECT_EQ(prompter_.Questions[asked], "Start Converting?");
}

QPushButton& RunPagesFixture::Button(QWidget& page, const char* name) { return *page.findChild<QPushButton*>(name); }

// Names are joined by single spaces in the fixed order, so Back and Close alone give "btnBack
// btnClose". No enabled button gives an empty string.
std::string RunPagesFixture::EnabledButtons(QWidget& page) {
  std::string names;
  for (const char* name : {"btnBack", "btnStop", "btnClose", "btnSaveConfig", "btnView"})
    if (Button(page, name).isEnabled()) names += std::string(names.empty() ? "" : " ") + name;
  return names;
}

// An empty memo still yields one empty line, because the split keeps empty parts.
Lines RunPagesFixture::MemoLines(QWidget& page) {
  Lines lines;
  for (const QString& line : page.findChild<QPlainTextEdit*>("memOutput")->toPlainText().split('\n'))
    lines.push_back(line.toStdString());
  return lines;
}

} // namespace uitest
