// The layer palette in the real main window: its list follows the current
// document, rows and property buttons are clicked with the mouse, and the
// layers' properties and the composite pixels are read back.
#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>
#include <memory>

#include "app/Childwin.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindowTestSupport.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "layers/BlendModeMenu.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// Drives the palette against a real main window and compares three views of the same state: the
// rows and buttons shown, the layer fields, and the rendered pixels. The fixture builds the
// thumbnail browser and the main window first; the palette is made only when a test first asks for
// it, so settings, hooks and documents can be prepared before. Tests that write layer fields
// directly call RefreshLayerControls to bring the controls up to date, while clicks go the other
// way, from the controls to the layer. The blend mode for new layers, the hooks and the browser
// pointer are globals and are put back after use.
class LayerPalette : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    browser = std::make_unique<TThumbnail_form>();
    Thumbnail_form = browser.get();
    form = std::make_unique<TForm1>();
    form->show();
    // Comes after the main window exists and before any test makes a document or the palette.
    app::InstallLayerPalette();
    // The settings windows are counted instead of opened.
    layerpalette::Hooks().OpenLayerSettings = [this] { ++editorOpened; };
  }
  // Takes things down in reverse: the palette goes before the main window it follows, and the
  // browser goes last. The documents are marked as unchanged first, so that none has unsaved work
  // when the main window is destroyed.
  void TearDown() override {
    palette.reset();
    if (form)
      for (TMDIChild* c : form->MDIChildren()) c->Changed = c->pdfsave = false;
    form.reset();
    // Cleared before the browser is destroyed, so that the global never points to a deleted
    // window.
    Thumbnail_form = nullptr;
    browser.reset();
    layerpalette::Hooks() = {};
    ShellTest::TearDown();
  }
  // Makes and shows the palette on the first call and returns the same one afterwards. The first
  // call therefore has side effects that some tests rely on or must get out of the way, such as
  // locking the background.
  TLayer_Option_Form& Palette() {
    if (!palette) {
      palette = std::make_unique<TLayer_Option_Form>();
      palette->show();
      // Mouse clicks are sent to positions inside the window, so it has to be on screen first.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
    }
    return *palette;
  }
  // A document with a white background named "Hintergrund" and the given layers above it.
  TMDIChild* NewDoc(const QString& caption, const QStringList& layers = {}) {
    auto* c = new TMDIChild();
    c->SetCaption(caption);
    TIEBitmap white(40, 30);
    white.Fill(TRGB{255, 255, 255});
    c->SetPicture(white);
    c->Layers()[0].Name = QStringLiteral("Hintergrund");
    for (const QString& name : layers) {
      TIEBitmap red(40, 30);
      red.Fill(CreateRGB(255, 0, 0));
      // Each layer goes on top of the previous one, so the names given get the indices 1, 2, 3 and
      // so on. All are opaque red and cover the whole picture.
      const int i = c->Layers().LayersAdd(red);
      c->Layers()[i].Name = name;
    }
    form->AdoptMDIChild(c);
    // Does not call Palette(), which would create the palette here and spoil tests that need it to
    // come later.
    if (palette) palette->RefreshLayerControls();
    return c;
  }
  // Returns the first line of each row's text, which is the layer's name; the second line holds
  // size and position.
  QStringList Rows() {
    QStringList names;
    for (int r = 0; r < Palette().IELayerMView1->count(); ++r)
      names << Palette().IELayerMView1->item(r)->text().section('\n', 0, 0);
    return names;
  }
  // Rows count from the top layer down, so row 0 is the layer with the highest index that is
  // listed. The item rectangle is in viewport coordinates, which is why the click goes to the
  // viewport and not to the list.
  void ClickRow(int row) {
    QListWidget* list = Palette().IELayerMView1;
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  void DoubleClickRow(int row) {
    QListWidget* list = Palette().IELayerMView1;
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A plain click first makes the row's layer current, as it would be with a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // Renders all layers of the document into a fresh bitmap and reads one pixel, so it shows what
  // the layers give together and not what one of them holds.
  TRGB Composite(TMDIChild* c, int x, int y) {
    TIEBitmap out;
    c->Layers().Render(out);
    return out.Pixel(x, y);
  }

  std::unique_ptr<TThumbnail_form> browser;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TLayer_Option_Form> palette;
  int editorOpened = 0;
};

TEST_F(LayerPalette, ListsTheLayersTopFirstWithoutWorkLayers) {
  NewDoc("a.png", {"Ebene 1", "TempLayer", "RepBrush", "ChannelLayerR", "Lupe", "Ebene 2"});
  Palette().RefreshLayerControls();
  EXPECT_EQ(Rows(), (QStringList{"Ebene 2", "ChannelLayerR", "Ebene 1", "Hintergrund"}));
  // Row and layer index map both ways; hidden layers have no row.
  EXPECT_EQ(Palette().LayerOfRow(0), 6);
  EXPECT_EQ(Palette().RowOfLayer(4), 1);
  EXPECT_EQ(Palette().RowOfLayer(2), -1);
  // Everything after the first line break: width x height, then the layer's position in brackets.
  EXPECT_EQ(Palette().IELayerMView1->item(3)->text().section('\n', 1), "40x30 (0,0)");
  EXPECT_FALSE(Palette().IELayerMView1->item(0)->icon().isNull());
}

TEST_F(LayerPalette, ForwardAndBackMoveTheCurrentLayer) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1", "Ebene 2"});
  // Gives the two layers different colours, so that a pixel tells which of them is on top.
  c->Layers()[1].Bitmap().Fill(CreateRGB(0, 0, 255));  // blue under red
  ClickRow(1);  // Ebene 1
  EXPECT_EQ(Composite(c, 5, 5), CreateRGB(255, 0, 0));
  Click(Palette().Layerforward_AdvGlowButton);
  EXPECT_EQ(Rows(), (QStringList{"Ebene 1", "Ebene 2", "Hintergrund"}));
  // The moved layer stays the current one, so its index rises from 1 to 2 and the next click moves
  // the same layer again.
  EXPECT_EQ(c->CurrentLayerIndex(), 2);
  EXPECT_EQ(Composite(c, 5, 5), CreateRGB(0, 0, 255));
  EXPECT_FALSE(Palette().Layerforward_AdvGlowButton->isEnabled());
  EXPECT_TRUE(c->Changed);
  Click(Palette().LayerBack_AdvGlowButton);
  // Two steps take the layer from index 2 to 0. The background has no fixed place and ends up at
  // index 1.
  Click(Palette().LayerBack_AdvGlowButton);  // below the background
  EXPECT_EQ(Rows(), (QStringList{"Ebene 2", "Hintergrund", "Ebene 1"}));
  EXPECT_EQ(c->CurrentLayerIndex(), 0);
  EXPECT_FALSE(Palette().LayerBack_AdvGlowButton->isEnabled());
  // The button is disabled now and would swallow a mouse click, so its handler is called directly
  // to test the lower limit.
  Palette().LayerBack_AdvGlowButtonClick();  // nothing below
  EXPECT_EQ(c->Layers()[0].Name, "Ebene 1");
}

