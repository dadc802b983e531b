#pragma once

#include "platform/rtl/StringList.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A colour as $00BBGGRR: blue in the high byte, red in the low one (8404992 is RGB(0, 64, 128)).
using TColor = std::uint32_t;

/// The step list on the left of every wizard page: one box per step, the first and the last in
/// the left column and the others indented, joined by lines; the current step's box is lit and
/// its caption bold. A click on another step offers the change through OnChanging and, when it
/// is allowed, lights that step and raises OnChange; the list never changes the page itself.
class TWizardTree : public QWidget {
  Q_OBJECT

public:
  static constexpr TColor kGray = 8421504;
  static constexpr TColor kLime = 65280;
  static constexpr TColor kWhite = 16777215;

  explicit TWizardTree(QWidget* parent = nullptr);

  const rtl::StringList& Items() const { return FItems; }
  void SetItems(const rtl::StringList& items);
  int ItemIndex() const { return FItemIndex; }
  /// Takes -1 up to the last item's index; any other value is ignored.
  void SetItemIndex(int index);

  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TColor LineColor() const { return kLineColor; }
  TColor SelectedBoxColor() const { return kSelectedBoxColor; }
  TColor BoxColor() const { return kBoxColor; }
  /// Always "1.0".
  std::string Version() const { return "1.0"; }
  void SetVersion(const std::string&) {}

  /// The box of item index, where the layout puts it.
  QRect BoxRect(int index) const;
  /// The area of item index that takes clicks, as the last paint left it (empty before).
  QRect ItemRect(int index) const;
  /// Everything item index draws, its box and its caption (as wide as in bold).
  QRect StepRect(int index) const;

  /// Room for every step's box and whole caption.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  /// Sender, the new index, and whether the change may happen (true on entry).
  std::function<void(TWizardTree&, int, bool&)> OnChanging;
  std::function<void(TWizardTree&)> OnChange;

  static QColor QColorOf(TColor color);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool IsEndItem(int index) const;
  int Left(int index) const;
  int Top(int index) const;
  /// Where the caption of item index starts.
  int TextLeft(int index) const;
  void DrawItem(QPainter& painter, int index, bool selected);
  void DrawLines(QPainter& painter) const;
  void Click(const QPoint& position);

  rtl::StringList FItems;
  std::vector<QRect> FItemRects;
  int FItemIndex = 0;
  TColor FColor;
  /// The steps' look, the same in every wizard.
  static constexpr TColor kFontColor = kWhite;
  static constexpr TColor kLineColor = kWhite;
  static constexpr TColor kSelectedBoxColor = kLime;
  static constexpr TColor kBoxColor = kGray;
  static constexpr int kHorizontalSpace = 4;
  static constexpr int kVerticalSpace = 8;
  static constexpr int kBoxHeight = 17;
  static constexpr int kBoxWidth = 16;
  static constexpr int kLeftMargin = 4;
  static constexpr int kTopMargin = 4;
};
