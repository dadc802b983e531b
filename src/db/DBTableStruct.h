#pragma once

#include "formats/TableStruct.h"

#include <string>

class TDBObjectFactory;

/// The table structure of a database table or query on one side: the side's kind (and with it
/// the kind's date format parser), the column types from the side's dictionary and the field
/// names and types from the result description of a statement that reads no row.
class TDBTableStruct : public TTableStruct {
public:
  /// Binds the structure to a side (not owned; it outlives the structure) and takes its kind.
  void SetDBObjectFactory(TDBObjectFactory& factory);
  TDBObjectFactory* DBObjectFactory() const noexcept { return FDBObjectFactory; }

  /// Fills column types, field names and field types of the table named by Schema and
  /// TableName; the names are taken as the database gives them.
  void FillStruct();
  /// Fills field names and types from the result description of sql (opened, never read).
  /// Raises when two result columns have names equal ignoring letter case, since every look-up
  /// by name ignores it.
  void FetchFieldNamesAndTypes(const std::string& sql);

private:
  TDBObjectFactory& Factory() const;

  TDBObjectFactory* FDBObjectFactory = nullptr;
};
