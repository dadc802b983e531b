/*
 * Provides the SQLite backend for the shared suites. Each SqliteBackend connects to a database
 * file in a temporary directory of its own, creating the file on connect. SqliteParam returns the
 * engine's name with a factory that makes one backend per test.
 */
#include "Backend.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace dactest {
namespace {

class SqliteBackend final : public Backend {
public:
  SqliteBackend() : connection_("SQLite") {
    connection_.SetDatabase(dir_.File("backend.db"));
    // Without this option a missing file fails at Connect.
    connection_.SetSpecificOption("ForceCreateDatabase", "True");
    connection_.Connect();
  }
  dac::Connection& Connection() override { return connection_; }
  // SQLite quotes identifiers with double quotes.
  std::string Quote(const std::string& name) const override { return QuoteWith(name, '"'); }
  std::string BlobType() const override { return "blob"; }

private:
  // Declared before connection_, so the connection is destroyed before the directory holding its
  // file.
  testsupport::TempDir dir_;
  dac::Connection connection_;
};

} // namespace

BackendParam SqliteParam() {
  return {"SQLite", [] { return std::make_unique<SqliteBackend>(); }};
}

} // namespace dactest
