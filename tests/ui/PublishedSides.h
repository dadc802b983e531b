#pragma once

#include "convert/session/ConvertSessionObjectFactory.h"
#include "db/DBSides.h"
#include "ui/pages/SessionPageFactory.h"
#include "ui/published/DBGlobalStore.h"
#include "ui/published/PublishedSessionObjects.h"

namespace uitest {

/// A task's sides published where the windows look for them, as the application publishes its
/// own, and withdrawn again at the end; a side not given stays as it is.
class PublishedSides {
public:
  explicit PublishedSides(const TDBSides& sides) : sides_(sides) {
    if (sides_.Source) TDBGlobalStore::SourceDBObjectFactory = sides_.Source;
    if (sides_.Target) TDBGlobalStore::TargetDBObjectFactory = sides_.Target;
  }
  ~PublishedSides() {
    if (sides_.Source) TDBGlobalStore::SourceDBObjectFactory = nullptr;
    if (sides_.Target) TDBGlobalStore::TargetDBObjectFactory = nullptr;
  }
  PublishedSides(const PublishedSides&) = delete;
  PublishedSides& operator=(const PublishedSides&) = delete;

private:
  TDBSides sides_;
};

/// The sides published, and the database-to-database session factory made on them published
/// where the wizard looks for it.
class PublishedSessionFactory {
public:
  explicit PublishedSessionFactory(const TDBSides& sides) : sides_(sides), factory_(sides) {
    CurrentSessionObjectFactory = &factory_;
  }
  ~PublishedSessionFactory() { CurrentSessionObjectFactory = nullptr; }
  PublishedSessionFactory(const PublishedSessionFactory&) = delete;
  PublishedSessionFactory& operator=(const PublishedSessionFactory&) = delete;

  TDBToDBSessionObjectFactory& Factory() { return factory_; }

private:
  PublishedSides sides_;
  TDBToDBSessionObjectFactory factory_;
};

} // namespace uitest
