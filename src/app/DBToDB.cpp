#include "app/DBToDB.h"

#include "convert/session/ConvertSessionObjectFactory.h"

void TDBToDB::CreateSessionObjectFactory() {
  FSessionObjectFactory = std::make_unique<TDBToDBSessionObjectFactory>(GetDBSides());
}
