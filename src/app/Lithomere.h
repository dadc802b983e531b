#pragma once

#include "app/DBToDB.h"

/// The product: SQLite databases copied into MySQL.
class TLithomere : public TDBToDB {
public:
  /// The singleton, created on first use. A failure while building it was written to stderr and
  /// ends in the silent abort (rtl::EAbort).
  static TLithomere& Instance();

protected:
  TLithomere() = default;

  void InitSourceDBType() override;
  void InitTargetDBType() override;
};
