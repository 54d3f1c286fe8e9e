// The tool engine on the real main window: the press on the canvas (pop-up
// menus, refusals, picks, the tools' undo steps, Ctrl + right click) and the
// neutral tool.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include "ActionLayerWindowTest.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/Cursors.h"
#include "tools/ToolPicks.h"
#include "tools/ToolUndoTable.h"

namespace {

// Fixture that drives the main window's mouse handler directly: Tool sets the state a tool button
// would leave, then Press sends one click at a bitmap position.
class ToolEngine : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  void TearDown() override {
    // The hooks outlive a single test, and one test installs a lambda that holds references to its
    // local variables. Resetting them here keeps a later press from calling into a stack frame
    // that is gone.
    tools::PickHooks() = tools::TPickHooks();
    WindowTest::TearDown();
  }
  // A press at a bitmap point of the document (the view is at 100 %, not scrolled).
  void Press(TMDIChild* c, int bx, int by, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    // Zoom and scroll position are set before the conversion, which depends on both. The added 0.5
    // aims at the middle of the bitmap pixel, so cutting to int does not slip into its neighbour.
    // LastPopupMenu is cleared so that a menu found afterwards belongs to this press.
    TImageEnVect* v = c->ImageEnVect;
    v->SetZoom(100);
    v->SetViewXY(0, 0);
    const int x = int(v->XBmp2Scr(bx + 0.5)), y = int(v->YBmp2Scr(by + 0.5));
    form->LastPopupMenu = nullptr;
    form->ImageEnVect1MouseDown(b, m, x, y);
  }
  // A painting tool as its button leaves it: the view's interaction none, a new step pending.
  void Tool(TMDIChild* c, bool TToolState::*mode) {
    // All tools go off first, because switching them off after setting the flag would clear it
    // again. The mode is a pointer to a member of TToolState, applied to the form; null leaves
    // every tool off.
    form->AllToolsOff();
    if (mode) form.get()->*mode = true;
    form->newwork = true;
    c->ImageEnVect->SetMouseInteractGeneral(0);
  }
};

