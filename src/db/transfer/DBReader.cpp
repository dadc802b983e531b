/*
 * Gives the database readers' common answers from fields that the source options and the concrete
 * reader fill: counts, source description and rejected-rows path.
 */
#include "db/transfer/DBReader.h"

#include "base/log/LogUtils.h"
#include "base/text/StringUtils.h"
#include "base/text/TxtLine.h"

#include "platform/rtl/Convert.h"

namespace {

constexpr std::string_view kTableSourceKind = "Table";
constexpr int kQueryDescriptionMaxLength = 256;
constexpr int kQueryDescriptionHead = 40;
constexpr int kQueryDescriptionTail = 20;

} // namespace

// Every database reader starts with a header row.
TDBReader::TDBReader() { FHasHeader = true; }

std::int64_t TDBReader::GetRecordCount() { return FRecordCount; }

int TDBReader::GetColumnCount() const { return FFieldNames.Count(); }

std::string TDBReader::GetDescription() const {
  // Any source kind other than exactly "Table", an empty one included, is described as a query.
  if (FSourceKind != kTableSourceKind)
    return "From Query: " +
           AbbreviateText(FSql, kQueryDescriptionMaxLength, kQueryDescriptionHead, kQueryDescriptionTail);
  if (FSchemaName.empty()) return "From Table: " + FTableName;
  return "From Table: " + FSchemaName + "." + FTableName;
}

std::string TDBReader::GetBadFileName() const { return GetAppConfigFolder() + RejectedRowsFileName(FTableName); }
