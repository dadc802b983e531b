/*
 * Drives a set-to-set conversion through the item-map page, writes it to a session file, reopens
 * it in a new page and runs the command-line program on it, then compares the target tables with
 * the source. The fixture builds a SQLite source of three tables and a target schema where keep
 * and skip already exist and skip already holds two rows. PageOn ties a page to a session and
 * loads it, Rows flattens the grid into one string per row so whole grids compare in one
 * assertion, and Target queries the target schema. The page is validated and saved into the
 * session before the session is written to the file.
 */
#include "SessionTaskFixture.h"

#include "../app/CliRun.h"
#include "../app/QueryRows.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/maps/FieldsMapStringTranslator.h"
#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/task/ConvertSession.h"
#include "support/SqliteFile.h"
#include "ui/pages/ItemMapDlg.h"
#include "ui/wizard/WizardGridModel.h"
#include "ui/wizard/WizardStringGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A set-to-set task edited on "Map Items", saved as a ".ula" file, opened again in the page and
// run by the program: an excluded table whose target holds rows, a typed new table and a
// hand-edited fields map.

namespace uitest {
namespace {

/// id into id and the column named with both separators into label.
const std::string kEditedMap =
    JoinFieldsMapItemInfos({{true, "id", "id", "", false}, {true, "x;y|z", "label", "", false}});

class ItemMapRoundTripTest : public SessionTaskTest {
protected:
  ItemMapRoundTripTest() {
    dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
    source.ExecSQL("create table keep (id integer, \"x;y|z\" text)");
    // Values include a multibyte UTF-8 byte sequence, an empty string, a null and text holding
    // both separators and double quotes, so the run must carry each through unchanged.
    source.ExecSQL("insert into keep values (1, 'caf\xC3\xA9'), (2, ''), (3, null), (4, 'a;b|\"c\"')");
    source.ExecSQL("create table skip (id integer)");
    source.ExecSQL("insert into skip values (7)");
    source.ExecSQL("create table \"new/one\" (id integer)");
    source.ExecSQL("insert into \"new/one\" values (5), (6)");
    dac::Connection target = schema_.Connect();
    // The target keep table has both the odd-named column and label, so the edited map can route
    // the source column into label and leave the odd-named column empty.
    target.ExecSQL("create table keep (id bigint, `x;y|z` text, label text)");
    target.ExecSQL("create table skip (id bigint)");
    // These two rows must still be there after the run, since skip is excluded on the page.
    target.ExecSQL("insert into skip values (100), (200)");
  }

  // The test passes false for a brand-new session and true for one read back from the file. The
  // page holds a raw pointer to the session, so the session must outlive the page.
  std::unique_ptr<TItemMapDlg> PageOn(TConvertSession& session, bool fromSession) const {
    auto page = std::make_unique<TItemMapDlg>();
    page->Session = &session;
    page->FromSession = fromSession;
    page->LoadFromSession();
    return page;
  }
  static TItemMapDestColumnOptions& DestColumns(TConvertSession& session) {
    // A reference dynamic_cast throws std::bad_cast if the session's item map options are not of
    // the N-to-N kind.
    return *dynamic_cast<TNToNItemMapOptions&>(*session.ItemMapOptions).DestColumnOptions;
  }
  // Each entry reads "include source destination", for example "1 new/one To Be Created" on a
  // fresh page.
  static std::vector<std::string> Rows(const TItemMapDlg& page) {
    const TWizardGridModel& grid = page.Grid().Model();
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row)
      rows.push_back(grid.Cell(TItemMapDlg::kInclude, row) + " " + grid.Cell(TItemMapDlg::kSourceItem, row) + " " +
                     grid.Cell(TItemMapDlg::kDestItem, row));
    return rows;
  }
  std::vector<clitest::Row> Target(const std::string& sql) const {
    dac::Connection check = schema_.Connect();
    return clitest::QueryRows(check, sql);
  }
};

TEST_F(ItemMapRoundTripTest, WhatThePageSavedReopensAsItWasAndRunsAsShown) {
  const std::string file = File("map.ula");
  auto session = writer_->NewSession("TableSetToTableSet");
  dynamic_cast<TSchemaChoiceOptions&>(*dynamic_cast<TNItemSourceSetOptions&>(*session->SourceSetOptions).ChoiceOptions)
      .SetSelectedItems(rtl::StringList{"keep", "skip", "new/one"});
  auto& container = dynamic_cast<TSchemaContainOptions&>(
      *dynamic_cast<TNItemDestSetOptions&>(*session->DestSetOptions).ContainOptions);
  container.SetSchema(schema_.Name());
  container.SetLoadType(TLoadType::Replace);
  {
    // Scoped, so this page is destroyed before the session is saved and before a second page is
    // opened.
    auto page = PageOn(*session, false);
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"1 keep keep", "1 skip skip", "1 new/one To Be Created"}));
    TWizardGridModel& grid = page->Grid().Model();
    // Row 1 is skip, so this excludes it. Row 2's destination is then typed, and the pick-list
    // handler is run as a user's choice would run it.
    grid.SetCell(TItemMapDlg::kInclude, 1, "0");
    grid.SetCell(TItemMapDlg::kDestItem, 2, "typed/name");
    page->grdItemsPickListSelect(2);
    // The fields map is set on the session's column options directly, not through the grid: id to
    // id, and "x;y|z" to label.
    DestColumns(*session).SetFieldsMap("keep", kEditedMap);
    // On failure, prints every prompt the page raised.
    ASSERT_TRUE(page->ValidatePage()) << testing::PrintToString(prompter_.Shown);
    page->SaveToSession();
  }
  writer_->Save(*session, file);
  EXPECT_FALSE(session->IsModified());

  auto reopened = writer_->NewSession("TableSetToTableSet");
  reopened->LoadFromFile(file);
  auto page = PageOn(*reopened, true);
  // The typed "typed/name" comes back as typed_name, and skip stays excluded.
  EXPECT_EQ(Rows(*page), (std::vector<std::string>{"1 keep keep", "0 skip skip", "1 new/one typed_name"}));
  EXPECT_EQ(DestColumns(*reopened).GetFieldsMap("keep"), kEditedMap);
  EXPECT_TRUE(prompter_.Shown.empty());

  // The run gets only the session file, a log file and the config folder. On failure the log text
  // is printed with stderr.
  const clitest::CliResult run = clitest::RunCli({"session=" + file, "logfile=" + File("run.log")}, {File("config")});
  ASSERT_EQ(run.exitCode, 0) << run.err << clitest::FileText(File("run.log"));
  dac::Connection source = dbtest::ConnectSqliteFile(dir_, "source.db");
  // Hex compares the label bytes exactly. On the source side the case keeps a null as null, so it
  // can equal a null label. The third column expects the target's odd-named column to be null,
  // because the map routes nothing into it.
  EXPECT_EQ(Target("select id, hex(label), `x;y|z` from keep order by id"),
            clitest::QueryRows(source, "select id, case when \"x;y|z\" is null then null else hex(\"x;y|z\") end, null "
                                       "from keep order by id"));
  EXPECT_EQ(Target("select id from skip order by id"), (std::vector<clitest::Row>{{"100"}, {"200"}}));
  // The new table exists under the name shown on the reopened page, not the one that was typed.
  EXPECT_EQ(Target("select id from typed_name order by id"), (std::vector<clitest::Row>{{"5"}, {"6"}}));
}

} // namespace
} // namespace uitest
