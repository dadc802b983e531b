/*
 * Runs the "Create Table" dialog with an empty design on the side the factory belongs to. It makes
 * that kind's creator, binds it to the side's executor, and wires it, the dictionary and a local
 * helper into a command that lives only for this call.
 */
#include "ui/tables/NewTableCreator.h"

#include "db/DBObjectFactory.h"
#include "db/TableCreateHelper.h"
#include "db/schema/TableCreator.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/Prompter.h"
#include "ui/tables/CreateTableCommand.h"

bool TNewTableCreator::Execute() {
  std::unique_ptr<TTableCreator> creator;
  try {
    // A failure making the creator is shown and returns false before any dialog opens.
    creator = TDBObjectFactory::CreateTableCreator(FFactory.GetDBType(), FFactory.GetImportSettings());
    if (!creator) throw rtl::EInternalError("TNewTableCreator: no table creator for " + FFactory.GetDBType());
    creator->SetSqlExecutor(&FFactory.GetSqlExecutor());
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
    return false;
  }
  TTableCreateHelper helper(FFactory.GetImportSettings());
  TCreateTableCommand command;
  command.Dictionary = &FFactory.GetDictionary();
  command.Helper = &helper;
  command.SetTableCreator(creator.get());
  const bool created = command.ExecuteWithFields();
  TableName = command.GetTableName();
  return created;
}
