/*
 * Answers the command line's help request and gives the usage text that is printed for it.
 * IsHelpRequest reads the parameters through ProcessArgs, so SetProcessArgs must have run first.
 * The usage text is fixed and takes nothing from the arguments.
 */
#include "app/Usage.h"

#include "app/ProcessArgs.h"

bool IsHelpRequest() {
  // Index 1 skips the program's own name. Only the exact strings "--help" and "-h" count, so
  // "--HELP" or "help=1" is not a help request, unlike the case-blind name=value names.
  for (int i = 1; i <= ParamCount(); ++i)
    if (ParamStr(i) == "--help" || ParamStr(i) == "-h") return true;
  return false;
}

std::string UsageText() {
  // The raw string keeps every line and indent exactly as printed. The keys and exit codes it
  // lists are text only; nothing here checks them against the parsing code.
  return R"(Usage: lithomere name=value ...

Copies data from an SQLite database into a MySQL or MariaDB database without a window.
Each parameter is one name=value pair; names match ignoring case.

What to run (the first given of these):
  workspace=FILE    a text file naming one session file per line; each runs in turn
  session=FILE      one session file (.uld, .ulq, .uls or .ula); when no logon key is
                    given, its [SourceDB] and [TargetDB] sections give the logons
  source_sql=FILE   an SQL script run on the SQLite database
  dest_sql=FILE     an SQL script run on the MySQL database
  sql=FILE          an SQL script run on the SQLite database

  logfile=FILE      appends the run's lines to FILE (created when missing)

Logon keys (any key holding "database" or "server" makes both sides log on from keys):
  sqlite_database=FILE   sqlite_password=TEXT   sqlite_unicode=True|False
  mysql_server=HOST      mysql_port=PORT        mysql_database=NAME
  mysql_username=NAME    mysql_password=TEXT    mysql_unicode=True|False
  (database=, server=, port=, username=, password=, unicode= serve either side when its own
  key is missing.) Passwords are blanked in the process's command line once read.
  Logons from session sections may go through SSH; an unknown SSH host key is refused.

Exit codes:
  0  everything named ran and every item ended "Success"
  1  the run could not do what was asked: a missing or unusable file, a failed logon, an
     unwritable log, a failed SQL script, nothing to run, or any other error
  2  every session ran, but an item ended "Failed" or "Partly"

  -h, --help        this text
)";
}
