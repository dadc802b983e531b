#pragma once

#include "db/dialects/DBHelper.h"

#include <string>

/// The DBF dialect. Tables have no schema; column types are rewritten for the target's DBF
/// format, which its creator passes in (the provider option "DBFFormat" of the target connection).
class TDBFDBHelper : public TDBHelper {
public:
  static constexpr std::string_view kVisualFoxPro = "dfVisualFoxPro";

  explicit TDBFDBHelper(std::string dbfFormat = std::string(kVisualFoxPro));

  /// Square brackets, inner "]" doubled.
  std::string QuoteName(std::string_view name) const override;
  /// QuoteName of the trimmed table; the schema is ignored.
  std::string GetQualifiedTableName(std::string_view schema, std::string_view table) const override;
  /// Square brackets, inner "]" doubled.
  std::string QuoteRawName(std::string_view name) const override;
  /// QuoteRawName of the table; the schema is ignored.
  std::string GetRawQualifiedTableName(std::string_view schema, std::string_view table) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetBlobTypeName() const override;
  std::string GetClobTypeName() const override;
  /// False for a statement with a condition.
  bool CanQueryRecordCount(dac::Connection& connection, std::string_view selectSql) const override;
  /// For formats other than Visual FoxPro ("dfAuto" counts as it): varchar -> char, datetime ->
  /// date, integer, double and float -> numeric.
  void AdjustColumnTypes(rtl::StringList& columns) const override;

protected:
  std::string_view ClassName() const override { return "TDBFDBHelper"; }

private:
  std::string dbfFormat_;
};
