#pragma once

/// What undoing a statement on a table undoes: the table's own rows where it keeps
/// transactions; its triggers may have written to tables that do not.
struct TTableTransactions {
  bool Kept = false;
  bool HasTriggers = false;
};
