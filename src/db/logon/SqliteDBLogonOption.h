#pragma once

#include "db/logon/DBLogonOption.h"

#include <string>

/// A logon to a SQLite database file.
class TSqliteDBLogonOption : public TDBLogonOption {
public:
  /// The database file path.
  std::string Database;

  bool Validate() override;
  void LoadFromIni(const std::string& fileName, const std::string& section) override;
  void SaveToIni(const std::string& fileName, const std::string& section) const override;
  void LoadFromParams(const rtl::StringList& params) override;
  std::string GetCmdLineParams() const override;
  void LoadFromConnection(const dac::Connection& connection) override;
  void ApplyToConnection(dac::Connection& connection) const override;
  std::string GetDBType() const override;
  /// "Direct", "NativeDate" and "LockingMode".
  void SetSpecificOptions(dac::Connection& connection) const override;
};
