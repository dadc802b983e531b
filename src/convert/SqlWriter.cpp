#include "convert/SqlWriter.h"

#include "base/DBKind.h"
#include "base/FileEncoding.h"
#include "base/SameFile.h"
#include "db/DBObjectFactory.h"
#include "db/dialects/DBHelper.h"
#include "db/sql/SqlCreator.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"

namespace {

constexpr std::string_view kNullLiteral = "null";

/// The script's text reaches the client as UTF-8, which the client must be told: left to its
/// locale, it refuses 4-byte characters or encodes every other non-ASCII character twice.
bool IsUtf8Text(std::string_view encoding) {
  const TWriteEncoding& writeEncoding = WriteEncodingOfName(encoding);
  return !writeEncoding.Text || *writeEncoding.Text == rtl::TextEncoding::Utf8;
}

} // namespace

TSqlWriter::TSqlWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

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
  if (!FTableStruct || GetFieldNames().Empty()) throw rtl::Exception("FieldNames is not init.");
  const std::string& kind = FTableStruct->DBType();
  FDBHelper = TDBObjectFactory::CreateDBHelper(kind);
  // The statement comes first: a statement that cannot be built leaves an older script as it is.
  FStatementTemplate = FSqlCreator->BuildSql() + ";" + rtl::CRLF;
  FBindKinds.clear();
  FFieldTypes.clear();
  for (int i = 0; i < GetFieldCount(); ++i) {
    FFieldTypes.push_back(FSqlCreator->GetFieldType(i));
    FBindKinds.push_back(BindKindOf(FFieldTypes.back()));
  }
  CheckNotProtected();
  OpenFile();
  if (kind == DBTypeMysql && IsUtf8Text(FEncoding)) WriteText(std::string("SET NAMES utf8mb4;") + rtl::CRLF);
  if (rtl::LowerCase(FTableStruct->LoadType) == "replace") WriteText(FSqlCreator->GetDeleteSql() + ";" + rtl::CRLF);
}

void TSqlWriter::CheckNotProtected() const {
  for (const std::string& file : FProtectedFiles)
    if (IsSameFile(FFileName, file))
      throw rtl::EIOError("The SQL file \"" + FFileName + "\" is the task's file \"" + file +
                          "\"; the script needs a file of its own.");
}

void TSqlWriter::BeginRecord() {
  FLiterals.assign(static_cast<std::size_t>(GetFieldCount()), std::string(kNullLiteral));
}

void TSqlWriter::SetValue(int column, std::string value) {
  try {
    FLiterals.at(static_cast<std::size_t>(column)) = LiteralOf(column, value);
  } catch (const std::exception& e) {
    throw rtl::Exception("TSqlWriter.SetValue " + FFieldNames[column] + rtl::CRLF + e.what());
  }
}

void TSqlWriter::SetNull(int column) { FLiterals.at(static_cast<std::size_t>(column)) = kNullLiteral; }

std::string TSqlWriter::LiteralOf(int column, std::string_view value) {
  const TBindKind kind = FBindKinds[column];
  BindColumnValue(FSqlCreator->GetConverter(column), kind, FFieldTypes[column], value, FValue.Element(0));
  const dac::Value& bound = FValue.Element(0);
  // The database writer's server refuses such a text in a text column; the script's client
  // would refuse the whole script.
  if (bound.kind == dac::Value::Kind::Text && !rtl::IsValidUtf8(bound.text))
    throw rtl::EConvertError("The value is no UTF-8 text");
  return FDBHelper->GetScriptLiteral(bound);
}

void TSqlWriter::Write() { WriteText(FSqlCreator->FillParamsWithLiterals(FStatementTemplate, FLiterals)); }