// The filter compares whole names with their case: "TempLayer2" and "lupe" differ from a work
// layer's name by a single character and are listed, and so is a layer without a name.
TEST_F(LayerPalette, WorkLayerNamesAreExact) {
  for (const char* name : {"TempLayer", "BrushLayer", "Quickselect", "SelLayerxxx", "LayerFromSel", "Lupe",
                           "RepStamp", "RepStamp1", "RepBrush"})
    EXPECT_FALSE(TLayer_Option_Form::IELayerMView1IncludeLayer(name)) << name;
  for (const char* name : {"ChannelLayerR", "Hintergrund", "TempLayer2", "lupe", "FXTextLayer", ""})
    EXPECT_TRUE(TLayer_Option_Form::IELayerMView1IncludeLayer(name)) << name;
}

TEST_F(LayerPalette, ClickingARowMakesItsLayerCurrentAndSetsTheControls) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1", "Ebene 2"});
  // 0x103 has the low byte 3, which is the slot expected below; the higher byte must not disturb
  // it.
  c->Layers()[1].Tag = 0x103;  // slot 3 in the low byte
  Palette().RefreshLayerControls();
  ClickRow(1);  // Ebene 1
  EXPECT_EQ(c->CurrentLayerIndex(), 1);
  EXPECT_EQ(PaletteLayerIndex, 1);
  EXPECT_EQ(CurLyrSlot, 3);
  EXPECT_TRUE(Palette().Layerforward_AdvGlowButton->isEnabled());
  EXPECT_TRUE(Palette().LayerBack_AdvGlowButton->isEnabled());
  EXPECT_TRUE(Palette().LayerDelete_AdvGlowButton->isEnabled());
  EXPECT_TRUE(Palette().Operation_AdvGlowButton->isEnabled());
  ClickRow(2);  // the background
  EXPECT_EQ(c->CurrentLayerIndex(), 0);
  EXPECT_EQ(PaletteLayerIndex, 0);
  // At index 0 there is nothing below to move to, and the background can be neither deleted,
  // blended nor masked. Merging stays possible.
  EXPECT_FALSE(Palette().LayerBack_AdvGlowButton->isEnabled());
  EXPECT_FALSE(Palette().LayerDelete_AdvGlowButton->isEnabled());
  EXPECT_FALSE(Palette().Operation_AdvGlowButton->isEnabled());
  EXPECT_FALSE(Palette().Mask_AdvGlowMenuButton->isEnabled());
  EXPECT_TRUE(Palette().Merge_AdvGlowMenuButton->isEnabled());
  ClickRow(0);  // the top layer
  EXPECT_EQ(c->CurrentLayerIndex(), 2);
  EXPECT_FALSE(Palette().Layerforward_AdvGlowButton->isEnabled());
}

