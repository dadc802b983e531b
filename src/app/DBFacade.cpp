/*
 * Wraps one side's object factory for connection questions. IsConnected answers false when there
 * is no factory, while Logoff and GetDescription go through Factory, which throws EUsageError
 * without one.
 */
#include "app/DBFacade.h"

#include "db/DBObjectFactory.h"
#include "db/logon/DBLogon.h"
#include "platform/rtl/Exception.h"

TDBObjectFactory& TDBFacade::Factory() const {
  if (!FDBObjectFactory) throw rtl::EUsageError("TDBFacade", "no database object factory");
  return *FDBObjectFactory;
}

bool TDBFacade::Logoff() {
  Factory().GetDBLogon().Logoff();
  return !IsConnected();
}

bool TDBFacade::IsConnected() const { return FDBObjectFactory && FDBObjectFactory->GetDBLogon().IsConnected(); }

std::string TDBFacade::GetDescription() const { return Factory().GetDBLogon().GetDescription(); }
