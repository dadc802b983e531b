#pragma once

#include "Backend.h"
#include "platform/dac/Query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace dactest {

BackendParam SqliteParam();
BackendParam MysqlParam();

/// A database of its own for each test, on the engine it is made with.
class EngineTest : public testing::Test {
protected:
  explicit EngineTest(const BackendParam& engine) : backend(engine.make()), connection(backend->Connection()) {}

  std::int64_t Count(const std::string& table) {
    dac::Query query(connection);
    query.SetSQL("select count(*) from " + table);
    query.Open();
    return std::stoll(query.AsString(0));
  }

  std::unique_ptr<Backend> backend;
  dac::Connection& connection;
};

/// The tests of what only one engine does, on that engine's database.
template <BackendParam (*engine)()>
class EngineOnlyTest : public EngineTest {
protected:
  EngineOnlyTest() : EngineTest(engine()) {}
};

/// A value bound to a parameter of a column of one type, and the text that must read back.
struct ValueCase {
  const char* name;
  const char* column;
  std::function<void(dac::Param&)> set;
  std::string expected;
  bool isNull;
};

/// The suites every engine runs; each test program instantiates them with its engine.
class SharedSuite : public testing::WithParamInterface<BackendParam>, public EngineTest {
protected:
  SharedSuite() : EngineTest(GetParam()) {}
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
