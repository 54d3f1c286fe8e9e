// The visual styles: every name of the style menu is a theme of ours, and
// every theme keeps its text readable.
#include <QColor>
#include <cmath>
#include <gtest/gtest.h>

#include "vcl/Themes.h"

namespace {

// Looks up and applies each style of a fixed menu list by name, then measures the colours of every
// registered style. Luminance gives the WCAG relative luminance, 0 for black to 1 for white, by
// undoing the sRGB curve of each channel and weighting the three; Contrast builds a ratio on it,
// and the dark flag is checked against it directly. The active style is reached through static
// calls and outlives the test, so the last step goes back to "Windows".
double Luminance(vcl::TColor c) {
  const QColor q = vcl::ToQColor(c);
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(q.red()) + 0.7152 * channel(q.green()) + 0.0722 * channel(q.blue());
}

// The order of the two colours does not matter. Equal colours give 1 and black on white gives (1 +
// 0.05) / (0 + 0.05) = 21.
double Contrast(vcl::TColor a, vcl::TColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Themes, EveryStyleOfTheMenuAppliesAndStaysReadable) {
  const char* menu[] = {"Windows", "Amakrits", "Amethyst Kamri", "Aqua Graphite", "Aqua Light Slate", "Auric", "Carbon",
                        "Charcoal Dark Slate", "Cobalt XEMedia", "Cyan Dusk", "Cyan Night", "Emerald Light Slate",
                        "Glossy", "Glow", "Golden Graphite", "Iceberg Classico", "Lavender Classico", "Luna",
                        "Obsidian", "Onyx Blue", "Ruby Graphite", "Sapphire Kamri", "Slate Classico",
                        "Smokey Quartz Kamri", "Tablet Light", "TabletDark", "Turquoise Gray", "Windows10",
                        "Windows10 Dark", "Windows10 SlateGray"};
  for (const char* name : menu) {
    SCOPED_TRACE(name);
    ASSERT_NE(vcl::TStyleManager::Find(name), nullptr);
    EXPECT_TRUE(vcl::TStyleManager::TrySetStyle(name));
    EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), name);
  }
  EXPECT_FALSE(vcl::TStyleManager::TrySetStyle("No such style"));
  // Relies on the loop above having applied the last menu entry; a style appended to the list
  // changes the name expected here.
  EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), "Windows10 SlateGray") << "an unknown name changes nothing";
  for (const QString& name : vcl::TStyleManager::StyleNames()) {
    const vcl::TStyleInfo* s = vcl::TStyleManager::Find(name);
    EXPECT_GE(Contrast(s->text, s->window), 4.5) << name.toStdString() << " text on window";
    EXPECT_GE(Contrast(s->text, s->base), 4.5) << name.toStdString() << " text in fields";
    EXPECT_EQ(s->dark, Luminance(s->window) < 0.2) << name.toStdString();
  }
  vcl::TStyleManager::TrySetStyle("Windows");
}

}  // namespace
