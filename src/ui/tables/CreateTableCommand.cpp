/*
 * Owns the create-table dialog, fills it and shows it modally. SetTableCreator and Dictionary must
 * be set beforehand. Both Execute methods go through ShowFilled, which checks those preconditions,
 * runs the fill step, resets the dialog to the form view, runs it, and returns the dialog's
 * Created flag.
 */
#include "ui/tables/CreateTableCommand.h"

#include "db/TableCreateHelper.h"
#include "db/schema/TableCreator.h"
#include "db/schema/TableDesign.h"
#include "platform/rtl/Exception.h"
#include "ui/forms/Prompter.h"
#include "ui/tables/CreateTableDlg.h"

TCreateTableCommand::TCreateTableCommand() : FDialog(std::make_unique<TCreateTableDlg>()) {}

TCreateTableCommand::~TCreateTableCommand() = default;

// The creator is kept here for BuildFieldList's default type and is also passed to the dialog,
// which builds its design from it.
void TCreateTableCommand::SetTableCreator(TTableCreator* creator) {
  FTableCreator = creator;
  FDialog->SetTableCreator(creator);
}

// Any failure in the checks or in fill shows an error and returns false without opening the
// dialog.
bool TCreateTableCommand::ShowFilled(const std::function<void()>& fill) {
  try {
    if (!FTableCreator) throw rtl::EUsageError("TCreateTableCommand", "no table creator");
    if (!Dictionary) throw rtl::EUsageError("TCreateTableCommand", "no dictionary");
    fill();
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
    return false;
  }
  FDialog->ResetView();
  FDialog->exec();
  return FDialog->Created();
}

bool TCreateTableCommand::ExecuteWithTableInfo(const TTableInfo& info) {
  return ShowFilled([&] {
    FDialog->SetDictionary(*Dictionary);
    FDialog->LoadFromTableInfo(info);
  });
}

bool TCreateTableCommand::ExecuteWithFields() {
  return ShowFilled([&] {
    if (!Helper) throw rtl::EUsageError("TCreateTableCommand", "no table create helper");
    FDialog->SetDictionary(*Dictionary);
    if (!Helper->Schema.empty()) FDialog->SetSchema(Helper->Schema);
    FDialog->SetTableName(Helper->TableName);
    // Field types win over source field names. When both are empty, FieldList keeps whatever it
    // already held.
    if (!Helper->FieldTypes.Empty())
      FieldList = Helper->FieldTypes;
    else if (!Helper->SourceFieldNames.Empty())
      BuildFieldList();
    FDialog->LoadFields(FieldList);
  });
}

std::string TCreateTableCommand::GetTableName() const { return FDialog->TableName(); }

void TCreateTableCommand::BuildFieldList() {
  FieldList = TTableDesign::BuildFieldList(Helper->SourceFieldNames, FTableCreator->DefaultFieldType());
}
