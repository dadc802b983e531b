#include "db/transfer/MysqlStrictMode.h"

#include "platform/dac/Command.h"
#include "platform/dac/Connection.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <string_view>

namespace {

/// A value that does not fit fails instead of being cut; a date with a zero month or day (which a
/// number such as a Unix time can make: 1700000000 reads as 2017-00-00) fails instead of being
/// stored; and a key 0 written to an auto-increment column stays 0 instead of becoming the next
/// number. The zero date itself stays allowed.
constexpr std::string_view kWriterModes = "'STRICT_ALL_TABLES', 'NO_ZERO_IN_DATE', 'NO_AUTO_VALUE_ON_ZERO'";

std::uint64_t NextNumber() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

} // namespace

// Each object takes the next number of the process, so a scope nested in another on the same
// session keeps its own variable, and an object keeps its one variable for every run it makes.
TMysqlStrictMode::TMysqlStrictMode() : FVariable("@lithomere_sql_mode_" + std::to_string(NextNumber())) {}

void TMysqlStrictMode::Enter(dac::Connection& connection) {
  if (FConnection) return;
  // Both values are taken from the mode before the statement changes it. Should it fail, the
  // restore keeps the session's mode, as the variable is then not set.
  FEnter.SetConnection(connection);
  FEnter.SetRequired(true);
  FEnter.SetWarningTexts(false);
  FEnter.Send("SET " + FVariable + " = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',', " +
              "NULLIF(@@SESSION.sql_mode, ''), " + std::string(kWriterModes) + ")");
  FConnection = &connection;
}

void TMysqlStrictMode::Leave() {
  if (!FConnection) return;
  dac::Connection& connection = *FConnection;
  FConnection = nullptr;
  // Its outcome is taken, so that a failure of it stops the connection's statements no longer: it
  // stopped those of the work it was entered for.
  if (FEnter.Sent()) {
    try {
      FEnter.Receive();
    } catch (const std::exception&) {
      // Raised to that work already; nothing was written under the session's own mode.
    }
  }
  // A session that lost its variable is a new one, which was never made strict. The statement is
  // only sent: its reply is read with the next statement's (in the same round trip when that is
  // a statement from text), and whatever it gives then is of no use to anyone.
  dac::Command restore(connection);
  restore.SetWarningTexts(false);
  restore.Send("SET SESSION sql_mode = COALESCE(" + FVariable + ", @@SESSION.sql_mode), " + FVariable + " = NULL");
}

void TMysqlStrictMode::LeaveAfterFailure() noexcept {
  try {
    Leave();
  } catch (const std::exception&) {
    // The failure that ended the work is what the caller must see.
  }
}
