/*
 * Access dialect methods: names go in square brackets through the base's quoting helpers, row
 * limits use the TOP form, and dates need no string-to-date function.
 */
#include "db/dialects/AccessDBHelper.h"

std::string TAccessDBHelper::QuoteName(std::string_view name) const { return QuoteWith(name, '[', ']'); }

std::string TAccessDBHelper::QuoteRawName(std::string_view name) const { return WrapWith(name, '[', ']'); }

bool TAccessDBHelper::NeedStringToDateFunction() const { return false; }

// TOP form, e.g. "select a from t" with 5 gives "select top 5 a from t".
std::string TAccessDBHelper::GetLimitRowsSql(std::string_view selectSql, int rowCount) const {
  return TopRowsSql(selectSql, rowCount);
}

std::string TAccessDBHelper::GetBlobTypeName() const { return "OLE Object"; }

std::string TAccessDBHelper::GetClobTypeName() const { return "Memo"; }
