/*
 * Lays out and paints the wizard step list from fixed pixel constants. Top gives each step's row,
 * Left its box, and TextLeft its caption; the first and last steps sit in the left column, the
 * rest indented. paintEvent fills the background, draws each box and caption, records each step's
 * clickable rectangle in FItemRects, then draws the joining lines. Click hit-tests only against
 * those recorded rectangles. The size hints measure every caption in bold, so a lit caption still
 * fits.
 */
#include "ui/wizard/WizardTree.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Size set in the constructor; kDefaultHeight is also the least height sizeHint asks for.
constexpr int kDefaultWidth = 133;
constexpr int kDefaultHeight = 140;
/// The width the list would like beside a page: room for the usual step names in bold.
constexpr int kPreferredWidth = 170;

// Red goes into the low byte, green into the next and blue into the third, the TColor layout that
// QColorOf reverses.
TColor TColorOf(const QColor& color) {
  return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
         static_cast<TColor>(color.blue()) << 16;
}

} // namespace

// Starts with four placeholder steps, step 0 current, painted on the palette's window colour.
TWizardTree::TWizardTree(QWidget* parent)
    : QWidget(parent), FItems{"Start", "First Page", "Second Page", "Finish"},
      FColor(TColorOf(palette().color(QPalette::Window))) {
  resize(kDefaultWidth, kDefaultHeight);
}

QColor TWizardTree::QColorOf(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                static_cast<int>(color >> 16 & 0xFF));
}

void TWizardTree::SetItems(const rtl::StringList& items) {
  FItems = items;
  // updateGeometry is needed because the captions drive the size hints.
  updateGeometry();
  update();
}

void TWizardTree::SetItemIndex(int index) {
  // Values below -1, past the last item, or equal to the current index are ignored; -1 leaves no
  // step lit.
  if (index < -1 || index >= FItems.Count() || index == FItemIndex) return;
  FItemIndex = index;
  update();
}

void TWizardTree::SetColor(TColor color) {
  if (FColor == color) return;
  FColor = color;
  update();
}

// With a single item, index 0 counts as both first and last.
bool TWizardTree::IsEndItem(int index) const { return index == 0 || index == FItems.Count() - 1; }

int TWizardTree::Left(int index) const {
  // End steps start at 4 + 4 = 8; middle steps at 4 + 8 + 16 = 28, a box width and a gap further
  // right.
  return IsEndItem(index) ? kLeftMargin + kHorizontalSpace : kLeftMargin + 2 * kHorizontalSpace + kBoxWidth;
}

int TWizardTree::Top(int index) const {
  // Each step takes 17 + 2 * 8 = 33 pixels: step 0 starts at 12, step 1 at 45, step 2 at 78.
  return kTopMargin + kVerticalSpace + index * (kBoxHeight + 2 * kVerticalSpace);
}

QRect TWizardTree::BoxRect(int index) const { return QRect(Left(index), Top(index), kBoxWidth, kBoxHeight); }

QRect TWizardTree::ItemRect(int index) const {
  return index >= 0 && index < static_cast<int>(FItemRects.size()) ? FItemRects[static_cast<std::size_t>(index)]
                                                                   : QRect();
}

int TWizardTree::TextLeft(int index) const {
  const int left = Left(index) + kBoxWidth + kHorizontalSpace;
  // Middle captions start at 28 + 16 + 4 = 48; end captions at 8 + 16 + 4 + 8 + 4 = 40.
  return IsEndItem(index) ? left + kBoxWidth / 2 + kHorizontalSpace : left;
}

QRect TWizardTree::StepRect(int index) const {
  // Always measured in bold, so the rectangle also fits the caption when it is lit. When the font
  // is taller than the box, top moves up and the height grows to the font's.
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int textWidth = metrics.horizontalAdvance(QString::fromStdString(FItems[index]));
  const int top = std::min(Top(index), Top(index) + (kBoxHeight - metrics.height()) / 2);
  const int height = std::max(kBoxHeight, metrics.height());
  return QRect(Left(index), top, TextLeft(index) + textWidth - Left(index), height);
}

QSize TWizardTree::minimumSizeHint() const {
  // Starts from a 1x1 rectangle at the margins and grows to take in every step; then right and
  // bottom margins plus one gap are added.
  QRect steps(kLeftMargin, kTopMargin, 1, 1);
  for (int i = 0; i < FItems.Count(); ++i) steps = steps.united(StepRect(i));
  return QSize(steps.right() + 1 + kLeftMargin + kHorizontalSpace, steps.bottom() + 1 + kTopMargin + kVerticalSpace);
}