TEST_F(ToolEngine, ARightClickOpensTheMenuOfWhatItHits) {
  // Each row gives the state before the press and the menu expected from it. The tool rows show
  // that an active eraser, pipette or warp keeps the right button from opening a menu.
  struct TCase {
    const char* name;
    bool TToolState::*tool;
    Qt::MouseButton button;
    bool selection, paste, upperLayer;
    const char* menu;  // null: none
  } cases[] = {
      {"picture", nullptr, Qt::RightButton, false, false, false, "Bild_PopupMenu"},
      {"layer", nullptr, Qt::RightButton, false, false, true, "Layers_PopupMenu"},
      {"left button", nullptr, Qt::LeftButton, false, false, false, nullptr},
      {"eraser", &TToolState::imgrubber, Qt::RightButton, false, false, false, nullptr},
      {"pipette", &TToolState::pipcolor, Qt::RightButton, false, false, false, nullptr},
      {"warp", &TToolState::warp, Qt::RightButton, false, false, false, nullptr},
      {"selection", nullptr, Qt::RightButton, true, false, false, "Selektions_PopupMenu"},
      {"pending paste", nullptr, Qt::RightButton, false, true, true, "SelPaste_AdvPopupMenu"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.name);
    TMDIChild* c = NewDoc();
    // The added layer becomes the current one, which is what separates the "layer" row from the
    // "picture" row at the same press position.
    if (t.upperLayer) c->Layers().SetLayersCurrent(c->Layers().LayersAdd(TIEBitmap(10, 10)));
    form->AllToolsOff();
    if (t.tool) form.get()->*t.tool = true;
    c->ImageEnVect->SetMouseInteractGeneral(t.tool ? 0 : miSelect);
    // The selection encloses the press at (5, 5), so the click counts as a hit on it.
    if (t.selection) c->ImageEnVect->Select(2, 2, 20, 20);
    c->SelPaste = t.paste;
    Press(c, 5, 5, t.button);
    // A null menu is compared as an empty string, and so is the absence of a pop-up, so one
    // comparison covers both kinds of row.
    EXPECT_EQ(form->LastPopupMenu ? form->LastPopupMenu->objectName() : QString(), QString::fromLatin1(t.menu ? t.menu : ""));
    c->SelPaste = false;
    c->Changed = false;
    c->close();
    // Objects handed to deleteLater wait for the event loop, which the test does not return to
    // between rows. Sending these events by hand destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Each tool's step under three channel edits: all channels and a colour
// channel take the plain name (the runner records none while one colour
// channel is edited), a copied channel the "_Ch" caption with its letter.
TEST_F(ToolEngine, EachToolRecordsItsStepByTheChannelEdited) {
  // Some tools are told apart by two flags: brushdraw alone is the brush, with gray2color the
  // colourise brush, and with dodgingdraw the dodge/burn brush. The second member holds that extra
  // flag.
  struct TCase {
    const char* tool;
    bool TToolState::*mode;
    bool TToolState::*second;
  } cases[] = {
      {"brush", &TToolState::brushdraw, nullptr},        {"colourise brush", &TToolState::brushdraw, &TToolState::gray2color},
      {"spray", &TToolState::spraydraw, nullptr},        {"pen", &TToolState::pendraw, nullptr},
      {"grey brush", &TToolState::graydraw, nullptr},    {"sharpen brush", &TToolState::sharpdraw, nullptr},
      {"blur brush", &TToolState::softdraw, nullptr},    {"smudge", &TToolState::DaubMode, nullptr},
      {"sponge", &TToolState::SpongeMode, nullptr},      {"eraser", &TToolState::imgrubber, nullptr},
      {"magic brush", &TToolState::magicbrushdraw, nullptr},
      {"dodge/burn brush", &TToolState::dodgingdraw, &TToolState::brushdraw},
      {"layer brush", &TToolState::layerbrushdraw, nullptr},
  };
  for (const TCase& t : cases) {
    for (const QChar channel : {QLatin1Char('A'), QLatin1Char('R'), QLatin1Char('X')}) {
      SCOPED_TRACE(testing::Message() << t.tool << " " << channel.toLatin1());
      TMDIChild* c = NewDoc();
      Tool(c, t.mode);
      if (t.second) form.get()->*t.second = true;
      // The lookup reads the form's flags, so it comes after both are set. The expected captions
      // are taken from this row, so the test checks that the press follows the table, not the
      // wording of the captions.
      const tools::TToolUndoRow* row = tools::ToolUndoRow(*form);
      ASSERT_NE(row, nullptr);
      EXPECT_STREQ(row->tool, t.tool);
      // EditChannel is a global, so it is put back to 'A' at the end of each round; otherwise the
      // next test would start on a single channel.
      EditChannel = channel;
      const int before = c->UndoCount();
      Press(c, 10, 10);
      if (channel == QLatin1Char('A')) {
        ASSERT_EQ(c->UndoCount(), before + 1);
        EXPECT_EQ(c->Proc().UndoCaptions(0), QString::fromUtf8(row->step));
      } else if (channel == QLatin1Char('R')) {
        // No step is added for a colour channel, yet redochange is still set by the press.
        EXPECT_EQ(c->UndoCount(), before);
        EXPECT_TRUE(c->redochange);
      } else if (row->channelStep) {
        // The letter of the edited channel is appended to the row's channel caption, here "X". A
        // row without such a caption records no step on a copied channel, as the last branch
        // checks.
        ASSERT_EQ(c->UndoCount(), before + 1);
        EXPECT_EQ(c->Proc().UndoCaptions(0), QString::fromUtf8(row->channelStep) + "X");
      } else {
        EXPECT_EQ(c->UndoCount(), before);
      }
      EXPECT_FALSE(form->newwork);  // the first press opened the stroke's step
      EditChannel = QLatin1Char('A');
      c->Changed = false;
      c->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The 13 tools above are only part of the table. This fixed count fails when a row is added or
  // removed, as a reminder to look at the cases here.
  EXPECT_EQ(tools::ToolUndoTable().size(), 23u);
}

TEST_F(ToolEngine, TheCloneToolsWantTheirSourceFirstAndHiddenMasksEndTheTool) {
  TMDIChild* c = NewDoc();
  Tool(c, &TToolState::clone);
  // The answer is set before the press, because the message box opens and has to be answered while
  // the press is still being handled.
  Dialogs().Answer(vcl::mrOk);
  Press(c, 5, 5);
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_EQ(Dialogs().Texts().first(), "Erst Clonepunkt mit rechter Maustaste festlegen !");
  EXPECT_EQ(c->UndoCount(), 0);
  // The right click sets the source and shows its marker.
  Press(c, 7, 8, Qt::RightButton);
  // The source is kept in bitmap coordinates, so the (7, 8) given to Press comes back unchanged
  // after the trip through screen coordinates. The document is remembered beside it.
  EXPECT_EQ(QPoint(form->CloneSourceX, form->CloneSourceY), QPoint(7, 8));
  EXPECT_EQ(CloneSourceChild, c);
  EXPECT_TRUE(c->CloneLabel->isVisible());

  // The mask has to be both hidden and the current layer to be refused. The refusal switches the
  // brush off and leaves newwork set, since no stroke was opened.
  TIEBitmap mask(40, 30, ie8g);
  TIELayer m(mask);
  m.IsMask = true;
  m.Visible = false;
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(m));
  Tool(c, &TToolState::brushdraw);
  Dialogs().Answer(vcl::mrOk);
  Press(c, 5, 5);
  EXPECT_EQ(Dialogs().Texts().last(), "Nur sichtbare Maskenebenen können bearbeitet werden !");
  EXPECT_FALSE(form->brushdraw);
  EXPECT_TRUE(form->newwork);
}

TEST_F(ToolEngine, PipetteBlocksMustLieInsideAndPicksAreCutToThePicture) {
  TMDIChild* c = NewDoc(20, 20, CreateRGB(200, 100, 50));
  c->Layers()[0].Bitmap().SetPixel(0, 0, CreateRGB(0, 0, 0));
  Tool(c, &TToolState::pipcolor);
  // A block of 5 reaches two pixels each way. Around (1, 1) it would span -1 to 3 and leave the
  // picture, so nothing is picked; around (5, 5) it spans 3 to 7, which also keeps clear of the
  // black pixel at (0, 0).
  form->Pipsize = 5;
  const QColor before = form->VShape->palette().color(QPalette::Window);
  Press(c, 1, 1);
  EXPECT_FALSE(form->PipetteColorTaken);
  EXPECT_EQ(form->VShape->palette().color(QPalette::Window), before);
  Press(c, 5, 5);
  EXPECT_TRUE(form->PipetteColorTaken);
  EXPECT_EQ(form->VShape->palette().color(QPalette::Window), QColor(200, 100, 50));
  // The hex text is red, green, blue: 200 is C8, 100 is 64 and 50 is 32.
  EXPECT_EQ(form->HL->text(), "H: C86432");
  EXPECT_EQ(form->RL->text(), "R: 200");

  // The levels dialog's pick at the corner reads the four pixels inside only.
  int count = 0, sumR = -1;
  // The hook receives sums and a pixel count, not averages. At (0, 0) the four pixels are (0, 0),
  // (1, 0), (0, 1) and (1, 1); the first is black, so red adds up to 3 * 200 = 600.
  tools::PickHooks().LevelsPick = [&](int r, int, int, int n, QPoint) {
    sumR = r;
    count = n;
  };
  // While tw is set, the press goes to the levels hook. It is cleared right after, so the flag
  // does not outlast this one press.
  form->tw = true;
  Press(c, 0, 0);
  form->tw = false;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(sumR, 3 * 200);
}

TEST_F(ToolEngine, CtrlRightClickTakesTheStrokeBackOnlyInItsOwnDocument) {
  TMDIChild* a = NewDoc(30, 20, TRGB{10, 20, 30});
  Tool(a, &TToolState::brushdraw);
  Press(a, 5, 5);  // the stroke-start copy of a
  ASSERT_TRUE(form->StrokeCopyValid);
  // Painting straight into the bitmap stands for the stroke. It comes after the press, so the copy
  // still holds the colour from before.
  a->Layers().CurrentLayer().Bitmap().Fill(TRGB{99, 99, 99});  // what the stroke painted

  TMDIChild* b = NewDoc(30, 20, TRGB{1, 2, 3});
  b->Layers()[0].Bitmap().Fill(TRGB{1, 2, 3});
  // The flag is forced on, so an invalid copy cannot be the reason that b stays untouched; only
  // the document the copy belongs to can decide it.
  form->StrokeCopyValid = true;
  Press(b, 5, 5, Qt::RightButton, Qt::ControlModifier);
  for (int i = 0; i < b->LayerCount(); ++i) EXPECT_EQ(Px(b, i, 4, 4), (TRGB{1, 2, 3}));

  // The copy belongs to a, so a has to be the active document again before the same click can
  // bring its old colour back.
  form->MdiArea->setActiveSubWindow(a);
  mvtest::ProcessEvents(0);
  form->StrokeCopyValid = true;
  Press(a, 5, 5, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(a->Layers().CurrentLayer().Bitmap().Pixel(4, 4), (TRGB{10, 20, 30}));
}

TEST_F(ToolEngine, HandButtonWithAPendingPasteAsksAndNoChangesNothing) {
  TMDIChild* c = NewDoc();
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(TIEBitmap(10, 10)));
  c->Layers().CurrentLayer().Name = "LayerFromSel";
  c->SelPaste = true;
  form->brushdraw = true;
  // "No" must leave everything as it was: the pasted layer, the pending state and the active
  // brush. The same click answered with "Yes" then drops the layer and ends both.
  Dialogs().Answer(vcl::mrNo);
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  EXPECT_EQ(Dialogs().Texts().last(), "Selektion noch nicht eingefügt! Jetzt verwerfen ?");
  EXPECT_EQ(c->LayerCount(), 2);
  EXPECT_TRUE(c->SelPaste);
  EXPECT_TRUE(form->brushdraw);
  Dialogs().Answer(vcl::mrYes);
  form->Move_AdvGlowButtonClick(form->Move_AdvGlowButton);
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_FALSE(c->SelPaste);
  EXPECT_FALSE(form->brushdraw);
}

TEST_F(ToolEngine, OnlyTheHandButtonRemovesToolLayersAndCommits) {
  TMDIChild* c = NewDoc();
  // This adds the temporary action layer. With the picture and the BrushLayer that makes the three
  // layers counted below.
  form->SetTemplayer(form.get(), true, false);
  ASSERT_TRUE(c->templayer);
  const int brush = c->Layers().LayersAdd(TIEBitmap(5, 5));
  c->Layers()[brush].Name = "BrushLayer";
  form->spraydraw = true;
  // The handler looks at its Sender: called with the form, it ends the tool but keeps both extra
  // layers. The real click further down passes the button itself and clears them.
  form->Move_AdvGlowButtonClick(form.get());  // another Sender: no step 4
  EXPECT_EQ(c->LayerCount(), 3);
  EXPECT_TRUE(c->templayer);
  EXPECT_FALSE(form->spraydraw);
  EXPECT_TRUE(form->newwork);
  EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), 0u);  // several layers: none
  // The hand button: tool layers gone, the action layer committed.
  QTest::mouseClick(form->Move_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_FALSE(c->templayer);
  // Scrolling returns because only one layer is left; with three layers the general interaction
  // was 0.
  EXPECT_EQ(c->ImageEnVect->MouseInteractGeneral(), TIEMouseInteract(miScroll));
  EXPECT_EQ(c->Layers().LayersIndexOf("BrushLayer"), -1);
  EXPECT_TRUE(form->newwork);
}

TEST_F(ToolEngine, SeveralLayersMoveAndTurnOneScrollsAndEscIsTheNeutralTool) {
  TMDIChild* c = NewDoc();
  c->Layers().SetLayersCurrent(c->Layers().LayersAdd(TIEBitmap(10, 10)));
  // Set before Esc is pressed, since the neutral tool works out the layer interaction at that
  // moment, turning included.
  form->Ebenendrehbar1->setChecked(true);
  form->pendraw = true;
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->pendraw);
  EXPECT_TRUE(form->newwork);
  TImageEnVect* v = c->ImageEnVect;
  EXPECT_EQ(v->MouseInteractGeneral(), 0u);
  EXPECT_TRUE(v->MouseInteractLayers() & mlMoveLayers);
  EXPECT_TRUE(v->MouseInteractLayers() & mlRotateLayers);
  form->SetLayerFix_MenuItem->setChecked(true);  // a fixed layer does not move
  // Moving is asked for explicitly and still filtered out, so the fixed-layer setting is applied
  // inside this call and callers need not check it.
  form->Set_MouseInteractLayers(mlMoveLayers | mlRotateLayers);
  EXPECT_FALSE(v->MouseInteractLayers() & mlMoveLayers);
}

TEST_F(ToolEngine, ToolButtonsAreReleasedTogglesKeepTheirState) {
  // Both buttons start pressed, so the two checks show a real difference: the tool button is
  // released and the toggle keeps its state.
  form->Standard_AdvGlowButton->SetDown(true);
  form->LyrsMove_AdvGlowButton->SetDown(true);
  form->SetBackWerkzeug();
  EXPECT_FALSE(form->Standard_AdvGlowButton->Down());
  EXPECT_TRUE(form->LyrsMove_AdvGlowButton->Down());
}

TEST_F(ToolEngine, TheStampPictureIsThePointerOnAClearBackground) {
  form->UpdateCursor(1);
  const QImage& pic = form->CursorBitmap;
  ASSERT_EQ(pic.size(), QSize(32, 32));
  // The mask drops the alpha byte and compares colour only. The top left corner is left out, as
  // the hot spot at (1, 1) lies there.
  for (QPoint corner : {QPoint(0, 31), QPoint(31, 0), QPoint(31, 31)})
    EXPECT_EQ(pic.pixel(corner) & 0xFFFFFF, 0xFAFAFAu);
  EXPECT_EQ(form->CursorHotSpot, QPoint(1, 1));
  // Counts pure black pixels, so a picture holding nothing but background would fail.
  int ink = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ink += (pic.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(ink, 20);  // the pen is drawn
  // Every numbered pointer has its picture; the system's give their shapes.
  for (int n : mytools::CursorNumbers()) EXPECT_FALSE(mytools::CursorPicture(n).isNull()) << n;
  // Negative numbers stand for system pointers and give a Qt shape, while 14 has a drawn picture
  // and so comes back as a bitmap cursor.
  EXPECT_EQ(mytools::cursorFor(-3).shape(), Qt::CrossCursor);
  EXPECT_EQ(mytools::cursorFor(-21).shape(), Qt::OpenHandCursor);
  EXPECT_EQ(mytools::cursorFor(14).shape(), Qt::BitmapCursor);
}

}  // namespace
