/*
 * Maps a SQLite logon, made up of a file path, a password and a Unicode flag, between an INI
 * section, command-line parameters and a dac connection. The INI load and save run the base class
 * step before handling the Database key. SetSpecificOptions adds fixed driver options.
 */
#include "db/logon/SqliteDBLogonOption.h"

#include "base/DBKind.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

// The path must be set and must name an existing file; otherwise ErrorMessage says which check
// failed.
bool TSqliteDBLogonOption::Validate() {
  if (Database.empty())
    ErrorMessage = "Please choose Sqlite file.";
  else if (!rtl::FileExists(Database))
    ErrorMessage = "File " + Database + " not exists.";
  else
    return true;
  return false;
}

void TSqliteDBLogonOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  TDBLogonOption::LoadFromIni(fileName, section);
  // Only Database is read here, and the file path is kept as it stands in the section.
  Database = rtl::IniFile(fileName).ReadString(section, "Database", "");
}

void TSqliteDBLogonOption::SaveToIni(const std::string& fileName, const std::string& section) const {
  TDBLogonOption::SaveToIni(fileName, section);
  rtl::IniFile(fileName, rtl::IniFile::Access::Private).WriteString(section, "Database", Database);
}

void TSqliteDBLogonOption::LoadFromParams(const rtl::StringList& params) {
  Database = ParamValue(params, "sqlite_database", "database");
  Password = ParamValue(params, "sqlite_password", "password");
  // Unlike the other values, the Unicode flag is read only under the exact key sqlite_unicode,
  // then trimmed and lower-cased: " TRUE " gives "true", and a missing key gives "False".
  UseUnicode = rtl::LowerCase(rtl::Trim(params.Values("sqlite_unicode")));
  if (UseUnicode.empty()) UseUnicode = "False";
}

std::string TSqliteDBLogonOption::GetCmdLineParams() const {
  // Password stays out of the command-line text.
  return CmdLineParam("sqlite_database", Database) + CmdLineParam("sqlite_unicode", UseUnicode);
}

void TSqliteDBLogonOption::LoadFromConnection(const dac::Connection& connection) {
  Database = connection.Database();
  Password = connection.Password();
  UseUnicode = connection.SpecificOption("UseUnicode");
}

void TSqliteDBLogonOption::ApplyToConnection(dac::Connection& connection) const {
  connection.SetDatabase(Database);
  connection.SetPassword(Password);
  connection.SetSpecificOption("UseUnicode", UseUnicode);
}

std::string TSqliteDBLogonOption::GetDBType() const { return std::string(DBTypeSqlite); }

// These three options are set the same way for every logon, whatever the fields hold.
void TSqliteDBLogonOption::SetSpecificOptions(dac::Connection& connection) const {
  connection.SetSpecificOption("Direct", "True");
  connection.SetSpecificOption("NativeDate", "False");
  connection.SetSpecificOption("LockingMode", "lmNormal");
}
