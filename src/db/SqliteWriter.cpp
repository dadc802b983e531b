#include "db/SqliteWriter.h"

void TSqliteWriter::InitWriteMethod() { FWriteMethod = WriteMethodOneByOne; }
