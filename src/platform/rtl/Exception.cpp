#include "platform/rtl/Exception.h"

#include <utility>

namespace rtl {

Exception::Exception(std::string message) : message_(std::move(message)) {}

const char* Exception::what() const noexcept { return message_.c_str(); }

EDatabaseError::EDatabaseError(std::string message, int errorCode, std::string sqlState, std::string statement)
    : Exception(std::move(message)), errorCode_(errorCode), sqlState_(std::move(sqlState)),
      statement_(std::move(statement)) {}

} // namespace rtl
