#pragma once

class TDestOptions;

/// Shows what a run wrote to one destination item; the run page opens it with its "View" button.
class TDestDataViewer {
public:
  virtual ~TDestDataViewer() = default;
  virtual void View(TDestOptions& destOptions) = 0;
};
