#pragma once

#include "formats/TableStruct.h"

#include <string>
#include <vector>

class TDBObjectFactory;
namespace dac {
struct FieldDef;
} // namespace dac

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
  /// name=declared type of every result column of the last FetchFieldNamesAndTypes: the type the
  /// column of a table it reads is declared with, as the dictionary gives it (what SQLite's
  /// sqlite3_column_decltype tells of a result column); empty for an expression.
  rtl::StringList GetDeclaredTypes() const;

private:
  TDBObjectFactory& Factory() const;
  /// Field names, types and sizes of the result columns.
  void TakeFields(const std::vector<dac::FieldDef>& fields);

  TDBObjectFactory* FDBObjectFactory = nullptr;
  struct TFieldOrigin {
    std::string Name;
    std::string Schema;
    std::string Table;
    std::string Column;
  };
  /// Where each result column of the last fetch comes from; all empty for an expression.
  std::vector<TFieldOrigin> FFieldOrigins;
};
