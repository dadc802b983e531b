#pragma once

#include "platform/rtl/StringList.h"

#include <string>

/// The settings of one logon, kind-neutral part: the password and whether it is stored.
class TLogonOption {
public:
  virtual ~TLogonOption() = default;

  /// Plain text while in memory; stored only in the encrypted form.
  std::string Password;
  bool SavePassword = false;
  bool PasswordEncrypted = false;
  /// Set by Validate when it fails.
  std::string ErrorMessage;

  /// True when the settings are complete; otherwise sets ErrorMessage. Never raises.
  virtual bool Validate() = 0;
  /// Reads the logon section; a missing file or key reads as the default. Lets "Error: not a
  /// Hex String" through for a stored password marked encrypted that is not hexadecimal.
  virtual void LoadFromIni(const std::string& fileName, const std::string& section);
  /// Writes the logon section. The file is kept private (0600): it may hold passwords.
  virtual void SaveToIni(const std::string& fileName, const std::string& section) const;
  virtual std::string GetTypeName() const = 0;
  /// Reads the settings from name=value command-line parameters (names ignore case).
  virtual void LoadFromParams(const rtl::StringList& params) = 0;
  /// The settings as command-line text, each value quoted so that a shell passes it unchanged.
  /// The password is left out: a command line is visible to every user of the machine.
  virtual std::string GetCmdLineParams() const = 0;
  /// One line for the log; never holds a password.
  virtual std::string GetLogText() const { return {}; }
};

/// The trimmed value of the first name, or of the fallback name when that is empty.
std::string ParamValue(const rtl::StringList& params, const char* name, const char* fallbackName);
/// " name=" and the value in double quotes, with the characters a POSIX shell still interprets
/// inside double quotes ($ ` " \) escaped.
std::string CmdLineParam(const std::string& name, const std::string& value);