TEST_F(LayerPalette, LockButtonLocksAndUnlocksTheCurrentLayer) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  // The reference stays usable because no layer is added or removed in this test.
  TIELayer& l = c->Layers()[1];
  l.Locked = false;
  Palette().RefreshLayerControls();
  EXPECT_TRUE(Palette().LayerNotFix_AdvGlowButton->Down());  // down: not locked
  // The main window's move button and its menu item mirror the lock: the button is down while the
  // layer is free, the item is ticked while it is locked.
  EXPECT_TRUE(form->LyrsMove_AdvGlowButton->Down());
  Click(Palette().LayerNotFix_AdvGlowButton);
  EXPECT_TRUE(l.Locked);
  EXPECT_FALSE(form->LyrsMove_AdvGlowButton->Down());
  EXPECT_TRUE(form->SetLayerFix_MenuItem->isChecked());
  EXPECT_TRUE(c->Changed);
  Click(Palette().LayerNotFix_AdvGlowButton);
  EXPECT_FALSE(l.Locked);
  EXPECT_FALSE(form->SetLayerFix_MenuItem->isChecked());
}

TEST_F(LayerPalette, PropertyButtonsGiveTheirStatesToTheCurrentLayer) {
  struct Case {
    const char* button;
    // A pointer to member lets one loop check three different bool fields of the layer.
    bool TIELayer::*property;
  };
  const Case cases[] = {
      {"Layerwithframe_AdvGlowButton", &TIELayer::VisibleBox},
      {"Layerdrawouter_AdvGlowButton", &TIELayer::DrawOuter},
      {"Layercropped_AdvGlowButton", &TIELayer::Cropped},
  };
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.button);
    // Found by object name, so renaming a button in the palette breaks this lookup at run time and
    // not at compile time.
    auto* b = Palette().findChild<vcl::TAdvGlowButton*>(k.button);
    ASSERT_TRUE(b);
    // Read first, so that the test asks only for a toggle and does not depend on the value the
    // layer starts with.
    const bool before = c->Layers()[1].*k.property;
    Click(b);
    EXPECT_EQ(c->Layers()[1].*k.property, !before);
    Click(b);
    EXPECT_EQ(c->Layers()[1].*k.property, before);
  }
  // Every click also hands on the blend mode chosen last.
  NewLayerOperation = ielMul;
  Click(Palette().Layercropped_AdvGlowButton);
  EXPECT_EQ(c->Layers()[1].Operation, ielMul);
  // This is a global, so the normal mode is put back for the tests that follow.
  NewLayerOperation = ielNormal;
}

