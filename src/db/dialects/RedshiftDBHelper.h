#pragma once

#include "db/dialects/PostgresDBHelper.h"

/// The Redshift dialect: PostgreSQL's, under its own class.
class TRedshiftDBHelper : public TPostgresDBHelper {
protected:
  std::string_view ClassName() const override { return "TRedshiftDBHelper"; }
};
