/*
 * Supplies MySQL to the shared suites: MysqlParam names it and builds a backend that quotes with
 * backticks and uses longblob for binary columns.
 */
#include "Backend.h"

#include "support/MysqlSchema.h"

#include <gtest/gtest.h>

namespace dactest {
namespace {

class MysqlBackend final : public Backend {
public:
  MysqlBackend() : connection_(schema_.Connect()) {}
  dac::Connection& Connection() override { return connection_; }
  std::string Quote(const std::string& name) const override { return QuoteWith(name, '`'); }
  std::string BlobType() const override { return "longblob"; }

private:
  // schema_ is declared before connection_, so it is built first; the constructor's initializer
  // calls schema_.Connect().
  testsupport::MysqlSchema schema_;
  dac::Connection connection_;
};

} // namespace

BackendParam MysqlParam() {
  return {"MySQL", [] { return std::make_unique<MysqlBackend>(); }};
}

} // namespace dactest
