/*
 * Checks that the shared test SSH account accepts its password through libssh, connecting to the
 * configured host and port as that user.
 */
#include "support/TestServices.h"

#include <gtest/gtest.h>
#include <libssh/libssh.h>

TEST(SshService, TestAccountLogsOnWithItsPassword) {
  const auto server = testsupport::Ssh();
  ssh_session session = ssh_new();
  ASSERT_NE(session, nullptr);
  ssh_options_set(session, SSH_OPTIONS_HOST, server.host.c_str());
  ssh_options_set(session, SSH_OPTIONS_PORT, &server.port);
  ssh_options_set(session, SSH_OPTIONS_USER, server.user.c_str());
  ASSERT_EQ(ssh_connect(session), SSH_OK) << ssh_get_error(session);
  EXPECT_EQ(ssh_userauth_password(session, nullptr, server.password.c_str()), SSH_AUTH_SUCCESS)
      << ssh_get_error(session);
  // Disconnect comes before ssh_free, which releases the session.
  ssh_disconnect(session);
  ssh_free(session);
}
