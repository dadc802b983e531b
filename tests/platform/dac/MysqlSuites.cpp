/*
 * Runs every shared query, script, metadata and loader suite against the MySQL backend.
 */
#include "SharedSuites.h"

namespace dactest {
DAC_INSTANTIATE_SHARED_SUITES(MysqlParam());
} // namespace dactest
