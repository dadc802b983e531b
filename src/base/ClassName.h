#pragma once

#include <string>
#include <typeinfo>

/// The source name of a dynamic type ("TPartRowDataReader"), for
/// the class descriptions that run summaries and error texts show.
std::string ClassNameOf(const std::type_info& type);

template <typename T>
std::string ClassNameOf(const T& object) {
  return ClassNameOf(typeid(object));
}
