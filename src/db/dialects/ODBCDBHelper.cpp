/*
 * Only the string-to-date flag is overridden here; everything else comes from TDBHelper.
 */
#include "db/dialects/ODBCDBHelper.h"

bool TODBCDBHelper::NeedStringToDateFunction() const { return false; }
