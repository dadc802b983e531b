/*
 * Implements the base factory's choice of set and map models by the shape of the convert type, and
 * the database-to-database factory's item models by item type name. Each method returns a new
 * object owned by the caller, or raises rtl::Exception naming the input it could not match. The
 * global pointer lets set and map models reach the factory the application published without being
 * handed it.
 */
#include "convert/ConvertSessionObjectFactory.h"

#include "convert/1ItemDestSetOptions.h"
#include "convert/1ItemSourceSetOptions.h"
#include "convert/1To1ItemMapOptions.h"
#include "convert/ConvertTypeOptions.h"
#include "convert/NItemDestSetOptions.h"
#include "convert/NItemSourceSetOptions.h"
#include "convert/NTo1ItemMapOptions.h"
#include "convert/NToNItemMapOptions.h"
#include "convert/QuerySourceOptions.h"
#include "convert/SchemaChoiceOptions.h"
#include "convert/SchemaContainOptions.h"
#include "convert/TableDestOptions.h"
#include "convert/TableItemMapDestColumnOptions.h"
#include "convert/TableItemMapSourceColumnOptions.h"
#include "convert/TableSourceOptions.h"

// Not owned; it stays null until assigned, and PublishedSessionObjectFactory raises instead of
// returning a null reference.
TConvertSessionObjectFactory* CurrentSessionObjectFactory = nullptr;

TConvertSessionObjectFactory& PublishedSessionObjectFactory() {
  if (!CurrentSessionObjectFactory) throw rtl::Exception("No session object factory is published");
  return *CurrentSessionObjectFactory;
}

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options) const {
  // A one-to-one task keeps the full source type, while both set shapes pass it through
  // StripSetSuffix and tell the set which shape it serves.
  if (options.Is1To1()) return std::make_unique<T1ItemSourceSetOptions>(options.SourceType);
  if (options.IsNTo1())
    return std::make_unique<TNItemSourceSetOptions>(StripSetSuffix(options.SourceType), "SetTypeNTo1");
  if (options.IsNToN())
    return std::make_unique<TNItemSourceSetOptions>(StripSetSuffix(options.SourceType), "SetTypeNToN");
  throw rtl::Exception("TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: " +
                       options.AsString());
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options) const {
  // N-to-1 writes all its sources into one destination, so it shares the one-item destination with
  // one-to-one.
  if (options.Is1To1() || options.IsNTo1()) return std::make_unique<T1ItemDestSetOptions>(options.DestType);
  if (options.IsNToN()) return std::make_unique<TNItemDestSetOptions>(StripSetSuffix(options.DestType));
  throw rtl::Exception("TConvertSessionObjectFactory.NewDestSetOptions Error ConvertTypeOptions: " +
                       options.AsString());
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options) const {
  if (options.Is1To1()) return std::make_unique<T1To1ItemMapOptions>();
  if (options.IsNTo1()) return std::make_unique<TNTo1ItemMapOptions>();
  // Only the N-to-N map is handed the convert type options themselves.
  if (options.IsNToN()) return std::make_unique<TNToNItemMapOptions>(options);
  throw rtl::Exception("TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: " +
                       options.AsString());
}

// Names are compared exactly, so letter case matters: "table" raises.
std::unique_ptr<TSourceOptions> TDBToDBSessionObjectFactory::NewSourceOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TTableSourceOptions>();
  if (itemType == "Query") return std::make_unique<TQuerySourceOptions>();
  throw rtl::Exception("TDBToDBSessionObjectFactory.NewSourceOptions Error: " + itemType);
}

std::unique_ptr<TSourceSetChoiceOptions>
TDBToDBSessionObjectFactory::NewSourceSetChoiceOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TSchemaChoiceOptions>();
  throw rtl::Exception("TDBToDBSessionObjectFactory.NewSourceSetChoiceOptions Error: " + itemType);
}

std::unique_ptr<TDestOptions> TDBToDBSessionObjectFactory::NewDestOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TTableDestOptions>();
  throw rtl::Exception("TDBToDBSessionObjectFactory.NewDestOptions Error: " + itemType);
}

std::unique_ptr<TDestSetContainOptions>
TDBToDBSessionObjectFactory::NewDestSetContainOptions(const std::string& itemType) const {
  if (itemType == "Table") return std::make_unique<TSchemaContainOptions>();
  throw rtl::Exception("TDBToDBSessionObjectFactory.NewDestSetContainOptions Error: " + itemType);
}

std::unique_ptr<TItemMapSourceColumnOptions>
TDBToDBSessionObjectFactory::NewItemMapSourceColumnOptions(const std::string& sourceType) const {
  // The set type "TableSet" is matched here, not the item type "Table".
  if (sourceType == "TableSet") return std::make_unique<TTableItemMapSourceColumnOptions>();
  throw rtl::Exception("TDBToDBSessionObjectFactory.NewItemMapSourceColumnOptionsError SourceType: " + sourceType);
}

std::unique_ptr<TItemMapDestColumnOptions>
TDBToDBSessionObjectFactory::NewItemMapDestColumnOptions(const std::string& destType) const {
  if (destType == "TableSet") return std::make_unique<TTableItemMapDestColumnOptions>();
  throw rtl::Exception("TDBToDBSessionObjectFactory.NewItemMapDestColumnOptionsError DestType: " + destType);
}
