/*
 * Turns type_info into readable class names and builds the invalid-cast error text from them.
 */
#include "base/ClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // When demangling fails, the raw name from type_info is returned; the unique_ptr frees the
  // demangled buffer with free.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

rtl::EInvalidCast InvalidCast(const std::type_info* found, const std::type_info& wanted) {
  return rtl::EInvalidCast("Invalid class typecast: " + (found ? ClassNameOf(*found) : std::string("no object")) +
                           " where " + ClassNameOf(wanted) + " is needed");
}
