/*
 * Defines the three published session pointers, each null until the application sets it. Only the
 * factory has an accessor, and it raises instead of returning null.
 */
#include "ui/published/PublishedSessionObjects.h"

#include "platform/rtl/Exception.h"

TConvertSessionObjectFactory* CurrentSessionObjectFactory = nullptr;
TConvertTypeOptions* CurrentConvertTypeOptions = nullptr;
TSessionManager* PublishedSessionManager = nullptr;

TConvertSessionObjectFactory& PublishedSessionObjectFactory() {
  if (!CurrentSessionObjectFactory) throw rtl::EInternalError("No session object factory is published");
  return *CurrentSessionObjectFactory;
}
