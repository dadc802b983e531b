/*
 * Builds the one-line label of a connection from whichever of its parts are set.
 */
#include "db/ConnectionText.h"

#include "core/services/StringUtils.h"
#include "platform/dac/Connection.h"

std::string GetConnectionText(const dac::Connection& connection) {
  std::string text;
  if (!connection.Username().empty()) text += connection.Username() + "@";
  if (!connection.Server().empty()) text += connection.Server() + ":";
  // Example: user "u", server "h", no port and an empty database give "u@h:", which ends as "u@h".
  if (connection.Port() > 0) text += std::to_string(connection.Port()) + ":";
  text += connection.Database();
  return RemoveTrailingChar(text, ':');
}
