#pragma once

#include "platform/dac/Query.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rtl {
class EDatabaseError;
} // namespace rtl

namespace dac {

class Connection;

/// What a script does after a statement failed.
enum class ScriptErrorAction {
  Fail,     ///< stop and raise the error (the default)
  Abort,    ///< stop quietly
  Continue, ///< go on with the next statement
};

/// Several statements in one text, run in order; statements before a failing one stay
/// done. SQLite finds each statement's end with its own parser, MySQL with ours, which knows
/// quotes, backquotes, "--", "#" and "/* */" comments and DELIMITER lines. Statements run
/// without parameter parsing. When the last statement returns rows, its result stays open
/// on the script's data set.
class Script {
public:
  explicit Script(Connection& connection);
  ~Script();
  Script(Script&&) noexcept;
  Script& operator=(Script&&) noexcept;

  void SetSQL(std::string sql) { sql_ = std::move(sql); }
  const std::string& SQL() const { return sql_; }
  /// The query the statements run on (not owned); by default one of the script's own.
  void SetDataSet(Query* query);
  Query& DataSet();

  void Execute();

  /// A statement failed: the statement and the error; the answer says what happens next.
  std::function<ScriptErrorAction(const std::string& statement, const rtl::EDatabaseError& error)> OnError;
  /// A statement ran: the statement and its rows affected.
  std::function<void(const std::string& statement, std::int64_t rowsAffected)> AfterExecute;

private:
  Connection* connection_;
  std::string sql_;
  std::unique_ptr<Query> own_;
  Query* dataSet_;
};

} // namespace dac
