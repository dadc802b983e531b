#pragma once

#include <memory>
#include <string_view>

namespace dac {
class Connection;
} // namespace dac
class TDBLogonOption;

// The objects a logon of one kind is made of. TDBObjectFactory's class functions of the same
// names hand these out; they live here so that a logon can make its own parts.

/// An unopened connection of the kind's provider ("Azure SQL" uses the SQL Server provider).
std::unique_ptr<dac::Connection> CreateKindConnection(std::string_view kind);
/// The logon option of MySQL or SQLite; any other kind raises
/// "TDBObjectFactory.CreateLogonOption Error DBType: <kind>".
std::unique_ptr<TDBLogonOption> CreateKindLogonOption(std::string_view kind);
