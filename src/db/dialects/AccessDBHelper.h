/*
 * Declares the Access dialect over TDBHelper, overriding name quoting, row limits, date handling
 * and the type names of large-object columns.
 */
#pragma once

#include "db/dialects/DBHelper.h"

/// The Access dialect.
class TAccessDBHelper : public TDBHelper {
public:
  // A name already in complete square brackets passes through unchanged; any other is wrapped.
  std::string QuoteName(std::string_view name) const override;
  /// Square brackets, inner "]" doubled.
  std::string QuoteRawName(std::string_view name) const override;
  bool NeedStringToDateFunction() const override;
  std::string GetLimitRowsSql(std::string_view selectSql, int rowCount) const override;
  std::string GetBlobTypeName() const override;
  std::string GetClobTypeName() const override;

protected:
  std::string_view ClassName() const override { return "TAccessDBHelper"; }
};
