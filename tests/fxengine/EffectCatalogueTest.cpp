// The effect catalogue: descriptions parsed, controls built into a real
// panel, changes written into the request, values written back, and every
// built-in description held against the engine's dispatch table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QTest>

#include "MervaloTest.h"
#include "fxengine/AngleEdit.h"
#include "fxengine/EffectCatalogue.h"

using namespace fx;

namespace {

// Test fixture around one request, one catalogue and one real panel. The catalogue parses an
// effect's description, builds its controls into the panel and writes their values into the
// request, and starts counts how often it asks for the engine to run. Controls and Nth find what
// was built, so tests can move the controls and then look at the request or at the descriptions in
// FxCtrls. The catalogue works on the fixture's own request, which therefore has to outlive it.
class EffectCatalogue : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    // Stale values everywhere, so a slot the builder misses shows.
    request.GfxInt.fill(99);
    request.GfxFloat.fill(99);
    request.GfxBool.fill(false);
    // The callback stands in for the engine: it only counts, so a test sees exactly how many
    // restarts its actions caused.
    cat = std::make_unique<TEffectCatalogue>(request, [this] { ++starts; });
    panel = std::make_unique<QWidget>();
    // An unusual width, so a control that comes out 137 wide must have taken it from the panel.
    panel->resize(137, 600);
    panel->show();
  }
  void TearDown() override {
    // The panel and the controls in it go before the catalogue that built them.
    panel.reset();
    cat.reset();
    MervaloTest::TearDown();
  }
  // Only direct children count, since the composite controls may own widgets of their own. Qt
  // lists children in the order they were added, so index k is the k-th control built.
  QList<QWidget*> Controls() const { return panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }
  // The n-th control of type T, counted from 0 among controls of that type only, or nullptr if
  // there are fewer. In the halftone effect Nth<TqsAngleEdit>(1) is Magenta, although it is the
  // third control on the panel.
  template <class T>
  T* Nth(int n) const {
    int k = 0;
    for (QWidget* w : Controls())
      if (auto* t = qobject_cast<T*>(w))
        if (k++ == n) return t;
    return nullptr;
  }

  TGfxValues request;
  int starts = 0;
  std::unique_ptr<TEffectCatalogue> cat;
  std::unique_ptr<QWidget> panel;
};

}  // namespace

TEST_F(EffectCatalogue, ShadowHighlightsLayoutAndStartValues) {
  ASSERT_TRUE(cat->ShowEffect(2, panel.get()));
  EXPECT_EQ(request.GfxId, 2);
  const QList<QWidget*> c = Controls();
  // The declared gaps move the next control down but build no widget, so one check box and four
  // sliders make five.
  ASSERT_EQ(c.size(), 5);
  auto* check = qobject_cast<QCheckBox*>(c[0]);
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(check->text(), "Use value in HSV");
  EXPECT_EQ(check->width(), 137);
  EXPECT_EQ(check->y(), 0);
  // 8 below each control, plus the declared gaps of 10 and 16.
  EXPECT_EQ(c[1]->y(), check->height() + 8 + 10);
  EXPECT_EQ(c[2]->y(), c[1]->y() + 24 + 8);
  EXPECT_EQ(c[3]->y(), c[2]->y() + 24 + 8 + 16);
  EXPECT_EQ(c[4]->y(), c[3]->y() + 24 + 8);
  for (int k = 1; k <= 4; ++k) {
    auto* s = qobject_cast<TqsSliderEdit*>(c[k]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), QSize(137, 24));
    // Slots are counted separately for each request array. The check box takes GfxBool[0], so the
    // first slider still gets integer slot 0.
    EXPECT_EQ(s->Tag(), k - 1);
    EXPECT_EQ(s->ValueMin(), -100);
    EXPECT_EQ(s->FloatDecimals(), 0);
    EXPECT_EQ(s->EditSize(), 32);
    EXPECT_EQ(s->FontColor, vcl::clGray);
  }
  EXPECT_EQ(Nth<TqsSliderEdit>(2)->Caption(), "Whites");
  EXPECT_TRUE(request.GfxBool[0]);
  // The zeros must have been written by the builder, because SetUp left 99 in these slots.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(request.GfxInt[size_t(k)], 0);
  EXPECT_EQ(starts, 0);  // building fires no change
}

