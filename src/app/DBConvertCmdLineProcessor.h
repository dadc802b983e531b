#pragma once

#include "app/CmdLineProcessor.h"

#include <string>
#include <vector>

class TDBObjectFactory;

/// The unattended run of database-to-database tasks: logs both sides on from parameters or from
/// a session file's logon sections, then runs a workspace, one session file or one SQL script.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
  /// Not owned; either may be null, and both may be one factory.
  void SetDBObjectFactories(TDBObjectFactory* source, TDBObjectFactory* target);

protected:
  bool Process() override;
  std::string LogFileConflict() const override;

  bool LogonDatabases();
  /// True when some parameter's name, lower-cased, holds "database" or "server".
  bool HasLogonParams() const;
  /// The session file exists and has that section (names match ignoring case).
  bool SessionHasSection(const std::string& section) const;
  void RunWorkspace();
  void RunSession();
  void ExecuteSqlFile();

private:
  /// The first of "source_sql", "dest_sql" and "sql" that is given, with its side.
  void ChooseSqlFile();
  /// One side's logon: from the parameters, else from the first of sections the session holds.
  /// False, with the error logged, when neither gives one; a logon that fails raises.
  bool LogonSide(TDBObjectFactory& factory, bool fromParams, const std::vector<const char*>& sections,
                 const std::string& sideName);
  /// The SQLite files the sides would log on to, as they would read them.
  std::vector<std::string> SqliteLogonFiles() const;
  /// The session files a workspace names.
  std::vector<std::string> WorkspaceSessions() const;

  std::string FWorkspaceFileName;
  std::string FSessionFileName;
  std::string FSqlFileName;
  /// "source", "dest" or "check".
  std::string FSqlSide;
  TDBObjectFactory* FSourceDBObjectFactory = nullptr;
  TDBObjectFactory* FTargetDBObjectFactory = nullptr;
};
