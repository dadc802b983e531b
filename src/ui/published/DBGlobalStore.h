#pragma once

class TDBObjectFactory;

/// The two sides' object factories the windows work with, published by the application object,
/// which owns them; both point at the same factory when the sides share one database.
struct TDBGlobalStore {
  TDBGlobalStore() = delete;

  static TDBObjectFactory* SourceDBObjectFactory;
  static TDBObjectFactory* TargetDBObjectFactory;

  /// True when both are set and are different factories.
  static bool IsSourceDestDifferent();
};

/// The published target side's object factory; raises when there is none.
TDBObjectFactory& PublishedTargetDBObjectFactory();
