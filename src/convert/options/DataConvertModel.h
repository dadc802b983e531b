#pragma once

#include "base/ClassName.h"
#include "platform/rtl/IniFile.h"

#include <string>

/// Root of every option model of a task: it writes itself into one section of the session file,
/// reads itself back, compares itself with another model of its class and re-reads what depends
/// on the databases. Each model opens the session file itself, so models written one after the
/// other see each other's keys.
class TDataConvertModel {
public:
  TDataConvertModel() = default;
  virtual ~TDataConvertModel() = default;
  TDataConvertModel(const TDataConvertModel&) = delete;
  TDataConvertModel& operator=(const TDataConvertModel&) = delete;

  virtual void SaveToFile(const std::string& fileName, const std::string& section) const = 0;
  virtual void LoadFromFile(const std::string& fileName, const std::string& section) = 0;
  /// Raises rtl::EInvalidCast when other is not of this model's class.
  virtual bool IsSame(const TDataConvertModel& other) const = 0;
  /// Re-reads the state that depends on the databases; nothing in the base.
  virtual void Refresh();
  /// "DataConvertModel class " + the class name.
  virtual std::string GetDescription() const;

protected:
  /// The session file by its absolute name (a relative name is taken from the current folder).
  static rtl::IniFile OpenSessionFile(const std::string& fileName);

  /// other as the model class T.
  template <class T>
  static const T& ModelAs(const TDataConvertModel& other) {
    const T* model = dynamic_cast<const T*>(&other);
    if (!model) throw InvalidCastTo<T>(&other);
    return *model;
  }
};
