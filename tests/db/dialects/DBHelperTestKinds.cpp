/*
 * Builds a dialect helper by kind name for tests, and throws std::invalid_argument when the
 * factory returns none.
 */
#include "DBHelperTestKinds.h"

#include "db/dialects/DBHelperFactory.h"

#include <stdexcept>
#include <string>

std::unique_ptr<TDBHelper> MakeTestHelper(std::string_view kind) {
  auto helper = CreateDBHelper(kind);
  if (!helper) throw std::invalid_argument("no helper for " + std::string(kind));
  return helper;
}
