// Document windows in the real main window: the close question, the grid
// snap, keys on the canvas, masks, status texts, the zoom slider, the status
// tick, the window menu and the document switch.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow_documents.h"
#include "app/OpenDocument.h"
#include "browser/thumbnail.h"

namespace {

// The main window with a Save-as whose outcome the test decides.
class TestForm : public TForm1 {
public:
  // Stands in for the real save: it shows no dialog, writes no file and leaves the document's
  // Changed flag alone. It only records the call and returns the preset outcome.
  bool SaveAsDocument(TMDIChild* doc) override {
    ++saveAsCalls;
    savedDoc = doc;
    return saveAsSucceeds;
  }
  // False acts like a cancelled save, so a test that wants the document to close after Yes has to
  // set it first.
  bool saveAsSucceeds = false;
  int saveAsCalls = 0;
  TMDIChild* savedDoc = nullptr;
};

class DocumentWindow : public mvtest::MainWindowTest<TestForm> {
protected:
  // Caption and picture are in place before the window adopts the child, because adoption brings
  // it to the front and sets the controls from them. The pointer dangles once the document is
  // closed and deleted; keep a QPointer where that matters.
  TMDIChild* NewDoc(const QString& caption, int w = 100, int h = 80) {
    auto* c = new TMDIChild();
    c->SetCaption(caption);
    c->SetPicture(TIEBitmap(w, h));
    form->AdoptMDIChild(c);
    return c;
  }
  // A menu item that a later part of the main window builds; made here by name.
  QAction* Item(const char* name, bool checked = false) {
    // An item that already exists is reused, so a second call with the same name changes its check
    // state instead of adding a namesake that findChild might miss.
    if (auto* a = form->findChild<QAction*>(name)) {
      a->setChecked(checked);
      return a;
    }
    // The form as parent lets findChild reach the action and deletes it together with the window.
    auto* a = new QAction(form.get());
    a->setObjectName(name);
    // Without this isChecked() would report false whatever is set below.
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
  }
  // As used here, panel 0 holds hints, 1 the picture or selection size, 2 the zoom and 4 the layer
  // numbers.
  QString Panel(int i) const { return form->StatusBar1->PanelText(i); }
};

// Each row closes one document with prepared answers. Yes to the page-set question keeps the
// document open without calling Save-as, while Yes to the picture question calls it and closes
// only if it succeeds.
TEST_F(DocumentWindow, CloseQuestionTable) {
  using vcl::mrCancel, vcl::mrNo, vcl::mrYes;
  struct Case {
    const char* name;
    QString openFile;
    // 1 puts just the document's own file into the browser list; another value puts in two
    // unrelated lines, which turns the page-set question off for a TIF.
    int browserLines;
    bool changed, pdfsave;
    // A No to the page-set question settles a changed picture as well: the row with both flags set
    // queues a single mrNo and still closes.
    std::vector<int> answers;  // in the order the questions come
    bool saveSucceeds;
    bool closed;
    // Compared only when the document survives, so it has no effect in rows where it closes.
    bool changedAfter;
    int saveAsCalls;
  } cases[] = {
      {"unchanged", "/p/a.png", 1, false, false, {}, false, true, false, 0},
      {"changed, No", "/p/a.png", 1, true, false, {mrNo}, false, true, false, 0},
      {"changed, Cancel", "/p/a.png", 1, true, false, {mrCancel}, false, false, true, 0},
      {"changed, Yes, saved", "/p/a.png", 1, true, false, {mrYes}, true, true, true, 1},
      {"changed, Yes, save cancelled", "/p/a.png", 1, true, false, {mrYes}, false, false, true, 1},
      {"page set changed, Yes", "/p/a.pdf", 1, true, false, {mrYes}, false, false, true, 0},
      {"page set changed, No", "/p/a.TIF", 1, true, false, {mrNo}, false, true, false, 0},
      {"page list of two, changed, No", "/p/a.tif", 2, true, false, {mrNo}, false, true, false, 0},
      {"pages unsaved, Yes", "/p/a.png", 1, false, true, {mrYes}, false, false, false, 0},
      {"pages unsaved and changed, No, No", "/p/a.png", 1, true, true, {mrNo}, false, true, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TMDIChild* c = NewDoc(k.openFile);
    // The QPointer turns null when the child is deleted; the plain pointer could not tell.
    QPointer<TMDIChild> alive = c;
    c->openfilename = k.openFile;
    c->Changed = k.changed;
    c->pdfsave = k.pdfsave;
    Thumbnail_form->Memo2->SetLines(k.browserLines == 1 ? QStringList{k.openFile} : QStringList{"a", "b"});
    form->saveAsSucceeds = k.saveSucceeds;
    form->saveAsCalls = 0;
    // Requests pile up over all rows, so the count before closing marks where this row's questions
    // begin.
    const size_t asked = Dialogs().Requests().size();
    // The answers are queued before close(), since the questions come up inside that call.
    for (int a : k.answers) Dialogs().Answer(a);
    c->close();
    QCoreApplication::processEvents();
    // Deferred deletes are sent explicitly because processEvents() alone may leave them waiting
    // without a running event loop, and the check for a closed document would then fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(alive.isNull(), k.closed);
    // A leftover answer means that fewer questions came than the row expects, and it would also
    // slip into the next row.
    EXPECT_EQ(Dialogs().Pending(), 0);
    EXPECT_EQ(form->saveAsCalls, k.saveAsCalls);
    EXPECT_FALSE(CloseQueryActive);
    if (alive) {
      EXPECT_EQ(alive->Changed, k.changedAfter);
      // With both flags cleared the survivor closes without a question, so the next row starts
      // with no document left over.
      alive->Changed = alive->pdfsave = false;
      alive->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The questions read as the user sees them.
    for (size_t i = asked; i < Dialogs().Requests().size(); ++i) {
      const QString t = Dialogs().Requests()[i].text;
      EXPECT_TRUE(t.startsWith("PDF/TIF-Datei wurde geändert !") || t == "Bild speichern unter \"" + k.openFile + "\" ?")
          << t.toStdString();
    }
  }
}

// Closing one of two documents must change only the references to that one; closing the second
// must also empty the controls, the window list and the remaining global pointers.
TEST_F(DocumentWindow, ClosingTheLastDocumentDisablesTheDocumentControls) {
  TMDIChild* a = NewDoc("/p/a.png");
  TMDIChild* b = NewDoc("/p/b.png");
  auto* closeButton = form->findChild<QToolButton*>("Close_AdvGlowButton");
  ASSERT_NE(closeButton, nullptr);
  EXPECT_TRUE(closeButton->isEnabled());
  // Five fixed entries plus one for each of the two documents.
  EXPECT_EQ(form->Window_Menu->actions().size(), 7);
  CloneSourceChild = a;
  MultiPageChild = b;
  b->close();
  EXPECT_TRUE(closeButton->isEnabled());
  // The reference to b goes with b, although a is still open.
  EXPECT_TRUE(MultiPageChild.isNull());
  a->close();
  // The pointers checked below become null only after the child is really deleted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(DocControlsEnabled);
  EXPECT_FALSE(closeButton->isEnabled());
  EXPECT_FALSE(form->Print_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->Window_Menu->menuAction()->isEnabled());
  EXPECT_EQ(form->Window_Menu->actions().size(), 5);  // the commands and the separator
  EXPECT_TRUE(ActiveChild.isNull() && LastActiveChild.isNull() && PrevActiveChild.isNull());
  EXPECT_TRUE(CloneSourceChild.isNull() && MultiPageChild.isNull());
  // Without a document the refresh returns false instead of touching a missing child.
  EXPECT_FALSE(form->Active_Child(false));
  EXPECT_FALSE(form->Ram_Timer->Enabled());
  EXPECT_EQ(form->selcursor, -21);
}

TEST_F(DocumentWindow, OpeningEnablesEveryDocumentControlOfTheTable) {
  NewDoc("/p/a.png");
  for (const auto& ctl : docstate::DocControlTable()) {
    // Rows without the unconditional enable flag follow other conditions and are passed over.
    if (!(ctl.rules & docstate::dcEnable)) continue;
    // The EXIF controls follow the picture's data (this one has none).
    if (form->DocControl(ctl.name)) {
      // DocControl() gives null for a control this window has not built, so such rows are skipped.
      // EXIF-only controls are expected off, as the fresh picture carries no such data.
      EXPECT_EQ(form->DocControlEnabled(ctl.name), !(ctl.rules & docstate::dcExifOnly)) << ctl.name;
    }
  }
  // A caption without an extension is a picture not saved yet.
  NewDoc("Neu1");
  form->Active_Child(false);
  EXPECT_FALSE(form->Save_AdvGlowButton->isEnabled());
}

// The position is set by hand and the move handler called directly, and Fire() replaces waiting,
// so the test does not depend on real time.
TEST_F(DocumentWindow, MovedLayerSnapsOnceFortyMillisecondsAfterTheLastMove) {
  TMDIChild* c = NewDoc("/p/a.png", 200, 200);
  Item("MagnRastersichtbar1", true);  // the grid shown for this document
  EXPECT_EQ(c->maggridwidth, 15);
  c->Layers().LayersAdd(TIEBitmap(20, 20));
  // Each axis snaps by itself on a grid of 15: 7 and 22 reach the half of 7 and go up to 15 and
  // 30, -8 and 6 go to 0, and 44 goes to 45 while 30 already fits.
  struct Case { int x, y, sx, sy; } cases[] = {{7, 22, 15, 30}, {-8, 6, 0, 0}, {30, 44, 30, 45}};
  for (const Case& k : cases) {
    // The added layer is the current one, so the reference addresses it and not the background.
    TIELayer& l = c->Layers().CurrentLayer();
    l.PosX = k.x, l.PosY = k.y;
    c->ImageEnVectLayerMoveSize(1, QRectF(k.x, k.y, 20, 20));
    EXPECT_TRUE(c->SetLyrPos_Timer->Enabled());
    for (int i = 0; i < 3; ++i) c->SetLyrPos_Timer->Fire();
    EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(k.x, k.y)) << "not before the fourth tick";
    // Had the count not started over, the first of the next three ticks would be the fourth and
    // would snap the layer.
    c->ImageEnVectLayerMoveSize(1, QRectF(k.x, k.y, 20, 20));  // moved again: the wait starts over
    for (int i = 0; i < 3; ++i) c->SetLyrPos_Timer->Fire();
    EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(k.x, k.y));
    c->SetLyrPos_Timer->Fire();
    EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(k.sx, k.sy));
    // The timer stops itself after the snap; left running it would keep working on a layer at
    // rest.
    EXPECT_FALSE(c->SetLyrPos_Timer->Enabled());
  }
  // Without the magnetic grid a move does not start the timer.
  Item("MagnRastersichtbar1", false);
  c->ImageEnVectLayerMoveSize(1, QRectF(3, 3, 20, 20));
  EXPECT_FALSE(c->SetLyrPos_Timer->Enabled());
}

