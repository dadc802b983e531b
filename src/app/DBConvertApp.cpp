/*
 * Runs the database-to-database level of the application. Initialize resolves both sides' database
 * kinds and creates a database object factory for each non-empty kind. It then gives each side its
 * own conversion object factory, wired to that side's connection where one exists, and publishes
 * the source and target factories in TDBGlobalStore. When IsSameDB holds, the target pointer
 * aliases the source factory and FOwnTargetDBObjectFactory stays empty, so Finalize resets only
 * owning pointers. RunCommandLine hands the factories to a TDBConvertCmdLineProcessor and returns
 * its exit code.
 */
#include "app/DBConvertApp.h"

#include "app/DBConvertCmdLineProcessor.h"
#include "base/DBKind.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "db/DBConvertObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "ui/published/DBGlobalStore.h"

namespace {

// The null check comes first, so a side without a factory reads as not connected and its info is
// empty.
bool IsConnected(const TDBObjectFactory* factory) { return factory != nullptr && factory->GetDBLogon().IsConnected(); }

std::string DBInfo(const TDBObjectFactory* factory) {
  if (!IsConnected(factory)) return {};
  return "DB Type: " + factory->GetDBType() + rtl::CRLF + "Version: " + factory->GetConnection().ServerVersion();
}

std::string VersionLine(const char* label, const TDBObjectFactory* factory) {
  if (!IsConnected(factory)) return {};
  // Begins with CRLF so that it can be appended straight to the inherited text.
  return std::string(rtl::CRLF) + label + factory->GetConnection().ServerVersion();
}

TDBLogonOption* LogonOptionOf(const TDBObjectFactory* factory) {
  return factory != nullptr ? &factory->GetDBLogon().GetLogonOption() : nullptr;
}

} // namespace

TDBConvertApp::TDBConvertApp() = default;

TDBConvertApp::~TDBConvertApp() = default;

TDBConvertApp& TDBConvertApp::GetInstance() {
  return AppInstanceAs<TDBConvertApp>(RequireInstance("TDBConvertApp not create."));
}

void TDBConvertApp::SetSourceDBType(std::string_view abbreviation) {
  // Two steps: abbreviation to short name, then short name to the stored type.
  FSourceDBType = ShortNameToDBType(AbbreviationToShortName(abbreviation));
}

void TDBConvertApp::SetTargetDBType(std::string_view abbreviation) {
  FTargetDBType = ShortNameToDBType(AbbreviationToShortName(abbreviation));
}

void TDBConvertApp::Initialize() {
  // The kinds come first, because a factory is created only for a non-empty kind.
  InitSourceDBType();
  InitTargetDBType();
  CreateSourceDBObjectFactory();
  CreateTargetDBObjectFactory();
  CreateDBConvertObjectFactories();
  Publish();
}

void TDBConvertApp::CreateSourceDBObjectFactory() {
  if (!FSourceDBType.empty())
    FSourceDBObjectFactory = std::make_unique<TDBObjectFactory>(FSourceDBType, GetDBSettings().Import);
}

void TDBConvertApp::CreateTargetDBObjectFactory() {
  // A shared database reuses the source factory, whatever FTargetDBType holds; the target is null
  // when the source kind was empty.
  if (IsSameDB()) {
    FTargetDBObjectFactory = FSourceDBObjectFactory.get();
    return;
  }
  if (!FTargetDBType.empty())
    FOwnTargetDBObjectFactory = std::make_unique<TDBObjectFactory>(FTargetDBType, GetDBSettings().Import);
  // Null when the target kind is empty.
  FTargetDBObjectFactory = FOwnTargetDBObjectFactory.get();
}

void TDBConvertApp::CreateDBConvertObjectFactories() {
  const TDBSettings& settings = GetDBSettings();
  // Both sides get a factory even without a database kind, made from the same settings.
  FSourceDBConvertObjectFactory =
      std::make_unique<TDBConvertObjectFactory>(settings.Read, UseStandardDateTimeFormat(), settings.Import);
  FTargetDBConvertObjectFactory =
      std::make_unique<TDBConvertObjectFactory>(settings.Read, UseStandardDateTimeFormat(), settings.Import);
  // Only a side with a database factory gets a connection; the other's conversion factory stays
  // unconnected.
  if (FSourceDBObjectFactory) FSourceDBConvertObjectFactory->SetConnection(FSourceDBObjectFactory->GetConnection());
  if (FTargetDBObjectFactory) FTargetDBConvertObjectFactory->SetConnection(FTargetDBObjectFactory->GetConnection());
}

void TDBConvertApp::Publish() {
  TDBGlobalStore::SourceDBObjectFactory = FSourceDBObjectFactory.get();
  // A raw pointer that may be the same object as the source factory.
  TDBGlobalStore::TargetDBObjectFactory = FTargetDBObjectFactory;
}

TDBSides TDBConvertApp::GetDBSides() const {
  return {FSourceDBObjectFactory.get(), FSourceDBConvertObjectFactory.get(), FTargetDBObjectFactory,
          FTargetDBConvertObjectFactory.get()};
}

void TDBConvertApp::Finalize() {
  // The published references go first, so nothing reaches a factory being freed.
  TDBGlobalStore::SourceDBObjectFactory = nullptr;
  TDBGlobalStore::TargetDBObjectFactory = nullptr;
  // Cleared before the resets, so it never dangles at a freed source factory.
  FTargetDBObjectFactory = nullptr;
  FSourceDBObjectFactory.reset();
  FOwnTargetDBObjectFactory.reset();
  FSourceDBConvertObjectFactory.reset();
  FTargetDBConvertObjectFactory.reset();
}

int TDBConvertApp::RunCommandLine() {
  TDBConvertCmdLineProcessor processor;
  processor.SetDBObjectFactories(FSourceDBObjectFactory.get(), FTargetDBObjectFactory);
  processor.SetSessionObjectFactory(FSessionObjectFactory.get());
  // The boolean result is not used: the exit code carries the outcome, including failed items.
  processor.Execute();
  return processor.GetExitCode();
}

std::string TDBConvertApp::GetSystemInfo() const {
  return TConvertApp::GetSystemInfo() + VersionLine("Source DB Version: ", FSourceDBObjectFactory.get()) +
         VersionLine("Dest DB Version: ", FTargetDBObjectFactory);
}

std::string TDBConvertApp::GetSourceDBInfo() const { return DBInfo(FSourceDBObjectFactory.get()); }

std::string TDBConvertApp::GetTargetDBInfo() const { return DBInfo(FTargetDBObjectFactory); }

TDBLogonOption* TDBConvertApp::GetSourceLogonOption() const { return LogonOptionOf(FSourceDBObjectFactory.get()); }

TDBLogonOption* TDBConvertApp::GetTargetLogonOption() const { return LogonOptionOf(FTargetDBObjectFactory); }
