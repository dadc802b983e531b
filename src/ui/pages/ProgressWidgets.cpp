#include "ui/pages/ProgressWidgets.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

constexpr std::int64_t kBarLimit = std::numeric_limits<int>::max();

/// A tool tip that looks like markup would be read as rich text; a hint always shows as typed.
/// A long one wraps, so that it never runs off the screen.
QString PlainToolTip(const QString& text, bool wrap = false) {
  const QString space = wrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre");
  return text.isEmpty() ? QString() : "<p style='white-space:" + space + "'>" + text.toHtmlEscaped() + "</p>";
}

QString PlainToolTip(const std::string& text) { return PlainToolTip(QString::fromStdString(text)); }

/// Calls back whenever the watched widget's size changes.
class TResizeWatch : public QObject {
public:
  TResizeWatch(QWidget& widget, std::function<void()> resized) : FResized(std::move(resized)) {
    widget.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) FResized();
    return false;
  }

private:
  std::function<void()> FResized;
};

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
  const int maximum = static_cast<int>(FMaximum / divisor);
  // A new range leaves the bar to be drawn whole by whoever paints it next.
  if (maximum != FBar.maximum()) FDrawn.reset();
  FBar.setMaximum(maximum);
  FBar.setValue(static_cast<int>(position / divisor));
}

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
  return {progress * length / range, progress > 0};
}

void TProgressBarWidget::Repaint() {
  const TLook look = Look();
  if (look == FDrawn) return;
  FBar.repaint();
  FDrawn = look;
}

TLabelWidget::TLabelWidget(QLabel& label, TFit fit) : FLabel(label), FFit(fit), FCaption(label.text()) {
  FLabel.setTextFormat(Qt::PlainText);
  if (FFit == TFit::Whole) return;
  // The caption's width asks nothing of the layout; the label takes the width it is given.
  FLabel.setSizePolicy(QSizePolicy::Ignored, FLabel.sizePolicy().verticalPolicy());
  FLabel.setMinimumWidth(0);
  FResizeWatch = std::make_unique<TResizeWatch>(FLabel, [this] { ShowCaption(); });
}

TLabelWidget::~TLabelWidget() = default;

void TLabelWidget::SetCaption(const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  if (text == FCaption) return;
  FCaption = text;
  ShowCaption();
  FChanged = true;
}

std::string TLabelWidget::GetCaption() const { return FCaption.toStdString(); }

void TLabelWidget::ShowCaption() {
  QString shown = FCaption;
  if (FFit == TFit::Elide) {
    shown = FLabel.fontMetrics().elidedText(FCaption, Qt::ElideRight, FLabel.contentsRect().width());
    // What reads the window aloud reads the whole line.
    FLabel.setAccessibleName(FCaption);
  }
  FLabel.setText(shown);
  if (shown != FCaption)
    FLabel.setToolTip(PlainToolTip(FCaption, true));
  else
    FLabel.setToolTip(FShowHint ? PlainToolTip(FHint) : QString());
}

void TLabelWidget::SetHint(const std::string& hint) {
  FHint = hint;
  ShowCaption();
}

void TLabelWidget::SetShowHint(bool show) {
  FShowHint = show;
  ShowCaption();
}

void TLabelWidget::SetFontColor(std::uint32_t color) {
  QPalette palette = FLabel.palette();
  palette.setColor(QPalette::WindowText, QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                                static_cast<int>((color >> 16) & 0xFF)));
  FLabel.setPalette(palette);
  FChanged = true;
}

void TLabelWidget::Repaint() {
  if (!FChanged) return;
  FLabel.repaint();
  FChanged = false;
}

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
