/*
 * Binds the store to "sql_file_list.txt" in the per-user settings folder, capped at kMaxCount
 * lines.
 */
#include "base/mru/SqlMruList.h"

#include "platform/rtl/Files.h"

TSqlMruList::TSqlMruList() : FStore(rtl::AppDataFolder() + "sql_file_list.txt", kMaxCount) {}
