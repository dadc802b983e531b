#pragma once

#include "app/ConvertApp.h"
#include "db/DBSides.h"

#include <memory>
#include <string>

class TDBConvertObjectFactory;
class TDBObjectFactory;

/// The application level of database-to-database tasks: the two database kinds, each side's
/// object factory and conversion object factory, and the command-line run.
class TDBConvertApp : public TConvertApp {
public:
  ~TDBConvertApp() override;

  /// The singleton as a TDBConvertApp; raises "TDBConvertApp not create." without one.
  static TDBConvertApp& GetInstance();

  int RunCommandLine() override;
  /// The inherited text, then a "Source DB Version: " and a "Dest DB Version: " line for each
  /// connected side.
  std::string GetSystemInfo() const override;
  TDBLogonOption* GetSourceLogonOption() const override;
  TDBLogonOption* GetTargetLogonOption() const override;

  const std::string& GetSourceDBType() const noexcept { return FSourceDBType; }
  const std::string& GetTargetDBType() const noexcept { return FTargetDBType; }
  TDBObjectFactory* GetSourceDBObjectFactory() const noexcept { return FSourceDBObjectFactory.get(); }
  TDBObjectFactory* GetTargetDBObjectFactory() const noexcept { return FTargetDBObjectFactory; }
  /// Both sides' factories, for the session object factory the level above makes.
  TDBSides GetDBSides() const;
  /// "DB Type: " and "Version: " lines of a connected side; empty otherwise.
  std::string GetSourceDBInfo() const;
  std::string GetTargetDBInfo() const;
  /// Whether both sides share one database and so one factory.
  virtual bool IsSameDB() const { return false; }

protected:
  TDBConvertApp();

  void Initialize() override;
  void Finalize() override;
  virtual void InitSourceDBType() = 0;
  virtual void InitTargetDBType() = 0;
  /// Sets the kind from its abbreviation ("sqlite", "My").
  void SetSourceDBType(std::string_view abbreviation);
  void SetTargetDBType(std::string_view abbreviation);

private:
  void CreateSourceDBObjectFactory();
  void CreateTargetDBObjectFactory();
  void CreateDBConvertObjectFactories();
  void Publish();

  std::string FSourceDBType;
  std::string FTargetDBType;
  std::unique_ptr<TDBObjectFactory> FSourceDBObjectFactory;
  /// The target factory when it is not the source's.
  std::unique_ptr<TDBObjectFactory> FOwnTargetDBObjectFactory;
  /// The source factory or the own target factory; null when the kind is empty.
  TDBObjectFactory* FTargetDBObjectFactory = nullptr;
  std::unique_ptr<TDBConvertObjectFactory> FSourceDBConvertObjectFactory;
  std::unique_ptr<TDBConvertObjectFactory> FTargetDBConvertObjectFactory;
};
