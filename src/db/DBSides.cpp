/*
 * Hands out each side's factories by reference and turns a missing pointer into a usage error.
 */
#include "db/DBSides.h"

#include "platform/rtl/Exception.h"

#include <string>

namespace {

template <typename T>
T& Handed(T* factory, const char* what) {
  // what names the missing factory, giving for example "no target conversion object factory was
  // handed in".
  if (factory == nullptr) throw rtl::EUsageError("TDBSides", std::string("no ") + what + " was handed in");
  return *factory;
}

} // namespace

TDBObjectFactory& TDBSides::SourceObjects() const { return Handed(Source, "source database object factory"); }

TDBConvertObjectFactory& TDBSides::SourceConversion() const {
  return Handed(SourceConvert, "source conversion object factory");
}

TDBObjectFactory& TDBSides::TargetObjects() const { return Handed(Target, "target database object factory"); }

TDBConvertObjectFactory& TDBSides::TargetConversion() const {
  return Handed(TargetConvert, "target conversion object factory");
}
