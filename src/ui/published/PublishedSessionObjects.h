#pragma once

class TConvertSessionObjectFactory;

/// The session object factory the windows make their sessions with (not owned); null until the
/// application publishes one.
extern TConvertSessionObjectFactory* CurrentSessionObjectFactory;
/// CurrentSessionObjectFactory; raises when none is published.
TConvertSessionObjectFactory& PublishedSessionObjectFactory();
