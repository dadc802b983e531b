#pragma once

#include <string>
#include <string_view>

/// Database kinds: the provider name of a connection. Every per-kind decision compares a kind
/// with these texts exactly.
inline constexpr std::string_view DBTypeAccess = "Access";
inline constexpr std::string_view DBTypeDB2 = "DB2";
inline constexpr std::string_view DBTypeDBF = "DBF";
inline constexpr std::string_view DBTypeSqlServer = "SQL Server";
inline constexpr std::string_view DBTypeAzureSql = "Azure SQL";
inline constexpr std::string_view DBTypeMysql = "MySQL";
inline constexpr std::string_view DBTypeODBC = "ODBC";
inline constexpr std::string_view DBTypeOracle = "Oracle";
inline constexpr std::string_view DBTypePostgres = "PostgreSQL";
inline constexpr std::string_view DBTypeSqlite = "SQLite";
inline constexpr std::string_view DBTypeRedshift = "Redshift";

/// Short name -> kind ("Mysql" -> "MySQL"); any other text comes back unchanged.
std::string ShortNameToDBType(std::string_view shortName);
/// Abbreviation -> short name ("My" -> "Mysql"); any other text comes back unchanged.
std::string AbbreviationToShortName(std::string_view abbreviation);
/// The short name of a kind or of a description that mentions one, found ignoring case
/// ("Microsoft SQL Server 2019" -> "MsSql"); without a hit the text comes back unchanged.
std::string TextToShortName(std::string_view text);
