/*
 * Runs a text of several statements one after another on one query, using the splitter that the
 * connection's engine gives for the text. The query is the script's own unless SetDataSet names
 * another. Parameter checking is off while the statements run and is put back afterwards. The
 * OnError answer decides whether a failing statement stops the run or is skipped.
 */
#include "platform/dac/Script.h"

#include "platform/dac/Connection.h"
#include "platform/dac/ConnectionCore.h"
#include "platform/rtl/Exception.h"

namespace dac {

Script::Script(Connection& connection)
    : connection_(&connection), own_(std::make_unique<Query>(connection)), dataSet_(own_.get()) {}

Script::~Script() = default;
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;

// A null query puts back the script's own query, so dataSet_ never becomes null.
void Script::SetDataSet(Query* query) { dataSet_ = query ? query : own_.get(); }

Query& Script::DataSet() { return *dataSet_; }

void Script::Execute() {
  auto splitter = connection_->Core().ForStatement().SplitScript(sql_);
  Query& query = *dataSet_;
  query.Close();
  // Puts back the query's parameter check however Execute ends, whether by return, Abort or an
  // exception.
  struct RestoreParamCheck {
    Query& query;
    bool check;
    ~RestoreParamCheck() { query.SetParamCheck(check); }
  } restore{query, query.ParamCheck()};
  query.SetParamCheck(false);
  while (auto statement = splitter->Next()) {
    try {
      // A result left open would keep a MySQL connection busy for the next statement.
      query.Close();
      query.SetSQL(*statement);
      query.Execute();
    } catch (const rtl::EDatabaseError& error) {
      // Without an OnError handler, a failure counts as Fail and is raised again with the failing
      // statement attached.
      const auto action = OnError ? OnError(*statement, error) : ScriptErrorAction::Fail;
      if (action == ScriptErrorAction::Continue) continue;
      if (action == ScriptErrorAction::Abort) return;
      throw rtl::EDatabaseError(error.Message(), error.ErrorCode(), error.SqlState(), *statement);
    }
    // Only statements that ran get this call; a statement skipped under Continue does not.
    if (AfterExecute) AfterExecute(*statement, query.RowsAffected());
  }
}

} // namespace dac