TEST_F(EffectCatalogue, ColorHalftoneValuesReachTheirSlots) {
  ASSERT_TRUE(cat->ShowEffect(4, panel.get()));
  EXPECT_FLOAT_EQ(request.GfxFloat[0], 2.5f);
  EXPECT_EQ(request.GfxInt[0], 108);
  EXPECT_EQ(request.GfxInt[1], 162);
  EXPECT_EQ(request.GfxInt[2], 90);
  auto* radius = Nth<TqsSliderEdit>(0);
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->EditSize(), 48);
  EXPECT_EQ(radius->FloatDecimals(), 1);
  auto* magenta = Nth<TqsAngleEdit>(1);
  ASSERT_NE(magenta, nullptr);
  EXPECT_EQ(magenta->size(), QSize(137, 33));
  // The radius is a float and uses GfxFloat[0], so the angles start at integer slot 0 and Magenta
  // has slot 1.
  EXPECT_EQ(magenta->Tag(), 1);
  EXPECT_EQ(magenta->DefaultValue(), 162);
  // The angles stand 8 apart after a gap of 10 below the radius.
  EXPECT_EQ(Nth<TqsAngleEdit>(0)->y(), 24 + 8 + 10);
  EXPECT_EQ(magenta->y(), Nth<TqsAngleEdit>(0)->y() + 33 + 8);
  EXPECT_EQ(starts, 0);
}

TEST_F(EffectCatalogue, ChangesReachTheRequestAndRestartTheEngine) {
  ASSERT_TRUE(cat->ShowEffect(25, panel.get()));  // Canny: radius, low, high
  auto* radius = Nth<TqsSliderEdit>(0);
  auto* low = Nth<TqsSliderEdit>(1);
  QApplication::setActiveWindow(panel.get());
  low->setFocus();
  // The key goes to the second control but changes the first integer slot, because the radius
  // above it lives in the float array.
  QTest::keyClick(low, Qt::Key_PageUp);
  EXPECT_EQ(request.GfxInt[0], 40);
  EXPECT_EQ(starts, 1);
  radius->setFocus();
  QTest::keyClick(radius, Qt::Key_Up);  // one tenth
  EXPECT_FLOAT_EQ(request.GfxFloat[0], 5.1f);
  // Moving the radius must leave the integer slots alone.
  EXPECT_EQ(request.GfxInt[1], 60);
  EXPECT_EQ(starts, 2);

  // Slot 0 still holds Canny's 40 here, so reading 2 afterwards shows that the new effect wrote
  // its own start value.
  ASSERT_TRUE(cat->ShowEffect(3, panel.get()));  // ZoomBlur: the quality list
  EXPECT_EQ(request.GfxInt[0], 2);
  auto* quality = Nth<QComboBox>(0);
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(quality->currentText(), "Quality = High");
  quality->setCurrentIndex(0);
  EXPECT_EQ(request.GfxInt[0], 0);
  // Two key presses and one choice in the list make three. Showing ZoomBlur added none, though it
  // did rewrite the slots.
  EXPECT_EQ(starts, 3);
}

