#pragma once

#include "db/logon/DBLogonOption.h"

#include <string>

/// A logon to a MySQL (or MariaDB) server.
class TMysqlDBLogonOption : public TDBLogonOption {
public:
  static constexpr int kDefaultPort = 3306;
  /// The packet size the server is asked to allow after each connect (500 MiB).
  static constexpr long long kWantedMaxAllowedPacket = 524288000;

  std::string Username;
  std::string Server;
  std::string Database;
  /// Text until it is applied; a port that is not a whole number is applied as 3306.
  std::string Port;

  bool Validate() override;
  void LoadFromIni(const std::string& fileName, const std::string& section) override;
  void SaveToIni(const std::string& fileName, const std::string& section) const override;
  void LoadFromParams(const rtl::StringList& params) override;
  std::string GetCmdLineParams() const override;
  void LoadFromConnection(const dac::Connection& connection) override;
  void ApplyToConnection(dac::Connection& connection) const override;
  std::string GetDBType() const override;
  /// With the tunnel open, Port is the database port behind the SSH server, not the local one.
  void LoadFromLogon(const dac::Connection& connection, const TSSHConnection& sshConnection) override;
  /// Asks the server for large packets and, when it raised them, reconnects so that the new
  /// session sees them.
  void AfterConnect(dac::Connection& connection) override;
  std::string GetDescription(const dac::Connection& connection) const override;

  /// Raises the server's max_allowed_packet to kWantedMaxAllowedPacket when it is lower. Without
  /// the privilege this fails quietly (logged at debug level): the server keeps its value.
  /// Whether it raised it.
  bool CheckMaxAllowedPacket(dac::Connection& connection);
};