TEST_F(LayerPalette, TheBackgroundIsOnlyEverLocked) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(1);
  TIELayer& bg = c->Layers()[0];
  bg.Locked = false;
  // A copy, not a reference, so that it keeps the values from before the clicks.
  const TIELayer before = bg;
  for (auto* b : {Palette().LayerNotFix_AdvGlowButton, Palette().Layerwithframe_AdvGlowButton,
                  Palette().Layercropped_AdvGlowButton, Palette().Layerdrawouter_AdvGlowButton}) {
    // Every click locks the background again, so it is unlocked each time to prove that this very
    // button did it.
    bg.Locked = false;
    Click(b);
    EXPECT_TRUE(bg.Locked) << b->objectName().toStdString();
    EXPECT_EQ(bg.Visible, before.Visible);
    EXPECT_EQ(bg.VisibleBox, before.VisibleBox);
    EXPECT_EQ(bg.Cropped, before.Cropped);
    EXPECT_EQ(bg.DrawOuter, before.DrawOuter);
    EXPECT_FALSE(Palette().LayerNotFix_AdvGlowButton->Down());
  }
}

TEST_F(LayerPalette, HidingALayerTakesItOutOfThePicture) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  EXPECT_EQ(Composite(c, 5, 5), CreateRGB(255, 0, 0));
  Palette().LayerNotVisible_AdvGlowButton->click();  // holds the state; the main window's command presses it
  // Row 0 is layer 1, the red one; without it the white background shows through.
  EXPECT_FALSE(c->Layers()[1].Visible);
  EXPECT_EQ(Composite(c, 5, 5), CreateRGB(255, 255, 255));
  // "all Layer visible" brings it back.
  Click(Palette().AllLayerVisible_AdvGlowButton);
  EXPECT_TRUE(c->Layers()[1].Visible);
  EXPECT_FALSE(Palette().LayerNotVisible_AdvGlowButton->Down());
  EXPECT_EQ(Composite(c, 5, 5), CreateRGB(255, 0, 0));
}

TEST_F(LayerPalette, AllVisibleLeavesTheBrushLayerHidden) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1", "BrushLayer", "Quickselect"});
  // Hides all three added layers but not the background at index 0.
  for (int i = 1; i < 4; ++i) c->Layers()[i].Visible = false;
  Palette().RefreshLayerControls();
  Click(Palette().AllLayerVisible_AdvGlowButton);
  EXPECT_TRUE(c->Layers()[1].Visible);
  // "BrushLayer" and "Quickselect" are work layers, and showing all layers passes over both.
  EXPECT_FALSE(c->Layers()[2].Visible);
  EXPECT_FALSE(c->Layers()[3].Visible);
}

TEST_F(LayerPalette, AllLockedSparesTheBackgroundAndTheBrushLayer) {
  struct Case {
    const char* background;
    bool backgroundLocked;  // after "all locked" with the background unlocked before
  };
  Palette();  // its first showing locks layer 0 of the document in front
  // It is the name that protects layer 0, not its index: called "Hintergrund" it stays unlocked,
  // called "Ebene 0" it is locked like the rest.
  for (const Case k : {Case{"Hintergrund", false}, Case{"Ebene 0", true}}) {
    SCOPED_TRACE(k.background);
    TMDIChild* c = NewDoc(QStringLiteral("%1.png").arg(k.background), {"Ebene 1", "BrushLayer", "Ebene 3"});
    // NewDoc has named it "Hintergrund" already, so the name under test has to be set afterwards.
    c->Layers()[0].Name = k.background;
    for (int i = 0; i < 4; ++i) c->Layers()[i].Locked = false;
    Palette().RefreshLayerControls();
    // Brings the button up if it is down, so that the next click surely presses it.
    if (Palette().AllFix_AdvGlowButton->Down()) Click(Palette().AllFix_AdvGlowButton);
    Click(Palette().AllFix_AdvGlowButton);
    EXPECT_TRUE(Palette().AllFix_AdvGlowButton->Down());
    EXPECT_FALSE(Palette().LayerNotFix_AdvGlowButton->Down());
    EXPECT_EQ(c->Layers()[0].Locked, k.backgroundLocked);
    EXPECT_TRUE(c->Layers()[1].Locked);
    EXPECT_FALSE(c->Layers()[2].Locked);
    EXPECT_TRUE(c->Layers()[3].Locked);
    // Letting the button up again unlocks the layers that pressing it had locked.
    Click(Palette().AllFix_AdvGlowButton);
    EXPECT_FALSE(c->Layers()[1].Locked);
    EXPECT_FALSE(c->Layers()[3].Locked);
  }
}