TEST_F(EffectCatalogue, SwitchingEffectsKeepsTheValuesLastUsed) {
  ASSERT_TRUE(cat->ShowEffect(0, panel.get()));  // Median
  // These three changes exist only in the controls and the request until the effect is left. Both
  // are reused by the next effect, so the values have to be saved into Median's own description on
  // the way.
  Nth<QComboBox>(0)->setCurrentIndex(1);
  Nth<TqsSliderEdit>(0)->SetValue(20);
  Nth<TqsSliderEdit>(1)->SetValue(70);
  EXPECT_EQ(request.GfxInt[1], 20);
  ASSERT_TRUE(cat->ShowEffect(1, panel.get()));  // BoxBlur overwrites the first slots
  EXPECT_EQ(request.GfxInt[0], 10);
  EXPECT_EQ(request.GfxInt[1], 3);
  ASSERT_TRUE(cat->ShowEffect(0, panel.get()));
  EXPECT_EQ(Nth<TqsSliderEdit>(0)->Value(), 20);
  EXPECT_EQ(Nth<TqsSliderEdit>(1)->Value(), 70);
  EXPECT_EQ(Nth<QComboBox>(0)->currentIndex(), 1);
  // Coming back must fill the request as well as the controls, or the engine would compute with
  // BoxBlur's values.
  EXPECT_EQ(request.GfxInt[0], 1);
  EXPECT_EQ(request.GfxInt[1], 20);
  EXPECT_EQ(request.GfxInt[2], 70);
  // Only the value fields changed; the default is still the built-in one.
  EXPECT_EQ(cat->FxCtrls[0], "0;0;Median;B:Circular kernel,Square kernel:1;E:Radius:1:100:20:10;E:Percentil:0:100:70:50");
  // BoxBlur was shown and left without a change, so its text must be the same to the letter.
  EXPECT_EQ(cat->FxCtrls[1], FxBuiltInDescriptions()[1]);
}

TEST_F(EffectCatalogue, WriteBackKeepsRangesAndWritesCommaDecimals) {
  // The fields of an F item are caption, decimals, minimum, maximum, value and default. Only the
  // value, the last but one, may change when controls are stored.
  const QString halftone = FxBuiltInDescriptions()[4];
  ASSERT_TRUE(cat->ShowEffect(4, panel.get()));
  cat->StoreControls();
  EXPECT_EQ(cat->FxCtrls[4], halftone);  // nothing moved: the same text
  EXPECT_TRUE(halftone.contains("F:Radius:1:2:30:2,5:2,5"));
  // 3.7 is written as 3,7 with a comma, and the default 2,5 after it stays. The angle below
  // becomes -45 while its default stays 90.
  Nth<TqsSliderEdit>(0)->SetValue(3.7);
  Nth<TqsAngleEdit>(2)->SetValue(-45);
  cat->StoreControls();
  EXPECT_EQ(cat->FxCtrls[4], "0;4;Color halftone;F:Radius:1:2:30:3,7:2,5;S:10;A:Cyan:108:108;A:Magenta:162:162;"
                             "A:Yellow:-45:90");
  // Two decimals as declared, also for a whole value.
  request.GfxFloat[0] = 1.0f;
  // Spaces around an item are dropped and its lower-case kind is kept. The value takes the
  // declared two decimals, while range and default are copied as they stood.
  EXPECT_EQ(StoreFxDescription("0;3;Zoom; f:Origin X:2:-1:1:0:0 ", request), "0;3;Zoom;f:Origin X:2:-1:1:1,00:0");
}

