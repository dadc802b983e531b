#pragma once

#include "db/dialects/DBHelper.h"

#include <memory>
#include <string_view>

/// The dialect of a kind, compared exactly ("Azure SQL" shares the SQL Server dialect); null
/// for a kind without one.
std::unique_ptr<TDBHelper> CreateDBHelper(std::string_view kind);
