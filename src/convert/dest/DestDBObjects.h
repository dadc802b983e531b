#pragma once

#include <memory>

class TDBObjectFactory;
class TUniDBWriter;

/// The target side's object factory the application object published; raises when there is none.
TDBObjectFactory& PublishedTargetDBObjectFactory();
/// A writer on the target side's connection, made by the published target conversion factory.
std::unique_ptr<TUniDBWriter> NewTargetDBWriter();