TEST_F(EffectCatalogue, ColourRadioAndListItems) {
  // A radio item carries 1 if it is the chosen one. The second of the two has it, so GfxRadio
  // becomes index 1.
  cat->FxCtrls[8] = "0;8;Custom;Z:FF8000;R:One:0;R:Two:1;L:Note;C:Flag:0";
  ASSERT_TRUE(cat->ShowEffect(8, panel.get()));
  EXPECT_EQ(request.GfxColors[0], vcl::RGBColor(255, 128, 0));
  EXPECT_EQ(request.GfxRadio, 1);
  EXPECT_FALSE(request.GfxBool[0]);
  auto* swatch = Nth<TFxColorPanel>(0);
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->size(), QSize(137, 24));

  // The handler has to be in place before the click, because the click opens the colour dialog and
  // the handler answers it.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<QColorDialog*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    // A plain test and not ASSERT_NE: the ASSERT macros return without a value, which a lambda
    // returning an answer does not allow.
    if (d) {
      EXPECT_EQ(d->currentColor(), QColor(255, 128, 0));
      d->setCurrentColor(QColor(0, 0, 255));
      d->accept();
    }
    vcl::TDialogAnswer a;
    a.result = vcl::mrOk;
    return a;
  });
  QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(request.GfxColors[0], vcl::RGBColor(0, 0, 255));
  EXPECT_EQ(swatch->Color(), vcl::RGBColor(0, 0, 255));
  EXPECT_EQ(starts, 1);

  auto* one = Nth<QRadioButton>(0);
  // x = 6 hits the round mark at the left end of the button, at half its height.
  QTest::mouseClick(one, Qt::LeftButton, {}, QPoint(6, one->height() / 2));
  EXPECT_EQ(request.GfxRadio, 0);
  auto* flag = Nth<QCheckBox>(0);
  QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(6, flag->height() / 2));
  EXPECT_TRUE(request.GfxBool[0]);
  // One start each for the colour, the radio button and the check box. Choosing One also switches
  // Two off, and that must not count as a change of its own.
  EXPECT_EQ(starts, 3);
  cat->StoreControls();
  // Both radio items are rewritten, the one switched off as well, so exactly one carries 1. The
  // label has no value and is kept as it is.
  EXPECT_EQ(cat->FxCtrls[8], "0;8;Custom;Z:0000FF;R:One:1;R:Two:0;L:Note;C:Flag:1");
}

TEST_F(EffectCatalogue, UnknownKindIsReportedAndBrokenItemsAreSkipped) {
  cat->FxCtrls[0] = "0;0;Median;Q:Something:1";
  // The answer is queued before ShowEffect, which shows the message while it builds.
  Dialogs().Answer(vcl::mrOk);
  // An unknown kind does not make the effect fail: the call still succeeds, with one message and
  // an empty panel.
  ASSERT_TRUE(cat->ShowEffect(0, panel.get()));
  EXPECT_TRUE(Controls().isEmpty());
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Control not suported");

  // Too few fields: skipped without a message; the next control takes slot 0.
  cat->FxCtrls[1] = "0;1;BoxBlur;E:Radius:1:250;e:Iterations:1:10:3:3";
  // The Radius item has only four of the six fields an E item needs. A dropped item uses up no
  // slot, so Iterations gets slot 0 and not slot 1.
  ASSERT_TRUE(cat->ShowEffect(1, panel.get()));
  ASSERT_EQ(Controls().size(), 1);
  EXPECT_EQ(Nth<TqsSliderEdit>(0)->Caption(), "Iterations");
  EXPECT_EQ(request.GfxInt[0], 3);
  // Still the one message from the unknown kind above.
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
}

