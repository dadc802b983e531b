#pragma once

#include "rows/DataReader.h"

#include "platform/rtl/StringList.h"

#include <cstdint>
#include <string>

class TBlobUnloadLayout;

/// Base of database readers. The source options fill what to read (source kind, statement,
/// schema and table); the concrete reader fills the record count and field names on Open.
class TDBReader : public TDataReader {
public:
  TDBReader();

  std::int64_t GetRecordCount() override;
  int GetColumnCount() const override;
  /// "From Table: " + [schema + "."] + table, or "From Query: " + the statement shortened.
  std::string GetDescription() const override;
  /// The settings folder + RejectedRowsFileName of the table: one file in that folder per table.
  std::string GetBadFileName() const override;

  /// Rows fetched per round trip.
  virtual void SetFetchRows(int rows) = 0;
  virtual int GetFetchRows() const = 0;

  /// "Table" for a table source, "Query" for a query text.
  const std::string& GetSourceKind() const noexcept { return FSourceKind; }
  void SetSourceKind(std::string kind) { FSourceKind = std::move(kind); }
  /// Where LOB values go as files, when they do (the task's blob-unload options); not owned,
  /// may be null. Read when the reader opens and for every value it hands on.
  const TBlobUnloadLayout* GetLobOptions() const noexcept { return FLobOptions; }
  void SetLobOptions(const TBlobUnloadLayout* options) noexcept { FLobOptions = options; }
  const std::string& GetSql() const noexcept { return FSql; }
  void SetSql(std::string sql) { FSql = std::move(sql); }
  const std::string& GetSchemaName() const noexcept { return FSchemaName; }
  void SetSchemaName(std::string name) { FSchemaName = std::move(name); }
  const std::string& GetTableName() const noexcept { return FTableName; }
  void SetTableName(std::string name) { FTableName = std::move(name); }
  const rtl::StringList& GetFieldNames() const noexcept { return FFieldNames; }

protected:
  std::string FSourceKind;
  const TBlobUnloadLayout* FLobOptions = nullptr;
  std::string FSql;
  std::string FSchemaName;
  std::string FTableName;
  std::int64_t FRecordCount = 0;
  rtl::StringList FFieldNames;
};
