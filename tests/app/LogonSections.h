#pragma once

#include "support/TestServices.h"

#include <optional>
#include <string>

namespace clitest {

/// What the target logon section says.
struct TargetLogon {
  testsupport::MysqlServer server;
  std::string schema;
  /// Through this SSH server when given.
  std::optional<testsupport::SshServer> ssh;
};

/// Writes the "SourceDB" (the SQLite file) and "TargetDB" sections into a session file as the
/// batch-file dialog stores them: through the product's logon options, passwords encrypted.
void WriteLogonSections(const std::string& sessionFile, const std::string& sqliteFile, const TargetLogon& target);

} // namespace clitest