TEST_F(DocumentWindow, DelWithASelectionMakesItTransparentAsOneUndoStep) {
  TMDIChild* c = NewDoc("/p/a.png", 100, 80);
  // The right and bottom edges are exclusive: columns 10 to 29 and rows 10 to 19 are selected.
  // That is why (29, 19) turns transparent below and (30, 19) keeps 255.
  c->ImageEnVect->Select(10, 10, 30, 20);
  ASSERT_TRUE(c->ImageEnVect->Selected());
  // Cleared so that the flag found later can come only from the key.
  c->Changed = false;
  QTest::keyClick(c->ImageEnVect, Qt::Key_Delete);
  ASSERT_EQ(c->UndoCount(), 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Auswahl Transparent");
  EXPECT_TRUE(c->Changed);
  const TIEBitmap& b = c->Layers()[0].Bitmap();
  EXPECT_EQ(b.Alpha(10, 10), 0);
  EXPECT_EQ(b.Alpha(29, 19), 0);
  EXPECT_EQ(b.Alpha(30, 19), 255);
  EXPECT_EQ(b.Alpha(9, 10), 255);
  EXPECT_FALSE(c->ImageEnVect->Selected());
  // Undo brings the pixels back.
  c->Proc().Undo();
  EXPECT_TRUE(c->Layers()[0].Bitmap().IsAlphaOpaque());
}

TEST_F(DocumentWindow, KeypadMovesTheSelectionByOnePixel) {
  TMDIChild* c = NewDoc("/p/a.png", 100, 80);
  c->ImageEnVect->Select(10, 10, 30, 20);
  // The keypad modifier belongs to the key: 6 goes right and 2 goes down, each taking the corner
  // from 10 to 11.
  QTest::keyClick(c->ImageEnVect, Qt::Key_6, Qt::KeypadModifier);
  QTest::keyClick(c->ImageEnVect, Qt::Key_2, Qt::KeypadModifier);
  EXPECT_EQ(c->ImageEnVect->SelX1(), 11);
  EXPECT_EQ(c->ImageEnVect->SelY1(), 11);
  // Only the press is sent, as a click would add the release and could take the hint away before
  // it is read.
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(c->ImageEnVect, &shift);
  EXPECT_EQ(Panel(0), "Selektion hinzufügen!");
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(c->ImageEnVect, &ctrl);
  EXPECT_EQ(Panel(0), "Selektion abziehen!");
}

TEST_F(DocumentWindow, AMaskLayerMovesWithItsLayer) {
  TMDIChild* c = NewDoc("/p/a.png", 200, 200);
  TIELayerList& l = c->Layers();
  l.LayersAdd(TIEBitmap(40, 40), 10, 10);
  // The mask gets index 2, directly above the layer it belongs to, and starts at the same
  // position.
  const int mask = l.LayersAdd(TIEBitmap(40, 40, ie8g), 10, 10);
  l[mask].IsMask = true;
  l.SetLayersCurrent(1);
  l[1].PosX = 55, l[1].PosY = 66;
  // The coupling works in both directions. Here the layer at 1 pulls its mask to (55, 66); further
  // down the mask pulls the layer to (5, 6), already while it is being moved.
  c->ImageEnVectLayerNotify(1, ielMoved);
  EXPECT_EQ(QPoint(l[mask].PosX, l[mask].PosY), QPoint(55, 66));
  l.SetLayersCurrent(mask);
  l[mask].PosX = 5, l[mask].PosY = 6;
  c->ImageEnVectLayerNotify(mask, ielMoving);
  EXPECT_EQ(QPoint(l[1].PosX, l[1].PosY), QPoint(5, 6));
  // The background belongs to neither side of the pair and must stay put.
  EXPECT_EQ(QPoint(l[0].PosX, l[0].PosY), QPoint(0, 0));
}

TEST_F(DocumentWindow, StatusTextsOfPictureAndSelectionInTheInterfaceLanguage) {
  TMDIChild* c = NewDoc("/p/a.png", 1000, 1000);
  // Auto-fit would choose its own zoom and override the 50 set next.
  c->ImageEnVect->SetAutoFit(false);
  c->ImageEnVect->SetZoom(50);
  form->Active_Child(false);
  EXPECT_EQ(Panel(1), "Bildgröße 1000x1000xTrueColors=2.86MB  ohne Exif-Daten");
  EXPECT_EQ(Panel(2), "Zoomfaktor = 50.0%");
  c->ImageEnVect->Select(0, 0, 100, 50);
  form->Active_Child(false);
  EXPECT_EQ(Panel(1), "Auswahlgröße 100x50xTrueColors=14.65KB");
  // The layer panel is written by the timer tick, whereas panels 1 and 2 come from Active_Child().
  form->Ram_Timer->Fire();
  EXPECT_EQ(Panel(4), "Ebene=0 Ebenen=1");

  // Switching the language is followed by a fresh refresh and tick, so that the size, zoom and
  // layer texts are written again.
  form->Englisch1Click();
  c->ImageEnVect->Deselect();
  form->Active_Child(false);
  form->Ram_Timer->Fire();
  EXPECT_EQ(Panel(1), "Image Size 1000x1000xTrueColors=2.86MB  no ExifData");
  EXPECT_EQ(Panel(2), "Zoom factor = 50.0%");
  EXPECT_EQ(Panel(4), "Layer=0 LCount=1");
  // A grey picture names its colours, and the selection still counts three bytes a pixel.
  TMDIChild* g = NewDoc("/p/g.png", 10, 10);
  g->Layers()[0].Bitmap().ConvertTo(ie8g);
  // The selection is cut to the 10x10 picture, hence 10 * 10 * 3 / 1024 = 0.29 in the text, even
  // though the bitmap now has one byte a pixel.
  g->ImageEnVect->Select(0, 0, 100, 50);
  form->Active_Child(false);
  EXPECT_EQ(Panel(1), "Selection Size 10x10x256Colors=0.29KB");
  // Back to German, which the texts expected in other tests rely on.
  form->Deutsch1Click();
}

TEST_F(DocumentWindow, ADocumentComingToTheFrontResetsTheReadoutTakesItsPageAndHidesAStrayCloneMark) {
  TMDIChild* a = NewDoc("/p/a.png");
  TMDIChild* b = NewDoc("/p/b.png");
  form->Hist_AdvPageControl->setCurrentWidget(form->Info_AdvTabSheet);
  auto bringToFront = [&](TMDIChild* c) {
    // Stale values go in before each switch, so a cleared label proves that the switch itself
    // reset it.
    for (vcl::TLabel* l : form->InfoLabels) l->setText("R: 200");
    form->Selx_Label->setText("B: 30");
    form->MdiArea->setActiveSubWindow(c);
    mvtest::ProcessEvents();
    // ASSERT_EQ leaves only the lambda, not the test around it.
    ASSERT_EQ(ActiveChild, c);
  };
  // The index counts from 0 and is expected to arrive unchanged in pagepos.
  DocumentIOParams(a).ImageIndex = 2;  // the third page of its file
  a->CloneLabel->show();
  form->CloneSourceLayer = 1;
  // b was opened last and is in front, so this really is a switch.
  bringToFront(a);
  QStringList shown;
  for (vcl::TLabel* l : form->InfoLabels) shown << l->text();
  EXPECT_EQ(shown, (QStringList{"R: ", "G: ", "B: ", "X: ", "Y: ", "C: ", "M: ", "Y: ", "K: ", "L: ", "a: ", "b: "}));
  EXPECT_EQ(form->Selx_Label->text(), "B: ");
  EXPECT_EQ(a->pagepos, 2);
  EXPECT_TRUE(a->CloneLabel->isHidden()) << "the clone source lies on layer 1, this document shows layer 0";

  // With a selection its size stays on the page; a clone mark over its own layer stays too.
  b->ImageEnVect->Select(0, 0, 30, 20);
  b->CloneLabel->show();
  form->CloneSourceLayer = 0;
  bringToFront(b);
  EXPECT_EQ(form->InfoLabels.first()->text(), "R: ");
  EXPECT_EQ(form->Selx_Label->text(), "B: 30");
  EXPECT_FALSE(b->CloneLabel->isHidden());
  form->CloneSourceLayer = -1;
}

TEST_F(DocumentWindow, ClosingTheLastDocumentClearsItsStatusTextsAndStopsTheTick) {
  TMDIChild* a = NewDoc("/p/a.png", 40, 30);
  TMDIChild* b = NewDoc("/p/b.png", 20, 10);
  // One tick fills the layer panel first; otherwise finding it empty at the end would prove
  // nothing.
  form->Ram_Timer->Fire();
  EXPECT_TRUE(form->Ram_Timer->Enabled());
  b->close();
  mvtest::ProcessEvents();
  // With b gone the refresh has to describe a, which is the 40x30 picture.
  form->Active_Child(false);
  EXPECT_TRUE(Panel(1).startsWith("Bildgröße 40x30")) << Panel(1).toStdString();
  EXPECT_TRUE(form->Ram_Timer->Enabled());
  a->close();
  mvtest::ProcessEvents();
  for (int panel : {1, 2, 4}) EXPECT_EQ(Panel(panel), "") << panel;
  EXPECT_FALSE(form->Ram_Timer->Enabled());
}

TEST_F(DocumentWindow, ZoomSliderFollowsTheDocumentZoom) {
  TMDIChild* c = NewDoc("/p/a.png", 100, 100);
  struct Case { double zoom; int pos; } cases[] = {{190, 10}, {50, -50}, {100, 0}};
  for (const Case& k : cases) {
    // With auto-fit on, the zoom under test might not stay as set.
    c->ImageEnVect->SetAutoFit(false);
    c->ImageEnVect->SetZoom(k.zoom);
    form->Active_Child(false);
    EXPECT_EQ(form->Zoom_AdvTrackBar->Position(), k.pos) << k.zoom;
  }
}

TEST_F(DocumentWindow, FadeReminderFromTheEleventhTick) {
  QAction* fade = Item("Aktionabschwaechen");
  TMDIChild* c = NewDoc("/p/a.png");
  c->Layers().LayersAdd(TIEBitmap(5, 5));
  fade->setEnabled(true);
  // The counter is global and may hold ticks from earlier, which would bring the reminder too
  // soon.
  FadeReminderTicks = 0;
  for (int i = 1; i <= 10; ++i) {
    form->Ram_Timer->Fire();
    EXPECT_NE(Panel(0), "Aktion abschwächen !") << i;
  }
  form->Ram_Timer->Fire();
  EXPECT_EQ(Panel(0), "Aktion abschwächen !");
  EXPECT_EQ(Panel(4), "Ebene=1 Ebenen=2");
  // Disabling the item alone does not clear the counter; the next tick sees the state and sets it
  // to 0.
  fade->setEnabled(false);
  form->Ram_Timer->Fire();
  EXPECT_EQ(FadeReminderTicks, 0);
}

TEST_F(DocumentWindow, WindowMenuBringsTheFirstOfTwoNamesakesToTheFront) {
  TMDIChild* first = NewDoc("/p/same.png");
  NewDoc("/p/same.png");
  TMDIChild* other = NewDoc("/p/other.png");
  EXPECT_EQ(form->MdiArea->currentSubWindow(), other);
  // Entries 0 to 4 are fixed and documents follow in opening order, so 6 is the second namesake.
  // Its trigger still brings up the first one, because the document is looked up by name.
  QAction* item = form->Window_Menu->actions().at(6);
  item->trigger();
  EXPECT_EQ(form->MdiArea->currentSubWindow(), first);
  EXPECT_EQ(ActiveChild, first);
  // Every item of the current document's name carries the mark, no other.
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(form->Window_Menu->actions().at(5)->isChecked());
  EXPECT_FALSE(form->Window_Menu->actions().at(7)->isChecked());
}

TEST_F(DocumentWindow, MinimizeTogglesAndSaysWhatComesNext) {
  // Set before any caption is read, as the expected texts are the English ones.
  form->german = false;
  TMDIChild* c = NewDoc("/p/a.png");
  form->Minimize1->trigger();
  EXPECT_TRUE(c->isMinimized());
  // The caption always names the opposite of the present state, and the second trigger relies on
  // that to restore.
  EXPECT_EQ(form->Minimize1->text(), "&Maximize");
  form->Minimize1->trigger();
  EXPECT_FALSE(c->isMinimized());
  EXPECT_EQ(form->Minimize1->text(), "&Minimize");
}

TEST_F(DocumentWindow, TilingGivesEveryDocumentItsShareAlsoWithoutACaption) {
  TMDIChild* a = NewDoc("/p/a.png");
  TMDIChild* b = NewDoc("");
  TMDIChild* c = NewDoc("/p/c.png");
  const QRect area = form->MdiArea->viewport()->rect();
  // Tilev stacks the documents at full width, Tileh sets them side by side at full height; both
  // keep the order of opening.
  form->Tilev->trigger();
  for (TMDIChild* d : {a, b, c}) {
    EXPECT_EQ(d->width(), area.width());
    EXPECT_TRUE(area.contains(d->geometry())) << d->Caption().toStdString();
  }
  EXPECT_LT(a->y(), b->y());
  EXPECT_LT(b->y(), c->y());
  form->Tileh->trigger();
  for (TMDIChild* d : {a, b, c}) {
    EXPECT_EQ(d->height(), area.height());
    EXPECT_TRUE(area.contains(d->geometry()));
  }
  EXPECT_LT(a->x(), b->x());
  EXPECT_LT(b->x(), c->x());
}

TEST_F(DocumentWindow, SwitchingAwayMergesThePendingActionLayerThere) {
  TMDIChild* a = NewDoc("/p/a.png", 20, 10);
  TIEBitmap red(20, 10);
  // TRGB takes blue first, so this is pure red, easy to tell from the untouched background.
  red.Fill(TRGB{0, 0, 255});
  // The layer index and the flag together mark a pending action layer; both have to be set for the
  // merge to find it.
  a->templayernr = a->Layers().LayersAdd(red);
  a->Layers()[a->templayernr].Name = "TempLayer";
  a->templayer = true;
  // Opening b is itself the switch: a's layer is merged down before b is in use, leaving one layer
  // with the red pixels.
  TMDIChild* b = NewDoc("/p/b.png", 20, 10);
  EXPECT_EQ(ActiveChild, b);
  EXPECT_EQ(LastActiveChild, b);
  EXPECT_EQ(PrevActiveChild, b);
  EXPECT_EQ(a->LayerCount(), 1);
  EXPECT_FALSE(a->templayer);
  EXPECT_EQ(a->templayernr, 0);
  EXPECT_EQ(a->Layers()[0].Bitmap().Pixel(5, 5), (TRGB{0, 0, 255}));
  EXPECT_EQ(b->LayerCount(), 1);
}

TEST_F(DocumentWindow, PendingPasteIsDroppedInTheDocumentThatHoldsIt) {
  TMDIChild* a = NewDoc("/p/a.png", 40, 40);
  a->Layers().LayersAdd(TIEBitmap(5, 5));  // the floating paste
  a->ImageEnVect->Select(1, 1, 5, 5);
  TMDIChild* b = NewDoc("/p/b.png", 40, 40);
  b->Layers().LayersAdd(TIEBitmap(5, 5));
  // Set only after both documents exist, since opening b is a switch too and would already have
  // used the flag up on a.
  PasteLayerPending = true;
  form->MdiArea->setActiveSubWindow(a);
  EXPECT_FALSE(PasteLayerPending);
  EXPECT_EQ(b->LayerCount(), 1);  // left behind with the paste: tidied up
  EXPECT_EQ(a->LayerCount(), 2);  // the document switched to keeps its layers
  EXPECT_TRUE(a->ImageEnVect->Selected());
  // A pasted selection waiting in the document switched to is given up there.
  b->SelPaste = true;
  // Now the flag sits in the document being entered. It is cleared there, while the layers and
  // selection of a, the one left, stay as they are.
  form->MdiArea->setActiveSubWindow(b);
  EXPECT_FALSE(b->SelPaste);
  EXPECT_EQ(a->LayerCount(), 2);
  EXPECT_TRUE(a->ImageEnVect->Selected());
}

TEST_F(DocumentWindow, EveryUndoStepMarksTheDocumentChanged) {
  TMDIChild* c = NewDoc("/p/a.png");
  c->Changed = false;
  c->Proc().SaveUndoCaptioned("Sepia");
  EXPECT_TRUE(c->Changed);
  c->Changed = false;
  // This goes past Proc(), so it shows that the changed mark hangs on the canvas's steps and not
  // just on the captioned call.
  c->ImageEnVect->SaveUndo("Layer move");  // the canvas's own steps too
  EXPECT_TRUE(c->Changed);
  EXPECT_EQ(c->UndoCount(), 2);
}

TEST_F(DocumentWindow, NewDocumentHasALockedBackgroundLayerAndTheChessboard) {
  form->german = false;  // the background keeps its one name in English too
  TMDIChild* c = NewDoc("/p/a.png");
  form->german = true;
  EXPECT_EQ(c->Layers()[0].Name, "Hintergrund");
  EXPECT_TRUE(c->Layers()[0].Locked);
  EXPECT_EQ(c->ImageEnVect->BackgroundStyle(), iebsChessboard);
  EXPECT_EQ(c->ImageEnVect->ChessboardSize(), 6);
  EXPECT_EQ(c->brushobj, -1);
  // A temporary child that no window has adopted shows the value from the constructor; the adopted
  // one has already been given its page.
  EXPECT_EQ(TMDIChild().pagepos, -1) << "no page until the document comes to the front";
  EXPECT_EQ(c->pagepos, 0) << "in front: the page of its file";
  EXPECT_EQ(c->txtlaycount, 500);
  EXPECT_EQ(c->fxfontsize, 28);
  EXPECT_FALSE(c->ImageEnVect->AutoUndo());
  EXPECT_EQ(c->Proc().UndoLimit(), UndoLimit);
  EXPECT_EQ(c->ImageEnVect->LayersGripStyle().BrushColor, 0x00FF00u);
}

}  // namespace