// Never below the minimum hint, and at least 170 by 140.
QSize TWizardTree::sizeHint() const { return minimumSizeHint().expandedTo(QSize(kPreferredWidth, kDefaultHeight)); }

void TWizardTree::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColorOf(FColor));
  // FItemRects is matched to the item count only here, so after SetItems, ItemRect and clicks
  // reflect the new items only once a paint has run.
  FItemRects.resize(static_cast<std::size_t>(FItems.Count()));
  for (int i = 0; i < FItems.Count(); ++i) DrawItem(painter, i, i == FItemIndex);
  DrawLines(painter);
}

void TWizardTree::DrawItem(QPainter& painter, int index, bool selected) {
  const QRect box = BoxRect(index);
  painter.fillRect(box, QColorOf(selected ? kSelectedBoxColor : kBoxColor));
  QFont itemFont = font();
  itemFont.setBold(selected);
  painter.setFont(itemFont);
  const QFontMetrics metrics(itemFont);
  const QString caption = QString::fromStdString(FItems[index]);
  const int textWidth = metrics.horizontalAdvance(caption);
  const QRect textArea(TextLeft(index), box.top() + (kBoxHeight - metrics.height()) / 2, textWidth, metrics.height());
  painter.fillRect(textArea, QColorOf(FColor));
  painter.setPen(QColorOf(kFontColor));
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, caption);
  // The click area spans the box, one gap and the caption width at the weight just drawn, over the
  // box's height only.
  FItemRects[static_cast<std::size_t>(index)] =
      QRect(QPoint(box.left(), box.top()),
            QPoint(box.left() + kBoxWidth + kHorizontalSpace + textWidth - 1, box.top() + kBoxHeight - 1));
}

void TWizardTree::DrawLines(QPainter& painter) const {
  const int n = FItems.Count();
  // Fewer than two steps have nothing to join.
  if (n < 2) return;
  painter.setPen(QColorOf(kLineColor));
  // x centre of the indented boxes: 4 + 8 + 16 + 8 = 36; end boxes are centred at 4 + 4 + 8 = 16.
  const int indentedCentre = kLeftMargin + 2 * kHorizontalSpace + kBoxWidth + kBoxWidth / 2;
  const int leftCentre = kLeftMargin + kHorizontalSpace + kBoxWidth / 2;
  // middle is kVerticalSpace below a box's top, not its centre.
  const auto middle = [this](int index) { return Top(index) + kVerticalSpace; };
  const auto bottom = [this](int index) { return Top(index) + kBoxHeight; };
  // From the first step over to the indented column and down into the next step.
  painter.drawLine(Left(0) + kBoxWidth, middle(0), indentedCentre, middle(0));
  painter.drawLine(indentedCentre, middle(0), indentedCentre, middle(1));
  // Joins each middle step to the next middle one; with four steps that is only step 1 to step 2.
  for (int i = 1; i + 1 < n - 1; ++i) painter.drawLine(indentedCentre, bottom(i), indentedCentre, Top(i + 1));
  // From the step before the last down and back left into the last step.
  painter.drawLine(indentedCentre, bottom(n - 2), indentedCentre, middle(n - 1));
  painter.drawLine(indentedCentre, middle(n - 1), kLeftMargin + 2 * kHorizontalSpace - 1, middle(n - 1));
  // The left column's line runs from under the first box down to the top of the last.
  painter.drawLine(leftCentre, bottom(0), leftCentre, Top(n - 1));
}

void TWizardTree::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // The base handler runs first; only a left-button release inside the widget counts as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    Click(event->position().toPoint());
}

void TWizardTree::Click(const QPoint& position) {
  int index = -1;
  // The first recorded rectangle that contains the point wins.
  for (std::size_t i = 0; i < FItemRects.size() && index < 0; ++i)
    if (FItemRects[i].contains(position)) index = static_cast<int>(i);
  // A click outside every step, or on the current step, does nothing.
  if (index < 0 || index == FItemIndex) return;
  bool allowChange = true;
  // OnChanging may clear allowChange to veto the change; then neither the index nor OnChange is
  // touched.
  if (OnChanging) OnChanging(*this, index, allowChange);
  if (!allowChange) return;
  // The index is set and a repaint queued before OnChange runs, so the handler reads the new
  // ItemIndex.
  FItemIndex = index;
  update();
  if (OnChange) OnChange(*this);
}
