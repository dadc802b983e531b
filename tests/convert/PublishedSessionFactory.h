#pragma once

#include "convert/session/ConvertSessionObjectFactory.h"

namespace converttest {

/// The database-to-database session object factory, published process-wide as the application
/// object publishes it, and withdrawn again at the end.
class PublishedSessionFactory {
public:
  PublishedSessionFactory() { CurrentSessionObjectFactory = &factory_; }
  ~PublishedSessionFactory() { CurrentSessionObjectFactory = nullptr; }
  PublishedSessionFactory(const PublishedSessionFactory&) = delete;
  PublishedSessionFactory& operator=(const PublishedSessionFactory&) = delete;

private:
  TDBToDBSessionObjectFactory factory_;
};

} // namespace converttest
