#pragma once

#include "ui/pages/DestDataViewer.h"

/// Shows what a run wrote to a table destination: the script when the run wrote one (the
/// destination saves to an SQL file it names), else the target table's rows.
class TTableDestDataViewer : public TDestDataViewer {
public:
  /// destOptions is a TTableDestOptions.
  void View(TDestOptions& destOptions) override;
};
