#pragma once

class TDBConvertObjectFactory;
class TDBObjectFactory;

/// The two sides a task works with: each side's object factory and conversion object factory.
/// Whoever makes the session factory (the application, a test) owns them and hands them in;
/// the target may be the source's factory when both sides share one database.
struct TDBSides {
  TDBObjectFactory* Source = nullptr;
  TDBConvertObjectFactory* SourceConvert = nullptr;
  TDBObjectFactory* Target = nullptr;
  TDBConvertObjectFactory* TargetConvert = nullptr;

  /// Each raises a usage error naming the side and factory when it was not handed in.
  TDBObjectFactory& SourceObjects() const;
  TDBConvertObjectFactory& SourceConversion() const;
  TDBObjectFactory& TargetObjects() const;
  TDBConvertObjectFactory& TargetConversion() const;
};
