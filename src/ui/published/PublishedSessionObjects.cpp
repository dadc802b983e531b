#include "ui/published/PublishedSessionObjects.h"

#include "platform/rtl/Exception.h"

TConvertSessionObjectFactory* CurrentSessionObjectFactory = nullptr;
TConvertTypeOptions* CurrentConvertTypeOptions = nullptr;
TSessionManager* PublishedSessionManager = nullptr;

TConvertSessionObjectFactory& PublishedSessionObjectFactory() {
  if (!CurrentSessionObjectFactory) throw rtl::Exception("No session object factory is published");
  return *CurrentSessionObjectFactory;
}
