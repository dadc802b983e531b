/*
 * Adapts Qt widgets for progress reporting: a bar fed 64-bit counts, a plain-text label and a
 * read-only log memo. Setters change only widget state. The bar's and label's Repaint paint at
 * once, and only when something visible changed since the last paint, so frequent updates cost
 * little. The bar scales counts beyond int into Qt's int range. The memo batches incoming lines
 * and shows them about once per kShowMs while lines stream in.
 */
#include "ui/ProgressWidgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <limits>

namespace {

// Largest value a QProgressBar can hold, since its range is an int.
constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();

/// A tool tip that looks like markup would be read as rich text; a hint always shows as typed.
QString PlainToolTip(const std::string& text) {
  // The <p> makes Qt take the tip as rich text, where the escaping shows markup-like text
  // literally and white-space:pre keeps its spaces and line breaks; an empty text gives an empty
  // tip, which shows none.
  return text.empty() ? QString()
                      : "<p style='white-space:pre'>" + QString::fromStdString(text).toHtmlEscaped() + "</p>";
}

} // namespace

TProgressBarWidget::TProgressBarWidget(QProgressBar& bar) : FBar(bar) {
  FBar.setMinimum(0);
  FBar.setTextVisible(false);
}

void TProgressBarWidget::SetMaximum(std::int64_t maximum) {
  // Negative maxima become 0, which keeps the clamp in Show valid.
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
  // Counts outside 0..FMaximum are pinned to the ends, so an overshooting count shows a full bar.
  const std::int64_t position = std::clamp<std::int64_t>(FPosition, 0, FMaximum);
  const int maximum = static_cast<int>(FMaximum / divisor);
  // A new range leaves the bar to be drawn whole by whoever paints it next.
  if (maximum != FBar.maximum()) FDrawn.reset();
  FBar.setMaximum(maximum);
  FBar.setValue(static_cast<int>(position / divisor));
}

// Computes the filled length in pixels of the style's contents area and whether any progress
// shows; an empty or inverted range gives the default look.
TProgressBarWidget::TLook TProgressBarWidget::Look() const {
  const std::int64_t range = static_cast<std::int64_t>(FBar.maximum()) - FBar.minimum();
  if (range <= 0) return {};
  QStyleOptionProgressBar option;
  option.initFrom(&FBar);
  if (FBar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = FBar.minimum();
  option.maximum = FBar.maximum();
  option.progress = FBar.value();
  option.textVisible = FBar.isTextVisible();
  const QRect contents = FBar.style()->subElementRect(QStyle::SE_ProgressBarContents, &option, &FBar);
  const int length = FBar.orientation() == Qt::Horizontal ? contents.width() : contents.height();
  const std::int64_t progress = static_cast<std::int64_t>(FBar.value()) - FBar.minimum();
  // Example: range 1000, a 200-pixel contents area and value 503 give 503 * 200 / 1000 = 100
  // pixels; values 500 to 504 all give 100, so Repaint skips them.
  return {progress * length / range, progress > 0};
}

void TProgressBarWidget::Repaint() {
  const TLook look = Look();
  // Nothing visible changed since the last paint, so the synchronous repaint is skipped.
  if (look == FDrawn) return;
  FBar.repaint();
  FDrawn = look;
}

// Plain text format, so a caption that looks like markup shows as typed.
TLabelWidget::TLabelWidget(QLabel& label) : FLabel(label) { FLabel.setTextFormat(Qt::PlainText); }

void TLabelWidget::SetCaption(const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  // Same text: FChanged is left as it is, so Repaint does no extra work.
  if (text == FLabel.text()) return;
  FLabel.setText(text);
  FChanged = true;
}

std::string TLabelWidget::GetCaption() const { return FLabel.text().toStdString(); }

void TLabelWidget::SetHint(const std::string& hint) {
  FHint = hint;
  // While hints are hidden the text is only kept, ready for SetShowHint(true).
  if (FShowHint) FLabel.setToolTip(PlainToolTip(hint));
}

void TLabelWidget::SetShowHint(bool show) {
  FShowHint = show;
  FLabel.setToolTip(show ? PlainToolTip(FHint) : QString());
}

void TLabelWidget::SetFontColor(std::uint32_t color) {
  QPalette palette = FLabel.palette();
  // The low byte is red, the next green, the third blue; the top byte is ignored. Example:
  // 0x00FF8000 gives red 0, green 128, blue 255.
  palette.setColor(QPalette::WindowText, QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                                static_cast<int>((color >> 16) & 0xFF)));
  FLabel.setPalette(palette);
  FChanged = true;
}

void TLabelWidget::Repaint() {
  // Repaints synchronously only after a caption or color change.
  if (!FChanged) return;
  FLabel.repaint();
  FChanged = false;
}

TMemoWidget::TMemoWidget(QPlainTextEdit& memo) : FMemo(memo) {
  FMemo.setReadOnly(true);
  // The memo itself keeps at most kMemoLines lines, dropping the oldest.
  FMemo.setMaximumBlockCount(kMemoLines);
  FShowLater.setSingleShot(true);
  FShowLater.setInterval(kShowMs);
  QObject::connect(&FShowLater, &QTimer::timeout, [this] { Flush(); });
}

void TMemoWidget::AddLine(const std::string& line) {
  FPending.append(QString::fromStdString(line));
  // Lines the memo would drop at once are not kept for it.
  if (FPending.size() > kMemoLines) FPending.removeFirst();
  // Flushes at once when nothing was shown yet or kShowMs have passed since the last flush;
  // otherwise the line waits for the single-shot timer, which is started only if idle, so later
  // lines join the same batch.
  if (!FSinceShown.isValid() || FSinceShown.elapsed() >= kShowMs) return Flush();
  if (!FShowLater.isActive()) FShowLater.start();
}

void TMemoWidget::Flush() {
  // A direct flush must not leave a timeout pending for lines it already shows.
  FShowLater.stop();
  if (FPending.isEmpty()) return;
  // One append for the whole batch; the memo still makes one block per line.
  FMemo.appendPlainText(FPending.join('\n'));
  FPending.clear();
  FMemo.repaint();
  // Restarts the clock that AddLine compares against kShowMs.
  FSinceShown.start();
}

void TMemoWidget::Clear() {
  FShowLater.stop();
  // Pending lines are dropped too, so lines queued before the clear never appear after it.
  FPending.clear();
  FMemo.clear();
}