TEST_F(LayerPalette, OpacityFollowsTheTrackBar) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  TIELayer& l = c->Layers()[1];
  struct Shown {
    int opacity, percent;
  };
  // Opacity runs from 0 to 255 and is shown as a rounded percentage: 128 * 100 / 255 is 50.2 and
  // shows 50, 1 gives 0.39 and shows 0, 2 gives 0.78 and shows 1.
  for (const Shown k : {Shown{255, 100}, Shown{128, 50}, Shown{0, 0}, Shown{1, 0}, Shown{2, 1}}) {
    l.Transparency = k.opacity;
    Palette().RefreshLayerControls();
    EXPECT_EQ(Palette().LayerDeckung_AdvTrackBar->Position(), k.percent) << k.opacity;
    EXPECT_EQ(Palette().Deckung_AdvLUEdit->value(), k.percent) << k.opacity;
    // If showing wrote the value back, an opacity of 128 would turn into 127 and 1 into 0 just by
    // refreshing.
    EXPECT_EQ(l.Transparency, k.opacity) << "showing it changes nothing";
  }
  struct Set {
    int percent, opacity;
  };
  // In the other direction the fraction is cut off: 50 percent of 255 is 127.5 and gives 127, 1
  // percent is 2.55 and gives 2.
  for (const Set k : {Set{50, 127}, Set{100, 255}, Set{0, 0}, Set{1, 2}}) {
    Palette().LayerDeckung_AdvTrackBar->SetPosition(k.percent);
    EXPECT_EQ(l.Transparency, k.opacity) << k.percent;
    EXPECT_EQ(Palette().Deckung_AdvLUEdit->value(), k.percent);
  }
  // Half-transparent red over white.
  Palette().LayerDeckung_AdvTrackBar->SetPosition(50);
  const TRGB px = Composite(c, 5, 5);
  EXPECT_EQ(px.r, 255);
  // At opacity 127 the white below keeps 128 of 255 parts in green and blue, while red is 255 in
  // both layers. The tolerance of 1 leaves room for rounding in the blend.
  EXPECT_NEAR(px.g, 128, 1);
  EXPECT_NEAR(px.b, 128, 1);
}

TEST_F(LayerPalette, OpacityBarOpensFromItsButtonAndHidesAfterTheTimer) {
  NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  EXPECT_FALSE(Palette().LayerDeckung_AdvTrackBar->isVisible());
  Click(Palette().deckung_AdvGlowButton);
  EXPECT_TRUE(Palette().LayerDeckung_AdvTrackBar->isVisible());
  QWidget* bar = Palette().LayerDeckung_AdvTrackBar;
  // A press and release on the bar starts the timer that will hide it.
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
  EXPECT_TRUE(Palette().Timer1->isActive());
  EXPECT_EQ(Palette().Timer1->interval(), 1500);
  // Calls the timer's handler directly instead of waiting 1500 ms. It hides the bar and also stops
  // the timer, so it fires once for each use.
  Palette().Timer1Timer();
  EXPECT_FALSE(Palette().LayerDeckung_AdvTrackBar->isVisible());
  EXPECT_FALSE(Palette().Timer1->isActive());
}

