#pragma once

#include "platform/rtl/Exception.h"

#include <functional>
#include <string>

/// The message of the exception the action raises, or "no exception".
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
  return "no exception";
}
