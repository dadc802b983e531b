#pragma once

#include <string>

class TDBObjectFactory;

/// Creates a table from scratch on one side through the "Create Table" dialog.
class TNewTableCreator {
public:
  /// factory is the side's (not owned).
  explicit TNewTableCreator(TDBObjectFactory& factory) : FFactory(factory) {}

  /// Shows an empty design; whether a table was created. TableName is kept either way.
  bool Execute();

  /// The name in the dialog when it closed, the created table's name.
  std::string TableName;

private:
  TDBObjectFactory& FFactory;
};
