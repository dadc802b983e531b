/*
 * Routes every address through one replaceable opener function. OpenWebAddress passes on only
 * http, https and mailto addresses, and OpenLocalFile turns a file name into an encoded file URL.
 * TScopedUrlOpener swaps the opener for its lifetime and restores the previous one afterwards. The
 * help functions derive their addresses from the trimmed HelpUrl setting.
 */
#include "ui/forms/WebAddress.h"

#include "base/AppConfigUtils.h"
#include "platform/rtl/Convert.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// A function-local static, built on first use, so the default opener exists before any scoped
// replacement saves it as its previous value.
std::function<void(const std::string&)>& Opener() {
  static std::function<void(const std::string&)> opener = [](const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  };
  return opener;
}

} // namespace

bool OpenWebAddress(const std::string& address) {
  const std::string lower = rtl::LowerCase(address);
  const bool allowed = lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
  if (allowed) Opener()(address);
  return allowed;
}

bool OpenLocalFile(const std::string& fileName) {
  if (fileName.empty()) return false;
  const QString absolute = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath();
  Opener()(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded).toStdString());
  return true;
}

TScopedUrlOpener::TScopedUrlOpener(std::function<void(const std::string&)> opener) : FPrevious(Opener()) {
  Opener() = std::move(opener);
}

TScopedUrlOpener::~TScopedUrlOpener() { Opener() = std::move(FPrevious); }

std::string GetHelpAddress() { return rtl::Trim(ReadAppSetting("HelpUrl")); }

bool HelpAvailable() { return !GetHelpAddress().empty(); }

std::string LogonHelpAddress(const std::string& providerName) {
  const std::string helpUrl = GetHelpAddress();
  if (helpUrl.empty()) return {};
  std::string page = rtl::LowerCase(providerName);
  if (page == "sql server") page = "mssql";
  // No separator is added: a HelpUrl ending in "/help/" with provider "SQL Server" gives
  // ".../help/mssql_logon.html", while one without the trailing slash fuses with the page name.
  return helpUrl + page + "_logon.html";
}
