#include "convert/1ItemDestSetOptions.h"
#include "convert/1ItemSourceSetOptions.h"
#include "convert/1To1ItemMapOptions.h"
#include "convert/ConvertSessionObjectFactory.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/NItemDestSetOptions.h"
#include "convert/NItemSourceSetOptions.h"
#include "convert/NTo1ItemMapOptions.h"
#include "convert/NToNItemMapOptions.h"
#include "convert/QuerySourceOptions.h"
#include "convert/SchemaChoiceOptions.h"
#include "convert/SchemaContainOptions.h"
#include "convert/TableDestOptions.h"
#include "convert/TableSourceOptions.h"

#include "PublishedSessionFactory.h"
#include "SqliteSourceSide.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

class SessionObjectFactoryTest : public testing::Test {
protected:
  converttest::SqliteSourceSide source_;
  converttest::SqliteSourceSide target_{converttest::SqliteSourceSide::Role::Target};
  converttest::PublishedSessionFactory published_;
  TConvertSessionObjectFactory& factory_ = PublishedSessionObjectFactory();
};

TEST_F(SessionObjectFactoryTest, ConvertTypeChoosesTheSetsAndTheItemMap) {
  struct Case {
    std::string convertType;
    const std::type_info& sourceSet;
    const std::type_info& sourceOptions;
    const std::type_info& destSet;
    const std::type_info& itemMap;
    std::string setType;
  };
  const std::vector<Case> cases = {
      {"TableToTable", typeid(T1ItemSourceSetOptions), typeid(TTableSourceOptions), typeid(T1ItemDestSetOptions),
       typeid(T1To1ItemMapOptions), "SetType1To1"},
      {"QueryToTable", typeid(T1ItemSourceSetOptions), typeid(TQuerySourceOptions), typeid(T1ItemDestSetOptions),
       typeid(T1To1ItemMapOptions), "SetType1To1"},
      {"TableSetToTable", typeid(TNItemSourceSetOptions), typeid(TTableSourceOptions), typeid(T1ItemDestSetOptions),
       typeid(TNTo1ItemMapOptions), "SetTypeNTo1"},
      {"TableSetToTableSet", typeid(TNItemSourceSetOptions), typeid(TTableSourceOptions), typeid(TNItemDestSetOptions),
       typeid(TNToNItemMapOptions), "SetTypeNToN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convertType);
    const TConvertTypeOptions options(c.convertType);
    const auto sourceSet = factory_.NewSourceSetOptions(options);
    const auto destSet = factory_.NewDestSetOptions(options);
    const auto itemMap = factory_.NewItemMapOptions(options);
    EXPECT_EQ(typeid(*sourceSet), c.sourceSet);
    EXPECT_EQ(typeid(*sourceSet->SourceOptions), c.sourceOptions);
    EXPECT_EQ(sourceSet->SourceOptions->SetType, c.setType);
    EXPECT_EQ(typeid(*destSet), c.destSet);
    EXPECT_EQ(typeid(*destSet->DestOptions), typeid(TTableDestOptions));
    EXPECT_EQ(typeid(*itemMap), c.itemMap);
  }
}

TEST_F(SessionObjectFactoryTest, UnknownShapesAndItemTypesRaiseNamingThem) {
  const TConvertTypeOptions destSetOnly("TableToTableSet");
  const std::string shape = destSetOnly.AsString();
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { factory_.NewSourceSetOptions(destSetOnly); },
       "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: " + shape},
      {[&] { factory_.NewDestSetOptions(destSetOnly); },
       "TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: " + shape},
      {[&] { factory_.NewItemMapOptions(destSetOnly); },
       "TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: " + shape},
      {[&] { factory_.NewSourceOptions("Txt"); }, "TDBToDBSessionObjectFactory.NewSourceOptions Error: Txt"},
      {[&] { factory_.NewSourceSetChoiceOptions("Query"); },
       "TDBToDBSessionObjectFactory.NewSourceSetChoiceOptions Error: Query"},
      {[&] { factory_.NewDestOptions("table"); }, "TDBToDBSessionObjectFactory.NewDestOptions Error: table"},
      {[&] { factory_.NewDestSetContainOptions("Txt"); },
       "TDBToDBSessionObjectFactory.NewDestSetContainOptions Error: Txt"},
      {[&] { factory_.NewSourceSetOptions(TConvertTypeOptions("TxtSetToTable")); },
       "TDBToDBSessionObjectFactory.NewSourceOptions Error: Txt"},
  };
  for (const auto& [make, message] : cases) {
    try {
      make();
      ADD_FAILURE() << message;
    } catch (const rtl::Exception& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

} // namespace