namespace {

TEST_F(DocumentWindow, KeysOnVectorObjects) {
  TMDIChild* c = NewDoc("/p/a.png", 100, 80);
  TImageEnVect* v = c->ImageEnVect;
  TIEVObject pasted;
  pasted.Name = "SelFromPaste";
  pasted.Left = 10, pasted.Top = 10, pasted.Width = 20, pasted.Height = 20;
  const int h = v->AddNewObject(pasted);
  // Only h joins the object selection, which is why h2 survives the Ctrl+Del below.
  v->AddSelObject(h);
  // Without a selection the keypad nudges the pasted objects.
  QTest::keyClick(v, Qt::Key_4, Qt::KeypadModifier);
  QTest::keyClick(v, Qt::Key_8, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(v->Object(h).Left, 9);
  EXPECT_DOUBLE_EQ(v->Object(h).Top, 9);
  // Ctrl+Del removes the first selected object, and only that.
  TIEVObject other;
  other.Left = 50, other.Top = 50, other.Width = 5, other.Height = 5;
  const int h2 = v->AddNewObject(other);
  QTest::keyClick(v, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_FALSE(v->IsObject(h));
  EXPECT_TRUE(v->IsObject(h2));
  // Neither nudging nor deleting an object records an undo step.
  EXPECT_EQ(c->UndoCount(), 0);
}

}  // namespace

namespace {

TEST_F(DocumentWindow, IdleUpdateFollowsTheSelectionAndThePendingPaste) {
  // The items have to exist before the update runs, because it can only set those it finds.
  QAction* copy = Item("Copy_Selektion1");
  QAction* cutTo = Item("CutTo_AdvGlowButton");
  QAction* saveObj = Item("SaveObj_AdvGlowButton");
  TMDIChild* c = NewDoc("/p/a.png", 50, 50);
  form->ActionList1Update();
  EXPECT_FALSE(copy->isEnabled());
  // Unlike copying, this control needs no selection, just a document without a waiting paste.
  EXPECT_TRUE(cutTo->isEnabled());
  EXPECT_FALSE(saveObj->isEnabled());
  c->ImageEnVect->Select(1, 1, 10, 10);
  c->ImageEnVect->AddNewObject(TIEVObject{});
  form->ActionList1Update();
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_TRUE(saveObj->isEnabled());
  c->SelPaste = true;  // a paste waits: nothing may copy or crop meanwhile
  form->ActionList1Update();
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(cutTo->isEnabled());
}

TEST_F(DocumentWindow, SwitchingWhileTheCloneSourceLiesInAThirdDocumentEndsTheTool) {
  TMDIChild* source = NewDoc("/p/source.png");
  TMDIChild* a = NewDoc("/p/a.png");
  NewDoc("/p/b.png");
  form->clone = true;
  CloneSourceChild = source;
  // The switch goes from b to a while the source is a third document, so neither side holds it and
  // the tool ends.
  form->MdiArea->setActiveSubWindow(a);
  EXPECT_FALSE(form->clone);
  // The source itself or the document left behind keep the tool.
  form->clone = true;
  CloneSourceChild = a;
  // Here the source is a, the document being left, which is enough to keep the tool on.
  form->MdiArea->setActiveSubWindow(source);
  EXPECT_TRUE(form->clone);
}

TEST_F(DocumentWindow, DisablingTwiceSavesTheToolbarLayoutOnce) {
  FirstActivationDone = true;
  const QString file = ProgramDir() + "MVToolBar.ini";
  TMDIChild* c = NewDoc("/p/a.png");
  // Any file from before is removed, so its presence after the close shows that the close wrote
  // it.
  QFile::remove(file);
  c->close();
  EXPECT_TRUE(QFileInfo::exists(file));
  QFile::remove(file);
  // The controls are already off, so this second call must not write the layout again.
  form->ButtonDisabled();
  EXPECT_FALSE(QFileInfo::exists(file));
  // The flag is global and would otherwise carry over into later tests.
  FirstActivationDone = false;
}

}  // namespace

namespace {

TEST_F(DocumentWindow, CanvasProgressReachesTheBarInStepsOfTen) {
  TMDIChild* c = NewDoc("/p/a.png");
  c->ImageEnVect->DoProgress(30);
  EXPECT_EQ(form->ProgressBar1->Position(), 30);
  c->ImageEnVect->DoProgress(35);
  // 35 lies within the step already shown, so the bar waits for the next ten.
  EXPECT_EQ(form->ProgressBar1->Position(), 30);
  c->ImageEnVect->DoFinishWork();
  EXPECT_EQ(form->ProgressBar1->Position(), 0);
  // Values above the range are held at 100.
  form->Set_Progressbar1(250);
  EXPECT_EQ(form->ProgressBar1->Position(), 100);
}

}  // namespace

namespace {

TEST_F(DocumentWindow, MouseOverTheCanvasReachesTheDocumentAndTheToolEngine) {
  TMDIChild* c = NewDoc("/p/a.png", 200, 200);
  ASSERT_TRUE(c->ImageEnVect->OnMouseDown && c->ImageEnVect->OnMouseMove && c->ImageEnVect->OnMouseUp);
  form->StatusBar1->SetPanelText(4, "stale");
  // Mouse events of a scrolling view arrive at its viewport, so the event is sent there and not to
  // the canvas itself.
  QWidget* vp = c->ImageEnVect->viewport();
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  // The stale text is gone only if the move travelled through the installed handler to the status
  // bar.
  EXPECT_EQ(Panel(4), "");
}

}  // namespace

namespace {

TEST_F(DocumentWindow, UndoButtonNamesTheStepItWouldTakeBack) {
  TMDIChild* c = NewDoc("/p/a.png");
  form->Active_Child(false);
  EXPECT_FALSE(form->Undo_AdvGlowButton->isEnabled());
  // With no step the caption part is empty, which leaves the trailing space.
  EXPECT_EQ(form->Undo_AdvGlowButton->Hint(), "verwerfen ");
  c->Proc().SaveUndoCaptioned("Sepia");
  form->Active_Child(false);
  EXPECT_TRUE(form->Undo_AdvGlowButton->isEnabled());
  EXPECT_EQ(form->Undo_AdvGlowButton->Hint(), "verwerfen Sepia");
  EXPECT_TRUE(c->Changed);
}

TEST_F(DocumentWindow, WithUndoStepsWhileOneChannelIsEditedTheBackgroundBecomesCurrent) {
  struct Case { char channel; bool withStep; int current; };
  // Moving to layer 0 takes both a single edited channel and an existing step; with either one
  // missing the added layer 1 stays current.
  for (const Case& k : {Case{'G', true, 0}, Case{'G', false, 1}, Case{'A', true, 1}}) {
    TMDIChild* c = NewDoc(QString("/p/%1%2.png").arg(k.channel).arg(k.withStep));
    c->Layers().LayersAdd(ielkImage);
    ASSERT_EQ(c->CurrentLayerIndex(), 1);
    if (k.withStep) c->Proc().SaveUndoCaptioned("Sepia");
    EditChannel = QLatin1Char(k.channel);
    form->Active_Child(false);
    // The channel is global, so it goes back before the next row opens its document.
    EditChannel = QLatin1Char('A');
    EXPECT_EQ(c->CurrentLayerIndex(), k.current) << k.channel << " " << k.withStep;
  }
}

// Ending the program with documents still open takes them down while the
// main window they report to still exists.
TEST_F(DocumentWindow, MainWindowGoesWithDocumentsStillOpen) {
  TMDIChild* a = NewDoc("a.png");
  NewDoc("b.png");
  a->Changed = true;
  // The documents are destroyed along with the window, and the global pointers have to be empty
  // afterwards rather than point at deleted children.
  form.reset();
  EXPECT_EQ(ActiveChild, nullptr);
  EXPECT_EQ(PrevActiveChild, nullptr);
}

}  // namespace
