/*
 * Scoped guard for a connection's wait hook. While it lives, the connection's wait hook processes
 * pending Qt events, and the destructor puts back the hook saved at construction. Pump processes
 * events once through the connection's RunBusy.
 */
#include "ui/logon/ConnectionPump.h"

#include "platform/dac/Connection.h"

#include <QApplication>

namespace {
void ProcessEvents() { QApplication::processEvents(); }
} // namespace

ConnectionPump::ConnectionPump(dac::Connection& connection)
    : connection_(connection), previous_(connection.WaitHook()) {
  connection_.SetWaitHook(&ProcessEvents);
}

ConnectionPump::~ConnectionPump() { connection_.SetWaitHook(std::move(previous_)); }

void ConnectionPump::Pump() { connection_.RunBusy(&ProcessEvents); }
