#pragma once

#include <string>

class TSSHConnection;

/// The user's SSH tunnel settings of one logon and their keys in a logon section of an INI file.
class TSSHConnectionOption {
public:
  std::string SSHHost;
  int SSHPort = 0;
  std::string SSHUserName;
  /// The state of the "Save Password" check box: the password is written only when it is set.
  bool SSHSavePassword = false;
  /// Plain while in memory.
  std::string SSHPassword;
  bool SSHPasswordEncrypted = false;

  /// Raises "Error: not a Hex String" for a stored password marked encrypted that is not hexadecimal.
  void LoadFromIni(const std::string& fileName, const std::string& section);
  void SaveToIni(const std::string& fileName, const std::string& section) const;
  void LoadFromConnection(const TSSHConnection& connection);
  void ApplyToConnection(TSSHConnection& connection) const;
};
