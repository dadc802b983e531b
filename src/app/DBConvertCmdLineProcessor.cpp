/*
 * Runs database-to-database tasks from the command line. Process reads the session and workspace
 * parameters and picks an SQL file, refusing to start when none is given. It then logs both sides
 * on and runs one thing in order of priority: the workspace, else the session, else the SQL
 * script. Logon comes from the parameters when any parameter name holds "database" or "server",
 * else from the session file's SourceDB or TargetDB section. LogFileConflict runs during the
 * base's parse, before Process sets the fields, so it reads the parameters itself.
 */
#include "app/DBConvertCmdLineProcessor.h"

#include "app/ConvertSessionCmdHandler.h"
#include "app/StopSignals.h"
#include "base/DBKind.h"
#include "base/text/InputFiles.h"
#include "base/text/SameFile.h"
#include "base/text/TextFiles.h"
#include "convert/options/ConvertTypeOptions.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "db/logon/DBLogonOption.h"
#include "db/sql/UniSqlExecutor.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFile.h"

#include <algorithm>

namespace {

constexpr const char* kSourceSection = "SourceDB";
constexpr const char* kTargetSection = "TargetDB";

/// The lines of a workspace file that are not blank, each whole.
std::vector<std::string> NonBlankLines(const std::string& fileName) {
  CheckInputFile("workspace file", fileName);
  rtl::StringList lines;
  lines.SetText(LoadTextFile(fileName));
  std::vector<std::string> result;
  for (const std::string& line : lines)
    if (!rtl::Trim(line).empty()) result.push_back(line);
  return result;
}

} // namespace

void TDBConvertCmdLineProcessor::SetDBObjectFactories(TDBObjectFactory* source, TDBObjectFactory* target) {
  FSourceDBObjectFactory = source;
  FTargetDBObjectFactory = target;
}

bool TDBConvertCmdLineProcessor::Process() {
  // Read here and not in the base's parse, which runs first and calls LogFileConflict.
  FSessionFileName = Param("session");
  FWorkspaceFileName = Param("workspace");
  ChooseSqlFile();
  // Checked before logging on: a mistyped name must not pass for a run that did nothing.
  if (FWorkspaceFileName.empty() && FSessionFileName.empty() && FSqlFileName.empty()) {
    Error("Nothing to run: give a workspace, session, source_sql, dest_sql or sql file.");
    return false;
  }
  if (!LogonDatabases()) return false;
  if (!FWorkspaceFileName.empty())
    RunWorkspace();
  else if (!FSessionFileName.empty())
    RunSession();
  else
    ExecuteSqlFile();
  return true;
}

void TDBConvertCmdLineProcessor::ChooseSqlFile() {
  // The order sets the priority: source_sql=a with sql=b picks a on side "source". Each pass
  // overwrites FSqlFileName, so when none is given it ends empty.
  for (const auto& [name, side] : {std::pair{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}}) {
    FSqlFileName = Param(name);
    FSqlSide = side;
    if (!FSqlFileName.empty()) return;
  }
  FSqlSide.clear();
}

std::string TDBConvertCmdLineProcessor::LogFileConflict() const {
  const std::string log = Param("logfile");
  // Without a log file there is nothing to collide with.
  if (log.empty()) return {};
  const std::string session = Param("session");
  const std::string workspace = Param("workspace");
  if (IsSameFile(log, session)) return "session file " + session;
  if (IsSameFile(log, workspace)) return "workspace file " + workspace;
  for (const char* sql : {"source_sql", "dest_sql", "sql"})
    if (IsSameFile(log, Param(sql))) return "SQL file " + Param(sql);
  // The listed sessions are compared only when the workspace file exists.
  if (!workspace.empty() && rtl::FileExists(workspace))
    for (const std::string& listed : WorkspaceSessions())
      if (IsSameFile(log, listed)) return "session file " + listed;
  // These are the files the coming logon would open, found before any connection exists.
  for (const std::string& database : SqliteLogonFiles())
    if (IsSameFile(log, database)) return "SQLite database " + database;
  return {};
}

std::vector<std::string> TDBConvertCmdLineProcessor::WorkspaceSessions() const {
  return NonBlankLines(Param("workspace"));
}

std::vector<std::string> TDBConvertCmdLineProcessor::SqliteLogonFiles() const {
  std::vector<std::string> files;
  const bool fromParams = HasLogonParams();
  const std::string session = Param("session");
  for (const auto& [factory, section] :
       {std::pair{FSourceDBObjectFactory, kSourceSection}, {FTargetDBObjectFactory, kTargetSection}}) {
    // A shared factory sits in both pairs, so its file is listed twice and compared twice.
    if (factory == nullptr || factory->GetDBType() != DBTypeSqlite) continue;
    // A scratch option and connection read the settings exactly as the logon will, and open nothing.
    const auto option = TDBObjectFactory::CreateLogonOption(factory->GetDBType());
    // The same choice as LogonSide: parameters win, then the session's section; with neither, the
    // option's defaults are applied.
    if (fromParams)
      option->LoadFromParams(Params());
    else if (!session.empty() && rtl::FileExists(session))
      option->LoadFromIni(session, section);
    const auto connection = TDBObjectFactory::CreateConnection(factory->GetDBType());
    option->ApplyToConnection(*connection);
    files.push_back(connection->Database());
  }
  return files;
}