TEST_F(EffectCatalogue, UntrustedDescriptionsNeverCrash) {
  struct TCase {
    const char* text;
    bool ok;
    int items;
  };
  // ok depends on the leading part, above all on an id that names an effect, and a bad item never
  // makes it false. Items with enough fields are kept even if the fields are empty or unreadable:
  // F:R::::: splits into seven fields and counts, one colon fewer gives six and is dropped.
  const TCase cases[] = {
      {"", false, 0},
      {"0;5", false, 0},
      {"0;abc;Name;E:R:1:2:3:4", false, 0},
      {"0;29;Name;E:R:1:2:3:4", false, 0},  // no such effect
      {"0;-1;Name", false, 0},
      {"  0 ; 12 ; Sharpen ; E:Strength:1:20:5:5 ", true, 1},
      {"0;12;X;E:R:a:b:c:d", true, 1},  // unreadable numbers take the defaults
      {"0;12;X;F:R:::::", true, 1},
      {"0;12;X;F:R::::", true, 0},  // six fields: too few
      {"0;12;X;B::x;S:;Z:GG;C::;R::;A:::", true, 6},
      {"0;12;X;E:1:0:10:5:5;E:2:0:10:5:5;E:3:0:10:5:5;E:4:0:10:5:5;E:5:0:10:5:5;E:6:0:10:5:5;E:7:0:10:5:5;"
       "E:8:0:10:5:5;E:9:0:10:5:5;E:10:0:10:5:5;E:11:0:10:5:5",
       true, 10},  // one more than the request holds
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TFxDescription d = ParseFxDescription(c.text);
    EXPECT_EQ(d.ok, c.ok);
    EXPECT_EQ(int(d.items.size()), c.items);
    // A refused description must say why.
    if (!c.ok) EXPECT_FALSE(d.problems.isEmpty());
    cat->FxCtrls[12] = c.text;
    // The same text goes through the builder, which has to accept and refuse exactly as the parser
    // does.
    EXPECT_EQ(cat->ShowEffect(12, panel.get()), c.ok);
    // At most, not equal: a gap is an item but builds no control.
    EXPECT_LE(Controls().size(), c.items);
  }
  const TFxDescription d = ParseFxDescription("0;12;X;E:R:a:b:c:d;F:S::x:y:z:w");
  ASSERT_EQ(d.items.size(), 2u);
  EXPECT_EQ(d.items[0].min, 0);
  EXPECT_EQ(d.items[0].max, 100);
  EXPECT_EQ(d.items[0].value, 50);
  EXPECT_EQ(d.items[0].def, 50);
  EXPECT_EQ(d.items[1].decimals, 1);
  EXPECT_EQ(d.items[1].min, 0.1);
  // One problem for each unreadable field: a, b, c and d make four, and the empty decimals with x,
  // y, z and w make five.
  EXPECT_EQ(d.problems.size(), 9);
  // Commas separate the choices of a list only, so a caption may contain one.
  EXPECT_EQ(ParseFxDescription("0;12;X;E:Radius, inner:1:20:5:5").items[0].caption, "Radius, inner");
  // With x in place of a number, the list item's number comes out as 1.
  EXPECT_EQ(ParseFxDescription("0;12;X;B:Quality = Low,Quality = High:x").items[0].number, 1);
}

TEST(EffectColours, HexTextIsRedFirst) {
  EXPECT_EQ(ColorToHexRGB(vcl::RGBColor(255, 128, 0)), "FF8000");
  EXPECT_EQ(ColorToHexRGB(vcl::RGBColor(1, 2, 171)), "0102AB");
  EXPECT_EQ(HexRGBToColor("FF8000"), vcl::RGBColor(255, 128, 0));
  EXPECT_EQ(HexRGBToColor("0102ab"), vcl::RGBColor(1, 2, 171));
  bool ok = true;
  // A pair that is not hexadecimal counts as 0 and clears ok, while the readable pairs keep their
  // values. Text that is too short clears ok as well.
  EXPECT_EQ(HexRGBToColor("FFxx00", &ok), vcl::RGBColor(255, 0, 0));
  EXPECT_FALSE(ok);
  HexRGBToColor("FF", &ok);
  EXPECT_FALSE(ok);
}

