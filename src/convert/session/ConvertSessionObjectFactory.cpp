/*
 * Builds the option models, sessions, executors and outputers of conversion tasks, chosen by
 * convert type and item type. The base class turns a task's shape (1-to-1, N-to-1, N-to-N) into
 * set and map models, while TDBToDBSessionObjectFactory supplies the table and query item models
 * and registers its session kinds. Register fills SessionTypes (extension to convert type) and
 * SessionFileSettings (convert type to file setting), which IsSessionFile, NewSessionFromFile and
 * NewSession then read. Sessions loaded from files go through NewSession, so they too get their
 * kind's file setting, the saved-tasks list and SkipEmptySources.
 */
#include "convert/session/ConvertSessionObjectFactory.h"

#include "convert/dest/1ItemDestSetOptions.h"
#include "convert/dest/NItemDestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/maps/1To1ItemMapOptions.h"
#include "convert/maps/NTo1ItemMapOptions.h"
#include "convert/maps/NToNItemMapOptions.h"
#include "convert/maps/TableItemMapDestColumnOptions.h"
#include "convert/maps/TableItemMapSourceColumnOptions.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/run/ConvertSessionExecutor.h"
#include "convert/run/LogConvertOutputer.h"
#include "convert/source/1ItemSourceSetOptions.h"
#include "convert/source/NItemSourceSetOptions.h"
#include "convert/source/QuerySourceOptions.h"
#include "convert/source/SchemaChoiceOptions.h"
#include "convert/source/SchemaContainOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "platform/rtl/Files.h"

#include <array>
#include <unistd.h>

void TConvertSessionObjectFactory::Register() {
  // Both registries are emptied before refilling, so a second Register leaves no duplicate
  // entries.
  SessionTypes.Clear();
  RegisterSessionTypes();
  SessionFileSettings.clear();
  RegisterSessionFileFilters();
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& fileName) const {
  // The names are compared with ==, so letter case counts here.
  const std::string ext = rtl::ExtractFileExt(fileName);
  for (int i = 0; i < SessionTypes.Count(); ++i)
    if (SessionTypes.Names(i) == ext) return true;
  return false;
}

