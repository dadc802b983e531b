#pragma once

#include "app/App.h"
#include "base/ClassName.h"

class TDBLogonOption;

/// The application level that knows there are data sides with logons.
class TDataApp : public TApp {
public:
  /// The singleton as a TDataApp; raises "TDataApp not create." without one and
  /// rtl::EInvalidCast for a singleton of another class.
  static TDataApp& GetInstance();

  /// The logon option of that side; null when the side has none.
  virtual TDBLogonOption* GetSourceLogonOption() const = 0;
  virtual TDBLogonOption* GetTargetLogonOption() const = 0;

protected:
  TDataApp() = default;
};

/// Casts the singleton to the level asked for; raises rtl::EInvalidCast when it is of another class.
template <class T>
T& AppInstanceAs(TApp& app) {
  if (auto* typed = dynamic_cast<T*>(&app)) return *typed;
  throw InvalidCastTo<T>(&app);
}
