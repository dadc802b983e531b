/*
 * Returns the application singleton as a TDataApp, raising when there is none or when it is of
 * another class.
 */
#include "app/DataApp.h"

TDataApp& TDataApp::GetInstance() { return AppInstanceAs<TDataApp>(RequireInstance("TDataApp not create.")); }
