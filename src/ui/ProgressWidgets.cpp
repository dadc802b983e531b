#include "ui/ProgressWidgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();

/// A tool tip that looks like markup would be read as rich text; a hint always shows as typed.
QString PlainToolTip(const std::string& text) {
  return text.empty() ? QString()
                      : "<p style='white-space:pre'>" + QString::fromStdString(text).toHtmlEscaped() + "</p>";
}

} // namespace

TProgressBarWidget::TProgressBarWidget(QProgressBar& bar) : FBar(bar) {
  FBar.setMinimum(0);
  FBar.setTextVisible(false);
}

void TProgressBarWidget::SetMaximum(std::int64_t maximum) {
  FMaximum = std::max<std::int64_t>(maximum, 0);
  Show();
}

void TProgressBarWidget::SetPosition(std::int64_t position) {
  FPosition = position;
  Show();
}

void TProgressBarWidget::Show() {
  // One divisor for both, so that the bar shows the same share as the counts.
  const std::int64_t divisor = FMaximum > kBarLimit ? FMaximum / kBarLimit + 1 : 1;
  const std::int64_t position = std::clamp<std::int64_t>(FPosition, 0, FMaximum);
  FBar.setMaximum(static_cast<int>(FMaximum / divisor));
  FBar.setValue(static_cast<int>(position / divisor));
}

void TProgressBarWidget::Repaint() { FBar.repaint(); }

TLabelWidget::TLabelWidget(QLabel& label) : FLabel(label) { FLabel.setTextFormat(Qt::PlainText); }

void TLabelWidget::SetCaption(const std::string& caption) { FLabel.setText(QString::fromStdString(caption)); }

std::string TLabelWidget::GetCaption() const { return FLabel.text().toStdString(); }

void TLabelWidget::SetHint(const std::string& hint) {
  FHint = hint;
  if (FShowHint) FLabel.setToolTip(PlainToolTip(hint));
}

void TLabelWidget::SetShowHint(bool show) {
  FShowHint = show;
  FLabel.setToolTip(show ? PlainToolTip(FHint) : QString());
}

void TLabelWidget::SetFontColor(std::uint32_t color) {
  QPalette palette = FLabel.palette();
  palette.setColor(QPalette::WindowText, QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                                static_cast<int>((color >> 16) & 0xFF)));
  FLabel.setPalette(palette);
}

void TLabelWidget::Repaint() { FLabel.repaint(); }

TMemoWidget::TMemoWidget(QPlainTextEdit& memo) : FMemo(memo) {
  FMemo.setReadOnly(true);
  FMemo.setMaximumBlockCount(kMemoLines);
  FShowLater.setSingleShot(true);
  FShowLater.setInterval(kShowMs);
  QObject::connect(&FShowLater, &QTimer::timeout, [this] { Flush(); });
}

void TMemoWidget::AddLine(const std::string& line) {
  FPending.append(QString::fromStdString(line));
  // Lines the memo would drop at once are not kept for it.
  if (FPending.size() > kMemoLines) FPending.removeFirst();
  if (!FSinceShown.isValid() || FSinceShown.elapsed() >= kShowMs) return Flush();
  if (!FShowLater.isActive()) FShowLater.start();
}

void TMemoWidget::Flush() {
  FShowLater.stop();
  if (FPending.isEmpty()) return;
  FMemo.appendPlainText(FPending.join('\n'));
  FPending.clear();
  FMemo.repaint();
  FSinceShown.start();
}

void TMemoWidget::Clear() {
  FShowLater.stop();
  FPending.clear();
  FMemo.clear();
}
