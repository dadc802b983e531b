/*
 * Builds and tears down the conversion application singleton. Create hands ownership to the base
 * before Build, so that a failure can free it with FreeInstance. Build publishes the clock, loads
 * the settings, lets the subclass Initialize and create its session object factory, then links the
 * batch-file creator, session manager and saved tasks and publishes the factory and manager
 * through globals. Shutdown undoes this, clearing a global only while it still points at this
 * object's part.
 */
#include "app/ConvertApp.h"

#include "base/log/Clock.h"
#include "convert/session/BatchFileCreator.h"
#include "convert/session/ConvertSessionObjectFactory.h"
#include "convert/session/SessionManager.h"
#include "ui/published/PublishedClock.h"
#include "ui/published/PublishedSessionObjects.h"

TConvertApp::TConvertApp() = default;

TConvertApp::~TConvertApp() = default;

TConvertApp& TConvertApp::GetInstance() {
  return AppInstanceAs<TConvertApp>(RequireInstance("TConvertApp not create."));
}

void TConvertApp::Create(std::unique_ptr<TConvertApp> app) {
  // The reference is taken before the move, since app is empty afterwards.
  TConvertApp& created = *app;
  Adopt(std::move(app));
  try {
    created.Build();
  } catch (const std::exception& e) {
    ReportError(e.what());
    FreeInstance();
    throw rtl::EAbort(e.what());
  }
}

void TConvertApp::Build() {
  WindowClock = &SystemClock();
  FDBSettings = TDBSettings::Load();
  Initialize();
  CreateSessionObjectFactory();
  // Set only after CreateSessionObjectFactory, because the subclass makes FSessionObjectFactory
  // there.
  FSessionObjectFactory->SkipEmptySources = FDBSettings.Export.NotCreateEmptyExportFile;
  CurrentSessionObjectFactory = FSessionObjectFactory.get();
  FBatchFileCreator = NewBatchFileCreator();
  FSessionManager = std::make_unique<TSessionManager>();
  FSessionManager->BatchFileCreator = FBatchFileCreator.get();
  FSessionObjectFactory->SavedTasks = FSessionManager->SavedTasks.get();
  PublishedSessionManager = FSessionManager.get();
}

std::unique_ptr<TBatchFileCreator> TConvertApp::NewBatchFileCreator() {
  const auto& make = GetWindowedFace().NewBatchFileCreator;
  // An empty function yields null: the session manager then has no batch-file creator.
  return make ? make() : nullptr;
}

void TConvertApp::Shutdown() {
  // Compared before the reset, so a global set by someone else is left alone.
  if (CurrentSessionObjectFactory == FSessionObjectFactory.get()) CurrentSessionObjectFactory = nullptr;
  if (PublishedSessionManager == FSessionManager.get()) PublishedSessionManager = nullptr;
  // The session factory goes before Finalize frees what Initialize made, the reverse of Build's
  // order.
  FSessionObjectFactory.reset();
  Finalize();
  FSessionManager.reset();
  FBatchFileCreator.reset();
  WindowClock = nullptr;
}

int TConvertApp::Run() {
  const int exitCode = TDataApp::Run();
  FreeInstance();
  return exitCode;
}
