// The blend-mode menu every window builds: items, numbers, grouping, marks.
#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>
#include <set>
#include <vector>

#include "MervaloTest.h"
#include "layers/BlendModeMenu.h"
#include "vcl/Controls.h"

namespace {

using mvtest::MervaloTest;

// Structure is coded as negative numbers, which cannot clash with operations because those start
// at 0. A misplaced separator or submenu therefore fails the same vector comparison as a wrong
// operation.
struct TShape {
  std::vector<int> top;      // operations at top level, -1 separator, -2 "math. Modi", -3 "spez. Modi"
  std::vector<int> math;
  std::vector<int> special;
};

// The menu as the user sees it, read back from the built widgets.
TShape ShapeOf(QMenu* menu) {
  TShape s;
  auto ops = [](QMenu* m) {
    std::vector<int> out;
    for (QAction* a : m->actions()) out.push_back(blendmenu::OperationOf(a));
    return out;
  };
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      s.top.push_back(-1);
    } else if (QMenu* sub = a->menu()) {
      // Only the object name tells the two submenus apart: any submenu not named "LogMod1" counts
      // as special. Its list is assigned, not appended, so a further submenu would replace the
      // earlier one and show up as an extra -3 in top.
      const bool math = sub->objectName() == "LogMod1";
      s.top.push_back(math ? -2 : -3);
      (math ? s.math : s.special) = ops(sub);
    } else {
      s.top.push_back(blendmenu::OperationOf(a));
    }
  }
  return s;
}

// Flattens the menu depth first, in display order. A submenu header is replaced by its contents
// and separators are dropped, so the result holds only entries that stand for an operation.
std::vector<QAction*> OperationItems(QMenu* menu) {
  std::vector<QAction*> out;
  for (QAction* a : menu->actions()) {
    if (QMenu* sub = a->menu()) {
      const auto inner = OperationItems(sub);
      out.insert(out.end(), inner.begin(), inner.end());
    } else if (!a->isSeparator()) {
      out.push_back(a);
    }
  }
  return out;
}

TEST_F(MervaloTest, BlendMenuHasTheOperationsInTheirGroups) {
  QWidget owner;
  QMenu* menu = blendmenu::Build(&owner, "Operation_AdvPopupMenu", nullptr);
  EXPECT_EQ(menu->parent(), &owner) << "the owner's language walk must reach the menu";
  const TShape s = ShapeOf(menu);
  EXPECT_EQ(s.top, (std::vector<int>{0, -1, 9, 4, 19, 23, 21, -1, 8, 11, 18, 22, 20, -1, 10, 13, 14, 15, 16, -1,
                                     34, 35, 36, 37, -1, -2, -1, -3}));
  EXPECT_EQ(s.math, (std::vector<int>{1, 2, 3, 5, 6, 7, 28, 12}));
  EXPECT_EQ(s.special, (std::vector<int>{24, 25, 29, 17, 26, 27, 30, 31, 32, 33, 38, 39, 40, 41, 42}));

  const auto items = OperationItems(menu);
  // 20 items at top level, 8 in the first submenu and 15 in the second make 43. The assertion also
  // keeps the rbegin() below from being read on an empty set.
  ASSERT_EQ(items.size(), 43u);
  std::set<int> seen;
  for (QAction* a : items) {
    auto* item = qobject_cast<vcl::TMenuItem*>(a);
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(item->objectName().toStdString());
    EXPECT_EQ(item->ImageIndex, blendmenu::OperationOf(item));
    // The tag is the operation number shifted by 704, so operation 0 carries 704 and operation 42
    // carries 746.
    EXPECT_EQ(item->Tag(), 704 + item->ImageIndex);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->isChecked(), item->ImageIndex == ielNormal) << "Normal is checked before any choice";
    seen.insert(item->ImageIndex);
  }
  EXPECT_EQ(seen.size(), 43u);
  // With 43 distinct values and none below 0, a highest value of 42 means that 0 to 42 are covered
  // without a gap.
  EXPECT_EQ(*seen.rbegin(), 42) << "operations 43 and 44 are offered by no menu";
  // Separators and headers are bound to no text.
  for (QAction* a : menu->actions())
    if (a->isSeparator() || a->menu()) EXPECT_EQ(vcl::TagOf(a), -1);
  EXPECT_EQ(blendmenu::FindItem(menu, ielLuminosity)->text(), "Luminosity/Luminanz");
  EXPECT_EQ(blendmenu::FindItem(menu, ielScreen)->objectName(), "Screen1");
}

