#pragma once

#include <cstdint>
#include <string>

/// The controls a run page shows a run on, as the engine drives them; the windows implement
/// them with their widgets.
class TProgressBarControl {
public:
  virtual ~TProgressBarControl() = default;
  virtual void SetMaximum(std::int64_t maximum) = 0;
  virtual std::int64_t GetMaximum() const = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual void Repaint() = 0;
};

class TLabelControl {
public:
  virtual ~TLabelControl() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string GetCaption() const = 0;
  /// The text shown when the pointer rests on the label.
  virtual void SetHint(const std::string& hint) = 0;
  virtual void SetShowHint(bool show) = 0;
  /// 0x00BBGGRR.
  virtual void SetFontColor(std::uint32_t color) = 0;
  virtual void Repaint() = 0;
};

class TMemoControl {
public:
  virtual ~TMemoControl() = default;
  virtual void AddLine(const std::string& line) = 0;
  virtual void Clear() = 0;
};
