#pragma once

#include "db/ResultRows.h"
#include "db/RowEditor.h"
#include "db/dialects/DBHelper.h"
#include "db/schema/DBDictionary.h"
#include "platform/dac/Connection.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dbtest {

/// A connection of the test's own with the dialect and dictionary of its kind, and the rows of a
/// statement with an editor over them.
class RowEditorFixture : public testing::Test {
protected:
  explicit RowEditorFixture(dac::Connection connection);

  /// The rows of sql, the first step read (all of them by default), with an editor over them.
  RowEditor& Show(const std::string& sql, std::size_t firstRows = 100);
  /// Every row of sql as one text: each value and "|", NULL as "<NULL>", a line per row.
  std::string Dump(const std::string& sql);

  testsupport::TempDir dir;
  dac::Connection connection;
  std::unique_ptr<TDBHelper> helper;
  std::unique_ptr<TDBDictionary> dictionary;
  std::unique_ptr<ResultRows> rows;
  std::unique_ptr<RowEditor> editor;
};

} // namespace dbtest
