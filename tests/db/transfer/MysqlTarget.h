#pragma once

#include "db/transfer/UniDBWriter.h"
#include "formats/TableStruct.h"
#include "platform/dac/Connection.h"
#include "platform/dac/FieldType.h"
#include "support/MysqlSchema.h"
#include "support/WriteRows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dbtest {

/// A schema of the test's own on the private MariaDB, a connection to it and the destination
/// structure a writer is bound with.
class MysqlTarget : public testing::Test {
protected:
  MysqlTarget() : connection(schema.Connect()) {}

  void Bind(TUniDBWriter& writer, const std::string& table, const std::string& loadType,
            const std::vector<std::pair<std::string, dac::FieldType>>& fields) {
    DescribeTable(tableStruct, "MySQL", table, loadType, fields);
    tableStruct.Schema = schema.Name();
    // The key of an update; only the strategies that update read it.
    tableStruct.UpdateKey = "id";
    writer.SetTableStruct(tableStruct);
    writer.SetConnection(connection);
  }

  /// Every row of a statement as text, NULL as "<null>", read on a second connection.
  std::vector<Row> Committed(const std::string& sql) const {
    dac::Connection reader = schema.Connect();
    return SelectRows(reader, sql);
  }

  std::string CountRows(const std::string& table) const {
    return Committed("select count(*) from " + table).at(0).at(0);
  }

  testsupport::MysqlSchema schema;
  dac::Connection connection;
  TTableStruct tableStruct;
};

} // namespace dbtest
