#include "platform/dac/Session.h"

#include "platform/rtl/Exception.h"

namespace dac::detail {

std::unique_ptr<Session> OpenMysqlSession(const ConnectionSettings&) {
  throw rtl::EDatabaseError("The MySQL provider is not available yet");
}

} // namespace dac::detail
