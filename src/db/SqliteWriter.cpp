#include "db/SqliteWriter.h"

void TSqliteWriter::InitWriteMethod() { FWriteMethod = "one_by_one"; }
