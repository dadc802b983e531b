#pragma once

#include "app/DataApp.h"
#include "base/DBSettings.h"

#include <memory>

class TBatchFileCreator;
class TConvertSessionObjectFactory;
class TSessionManager;

/// The application level that runs conversion tasks: it owns the session object factory and
/// publishes it, with the per-side factories the level above makes, for the whole process.
class TConvertApp : public TDataApp {
public:
  ~TConvertApp() override;

  /// The singleton as a TConvertApp; raises "TConvertApp not create." without one.
  static TConvertApp& GetInstance();

  /// The inherited run, then the application object is freed.
  int Run() override;
  /// Whether date and time values are read as the standard texts.
  virtual bool UseStandardDateTimeFormat() const { return false; }
  /// What "config.ini" says; read first while the object is built.
  const TDBSettings& GetDBSettings() const noexcept { return FDBSettings; }
  TConvertSessionObjectFactory& GetSessionObjectFactory() const { return *FSessionObjectFactory; }
  TSessionManager& GetSessionManager() const { return *FSessionManager; }

protected:
  TConvertApp();

  /// Publishes the machine's clock, reads the settings, builds the factories on that clock and
  /// publishes them; called once the object is whole, so every level's operations take part. A
  /// failure is reported (TApp::ReportError), what was built is freed, and the silent abort
  /// follows: no half-built application object is ever used.
  static void Create(std::unique_ptr<TConvertApp> app);

  /// Called after Initialize, so the factory is made on the sides that made.
  virtual void CreateSessionObjectFactory() = 0;
  /// The batch-file creator the session manager offers after a save: the windowed face's, a
  /// program without windows none. Creates no window.
  virtual std::unique_ptr<TBatchFileCreator> NewBatchFileCreator();
  /// The database kinds and the per-side factories.
  virtual void Initialize() = 0;
  /// Frees what Initialize made.
  virtual void Finalize() = 0;
  void Shutdown() override;

  std::unique_ptr<TConvertSessionObjectFactory> FSessionObjectFactory;

private:
  TDBSettings FDBSettings;
  std::unique_ptr<TBatchFileCreator> FBatchFileCreator;
  std::unique_ptr<TSessionManager> FSessionManager;

  void Build();
};
