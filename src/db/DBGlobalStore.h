#pragma once

class TDBObjectFactory;

/// The two sides' object factories, published process-wide by the application object, which
/// owns them; both point at the same factory when the sides share one database.
struct TDBGlobalStore {
  TDBGlobalStore() = delete;

  static TDBObjectFactory* SourceDBObjectFactory;
  static TDBObjectFactory* TargetDBObjectFactory;

  /// True when both are set and are different factories.
  static bool IsSourceDestDifferent();
};
