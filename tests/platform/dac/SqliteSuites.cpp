/*
 * Instantiates the shared data-access test suites against the SQLite parameter.
 */
#include "SharedSuites.h"

namespace dactest {
DAC_INSTANTIATE_SHARED_SUITES(SqliteParam());
} // namespace dactest
