// The 3D label's layout rules with a fixed-width measurer: accelerator
// ampersands, word wrapping and where drawing stops, auto-size bounds.
#include <gtest/gtest.h>

#include "text/SmoothLabel3DLayout.h"

using namespace font3d;

namespace {

// Every character 10 pixels wide, every line 20 high.
int tenEach(const QString& s) { return int(s.size()) * 10; }
int twenty(const QString&) { return 20; }

}  // namespace

TEST(SmoothLabel3DLayout, StripAccelCharsKeepsTheSecondOfADoubledAmpersand) {
  const std::pair<const char*, const char*> cases[] = {
      {"&a", "a"}, {"&&", "&"}, {"a&&b&c", "a&bc"}, {"plain", "plain"}, {"", ""}, {"a&", "a"}, {"&&&x", "&&x"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(StripAccelChars(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(SmoothLabel3DLayout, WrappingBreaksAtSpacesHyphensAndSlashesAndStopsBelowTheLabel) {
  // 80 pixels: "ab cd" fits, "ab cd ef" does not.
  auto lines = WrapCaption(QStringLiteral("ab cd ef gh"), 80, 1000, tenEach, twenty);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, QStringLiteral("ab cd"));
  EXPECT_EQ(lines[1].text, QStringLiteral("ef gh"));
  EXPECT_EQ(lines[1].y, 20);
  // A hyphen and a slash end a line and stay on it.
  lines = WrapCaption(QStringLiteral("abcd-efgh/ijkl"), 60, 1000, tenEach, twenty);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, QStringLiteral("abcd-"));
  EXPECT_EQ(lines[1].text, QStringLiteral("efgh/"));
  EXPECT_EQ(lines[2].text, QStringLiteral("ijkl"));
  // Drawing stops at the first line that starts below the label's height.
  lines = WrapCaption(QStringLiteral("aa bb cc dd"), 30, 25, tenEach, twenty);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].y, 20);
  // Ampersands are measured without themselves.
  lines = WrapCaption(QStringLiteral("&a&b x y"), 55, 1000, tenEach, twenty);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, QStringLiteral("&a&b x"));
}

TEST(SmoothLabel3DLayout, AutoSizeKeepsTheTopAndPlacesByAlignment) {
  const QRect old(100, 50, 200, 40);
  EXPECT_EQ(AutoSizeBounds(old, 0, 80, 30), QRect(100, 50, 80, 30));
  EXPECT_EQ(AutoSizeBounds(old, 1, 80, 30), QRect(220, 50, 80, 30));
  EXPECT_EQ(AutoSizeBounds(old, 2, 80, 30), QRect(160, 50, 80, 30));
  // A text wider than the box moves a centred label left by half the difference (cut toward zero).
  EXPECT_EQ(AutoSizeBounds(old, 2, 251, 30), QRect(75, 50, 251, 30));
}
