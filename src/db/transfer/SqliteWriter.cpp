/*
 * Makes SQLite destinations always write one row at a time.
 */
#include "db/transfer/SqliteWriter.h"

void TSqliteWriter::InitWriteMethod() { FWriteMethod = WriteMethodOneByOne; }
