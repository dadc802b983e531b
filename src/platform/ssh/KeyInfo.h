#pragma once

#include "platform/ssh/PublicKey.h"

struct ssh_session_struct;

namespace ssh {

/// The host key the server presented in the key exchange of a connected session.
PublicKey ServerKey(ssh_session_struct* session);

} // namespace ssh
