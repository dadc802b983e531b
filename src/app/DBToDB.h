#pragma once

#include "app/DBConvertApp.h"

/// The application level of copying between two databases: table and query tasks, with date
/// and time values read as the standard texts.
class TDBToDB : public TDBConvertApp {
public:
  bool UseStandardDateTimeFormat() const override { return true; }

protected:
  TDBToDB() = default;

  void CreateSessionObjectFactory() override;
};
