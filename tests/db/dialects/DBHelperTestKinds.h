#pragma once

#include "db/dialects/DBHelper.h"

#include <memory>
#include <string_view>

/// A helper of each kind, by kind name, for tests that walk every dialect.
std::unique_ptr<TDBHelper> MakeTestHelper(std::string_view kind);
