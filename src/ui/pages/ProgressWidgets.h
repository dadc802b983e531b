#pragma once

#include "convert/progress/ProgressControls.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QObject;
class QPlainTextEdit;
class QProgressBar;

/// A run page's progress bar as the engine drives it. Counts are 64-bit: above what the bar
/// holds they are scaled down together, so the bar is never cut short or wrapped. Repaint draws
/// the bar at once unless it would look as it did at the last Repaint: a step too small to move
/// the filled part by a pixel is not drawn again (a million rows report a thousand steps).
class TProgressBarWidget : public TProgressBarControl {
public:
  explicit TProgressBarWidget(QProgressBar& bar);
  void SetMaximum(std::int64_t maximum) override;
  std::int64_t GetMaximum() const override { return FMaximum; }
  void SetPosition(std::int64_t position) override;
  void Repaint() override;

private:
  /// What the bar shows: the filled part's length in pixels as the style draws it (-1 for a bar
  /// without a range), and whether any progress is drawn at all.
  struct TLook {
    std::int64_t Filled = -1;
    bool Started = false;
    bool operator==(const TLook&) const = default;
  };

  void Show();
  TLook Look() const;

  QProgressBar& FBar;
  std::int64_t FMaximum = 0;
  std::int64_t FPosition = 0;
  /// The look at the last Repaint; none when the range changed since.
  std::optional<TLook> FDrawn;
};

/// A run page's label: plain text, drawn at once, since a run holds the window's thread; a label
/// unchanged since the last Repaint is not drawn again.
///
/// An eliding label never widens its window: a caption wider than the label ends in "…", and the
/// whole caption is its tool tip and its accessible name (the run lines keep it whole as well).
class TLabelWidget : public TLabelControl {
public:
  enum class TFit { Whole, Elide };

  explicit TLabelWidget(QLabel& label, TFit fit = TFit::Whole);
  ~TLabelWidget() override;
  TLabelWidget(const TLabelWidget&) = delete;
  TLabelWidget& operator=(const TLabelWidget&) = delete;
  void SetCaption(const std::string& caption) override;
  std::string GetCaption() const override;
  void SetHint(const std::string& hint) override;
  void SetShowHint(bool show) override;
  void SetFontColor(std::uint32_t color) override;
  void Repaint() override;

private:
  /// Shows the caption, elided to the label's width when it elides, with its tool tip.
  void ShowCaption();

  QLabel& FLabel;
  TFit FFit;
  QString FCaption;
  /// Elides again when the label's width changes.
  std::unique_ptr<QObject> FResizeWatch;
  std::string FHint;
  bool FShowHint = false;
  /// The caption or colour changed since the last Repaint.
  bool FChanged = true;
};

/// A run page's memo: keeps the last kMemoLines lines (the log file keeps them all). The run
/// holds the window's thread, so a line is shown and drawn at once; but a flood of lines (one
/// per rejected row) is shown in chunks at most every kShowMs, the rest when the window's
/// events next pass or the run calls Flush.
class TMemoWidget : public TMemoControl {
public:
  static constexpr int kMemoLines = 10000;
  static constexpr int kShowMs = 100;

  explicit TMemoWidget(QPlainTextEdit& memo);
  void AddLine(const std::string& line) override;
  void Clear() override;
  /// Shows the lines not shown yet.
  void Flush();

private:
  QPlainTextEdit& FMemo;
  QStringList FPending;
  QElapsedTimer FSinceShown;
  QTimer FShowLater;
};

/// A progress display's bar and its status, message and percent labels, as the engine's controls.
struct TProgressDisplay {
  /// The status line is elided: it holds the task's whole source and target.
  TProgressDisplay(QProgressBar& bar, QLabel& status, QLabel& message, QLabel& percent)
      : Bar(bar), Status(status, TLabelWidget::TFit::Elide), Message(message), Percent(percent) {}

  TProgressBarWidget Bar;
  TLabelWidget Status;
  TLabelWidget Message;
  TLabelWidget Percent;
};
