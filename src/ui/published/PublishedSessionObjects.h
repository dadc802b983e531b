#pragma once

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TSessionManager;

/// The session object factory the windows make their sessions with (not owned); null until the
/// application publishes one.
extern TConvertSessionObjectFactory* CurrentSessionObjectFactory;
/// CurrentSessionObjectFactory; raises when none is published.
TConvertSessionObjectFactory& PublishedSessionObjectFactory();

/// The convert-type options of the task being run (not owned); the command-line run and the
/// wizard set it, the run pages read it.
extern TConvertTypeOptions* CurrentConvertTypeOptions;

/// The application's session manager (not owned; the run pages save through it); null when none
/// is published.
extern TSessionManager* PublishedSessionManager;
