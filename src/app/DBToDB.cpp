/*
 * Builds the session object factory from both database sides and the published clock.
 */
#include "app/DBToDB.h"

#include "convert/session/ConvertSessionObjectFactory.h"
#include "ui/published/PublishedClock.h"

void TDBToDB::CreateSessionObjectFactory() {
  FSessionObjectFactory = std::make_unique<TDBToDBSessionObjectFactory>(GetDBSides(), PublishedClock());
}