bool TDBConvertCmdLineProcessor::HasLogonParams() const {
  for (int i = 0; i < Params().Count(); ++i) {
    const std::string name = rtl::LowerCase(Params().Names(i));
    // Substring match: "mysql_server" or "sqlite_database" counts, while "mysql_password" does
    // not.
    if (name.find("database") != std::string::npos || name.find("server") != std::string::npos) return true;
  }
  return false;
}

bool TDBConvertCmdLineProcessor::SessionHasSection(const std::string& section) const {
  if (FSessionFileName.empty() || !rtl::FileExists(FSessionFileName)) return false;
  return rtl::IniFile(FSessionFileName).SectionExists(section);
}

bool TDBConvertCmdLineProcessor::LogonDatabases() {
  try {
    // No factories means nothing to log on, which is success.
    if (FSourceDBObjectFactory == nullptr && FTargetDBObjectFactory == nullptr) return true;
    const bool fromParams = HasLogonParams();
    if (FSourceDBObjectFactory != nullptr) {
      // A side shared by both may take its logon from the target's section.
      const bool shared = FSourceDBObjectFactory == FTargetDBObjectFactory;
      std::vector<const char*> sections{kSourceSection};
      if (shared) sections.push_back(kTargetSection);
      if (!LogonSide(*FSourceDBObjectFactory, fromParams, sections, "Source")) return false;
    }
    if (FTargetDBObjectFactory == nullptr) return true;
    return LogonSide(*FTargetDBObjectFactory, fromParams, {kTargetSection}, "Target");
  } catch (const std::exception& e) {
    Error(e.what());
    return false;
  }
}

bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory& factory, bool fromParams,
                                           const std::vector<const char*>& sections, const std::string& sideName) {
  TDBLogon& logon = factory.GetDBLogon();
  if (fromParams) {
    logon.LogonFromParams(Params());
    return true;
  }
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [this](const char* section) { return SessionHasSection(section); });
  if (found == sections.end()) {
    // Reported and returned as false; nothing is raised, and the caller stops before running
    // anything.
    Error("Can not logon " + sideName + " DB, no cmd params, no ini values.");
    return false;
  }
  logon.LogonFromIni(FSessionFileName, *found);
  return true;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
  if (!rtl::FileExists(FWorkspaceFileName)) {
    Error("workspace file: " + FWorkspaceFileName + " not exists.");
    return;
  }
  Info(FWorkspaceFileName);
  for (const std::string& session : NonBlankLines(FWorkspaceFileName)) {
    // No session starts after a stop signal.
    if (StopSignal() != 0) return;
    FSessionFileName = session;
    // An error line from one session does not stop the loop, but an exception raised while loading
    // escapes to Execute and ends the remaining sessions.
    RunSession();
  }
}

void TDBConvertCmdLineProcessor::RunSession() {
  try {
    // Only EIOError becomes an error line here; other exceptions reach Execute.
    CheckInputFile("session file", FSessionFileName);
  } catch (const rtl::EIOError& error) {
    Error(error.Message());
    return;
  }
  if (!rtl::FileExists(FSessionFileName)) {
    Error("session file: " + FSessionFileName + " not exists.");
    return;
  }
  Info(FSessionFileName);
  // Both checks must pass: the factory must accept the file, and it must have a convert-type
  // section.
  if (!SessionObjectFactory().IsSessionFile(FSessionFileName) ||
      TConvertTypeOptions::DetectSection(FSessionFileName).empty()) {
    Error("invalid session file: " + FSessionFileName);
    return;
  }
  TConvertSessionCmdHandler handler(SessionObjectFactory());
  const TSessionRunResult result = handler.Execute(FSessionFileName, GetLogFileName());
  // An incomplete run sets exit code 1; failed items can raise only a success code to 2.
  if (!result.Completed) Error("session file: " + FSessionFileName + " did not run to its end.");
  NoteFailedItems(result.FailedItems);
}

void TDBConvertCmdLineProcessor::ExecuteSqlFile() {
  // "check" prefers the source and falls back to the target: sql=x with only a target factory runs
  // on the target.
  TDBObjectFactory* factory = FSqlSide == "source"                ? FSourceDBObjectFactory
                              : FSqlSide == "dest"                ? FTargetDBObjectFactory
                              : FSourceDBObjectFactory != nullptr ? FSourceDBObjectFactory
                                                                  : FTargetDBObjectFactory;
  if (factory == nullptr) {
    Error("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
    return;
  }
  Info("start execute sql.");
  try {
    TUniSqlExecutor executor;
    executor.SetConnection(factory->GetConnection());
    const std::string script = LoadInputTextFile("SQL file", FSqlFileName);
    // The whole script text is logged before it runs.
    Info(script);
    executor.Execute(script);
  } catch (const std::exception& e) {
    // An error here still lets "end execute sql." be logged after it.
    Error(std::string("exception: ") + e.what());
  }
  Info("end execute sql.");
}
