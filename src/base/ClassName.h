#pragma once

#include "platform/rtl/Exception.h"

#include <string>
#include <typeinfo>

/// The source name of a dynamic type ("TPartRowDataReader"), for
/// the class descriptions that run summaries and error texts show.
std::string ClassNameOf(const std::type_info& type);

template <typename T>
std::string ClassNameOf(const T& object) {
  return ClassNameOf(typeid(object));
}

/// The error for an object of class found (null: no object) used where class wanted is needed:
/// "Invalid class typecast: <found> where <wanted> is needed".
rtl::EInvalidCast InvalidCast(const std::type_info* found, const std::type_info& wanted);

/// InvalidCast for object, which is not of class Wanted.
template <typename Wanted, typename T>
rtl::EInvalidCast InvalidCastTo(const T* object) {
  return InvalidCast(object ? &typeid(*object) : nullptr, typeid(Wanted));
}