TEST_F(MervaloTest, ShortBlendMenuEndsWithColor) {
  QWidget owner;
  QMenu* menu = blendmenu::Build(&owner, "m", nullptr, true);
  // The short form stops after 36: operation 37 and both submenus are gone, and no separator is
  // left dangling at the end.
  const TShape s = ShapeOf(menu);
  EXPECT_EQ(s.top, (std::vector<int>{0, -1, 9, 4, 19, 23, 21, -1, 8, 11, 18, 22, 20, -1, 10, 13, 14, 15, 16, -1,
                                     34, 35, 36}));
  EXPECT_TRUE(s.math.empty());
  EXPECT_TRUE(s.special.empty());
}

TEST_F(MervaloTest, BlendMenuMarksTheOperationAndItsGroup) {
  QWidget owner;
  QMenu* menu = blendmenu::Build(&owner, "m", nullptr);
  QAction* mathHeader = nullptr;
  QAction* specialHeader = nullptr;
  for (QAction* a : menu->actions())
    if (a->menu()) (a->menu()->objectName() == "LogMod1" ? mathHeader : specialHeader) = a;
  ASSERT_TRUE(mathHeader && specialHeader);
  // Reads the ticks afresh on each call, submenus included, so it reflects the latest Mark.
  auto checked = [&] {
    std::vector<int> out;
    for (QAction* a : OperationItems(menu))
      if (a->isChecked()) out.push_back(blendmenu::OperationOf(a));
    return out;
  };

  struct TCase {
    int operation;
    bool math, special;
    const char* caption;  // empty: nothing matches
  };
  // The cases run on one menu without a reset, so each also checks that the previous marks are
  // cleared. StereoOdd, for example, must untick the header that Xor ticked, and the cases without
  // a match must remove the tick left by Luminosity.
  for (const TCase& c : {TCase{ielXOR, true, false, "Xor"}, TCase{ielStereoOdd, false, true, "StereoOdd"},
                         TCase{ielLuminosity, false, false, "Luminosity/Luminanz"}, TCase{ielLuminosity2, false, false, ""},
                         TCase{ielStereoRedGreen, false, false, ""}, TCase{ielNormal, false, false, "Normal"}}) {
    SCOPED_TRACE(c.operation);
    vcl::TMenuItem* marked = blendmenu::Mark(menu, c.operation);
    EXPECT_EQ(mathHeader->isChecked(), c.math);
    EXPECT_EQ(specialHeader->isChecked(), c.special);
    if (*c.caption) {
      ASSERT_NE(marked, nullptr);
      EXPECT_EQ(blendmenu::ButtonCaption(marked), c.caption);
      // The braces build a list with one element; parentheses would create that many zeros
      // instead. Comparing the whole list proves that no second item stays ticked.
      EXPECT_EQ(checked(), std::vector<int>{c.operation});
    } else {
      EXPECT_EQ(marked, nullptr);
      EXPECT_TRUE(checked().empty()) << "an operation no menu offers ticks nothing";
    }
  }
}

TEST_F(MervaloTest, BlendMenuClickHandsOverTheItem) {
  QWidget owner;
  std::vector<int> clicked;
  QMenu* menu = blendmenu::Build(&owner, "m", [&](vcl::TMenuItem* item) { clicked.push_back(item->ImageIndex); });
  // trigger() runs the handler before it returns and needs no visible menu, so both numbers are in
  // the list, in click order, when it is compared.
  blendmenu::FindItem(menu, ielLuminosity)->trigger();
  blendmenu::FindItem(menu, ielSubtractive)->trigger();
  EXPECT_EQ(clicked, (std::vector<int>{ielLuminosity, ielSubtractive}));
}

TEST(BlendMenuCaption, AcceleratorMarksAreNotShownOnButtons) {
  // In Qt menu text a single & marks the shortcut letter and && stands for a real ampersand.
  // Stripping every & would pass for "Farbig" but lose the one before "nachbel.".
  QAction a(QStringLiteral("&Farbig && nachbel."));
  EXPECT_EQ(blendmenu::ButtonCaption(&a), "Farbig & nachbel.");
}

}  // namespace
