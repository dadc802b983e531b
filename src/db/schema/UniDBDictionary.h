#pragma once

#include "db/schema/DBDictionary.h"

#include <memory>

namespace dac {
class Query;
} // namespace dac

/// A dictionary that lists tables and views through the generic metadata.
class TUniDBDictionary : public TDBDictionary {
public:
  std::string GetConnectionDescription() const override;
  rtl::StringList GetTables(const std::string& schema) override;
  rtl::StringList GetViews(const std::string& schema) override;
  /// The names of the schema's tables of tableType ("TABLE", "BASE TABLE", "VIEW"), in
  /// the metadata's order.
  virtual rtl::StringList GetTablesOfType(const std::string& schema, const std::string& tableType);

  /// A new query on the connection; the caller owns it.
  std::unique_ptr<dac::Query> CreateQuery() const;
};
