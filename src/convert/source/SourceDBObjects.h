#pragma once

#include <memory>

class TDBObjectFactory;
class TDBReader;
class TDBTableStruct;

/// The source side's object factory the application object published; raises when there is none.
TDBObjectFactory& PublishedSourceDBObjectFactory();
/// A table structure bound to the source side.
std::unique_ptr<TDBTableStruct> NewSourceDBTableStruct();
/// A reader on the source side's connection, made by the published source conversion factory.
std::unique_ptr<TDBReader> NewSourceDBReader();
