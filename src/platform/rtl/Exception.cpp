/*
 * Defines the error classes' constructors and RethrowWithContext, which adds text around the
 * message of the error being handled and raises it again.
 */
#include "platform/rtl/Exception.h"

#include <string_view>
#include <utility>

namespace rtl {

Exception::Exception(std::string message) : message_(std::move(message)) {}

const char* Exception::what() const noexcept { return message_.c_str(); }

EDatabaseError::EDatabaseError(std::string message, int errorCode, std::string sqlState, std::string statement)
    : EUserError(std::move(message)), errorCode_(errorCode), sqlState_(std::move(sqlState)),
      statement_(std::move(statement)) {}

EUsageError::EUsageError(std::string_view call, std::string_view missing)
    : EInternalError(std::string(call) + ": " + std::string(missing)) {}

void RethrowWithContext(std::string_view before, std::string_view after) {
  try {
    // A bare throw re-raises the exception in flight, so the clauses below can sort the system's
    // own errors from foreign ones.
    throw;
  } catch (Exception& error) {
    error.SetMessage(std::string(before) + error.Message() + std::string(after));
    throw;
  } catch (const std::exception& error) {
    // The foreign exception stays reachable through std::rethrow_if_nested, while callers catch an
    // EInternalError.
    std::throw_with_nested(EInternalError(std::string(before) + error.what() + std::string(after)));
  }
}

} // namespace rtl