TEST_F(LayerPalette, BlendButtonShowsTheLayersOperation) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  EXPECT_EQ(Palette().Operation_AdvGlowButton->Caption(), "Normal");
  c->Layers()[1].Operation = ielScreen;
  Palette().RefreshLayerControls();
  // The button shows the caption of the menu item of that operation.
  QMenu* menu = Palette().Operation_AdvPopupMenu;
  // ASSERT and not EXPECT, because the pointers are used right below.
  ASSERT_TRUE(menu);
  vcl::TMenuItem* screen = blendmenu::FindItem(menu, ielScreen);
  ASSERT_TRUE(screen);
  EXPECT_EQ(Palette().Operation_AdvGlowButton->Caption(), blendmenu::ButtonCaption(screen));
  EXPECT_TRUE(screen->isChecked());
  // Operation 43 is offered by no menu: nothing ticked, the caption stays.
  c->Layers()[1].Operation = ielLuminosity2;
  Palette().RefreshLayerControls();
  EXPECT_EQ(Palette().Operation_AdvGlowButton->Caption(), blendmenu::ButtonCaption(screen));
  EXPECT_FALSE(screen->isChecked());
}

TEST_F(LayerPalette, BlendMenuItemSetsTheCurrentLayersOperation) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  vcl::TMenuItem* lum = blendmenu::FindItem(Palette().Operation_AdvPopupMenu, ielLuminosity);
  ASSERT_TRUE(lum);
  // Fires the menu item without opening the menu. The choice goes to the current layer and is also
  // kept as the mode for new layers.
  lum->trigger();
  EXPECT_EQ(c->Layers()[1].Operation, ielLuminosity);
  EXPECT_EQ(NewLayerOperation, ielLuminosity);
  EXPECT_TRUE(lum->isChecked());
  EXPECT_EQ(Palette().Operation_AdvGlowButton->Caption(), blendmenu::ButtonCaption(lum));
  NewLayerOperation = ielNormal;
}

TEST_F(LayerPalette, DoubleClickOpensTheSettingsOfTheLayer) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1", "Ebene 2", "Ebene 3", "Simple Text", "Maske"});
  c->Layers()[1].Tag = 3;
  c->Layers()[2].Tag = 9999;
  c->Layers()[3].Tag = 5000;
  c->Layers()[5].IsMask = true;
  Palette().RefreshLayerControls();
  // Rows top first: Maske, Simple Text, Ebene 3, Ebene 2, Ebene 1, Hintergrund.
  // Tag 3 names no taken slot of this document: the layer is edited like any other.
  DoubleClickRow(4);
  DoubleClickRow(3);
  DoubleClickRow(2);
  EXPECT_EQ(editorOpened, 3);
  for (int row : {0, 1, 5}) DoubleClickRow(row);  // mask, plain text, background
  // Still 3: none of the last three double clicks reached the settings hook.
  EXPECT_EQ(editorOpened, 3);
}

TEST_F(LayerPalette, SelectingAnotherLayerHidesTheMaskLeft) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1", "Maske", "Ebene 3"});
  c->Layers()[2].IsMask = true;
  Palette().RefreshLayerControls();
  auto* useMask = form->findChild<QAction*>("Use_Mask");
  ASSERT_NE(useMask, nullptr);
  // The mask is layer 2 of 0 to 3, hence row 1. Selecting it enables the mask command, and
  // selecting another layer disables it again.
  ClickRow(1);  // the mask
  EXPECT_TRUE(c->Layers()[2].Visible);
  EXPECT_TRUE(useMask->isEnabled());
  ClickRow(2);
  EXPECT_FALSE(useMask->isEnabled());
  ClickRow(1);
  ClickRow(0);
  // Checked after moving to row 0, so the mask was left both downwards and upwards.
  EXPECT_FALSE(c->Layers()[2].Visible);
}

