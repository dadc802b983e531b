/*
 * Turns each row into one complete SQL statement in a script file. BeforeWork does all its setup
 * before opening the file: it builds the statement template, records each field's type and bind
 * kind, reads column capacities for MySQL and checks that the file is not protected. Only then
 * does it write the preamble. For each row, BeginRecord sets every literal to null and clears the
 * refusal, and SetValue binds each value as the database writer would and keeps the first server
 * refusal. Write then raises that refusal or fills the template with the literals.
 */
#include "convert/files/SqlWriter.h"

#include "base/DBKind.h"
#include "base/text/FileEncoding.h"
#include "base/text/SameFile.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/DBHelper.h"
#include "db/sql/SqlCreator.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr std::string_view kNullLiteral = "null";
constexpr std::string_view kUtf16Notice =
    "The mysql client reads UTF-8; convert this file with iconv -f UTF-16 -t UTF-8 before applying it.";

bool IsUtf16Text(std::string_view encoding) {
  const TWriteEncoding& writeEncoding = WriteEncodingOfName(encoding);
  return writeEncoding.Text &&
         (*writeEncoding.Text == rtl::TextEncoding::Utf16LE || *writeEncoding.Text == rtl::TextEncoding::Utf16BE);
}

} // namespace

std::string TSqlWriter::ClientNotice(std::string_view kind, std::string_view encoding) {
  // Only a MySQL destination with a UTF-16 text encoding gets the notice; every other pair gets an
  // empty string.
  if (kind != DBTypeMysql || !IsUtf16Text(encoding)) return {};
  return std::string(kUtf16Notice);
}

TSqlWriter::TSqlWriter(const TDBImportSettings& settings) : FSqlCreator(std::make_unique<TSqlCreator>(settings)) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct& tableStruct) {
  TFlatFileWriter::SetTableStruct(tableStruct);
  FSqlCreator->SetTableStruct(tableStruct);
}

bool TSqlWriter::NeedReadSourceSample() const { return FTableStruct && FTableStruct->NeedReadSourceSample(); }

void TSqlWriter::ReadSourceSample(const TSampleRows& samples) {
  if (FTableStruct) FTableStruct->ReadSourceSample(samples);
}

void TSqlWriter::BeforeWork() {
  // Both the structure and the output names are needed, because the statement and the per-field
  // vectors are built from them.
  if (!FTableStruct || GetFieldNames().Empty()) throw rtl::EUserError("FieldNames is not init.");
  const std::string& kind = FTableStruct->DBType();
  FDBHelper = TDBObjectFactory::CreateDBHelper(kind);
  // The statement comes first: a statement that cannot be built leaves an older script as it is.
  FStatementTemplate = FSqlCreator->BuildSql() + ";" + rtl::CRLF;
  // Both lists are rebuilt on every run, so each holds exactly one entry per field, indexed by
  // column.
  FBindKinds.clear();
  FFieldTypes.clear();
  for (int i = 0; i < GetFieldCount(); ++i) {
    FFieldTypes.push_back(FSqlCreator->GetFieldType(i));
    FBindKinds.push_back(BindKindOf(FFieldTypes.back()));
  }
  ReadColumnCapacities();
  // The check comes before OpenFile, because OpenFile would already move a protected file to
  // ".bak".
  CheckNotProtected();
  OpenFile();
  // The client is told that the script's text is UTF-8, which it is once converted from UTF-16:
  // left to its locale, it refuses 4-byte characters or encodes every other non-ASCII one twice.
  if (kind == DBTypeMysql) WriteText(std::string("SET NAMES utf8mb4;") + rtl::CRLF);
  // For a Replace load, the delete statement comes after SET NAMES and before any row's statement.
  if (FTableStruct->LoadType == TLoadType::Replace) WriteText(FSqlCreator->GetDeleteSql() + ";" + rtl::CRLF);
}

void TSqlWriter::ReadColumnCapacities() {
  FCapacities.clear();
  const bool mysql = FTableStruct->DBType() == DBTypeMysql;
  for (int i = 0; i < GetFieldCount(); ++i)
    FCapacities.push_back(mysql ? ColumnCapacityOfType(FSqlCreator->GetColumnDBType(i)) : std::nullopt);
}

std::string TSqlWriter::GetBeforeWorkNotice() const {
  return FTableStruct ? ClientNotice(FTableStruct->DBType(), FEncoding) : "";
}

void TSqlWriter::CheckNotProtected() const {
  for (const std::string& file : FProtectedFiles)
    if (IsSameFile(FFileName, file))
      throw rtl::EIOError("The SQL file \"" + FFileName + "\" is the task's file \"" + file +
                          "\"; the script needs a file of its own.");
}

void TSqlWriter::BeginRecord() {
  // The reset happens for every row, so a value skipped in this row never carries over from the
  // last one, and neither does a refusal.
  FLiterals.assign(static_cast<std::size_t>(GetFieldCount()), std::string(kNullLiteral));
  FRefusal.clear();
}

void TSqlWriter::SetValue(int column, std::string value) {
  try {
    FLiterals.at(static_cast<std::size_t>(column)) = LiteralOf(column, value);
  } catch (const std::exception&) {
    // Any failure while binding is raised again with the field's name in front, and that includes
    // at() for a column beyond the record.
    rtl::RethrowWithContext("TSqlWriter.SetValue " + FFieldNames[column] + rtl::CRLF);
  }
}

void TSqlWriter::SetNull(int column) { FLiterals.at(static_cast<std::size_t>(column)) = kNullLiteral; }

std::string TSqlWriter::LiteralOf(int column, std::string_view value) {
  const TBindKind kind = FBindKinds[column];
  // The single parameter's element 0 is reused for each value, and the line below reads the bound
  // value back from it.
  BindColumnValue(FSqlCreator->GetConverter(column), kind, FFieldTypes[column], value, FValue.Element(0));
  const dac::Value& bound = FValue.Element(0);
  // Only the first refusal is kept, while later fields still get their literals. If fields 1 and 3
  // would both be refused, the message is field 1's.
  if (FRefusal.empty()) {
    const std::optional<TColumnCapacity>& capacity = FCapacities[column];
    FRefusal = ServerRefusal(capacity ? &*capacity : nullptr, bound,
                             {FTableStruct->Schema, FTableStruct->TableName, FFieldNames[column]});
  }
  return FDBHelper->GetScriptLiteral(bound);
}

void TSqlWriter::Write() {
  // The refusal is raised here and not in SetValue, so every field is still read and can fail on
  // its own before the row is rejected.
  if (!FRefusal.empty()) throw rtl::EDatabaseError(FRefusal);
  WriteText(FSqlCreator->FillParamsWithLiterals(FStatementTemplate, FLiterals));
}
