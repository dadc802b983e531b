#include "app/DBToDB.h"

#include "convert/ConvertSessionObjectFactory.h"

void TDBToDB::CreateSessionObjectFactory() { FSessionObjectFactory = std::make_unique<TDBToDBSessionObjectFactory>(); }
