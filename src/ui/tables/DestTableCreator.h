#pragma once

#include <memory>
#include <string>

class TCreateTableCommand;
class TSourceOptions;
class TSqlExecutor;
class TTableCreateHelper;
class TTableCreator;

/// Creates a conversion's new target table from the current source through the "Create Table"
/// dialog: a source table's description mapped to the target kind, or a query's fields.
class TDestTableCreator {
public:
  /// Bound to the published target side (TDBGlobalStore::TargetDBObjectFactory).
  TDestTableCreator();
  ~TDestTableCreator();
  TDestTableCreator(const TDestTableCreator&) = delete;
  TDestTableCreator& operator=(const TDestTableCreator&) = delete;

  /// The schema the table is meant for.
  std::string Schema;
  /// The item's source (not owned).
  TSourceOptions* SourceOptions = nullptr;

  /// Shows the dialog for the source; whether a table was created. Errors are shown.
  bool Execute();
  /// The name the table was created under.
  std::string GetTableName() const;

  TCreateTableCommand& Command() const { return *FCommand; }

private:
  bool ExecuteForSource();

  std::string FDestKind;
  std::unique_ptr<TCreateTableCommand> FCommand;
  TSqlExecutor* FSqlExecutor = nullptr;
  std::unique_ptr<TTableCreator> FTableCreator;
  std::unique_ptr<TTableCreateHelper> FHelper;
};
