#pragma once

#include <memory>

class TDBReader;
class TDBTableStruct;
struct TDBSides;

/// A table structure bound to the source side.
std::unique_ptr<TDBTableStruct> NewSourceDBTableStruct(const TDBSides& sides);
/// A reader on the source side's connection, made by the source conversion factory.
std::unique_ptr<TDBReader> NewSourceDBReader(const TDBSides& sides);
