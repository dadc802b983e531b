#pragma once

#include "Backend.h"

#include <gtest/gtest.h>

namespace dactest {

BackendParam SqliteParam();
BackendParam MysqlParam();

/// The suites every engine runs, with one database per test.
class SharedSuite : public testing::TestWithParam<BackendParam> {
protected:
  SharedSuite() : backend(GetParam().make()), connection(backend->Connection()) {}
  std::int64_t Count(const std::string& table);

  std::unique_ptr<Backend> backend;
  dac::Connection& connection;
};

class QuerySuite : public SharedSuite {};
class ScriptSuite : public SharedSuite {};
class MetaDataSuite : public SharedSuite {};
class LoaderSuite : public SharedSuite {};

} // namespace dactest

/// Instantiates the shared suites for one engine in a test program.
#define DAC_INSTANTIATE_SHARED_SUITES(param)                                                                           \
  INSTANTIATE_TEST_SUITE_P(Engine, QuerySuite, testing::Values(param), BackendName);                                   \
  INSTANTIATE_TEST_SUITE_P(Engine, ScriptSuite, testing::Values(param), BackendName);                                  \
  INSTANTIATE_TEST_SUITE_P(Engine, MetaDataSuite, testing::Values(param), BackendName);                                \
  INSTANTIATE_TEST_SUITE_P(Engine, LoaderSuite, testing::Values(param), BackendName)
