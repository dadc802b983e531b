/*
 * Describes a connection in one line and reopens DBF connections.
 */
#include "base/ConnectionText.h"

#include "base/DBKind.h"
#include "base/text/StringUtils.h"
#include "platform/dac/Connection.h"
#include "platform/rtl/Convert.h"

std::string GetConnectionText(const dac::Connection& connection) {
  std::string text;
  if (!connection.Username().empty()) text += connection.Username() + "@";
  if (!connection.Server().empty()) text += connection.Server() + ":";
  if (connection.Port() > 0) text += rtl::IntToStr(connection.Port()) + ":";
  text += connection.Database();
  // A trailing ":" remains when the database is empty; server "db" and port 5432 build "db:5432:",
  // which becomes "db:5432".
  return RemoveTrailingChar(text, ':');
}

void ReopenDBFConnection(dac::Connection& connection) {
  if (connection.ProviderName() != DBTypeDBF) return;
  connection.Disconnect();
  connection.Connect();
}
