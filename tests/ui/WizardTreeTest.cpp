// The step list: where its boxes, colours and lines sit, which indexes it takes, and its clicks.

#include "ui/wizard/WizardTree.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TColor kPanel = 8404992;

rtl::StringList Steps(int count) {
  rtl::StringList steps;
  for (int i = 0; i < count; ++i) steps.Add("Step " + std::to_string(i));
  return steps;
}

/// A step list as the pages set it up, wide and tall enough for its items.
struct Tree {
  explicit Tree(int count, int index = 0) {
    tree.SetColor(kPanel);
    tree.SetItems(Steps(count));
    tree.SetItemIndex(index);
    tree.resize(200, 4 + 8 + count * (17 + 16) + 20);
  }
  QImage Grab() { return tree.grab().toImage(); }
  TWizardTree tree;
};

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(WizardTree, DefaultsAndColoursAsBlueGreenRed) {
  TWizardTree tree;
  EXPECT_EQ(tree.Items().Items(), (std::vector<std::string>{"Start", "First Page", "Second Page", "Finish"}));
  EXPECT_EQ(tree.ItemIndex(), 0);
  EXPECT_EQ(tree.width(), 133);
  EXPECT_EQ(tree.height(), 140);
  EXPECT_EQ(tree.BoxColor(), 8421504U);
  EXPECT_EQ(tree.SelectedBoxColor(), 65280U);
  EXPECT_EQ(tree.LineColor(), 16777215U);
  EXPECT_EQ(tree.Version(), "1.0");
  tree.SetVersion("2.0");
  EXPECT_EQ(tree.Version(), "1.0");
  EXPECT_EQ(TWizardTree::QColorOf(kPanel), QColor(0, 64, 128));
}

TEST(WizardTree, BoxesColoursAndLinesSitWhereTheLayoutPutsThem) {
  const QColor panel(0, 64, 128), gray(128, 128, 128), lime(0, 255, 0), white(255, 255, 255);
  for (const int count : {0, 1, 2, 4, 5, 6}) {
    for (const int index : {-1, 0, count / 2, count - 1}) {
      if (index >= count) continue;
      SCOPED_TRACE("items " + std::to_string(count) + ", index " + std::to_string(index));
      Tree fixture(count, index);
      ASSERT_EQ(fixture.tree.ItemIndex(), index);
      const QImage image = fixture.Grab();
      // Left column at x 8, indented column at x 28; box tops at 12 + 33 i.
      for (int i = 0; i < count; ++i) {
        const QRect box = fixture.tree.BoxRect(i);
        EXPECT_EQ(box.left(), i == 0 || i == count - 1 ? 8 : 28) << i;
        EXPECT_EQ(box.top(), 12 + 33 * i) << i;
        EXPECT_EQ(At(image, box.left() + 2, box.bottom() - 2), i == index ? lime : gray) << i;
        EXPECT_EQ(At(image, box.right(), box.bottom()), i == index ? lime : gray) << i;
      }
      EXPECT_EQ(At(image, image.width() - 1, image.height() - 1), panel);
      EXPECT_EQ(At(image, 1, 1), panel);
      if (count < 2) {
        EXPECT_EQ(At(image, 16, 12 + 17 + 2), panel); // no trunk under a lone item
        continue;
      }
      const int lastTop = 12 + 33 * (count - 1);
      EXPECT_EQ(At(image, 8 + 16 + 1, 12 + 8), white);      // from the first box to the right
      EXPECT_EQ(At(image, 36, 12 + 8 + 4), white);          // down the indented column
      EXPECT_EQ(At(image, 16, 12 + 17 + 2), white);         // the trunk under the first box
      EXPECT_EQ(At(image, 16, lastTop - 1), white);         // reaching the last box
      EXPECT_EQ(At(image, 8 + 4 + 1, lastTop + 8), white);  // into the last box from the right
      EXPECT_EQ(At(image, 36, lastTop - 3), white);         // down towards the last box
      EXPECT_EQ(At(image, 8 + 16 + 1, 12 + 17 + 2), panel); // nothing between the columns
      for (int i = 1; i + 1 < count - 1; ++i) EXPECT_EQ(At(image, 36, 12 + 33 * i + 17 + 2), white) << i;
    }
  }
}

TEST(WizardTree, ItemIndexTakesOnlyAnItemOrNone) {
  Tree fixture(4, 2);
  for (const int ignored : {4, -2, 100}) {
    fixture.tree.SetItemIndex(ignored);
    EXPECT_EQ(fixture.tree.ItemIndex(), 2) << ignored;
  }
  fixture.tree.SetItemIndex(-1);
  EXPECT_EQ(fixture.tree.ItemIndex(), -1);
  fixture.tree.SetItemIndex(3);
  EXPECT_EQ(fixture.tree.ItemIndex(), 3);
}

TEST(WizardTree, AClickOffersTheChangeAndARefusalKeepsTheHighlight) {
  Tree fixture(5, 1);
  fixture.Grab();
  std::vector<int> offered;
  int changes = 0;
  bool allow = false;
  fixture.tree.OnChanging = [&](TWizardTree&, int index, bool& allowChange) {
    offered.push_back(index);
    allowChange = allow;
  };
  fixture.tree.OnChange = [&](TWizardTree&) { ++changes; };
  const auto click = [&](const QPoint& at) { QTest::mouseClick(&fixture.tree, Qt::LeftButton, {}, at); };

  click(fixture.tree.ItemRect(3).center());
  EXPECT_EQ(offered, std::vector<int>{3});
  EXPECT_EQ(fixture.tree.ItemIndex(), 1);
  EXPECT_EQ(changes, 0);

  allow = true;
  click(fixture.tree.ItemRect(3).topLeft());
  EXPECT_EQ(offered, (std::vector<int>{3, 3}));
  EXPECT_EQ(fixture.tree.ItemIndex(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(At(fixture.Grab(), fixture.tree.BoxRect(3).left() + 2, fixture.tree.BoxRect(3).bottom() - 2),
            QColor(0, 255, 0));

  // The current step and empty space call nothing.
  click(fixture.tree.ItemRect(3).center());
  click(QPoint(fixture.tree.width() - 2, fixture.tree.height() - 2));
  click(QPoint(1, 1));
  EXPECT_EQ(offered.size(), 2U);
  EXPECT_EQ(changes, 1);
}

} // namespace
