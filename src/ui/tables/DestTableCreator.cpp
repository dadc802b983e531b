/*
 * Builds a table-creation command bound to the published target database and runs it for the
 * current source. A table source has its description mapped to the target kind before the dialog
 * opens, while any other source first has its field types worked out by a helper. The constructor
 * wires the target's dictionary, the helper, the SQL executor and the kind's creator into one
 * command. Execute then picks the route and turns any exception into an error message and a false
 * result.
 */
#include "ui/tables/DestTableCreator.h"

#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SourceOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "db/DBObjectFactory.h"
#include "db/DBTableStruct.h"
#include "db/TableCreateHelper.h"
#include "db/TableInfoMapper.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableInfo.h"
#include "db/sql/UniSqlExecutor.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/Prompter.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/tables/CreateTableCommand.h"

namespace {

// Both lookups raise a usage error rather than dereference a null published factory, so a side
// that is not open fails early.
TDBObjectFactory& TargetFactory() {
  if (!TDBGlobalStore::TargetDBObjectFactory) throw rtl::EUsageError("TDestTableCreator", "no target database");
  return *TDBGlobalStore::TargetDBObjectFactory;
}

TDBObjectFactory& SourceFactory() {
  if (!TDBGlobalStore::SourceDBObjectFactory) throw rtl::EUsageError("TDestTableCreator", "no source database");
  return *TDBGlobalStore::SourceDBObjectFactory;
}

} // namespace

// The helper's initializer already calls TargetFactory, so a missing target raises before this
// body runs.
TDestTableCreator::TDestTableCreator()
    : FCommand(std::make_unique<TCreateTableCommand>()),
      FHelper(std::make_unique<TTableCreateHelper>(TargetFactory().GetImportSettings())) {
  TDBObjectFactory& factory = TargetFactory();
  FCommand->Dictionary = &factory.GetDictionary();
  FCommand->Helper = FHelper.get();
  FDestKind = factory.GetDBType();
  FSqlExecutor = &factory.GetSqlExecutor();
  FTableCreator = TDBObjectFactory::CreateTableCreator(FDestKind, factory.GetImportSettings());
  // An unknown kind yields no creator; this is raised rather than handing the command a null
  // creator.
  if (!FTableCreator) throw rtl::EInternalError("TDestTableCreator: no table creator for " + FDestKind);
  FTableCreator->SetSqlExecutor(FSqlExecutor);
  FCommand->SetTableCreator(FTableCreator.get());
}

TDestTableCreator::~TDestTableCreator() = default;

// Nothing propagates from here: a missing source, a mapping failure or a command failure all end
// as a shown message and false.
bool TDestTableCreator::Execute() {
  try {
    if (!SourceOptions) throw rtl::EUsageError("TDestTableCreator", "no source");
    return ExecuteForSource();
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
    return false;
  }
}

bool TDestTableCreator::ExecuteForSource() {
  // The source's schema and table go in together with Schema and the reference name, so the mapped
  // description also carries the schema and name meant for the target.
  if (const auto* table = dynamic_cast<TTableSourceOptions*>(SourceOptions)) {
    const auto info = TTableInfoMapper(SourceFactory())
                          .Map(table->GetSourceDBType(), table->GetSchema(), table->GetTableName(), FDestKind, Schema,
                               SourceOptions->ReferenceName);
    return FCommand->ExecuteWithTableInfo(*info);
  }
  FHelper->Schema = Schema;
  FHelper->TableName = SourceOptions->ReferenceName;
  // The table structure is prepared before either branch below reads field types or sizes from it.
  SourceOptions->PrepareTableStruct();
  // A query source with an open source connection has its types worked out from its declared types
  // and its SQL on that connection. Without a source connection, a query falls back to the plain
  // field types and sizes.
  if (const auto* query = dynamic_cast<TQuerySourceOptions*>(SourceOptions);
      query && TDBGlobalStore::SourceDBObjectFactory)
    FHelper->BuildQueryFieldTypes(TDBGlobalStore::SourceDBObjectFactory->GetConnection(), SourceOptions->TableStruct(),
                                  query->DBTableStruct().GetDeclaredTypes(), query->GetRunSql(),
                                  TDBGlobalStore::SourceDBObjectFactory->GetDBType(), FDestKind);
  else
    FHelper->BuildFieldTypes(SourceOptions->GetFieldTypes(), FDestKind, SourceOptions->TableStruct().FieldSizes);
  return FCommand->ExecuteWithFields();
}

std::string TDestTableCreator::GetTableName() const { return FCommand->GetTableName(); }
