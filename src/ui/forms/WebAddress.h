#pragma once

#include <functional>
#include <string>

/// Opens address in the system's browser or mail program, but only an "http://", "https://" or
/// "mailto:" address; anything else (a local file, a program) is refused. False when refused.
bool OpenWebAddress(const std::string& address);
/// Opens a file of the program's own (a picture it saved) with the system's program for it,
/// handing the opener the file as a "file://" address. Nothing else is widened: addresses of
/// any kind still go through OpenWebAddress. False for an empty name.
bool OpenLocalFile(const std::string& fileName);

/// Replaces the program that opens addresses for its lifetime, so that tests see what is opened.
class TScopedUrlOpener {
public:
  explicit TScopedUrlOpener(std::function<void(const std::string&)> opener);
  ~TScopedUrlOpener();
  TScopedUrlOpener(const TScopedUrlOpener&) = delete;
  TScopedUrlOpener& operator=(const TScopedUrlOpener&) = delete;

private:
  std::function<void(const std::string&)> FPrevious;
};

/// The help address ("HelpUrl" of the settings), also the home page and the download page;
/// empty when none is set up.
std::string GetHelpAddress();
/// Whether a help address ("HelpUrl" of the settings) is set up; without one there is no help.
bool HelpAvailable();
/// The help page of a database kind's logon: the "HelpUrl" setting + the provider's name in lower
/// case ("mssql" for SQL Server) + "_logon.html". Empty when no help address is set up.
std::string LogonHelpAddress(const std::string& providerName);
