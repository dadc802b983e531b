/*
 * Builds the statement text for one destination table that a TTableStruct describes: its qualified
 * name, the truncate and delete statements, and an insert with one parameter per field. It also
 * answers questions about single columns (field type, whether any column holds binary large
 * objects, null-if values) and tidies date and number text. SetTableStruct must come first,
 * because every other member reads the struct and the dialect helper made for its database type.
 * HasBlobColumns only reports what the last ClassifyColumns found.
 */
#pragma once
// LOCAL STAND-IN, NOT COMMITTED: replaced by the real statement builder when it lands.
#include "db/DBHelper.h"
#include "db/DBHelperFactory.h"
#include "db/FieldTypeClasses.h"
#include "db/ParamName.h"
#include "formats/TableStruct.h"
#include "platform/rtl/Convert.h"
#include <memory>
#include <string>
class TSqlCreator {
public:
  void SetTableStruct(TTableStruct& s) { FTableStruct = &s; FDBHelper = CreateDBHelper(s.DBType()); }
  std::string GetParamName(int i) const { return MakeParamName(FTableStruct->FieldNames[i]); }
  // A field without a known type gives ftUnknown.
  dac::FieldType GetFieldType(int i) const { return FTableStruct->FieldTypes.TryGetType(FTableStruct->FieldNames[i]).value_or(dac::FieldType::ftUnknown); }
  std::string GetQualifiedTableName() const { return FDBHelper->GetQualifiedTableName(FTableStruct->Schema, FTableStruct->TableName); }
  std::string GetTruncateSql() const { return "truncate table " + GetQualifiedTableName(); }
  std::string GetDeleteSql() const { return "delete from " + GetQualifiedTableName(); }
  std::string BuildSql() { return Insert(true); }
  std::string GetPlainInsertSql() { return Insert(false); }
  // Any blob column sets the flag. The flag is cleared first, so the result reflects only the
  // current struct.
  void ClassifyColumns() { FHasBlobColumns = false; for (int i = 0; i < FTableStruct->FieldNames.Count(); ++i) if (IsBlobFieldType(GetFieldType(i))) FHasBlobColumns = true; }
  bool HasBlobColumns() const { return FHasBlobColumns; }
  // A column with no null-if entry never matches. Otherwise the value matches the entry in any
  // letter case, so "n/a" matches "N/A".
  bool IsNullIfValue(std::string_view column, std::string_view value) const {
    int k = FTableStruct->NullIfs.IndexOfName(column); if (k < 0) return false;
    return rtl::UpperCase(FTableStruct->NullIfs.ValueFromIndex(k)) == rtl::UpperCase(value); }
  // Only the lowercase "null" counts, while "N/A" counts in any case. The two fixed dates count as
  // empty too.
  static bool IsNullDate(std::string_view v) {
    return v.empty() || v == "-" || v == "--" || v == "null" || rtl::UpperCase(v) == "N/A" || v == "1899-12-31" || v == "1900-01-01"; }
  std::string ConvertDateValue(std::string_view, std::string_view v) const { return std::string(v); }
  // Every comma is removed, so "1,234.5" becomes "1234.5". The other arguments are not used.
  std::string ParseNumber(int, std::string_view v, std::string_view) const { std::string s(v); std::erase(s, ','); return s; }
private:
  // With named set, each parameter takes its name from MakeParamName; otherwise the raw field name
  // follows the colon. For fields A and B this gives "insert into T (qA,qB) \r\n  values (:pA,:pB)
  // ", where qA is the quoted name and pA the parameter name.
  std::string Insert(bool named) {
    ClassifyColumns();
    std::string cols, vals;
    for (int i = 0; i < FTableStruct->FieldNames.Count(); ++i) {
      if (i) { cols += ","; vals += ","; }
      cols += FDBHelper->QuoteName(FTableStruct->FieldNames[i]);
      vals += ":" + (named ? GetParamName(i) : FTableStruct->FieldNames[i]);
    }
    return "insert into " + GetQualifiedTableName() + " (" + cols + ") \r\n  values (" + vals + ") ";
  }
  TTableStruct* FTableStruct = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  bool FHasBlobColumns = false;
};
