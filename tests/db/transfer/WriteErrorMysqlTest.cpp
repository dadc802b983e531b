#include "MysqlTarget.h"
#include "platform/dac/FieldType.h"
#include "platform/rtl/Exception.h"
#include "support/WriterOfMethod.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using dac::FieldType;
using dbtest::MysqlTarget;
using dbtest::WriterOfMethod;

struct RowByRowMethod {
  std::string_view method;
  const char* loadType;
};

// A row the server refuses reaches the caller as the server's error: the row-by-row strategies
// put their statement in front of its text, and the code, SQLSTATE and statement stay.
TEST_F(MysqlTarget, ARefusedRowKeepsTheServersErrorUnderTheStatement) {
  connection.ExecSQL("create table t (id int, name varchar(10) not null) engine=InnoDB");
  const RowByRowMethod methods[] = {
      {TUniDBWriter::WriteMethodOneByOne, "Append"},
      {TUniDBWriter::WriteMethodSimpleUpsert, "Upsert"},
  };
  for (const RowByRowMethod& method : methods) {
    SCOPED_TRACE(method.method);
    WriterOfMethod writer(method.method);
    Bind(writer, "t", method.loadType, {{"id", FieldType::ftInteger}, {"name", FieldType::ftString}});
    writer.BeforeWork();
    writer.BeginRecord();
    writer.SetValue(0, "1");
    writer.SetNull(1);
    try {
      writer.Write();
      ADD_FAILURE() << "the row was written";
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_EQ(e.ErrorCode(), 1048);
      EXPECT_EQ(e.SqlState(), "23000");
      EXPECT_THAT(e.Statement(), testing::StartsWith("insert"));
      EXPECT_THAT(e.Message(), testing::StartsWith("insert "));
      EXPECT_THAT(e.Message(), testing::EndsWith("\r\nColumn 'name' cannot be null"));
    }
    writer.AfterWork();
  }
}

} // namespace