// Each built-in description against the dispatch row of its effect: every
// parameter a routine takes must come from the control that means it, so a
// transposed slot cannot pass. A list is named by its first choice.
TEST(EffectCatalogueTable, EveryDescriptionFeedsItsRoutineTheRightControls) {
  // One row per effect id, with names in the order the routine takes its parameters, which may
  // differ from the order on the panel. Canny (id 25) shows radius, low, high but takes
  // LoThreshold, Radius, HiThreshold.
  const std::vector<std::vector<QString>> meaning = {
      {"Circular kernel", "Radius", "Percentil"},
      {"Radius", "Iterations"},
      {"Highlight", "Shadow", "Whites", "Blacks", "Use value in HSV"},
      {"Strength", "Origin X", "Origin Y", "Quality = Low"},
      {"Radius", "Cyan", "Magenta", "Yellow"},
      {"Radius", "Angle", "Length"},
      {"Radius", "Levels"},
      {"Angle", "Square size", "Curvature"},
      {"Strength"},
      {"Level"},
      {"Brightness", "Contrast", "Saturation"},
      {"Quality", "Length", "Origin X", "Origin Y"},
      {"Strength"},
      {"Mirors", "Primary", "Secondary", "Radius"},
      {"Iterations", "Radius"},
      {"Radius", "Amount"},
      {"Angle", "Amount"},
      {"Level", "Angle", "Radius", "Strength"},
      {"ISO"},
      {"Threshold", "Radius"},
      {"Low quality", "Radius", "Tilt", "Length"},
      {"Max retries", "Max distance", "Strength"},
      {"Strength"},
      {"Angle", "Radius", "Strength"},
      {"Angle", "Amount"},
      {"LoThreshold", "Radius", "HiThreshold"},
      {"Amount"},
      {"Amount"},
      {"Exposure", "Contrast"},
  };
  const QStringList all = FxBuiltInDescriptions();
  const auto table = GfxDispatchTable();
  // The three sizes are asserted first, because the loop below uses one id to index all three
  // lists.
  ASSERT_EQ(all.size(), kGfxEffectCount);
  ASSERT_EQ(int(table.size()), kGfxEffectCount);
  ASSERT_EQ(int(meaning.size()), kGfxEffectCount);
  // Which request array a control kind writes.
  auto arrayOf = [](char kind) { return kind == 'F' ? 'F' : kind == 'C' ? 'B' : (kind == 'B' || kind == 'A' || kind == 'E') ? 'I' : 0; };
  for (int id = 0; id < kGfxEffectCount; ++id) {
    SCOPED_TRACE(testing::Message() << "effect " << id << " " << FxListText(id).toStdString());
    const TFxDescription d = ParseFxDescription(all[id]);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.id, id);
    EXPECT_TRUE(d.problems.isEmpty()) << d.problems.join("; ").toStdString();
    const TGfxEffect& row = table[size_t(id)];
    // This has to hold before the inner loop, which reads meaning with the slot's index k.
    ASSERT_EQ(row.Slots().size(), meaning[size_t(id)].size());
    int feeding = 0;
    // Gaps, labels, colours and radio buttons map to 0 and are not counted, as they write none of
    // the three arrays that the slots refer to.
    for (const TFxItem& it : d.items) feeding += arrayOf(it.kind) != 0;
    EXPECT_EQ(feeding, int(row.Slots().size()));  // no control the routine ignores
    for (size_t k = 0; k < row.Slots().size(); ++k) {
      const TGfxSlot& s = row.Slots()[k];
      // The control is looked up by array and slot number, as the request connects them at run
      // time, and not by its position in the description.
      const TFxItem* from = nullptr;
      for (const TFxItem& it : d.items)
        if (arrayOf(it.kind) == s.kind && it.slot == s.index) from = &it;
      ASSERT_NE(from, nullptr) << "parameter " << k << " (" << s.meaning << ") has no control";
      // A list item has no caption of its own, so its first choice names it. value(0) gives an
      // empty string for an empty list, which then fails the comparison without a crash.
      const QString name = from->kind == 'B' ? from->choices.value(0) : from->caption;
      EXPECT_EQ(name, meaning[size_t(id)][k]) << "parameter " << k << " (" << s.meaning << ")";
    }
  }
  EXPECT_EQ(FxListText(13), "Kalediscope");
  EXPECT_EQ(FxListText(3), "ZoomBlur");
  // The last valid id is 28. One past it gives an empty text and no access outside the list.
  EXPECT_EQ(FxListText(29), "");
}
