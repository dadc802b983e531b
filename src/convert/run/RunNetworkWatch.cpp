/*
 * For the life of the object, hooks each distinct database connection of the task's source and
 * target sides. A wait on the network calls a message pump and gives up once the run is stopped.
 * The destructor removes the stop callback and puts back the hook each connection had before.
 */
#include "convert/run/RunNetworkWatch.h"

#include "base/ProcessMessages.h"
#include "db/DBObjectFactory.h"
#include "db/DBSides.h"
#include "platform/dac/Connection.h"

#include <algorithm>

TRunNetworkWatch::TRunNetworkWatch(const TDBSides& sides, std::function<bool()> stopped) {
  for (TDBObjectFactory* side : {sides.Source, sides.Target}) {
    if (side == nullptr) continue;
    dac::Connection& connection = side->GetConnection();
    // Source and target can share one connection. A second entry would save the pump set just
    // above as its previous hook, and the destructor would then leave that pump installed.
    const bool seen = std::any_of(FWatched.begin(), FWatched.end(),
                                  [&](const TWatched& watched) { return watched.Connection == &connection; });
    if (seen) continue;
    FWatched.push_back({&connection, connection.WaitHook()});
    // A hook already set (a window's pump) keeps working; else pending messages are handled.
    if (!connection.WaitHook()) connection.SetWaitHook(&ProcessMessages);
    connection.SetStopWaiting(stopped);
  }
}

TRunNetworkWatch::~TRunNetworkWatch() {
  for (TWatched& watched : FWatched) {
    watched.Connection->SetStopWaiting(nullptr);
    // Restores the hook saved at construction, which is empty when the connection had none.
    watched.Connection->SetWaitHook(std::move(watched.PreviousHook));
  }
}
