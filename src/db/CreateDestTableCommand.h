#pragma once

#include "platform/rtl/StringList.h"

#include <memory>
#include <string>

namespace dac {
class Command;
} // namespace dac

class TDBObjectFactory;
class TSqlExecutor;
class TTableCreator;
class TTableInfo;

/// Creates destination tables without a dialog: from a mapped source table (its indexes kept for
/// CreateIndexes, so they are built after the rows are written) or from a column list.
class TCreateDestTableCommand {
public:
  /// factory is the destination side's; its SQL executor runs the statements.
  explicit TCreateDestTableCommand(TDBObjectFactory& factory);
  ~TCreateDestTableCommand();
  TCreateDestTableCommand(const TCreateDestTableCommand&) = delete;
  TCreateDestTableCommand& operator=(const TCreateDestTableCommand&) = delete;

  /// Maps the table of the source side's factory and creates it as DestSchema.DestTable without
  /// its indexes; tableName gets the name the table was created under.
  void CreateFromSourceTable(std::string& tableName, TDBObjectFactory& source, const std::string& sourceKind,
                             const std::string& sourceSchema, const std::string& sourceTable,
                             const std::string& destKind, const std::string& destSchema, const std::string& destTable);
  /// As CreateFromSourceTable, but only describes the table and spells its CREATE TABLE for this
  /// side's session; SendDescribed sends it and ReceiveCreated ends it. Raises when the table
  /// cannot be described.
  void DescribeFromSourceTable(TDBObjectFactory& source, const std::string& sourceKind, const std::string& sourceSchema,
                               const std::string& sourceTable, const std::string& destKind,
                               const std::string& destSchema, const std::string& destTable);
  /// Sends the CREATE TABLE of the described table through sender (a connection beside this
  /// side's) and returns once it is sent.
  void SendDescribed(dac::Command& sender);
  /// The schema of the described table.
  const std::string& SentSchema() const;
  /// The name of the described table.
  const std::string& SentTable() const;
  /// Waits for the table SendDescribed sent; raises as CreateFromSourceTable does when it was not
  /// created. Afterwards as after CreateFromSourceTable; tableName gets the table's name.
  void ReceiveCreated(std::string& tableName, dac::Command& sender);
  /// What the table made by the last CreateFromSourceTable leaves different from its source.
  const rtl::StringList& Notices() const noexcept { return FNotices; }
  /// Runs the index statements kept from the last CreateFromSourceTable, once: afterwards, and
  /// when none are kept, it does nothing.
  void CreateIndexes();
  /// The index statements kept from the last CreateFromSourceTable, given up: they will not run.
  rtl::StringList DiscardIndexes();
  /// Creates a table with its indexes from NameValueLine lines name=column type (a line without
  /// "=" names a column of the default type); names are cleaned as for a new table.
  void CreateFromFieldList(std::string& tableName, const std::string& schema, const std::string& table,
                           const rtl::StringList& fieldTypes);

private:
  /// What the side's dictionary kept of the table it creates is no longer its structure.
  void ForgetKeptStructure(const TTableInfo& info);

  TDBObjectFactory* FFactory = nullptr;
  TSqlExecutor* FSqlExecutor = nullptr;
  std::unique_ptr<TTableCreator> FTableCreator;
  /// The creator's index statements belong to a table created without them and have not run.
  bool FIndexesPending = false;
  rtl::StringList FNotices;
  /// The description of the table DescribeFromSourceTable described.
  std::unique_ptr<TTableInfo> FSentInfo;
};
