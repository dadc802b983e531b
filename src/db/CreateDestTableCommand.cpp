/*
 * Creates destination tables through a table creator made for the destination's database type. A
 * table is made at once from a mapped source table, in steps (describe, send, receive) over a
 * separate command, or from a name=type list. The source-table paths keep the index statements;
 * FIndexesPending marks them, and CreateIndexes or DiscardIndexes uses them up once. Every path
 * makes the destination dictionary forget its kept structure of the table. FSentInfo holds the
 * description from DescribeFromSourceTable and must be set before SendDescribed, SentSchema,
 * SentTable or ReceiveCreated.
 */
#include "db/CreateDestTableCommand.h"

#include "base/log/Log.h"
#include "base/text/ListText.h"
#include "db/DBObjectFactory.h"
#include "db/TableInfoMapper.h"
#include "db/schema/DBDictionary.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableInfo.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Command.h"
#include "platform/rtl/Exception.h"

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory& factory)
    : FFactory(&factory), FSqlExecutor(&factory.GetSqlExecutor()),
      FTableCreator(TDBObjectFactory::CreateTableCreator(factory.GetDBType(), factory.GetImportSettings())) {
  // Raising here when no creator exists for the database type lets every other method use
  // FTableCreator without a check.
  if (!FTableCreator) throw rtl::EInternalError("TCreateDestTableCommand.Create Error " + factory.GetDBType());
  FTableCreator->SetSqlExecutor(FSqlExecutor);
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

void TCreateDestTableCommand::CreateFromSourceTable(std::string& tableName, TDBObjectFactory& source,
                                                    const std::string& sourceKind, const std::string& sourceSchema,
                                                    const std::string& sourceTable, const std::string& destKind,
                                                    const std::string& destSchema, const std::string& destTable) {
  // Cleared first, so a failing map or create leaves an empty name and no indexes or notices from
  // an earlier table.
  tableName.clear();
  FIndexesPending = false;
  FNotices.Clear();
  const auto info =
      TTableInfoMapper(source).Map(sourceKind, sourceSchema, sourceTable, destKind, destSchema, destTable);
  // The creator sees info only until it is reset to nullptr below, as info is released when this
  // call returns.
  FTableCreator->SetTableInfo(info.get());
  ForgetKeptStructure(*info);
  // The run reads the new table's structure next: on its way with the statement that makes it.
  FFactory->GetDictionary().SendStructureReadingWithNext(info->Schema, info->TableName);
  FTableCreator->CreateTable(info.get());
  FTableCreator->SetTableInfo(nullptr);
  // Indexes are pending only when the creator produced index statements for this table.
  FIndexesPending = !FTableCreator->IndexSql().Empty();
  // Notices and the table name are handed out only after the create succeeded.
  FNotices = info->Notices;
  tableName = info->TableName;
}

void TCreateDestTableCommand::DescribeFromSourceTable(TDBObjectFactory& source, const std::string& sourceKind,
                                                      const std::string& sourceSchema, const std::string& sourceTable,
                                                      const std::string& destKind, const std::string& destSchema,
                                                      const std::string& destTable) {
  FIndexesPending = false;
  FNotices.Clear();
  // A new description replaces any earlier one; GenerateSql only spells the statement and runs
  // nothing.
  FSentInfo = TTableInfoMapper(source).Map(sourceKind, sourceSchema, sourceTable, destKind, destSchema, destTable);
  FTableCreator->SetTableInfo(FSentInfo.get());
  FTableCreator->GenerateSql();
  FTableCreator->SetTableInfo(nullptr);
  FNotices = FSentInfo->Notices;
  TLog::GetDefaultLogger().Debug(FTableCreator->Sql());
}

void TCreateDestTableCommand::SendDescribed(dac::Command& sender) {
  // Without DescribeFromSourceTable there is no statement to send.
  if (!FSentInfo) throw rtl::EUsageError("TCreateDestTableCommand.SendDescribed", "no table was described");
  // Nothing reads its warnings, as nothing reads those of a table created in turn.
  sender.SetWarningTexts(false);
  sender.Send(FTableCreator->Sql());
}

const std::string& TCreateDestTableCommand::SentSchema() const {
  if (!FSentInfo) throw rtl::EUsageError("TCreateDestTableCommand.SentSchema", "no table was described");
  return FSentInfo->Schema;
}

const std::string& TCreateDestTableCommand::SentTable() const {
  if (!FSentInfo) throw rtl::EUsageError("TCreateDestTableCommand.SentTable", "no table was described");
  return FSentInfo->TableName;
}

void TCreateDestTableCommand::ReceiveCreated(std::string& tableName, dac::Command& sender) {
  tableName.clear();
  if (!FSentInfo) throw rtl::EUsageError("TCreateDestTableCommand.ReceiveCreated", "no table was sent");
  // The structure is forgotten before the outcome is known, so it is forgotten after a failed
  // create as well.
  ForgetKeptStructure(*FSentInfo);
  try {
    sender.Receive();
  } catch (rtl::EDatabaseError& error) {
    // The error keeps its class, and its message now carries the statement that failed before it
    // is rethrown.
    const std::string& sql = FTableCreator->Sql();
    error.SetMessage(TUniSqlExecutor::FailureText(sql, sql, 0, 0, error.Message()));
    throw;
  }
  // Reached only once Receive returned without raising.
  FIndexesPending = !FTableCreator->IndexSql().Empty();
  tableName = FSentInfo->TableName;
}

void TCreateDestTableCommand::ForgetKeptStructure(const TTableInfo& info) {
  FFactory->GetDictionary().KeptStructures().Forget(info.Schema, info.TableName);
}

void TCreateDestTableCommand::CreateIndexes() {
  if (!FIndexesPending) return;
  // The flag is cleared before running, so a failing index statement is not run again by a later
  // call.
  FIndexesPending = false;
  FTableCreator->ExecuteIndexSql();
}

rtl::StringList TCreateDestTableCommand::DiscardIndexes() {
  // With nothing pending the result is an empty list.
  if (!FIndexesPending) return {};
  FIndexesPending = false;
  return FTableCreator->IndexSql();
}

void TCreateDestTableCommand::CreateFromFieldList(std::string& tableName, const std::string& schema,
                                                  const std::string& table, const rtl::StringList& fieldTypes) {
  FIndexesPending = false;
  TTableInfo info;
  info.Schema = schema;
  // Example: the line "ID=INTEGER" gives a cleaned column ID of type INTEGER that is nullable,
  // with no index, no primary key and no auto increment.
  info.TableName = FTableCreator->CleanTableName(table);
  for (const auto& line : fieldTypes) {
    const std::string name = FTableCreator->CleanFieldName(NameOfLine(line));
    info.ColumnNames.Add(name);
    SetValueOfName(info.ColumnTypes, name, ValueOfLine(line));
    SetValueOfName(info.NotNulls, name, "false");
    SetValueOfName(info.IndexKinds, name, "no");
    SetValueOfName(info.PrimaryKeys, name, "false");
    SetValueOfName(info.AutoIncrements, name, "false");
  }
  ForgetKeptStructure(info);
  // Unlike the source-table path, the indexes are built with the table here, so FIndexesPending
  // stays false.
  FTableCreator->CreateTableAndIndexes(&info);
  FTableCreator->SetTableInfo(nullptr);
  // tableName gets the cleaned name, which can differ from table.
  tableName = info.TableName;
}