TEST_F(LayerPalette, FollowsTheCurrentDocument) {
  TMDIChild* a = NewDoc("a.png", {"A1"});
  Palette();
  TMDIChild* b = NewDoc("b.png", {"B1", "B2"});
  EXPECT_EQ(Rows(), (QStringList{"B2", "B1", "Hintergrund"}));
  // Leaves the layer page, so that the switch of document can be seen to bring page 0 back.
  Palette().LCO_AdvPageControl->SetActivePageIndex(1);
  form->MdiArea->setActiveSubWindow(a);
  EXPECT_EQ(Rows(), (QStringList{"A1", "Hintergrund"}));
  EXPECT_EQ(Palette().LCO_AdvPageControl->ActivePageIndex(), 0);
  // A click in the palette changes the document in front, not the other one.
  ClickRow(1);
  EXPECT_EQ(a->CurrentLayerIndex(), 0);
  // The other document still has the layer added last as its current one.
  EXPECT_EQ(b->CurrentLayerIndex(), 2);
  for (TMDIChild* c : form->MDIChildren()) {
    // Without unsaved changes the document can close without a question.
    c->Changed = false;
    c->close();
  }
  // Qt keeps deferred deletions until the event loop runs again, and none runs here, so they are
  // delivered by hand before the list is read.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Rows().isEmpty());
  // Without a document the buttons do nothing and nothing breaks.
  Click(Palette().LayerNotFix_AdvGlowButton);
  Click(Palette().AllLayerVisible_AdvGlowButton);
  Palette().IELayerMView1DblClick();
  EXPECT_EQ(editorOpened, 0);
}

TEST_F(LayerPalette, FirstShowLocksTheBackgroundAndResetsTheBlendMode) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  // The lock and the blend mode are set to the opposite of what is expected, and before Palette(),
  // whose first showing changes them.
  c->Layers()[0].Locked = false;
  NewLayerOperation = ielScreen;
  Palette();
  EXPECT_TRUE(c->Layers()[0].Locked);
  EXPECT_EQ(NewLayerOperation, ielNormal);
  EXPECT_EQ(Rows().size(), 2);
}

TEST_F(LayerPalette, NewLayersTakeThePreferences) {
  layerpalette::TNewLayerPreferences prefs;
  prefs.Locked = prefs.Frame = prefs.Cropped = prefs.VisibleAll = true;
  // Captures prefs by reference, so the later changes to it reach the palette without a new hook.
  // It has to be set before the first call of Palette(), which reads it.
  layerpalette::Hooks().Preferences = [&] { return prefs; };
  // The buttons start from the preferences (no document to follow yet).
  EXPECT_FALSE(Palette().LayerNotFix_AdvGlowButton->Down());
  EXPECT_TRUE(Palette().Layerwithframe_AdvGlowButton->Down());
  EXPECT_TRUE(Palette().Layercropped_AdvGlowButton->Down());
  EXPECT_FALSE(Palette().Layerdrawouter_AdvGlowButton->Down());
  EXPECT_TRUE(Palette().AllLayerVisible_AdvGlowButton->Down());
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  // Hands the states of the buttons to the current layer, which is layer 1 after the click.
  Palette().SetLayProps();
  const TIELayer& l = c->Layers()[1];
  EXPECT_TRUE(l.Locked);
  EXPECT_TRUE(l.VisibleBox);
  EXPECT_TRUE(l.Cropped);
  EXPECT_FALSE(l.DrawOuter);
  EXPECT_TRUE(l.Visible);
  EXPECT_FALSE(Palette().LayerNotFix_AdvGlowButton->Down());  // the refresh shows the lock

  // Starts from all false, so only the two preferences set next may appear as 1 below.
  prefs = {};
  prefs.Cropped = prefs.AspectRatio = true;
  Palette().SetNewLayDefaults("Shape");
  // The document has two layers here and the name given is completed to "Shape2". The list is
  // compared as a whole, so the order of the entries counts too.
  EXPECT_EQ(Palette().NewLayerDefaults,
            (QStringList{"IELP_Name=Shape2", "IELP_VisibleBox=1", "IELP_Cropped=1", "IELP_Locked=0",
                         "IELP_DrawOuter=0", "IELP_AspectRatioLocked=1", "IELP_LabelText=MyLabelText",
                         "IELP_Text=MyText"}));
  EXPECT_EQ(c->ImageEnVect->MouseInteract(), 0u);
}

