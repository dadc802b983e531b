#pragma once

#include "db/dialects/DBHelper.h"

/// The ODBC dialect: names pass unquoted, as the driver behind it decides the quoting.
class TODBCDBHelper : public TDBHelper {
public:
  bool NeedStringToDateFunction() const override;

protected:
  std::string_view ClassName() const override { return "TODBCDBHelper"; }
};