std::string TConvertSessionObjectFactory::GetConvertTypeByFileExt(const std::string& ext) const {
  return SessionTypes.Values(ext);
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(std::optional<TConvertType> convertType) const {
  // No convert type and an unregistered one both give a default-constructed setting.
  if (!convertType) return {};
  const auto setting = SessionFileSettings.find(*convertType);
  return setting == SessionFileSettings.end() ? TSessionFileSetting{} : setting->second;
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::NewSession(std::unique_ptr<TConvertTypeOptions> options) const {
  // The convert type is read before options is moved into the session, after which the local
  // pointer is empty.
  const std::optional<TConvertType> convertType = options->ConvertType.Value();
  auto session = std::make_unique<TConvertSession>(std::move(options), *this);
  session->SetSessionFileSetting(GetSessionFileSetting(convertType));
  // SavedTasks is passed on as it is, null included.
  session->SetMRUStore(SavedTasks);
  session->SkipEmptySources = SkipEmptySources;
  return session;
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::NewSessionFromFile(const std::string& fileName) const {
  // Loading a file that is not there or cannot be read would give a session of defaults.
  if (!rtl::FileExists(fileName)) throw rtl::EIOError("session file: " + fileName + " not exists.");
  // The bytes read are dropped; only whether the read succeeds matters before loading.
  rtl::ReadFileBytes(fileName);
  std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::LoadFromSessionFile(fileName);
  // When the file does not name its convert type, the kind comes from its extension through
  // SessionTypes; an unknown extension raises rtl::EUserError.
  if (!options) {
    const std::string convertType = GetConvertTypeByFileExt(rtl::ExtractFileExt(fileName));
    if (convertType.empty()) throw rtl::EUserError("invalid session file: " + fileName);
    options = std::make_unique<TConvertTypeOptions>(convertType);
  }
  // A DestType of SelectFile becomes the type GetLegacyDestType derives from the file, and
  // SelectFileSet that type plus Set, before the session builds its models on it.
  if (options->DestType == "SelectFile")
    options->DestType = TConvertTypeOptions::GetLegacyDestType(fileName);
  else if (options->DestType == "SelectFileSet")
    options->DestType = TConvertTypeOptions::GetLegacyDestType(fileName) + "Set";
  auto session = NewSession(std::move(options));
  // Loading runs on the fully set-up session; if it raises, the unique_ptr frees the session and
  // nothing is returned.
  session->LoadFromFile(fileName);
  return session;
}

std::unique_ptr<TConvertSessionExecutor> TConvertSessionObjectFactory::NewSessionExecutor(const std::string&) const {
  // The name is ignored; every executor reads the one clock the factory holds.
  return std::make_unique<TConvertSessionExecutor>(FClock);
}

std::unique_ptr<TLogConvertOutputer> TConvertSessionObjectFactory::NewOutputer(const std::string&,
                                                                               const std::string& logFile) const {
  // The name is ignored; the outputer writes to logFile and to standard error.
  auto outputer = std::make_unique<TLogConvertOutputer>(FClock);
  outputer->SetLogFile(logFile);
  outputer->SetTerminal(STDERR_FILENO);
  return outputer;
}

std::unique_ptr<TTableStructureHandOver> TConvertSessionObjectFactory::NewTargetStructureHandOver() const {
  // Without a target side there is no dictionary to hand over, so null is returned.
  if (!DBSides().Target) return nullptr;
  return std::make_unique<TTableStructureHandOver>(DBSides().Target->GetDictionary());
}

bool TConvertSessionObjectFactory::IsFileItemType(const std::string& itemType) {
  // The eight names are compared exactly, so Csv is a file item type but csv or CSV are not.
  static constexpr std::array<std::string_view, 8> kFileItemTypes = {"Txt",   "Csv", "Tsv",  "Ini",
                                                                     "Excel", "Xml", "Json", "Rdf"};
  for (const std::string_view type : kFileItemTypes)
    if (type == itemType) return true;
  return false;
}

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options) const {
  // 1-to-1 keeps SourceType whole, while both set shapes pass it through StripSetSuffix and name
  // their set kind; a shape matching none raises with options.AsString().
  if (options.Is1To1()) return std::make_unique<T1ItemSourceSetOptions>(options.SourceType, *this);
  if (options.IsNTo1())
    return std::make_unique<TNItemSourceSetOptions>(StripSetSuffix(options.SourceType), "SetTypeNTo1", *this);
  if (options.IsNToN())
    return std::make_unique<TNItemSourceSetOptions>(StripSetSuffix(options.SourceType), "SetTypeNToN", *this);
  throw rtl::EUserError("TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: " +
                        options.AsString());
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options) const {
  // An N-to-1 task writes to one destination, so it gets the same one-item model as 1-to-1; only
  // N-to-N builds a set from the stripped type.
  if (options.Is1To1() || options.IsNTo1()) return std::make_unique<T1ItemDestSetOptions>(options.DestType, *this);
  if (options.IsNToN()) return std::make_unique<TNItemDestSetOptions>(StripSetSuffix(options.DestType), *this);
  throw rtl::EUserError("TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: " +
                        options.AsString());
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options) const {
  if (options.Is1To1()) return std::make_unique<T1To1ItemMapOptions>();
  if (options.IsNTo1()) return std::make_unique<TNTo1ItemMapOptions>();
  // Only the N-to-N map receives the options and this factory; the other two maps are built
  // without arguments.
  if (options.IsNToN()) return std::make_unique<TNToNItemMapOptions>(options, *this);
  throw rtl::EUserError("TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: " +
                        options.AsString());
}

TDBToDBSessionObjectFactory::TDBToDBSessionObjectFactory(const TDBSides& sides, TClock& clock)
    : TConvertSessionObjectFactory(sides, clock) {
  // Register runs here rather than in the base constructor, because virtual calls made during a
  // base constructor never reach a derived class's overrides.
  Register();
}

void TDBToDBSessionObjectFactory::RegisterSessionTypes() {
  for (const TConvertType convertType : {TConvertType::TableToTable, TConvertType::QueryToTable,
                                         TConvertType::TableSetToTable, TConvertType::TableSetToTableSet})
    SessionTypes.Add("." + SessionFileSettingOf(convertType).DefaultExt + "=" +
                     std::string(ConvertTypeText(convertType)));
}

void TDBToDBSessionObjectFactory::RegisterSessionFileFilters() {
  for (const TConvertType convertType : {TConvertType::TableToTable, TConvertType::QueryToTable,
                                         TConvertType::TableSetToTableSet, TConvertType::TableSetToTable})
    SessionFileSettings[convertType] = SessionFileSettingOf(convertType);
}

std::unique_ptr<TSourceOptions> TDBToDBSessionObjectFactory::NewSourceOptions(const std::string& itemType) const {
  // Each DB-to-DB maker accepts only the item types it tests and raises rtl::EUserError naming any
  // other, such as Txt.
  if (itemType == "Table") return std::make_unique<TTableSourceOptions>(DBSides());
  if (itemType == "Query") return std::make_unique<TQuerySourceOptions>(DBSides());
  throw rtl::EUserError("TDBToDBSessionObjectFactory.NewSourceOptions Error: " + itemType);
}

std::unique_ptr<TSourceSetChoiceOptions>
TDBToDBSessionObjectFactory::NewSourceSetChoiceOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TSchemaChoiceOptions>(DBSides().SourceObjects());
  throw rtl::EUserError("TDBToDBSessionObjectFactory.NewSourceSetChoiceOptions Error: " + itemType);
}

std::unique_ptr<TDestOptions> TDBToDBSessionObjectFactory::NewDestOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TTableDestOptions>(DBSides());
  throw rtl::EUserError("TDBToDBSessionObjectFactory.NewDestOptions Error: " + itemType);
}

std::unique_ptr<TDestSetContainOptions>
TDBToDBSessionObjectFactory::NewDestSetContainOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TSchemaContainOptions>(DBSides().TargetObjects());
  throw rtl::EUserError("TDBToDBSessionObjectFactory.NewDestSetContainOptions Error: " + itemType);
}

std::unique_ptr<TItemMapSourceColumnOptions>
TDBToDBSessionObjectFactory::NewItemMapSourceColumnOptions(const std::string& sourceType) const {
  // Column options exist only for a TableSet source; a single Table source raises.
  if (sourceType == "TableSet") return std::make_unique<TTableItemMapSourceColumnOptions>();
  throw rtl::EUserError("TDBToDBSessionObjectFactory.NewItemMapSourceColumnOptionsError SourceType: " + sourceType);
}

std::unique_ptr<TItemMapDestColumnOptions>
TDBToDBSessionObjectFactory::NewItemMapDestColumnOptions(const std::string& destType) const {
  if (destType == "TableSet") return std::make_unique<TTableItemMapDestColumnOptions>(DBSides());
  throw rtl::EUserError("TDBToDBSessionObjectFactory.NewItemMapDestColumnOptionsError DestType: " + destType);
}