TEST_F(LayerPalette, RotateButtonGivesTheCanvasRotation) {
  TMDIChild* c = NewDoc("a.png", {"Ebene 1"});
  ClickRow(0);
  std::vector<bool> shown;
  layerpalette::Hooks().RotationShown = [&](bool on) { shown.push_back(on); };
  // Clicked only when it is up, because a click on a pressed button would switch rotation off.
  if (!Palette().Layerrotate_AdvGlowButton->Down()) Click(Palette().Layerrotate_AdvGlowButton);
  EXPECT_TRUE(Palette().LayerNotFix_AdvGlowButton->Down());
  // Turning rotation on also unlocks the layer, and the lock button goes down to match.
  EXPECT_FALSE(c->Layers()[1].Locked);
  EXPECT_TRUE(c->ImageEnVect->MouseInteractLayers() & mlRotateLayers);
  // back() on an empty vector is undefined, so the test stops here if the hook was never called.
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back());
  // With an action layer pending the canvas takes no layer interaction at all.
  c->templayer = true;
  Click(Palette().Layerdrawouter_AdvGlowButton);
  // The click above makes the palette set the canvas interaction again, this time with templayer
  // set, which clears all the flags.
  EXPECT_EQ(c->ImageEnVect->MouseInteractLayers(), 0u);
  c->templayer = false;
}

// ---- settings ----------------------------------------------------------------------------

TEST_F(LayerPalette, FreshSettingsGiveTheDesignPlaceAndSmallThumbnails) {
  // No settings are written before this call, so the values below are the palette's defaults.
  TLayer_Option_Form& p = Palette();
  EXPECT_EQ(p.x(), 600);
  EXPECT_EQ(p.y(), 60);
  EXPECT_EQ(p.height(), 700);
  EXPECT_EQ(p.width(), 350);
  EXPECT_FALSE(p.BigView());
  EXPECT_EQ(p.ThumbSize(), QSize(320, 280));
  EXPECT_EQ(p.LCO_AdvPageControl->PageCount(), 3);
  EXPECT_EQ(p.Layer_AdvTabSheet->Tag(), 601);
}

TEST_F(LayerPalette, BigViewIsStoredAndToggled) {
  // Written before Palette(), because the palette takes its size and view from the settings when
  // it is made.
  WriteIni("[Layer]\nBigView=1\nForm_Top=80\nForm_Left=100\nForm_Height=800\n");
  TLayer_Option_Form& p = Palette();
  EXPECT_TRUE(p.BigView());
  EXPECT_EQ(p.ThumbSize(), QSize(400, 360));
  EXPECT_EQ(p.height(), 800);
  Click(p.GK_AdvGlowButton);
  EXPECT_EQ(p.ThumbSize(), QSize(320, 280));
  p.close();
  vcl::TIniFile ini(IniFile());
  // The default passed is the opposite of the expected value, so a missing entry would fail the
  // test as well.
  EXPECT_FALSE(ini.ReadBool("Layer", "BigView", true));
  EXPECT_EQ(ini.ReadInteger("Layer", "Form_Height", 0), 800);
}

TEST_F(LayerPalette, ClosingWritesTheChannelPageBackToRgb) {
  WriteIni("[Layer]\nRGB=0\nCMYK=1\nLab=1\n");
  TLayer_Option_Form& p = Palette();
  // Escape closes the palette, and closing writes the settings read below.
  QTest::keyClick(&p, Qt::Key_Escape);
  EXPECT_FALSE(p.isVisible());
  vcl::TIniFile ini(IniFile());
  // All three entries started with the opposite values, and each default is the wrong answer, so
  // only a real write passes.
  EXPECT_TRUE(ini.ReadBool("Layer", "RGB", false));
  EXPECT_FALSE(ini.ReadBool("Layer", "CMYK", true));
  EXPECT_FALSE(ini.ReadBool("Layer", "Lab", true));
}

TEST(LayerTags, SlotIsTheLowByteWhenItNamesASlot) {
  struct Case {
    int tag, slot;
  };
  // Slots run from 0 to 10, and any other low byte gives 0: 11 is just past the end, 5000 is
  // 0x1388 with low byte 136, and 9999 is 0x270F with low byte 15.
  for (const Case k : {Case{0, 0}, Case{1, 1}, Case{10, 10}, Case{11, 0}, Case{0x103, 3}, Case{5000, 0},
                       Case{9999, 0}})
    EXPECT_EQ(layerpalette::SlotOfTag(k.tag), k.slot) << k.tag;
}

}  // namespace
