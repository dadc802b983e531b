#include "db/ODBCDBHelper.h"

// Date text needs no string-to-date function in this dialect.
bool TODBCDBHelper::NeedStringToDateFunction() const { return false; }
