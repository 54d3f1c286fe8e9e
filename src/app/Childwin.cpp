// The document window: creation, activation, the close question, keys.
// The answers to the canvas's events are in Childwin_events.cpp.
#include "app/Childwin.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

#include "app/Childwin_layers.h"
#include "app/LayerPaletteLink.h"
#include "app/Childwin_rules.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "browser/thumbnail.h"
#include "layers/Layer_option_Unit.h"
#include "text/Text_Unit.h"
#include "vcl/Numbers.h"
#include "tools/Selektion_Unit.h"
#include "vcl/Dialogs.h"

// Ties one document's canvas, undo processing and overlay controls to the main window, which is
// reached through the global Form1 and tested for null because a window may exist without it. The
// constructor builds the canvas, attaches proc_ to its layers and selection, and lets FormCreate
// apply the settings. Activation passes the front document through ActiveChild, PrevActiveChild
// and LastActiveChild, which every document window shares. closeEvent asks FormCloseQuery first
// and runs FormClose only after consent. Canvas keys enter through eventFilter, where FormKeyDown
// has first choice and ImageEnVectKeyDown takes what is left.
std::vector<QPoint> LayerPositions;
int SnapCountdown = 0;
// Shared by all document windows: while one close question is open, a further close request is
// refused. Each return taken after it is set must clear it first, or no document could be closed
// any more.
bool CloseQueryActive = false;

namespace {

// Zero when the page browser or its memo does not exist, so the close question can run without the
// browser.
int browserLines() {
  return Thumbnail_form && Thumbnail_form->Memo2 ? int(Thumbnail_form->Memo2->Lines().size()) : 0;
}

// The window menu's document items start after the four commands and the separator.
constexpr int kFirstDocumentItem = 5;

}  // namespace

TMDIChild::TMDIChild(QWidget* owner) : QMdiSubWindow(owner) {
  // Qt deletes the window after an accepted close, so a plain pointer to it must not be used after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("MDIChild"));
  setWindowTitle(QStringLiteral("MDI Child"));

  ImageEnVect = new TImageEnVect(this);
  ImageEnVect->setObjectName(QStringLiteral("ImageEnVect"));
  vcl::SetTag(ImageEnVect, -1);
  setWidget(ImageEnVect);
  // Undo steps hold the layers and the selection. A step put back shows at
  // once, also when an edit scope puts it back while an error unwinds.
  proc_.Attach(&ImageEnVect->LayerList(), &ImageEnVect->SelectionPlane());
  // The selection is refreshed before the repaint, and only when the step changed it. The repaint
  // runs for every restored step.
  proc_.OnRestored = [this](bool selectionChanged) {
    if (selectionChanged) ImageEnVect->SelectionRestored();
    PictureChanged();
  };

  ColorText = new vcl::TLabel(ImageEnVect);
  ColorText->setObjectName(QStringLiteral("ColorText"));
  ColorText->setFixedSize(80, 60);
  ColorText->setFrameShape(QFrame::Box);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(12);
  ColorText->setFont(f);
  ColorText->hide();

  CloneLabel = new vcl::TLabel(ImageEnVect, QStringLiteral("¤"));
  CloneLabel->setObjectName(QStringLiteral("CloneLabel"));
  // The font object is reused: ColorText already holds its own copy at 12 pixels, so only
  // CloneLabel gets 24.
  f.setPixelSize(24);
  CloneLabel->setFont(f);
  CloneLabel->SetHint(QStringLiteral("Start Clonepoint"));
  CloneLabel->hide();

  SmoothLabel3D = new TSmoothLabel3D(ImageEnVect);
  SmoothLabel3D->setObjectName(QStringLiteral("SmoothLabel3D"));
  SmoothLabel3D->SetCaption(QStringLiteral("SmoothLabel"));
  SmoothLabel3D->AutoSize = true;
  SmoothLabel3D->setCursor(Qt::SizeAllCursor);
  font3d::ShowOverView(*SmoothLabel3D, *ImageEnVect);
  SmoothLabel3D->hide();

  Help_ImageEnView = new TImageEnView(this);
  Help_ImageEnView->setObjectName(QStringLiteral("Help_ImageEnView"));
  Help_ImageEnView->resize(105, 105);
  Help_ImageEnView->hide();

  SetLyrPos_Timer = new vcl::TTimer(this, 10, false);
  SetLyrPos_Timer->OnTimer = [this] { SetLyrPos_TimerTimer(); };

  // Key preview: the window sees the canvas's keys first.
  ImageEnVect->installEventFilter(this);
  bindCanvas();
  // Resizing can run FormResize, which reads ImageEnVect and may write to SmoothLabel3D, so both
  // have to exist by now.
  resize(584, 362);
  FormCreate();
}

// This body runs before the members are destroyed and before Qt deletes the child canvas, so the
// layer list still exists while proc_ is detached from it.
TMDIChild::~TMDIChild() {
  closing_ = true;
  if (Form1) Form1->ForgetDocument(this);
  // The processing object must not outlive the layers it points to.
  proc_.Attach(nullptr, nullptr);
}

void TMDIChild::FormCreate() {
  txtlaycount = 500;
  maggridwidth = Form1 ? Form1->GridWidth : 15;
  // -1 stands for no brush object; FormDeactivate tests for a value of 0 or more before it looks
  // the object up.
  brushobj = -1;
  fxfontsize = 28;
  quickmask = tiffmultiload = templayer = pdfsave = objchange = false;
  pagepos = -1;
  redochange = true;
  fxzoom = ImageEnVect->Zoom();

  ImageEnVect->SetBackgroundStyle(iebsChessboard);
  ImageEnVect->SetChessboardSize(6);
  ImageEnVect->SetBackground(0x808080);
  // Selection grips, magic wand and clone mark as the settings have them.
  auto setting = [](const char* section, const char* key, const QVariant& def) {
    // An invalid QVariant, from a missing key or a missing main window, selects the default passed
    // by the caller.
    const QVariant v = Form1 ? Form1->IniCurrent(QString::fromLatin1(section), QString::fromLatin1(key)) : QVariant();
    return v.isValid() ? v : def;
  };
  TIEGripStyle& sg = ImageEnVect->SelectionGripStyle();
  sg.Shape = iegsCircle;
  sg.PenColor = setting("Selection", "Color3", 128).toUInt();
  sg.BrushColor = setting("Selection", "Color4", 0xFFFFFF).toUInt();
  sg.Size = std::max(1, setting("Selection", "GripSize", 4).toInt());
  // Clamped before the cast so that the enum gets a value from 0 to 2; a 7, for instance, becomes
  // 2.
  ImageEnVect->SetMagicWandMode(TIEMagicWandMode(std::clamp(MagicWandMode, 0, 2)));
  ImageEnVect->SetMagicWandSize(MagicWandSize);
  ImageEnVect->SetMagicWandTolerance(Form1 ? Form1->Magic_toleranz : 20);
  const QColor clone = vcl::ToQColor(vcl::TColor(setting("Draw", "CloneLabel_FontColor", 128).toUInt()));
  CloneLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(clone.name()));
  ImageEnVect->ShowSelection();
  ImageEnVect->SetMouseInteract(miScroll);
  // The canvas takes no undo steps by itself; edits record them through proc_, as the delete key
  // does with its TIEEditScope.
  ImageEnVect->SetAutoUndo(false);
  proc_.ClearAllUndo();
  proc_.ClearAllRedo();
  proc_.SetUndoLimit(UndoLimit);
  // [Undo] LocationMemory: off keeps the older steps in files of the temp folder.
  proc_.SetUndoLocation(setting("Undo", "LocationMemory", true).toBool() ? ieMemory : ieFile,
                        Form1 ? Form1->progdir + QStringLiteral("temp") : QString());
  // The zoom filter and its delayed application are the editor's settings.
  ImageEnVect->SetDelayZoomFilter(setting("Zoom", "Filter", false).toBool());
  if (Form1) ImageEnVect->SetZoomFilter(TResampleFilter(std::clamp(Form1->ZoomIndex, 0, 9)));
  if (Form1) {
    if (Form1->Alpha_AdvOfficeCheckBox) Form1->Alpha_AdvOfficeCheckBox->setEnabled(true);
    if (Form1->zentriert1) ImageEnVect->SetCenter(Form1->zentriert1->isChecked());
  }

  TIEGripStyle& g = ImageEnVect->LayersGripStyle();
  g.PenColor = 0x000000;
  g.BrushColor = 0x00FF00;
  g.Size = 5;
  g.Shape = iegsBox;
  // Index 0 is the background throughout this code, so the layer list must already hold one layer
  // here.
  TIELayer& bg = Layers()[0];
  // One name in every language: commands find the background by it.
  bg.Name = QString::fromLatin1(layerpalette::kBackground);
  bg.Locked = true;
}

// Replaces the whole layer list with a single locked background. The name is read before the reset
// and written back, because commands find the background by it. Undo and redo are emptied
// afterwards, since their steps belong to the layers just discarded.
void TMDIChild::SetPicture(const TIEBitmap& background) {
  const QString name = Layers()[0].Name;
  Layers().Reset(background);
  Layers()[0].Name = name;
  Layers()[0].Locked = true;
  proc_.ClearAllUndo();
  proc_.ClearAllRedo();
  PictureChanged();
}

void TMDIChild::PictureChanged() { ImageEnVect->Update(); }

// Discards a paste that has not been placed yet: all objects go, and with them the current layer,
// unless it is the background or the only one. With three layers and layer 2 current, layer 2 is
// removed; with layer 0 current, no layer is. The canvas is left without a selection and in scroll
// mode.
void TMDIChild::DropPendingPaste() {
  ImageEnVect->RemoveAllObjects();
  if (Layers().LayersCount() >= 2 && Layers().LayersCurrent() != 0) Layers().LayersRemove(Layers().LayersCurrent());
  ImageEnVect->SetSelectionOptions(iesoSizeable | iesoMoveable | iesoCanScroll);
  ImageEnVect->Deselect();
  ImageEnVect->SetMouseInteract(miScroll);
  ImageEnVect->SetViewCursor(Qt::OpenHandCursor);
  PictureChanged();
}

// ---- activation ---------------------------------------------------------------------

void TMDIChild::FormActivate() {
  if (!Form1 || !Form1->Active_Child(true)) return;
  if (!Caption().isEmpty()) Form1->ActiveChild_change(this);
  // Holds the new front document while ActiveChild is lent to the previous one below; it is put
  // back from here.
  LastActiveChild = ActiveChild;
  if (PrevActiveChild && PrevActiveChild != ActiveChild) {
    // The document left behind keeps what its action layer shows: merged
    // there, with that document current meanwhile.
    TMDIChild* prev = PrevActiveChild;
    ActiveChild = prev;
    if (prev->templayer) {
      childwin::MergeActionLayerDown(prev->Layers(), prev->templayernr);
      prev->templayer = false;
      prev->PictureChanged();
    }
    Form1->SetDocControlEnabled(QStringLiteral("Aktionabschwaechen"), false);
    // Cleared only after the merge above, which needs the number to find the action layer.
    prev->templayernr = 0;
    ActiveChild = LastActiveChild;
  }
  // Has to follow the merge block, which needs the old value. If this same window is activated
  // again, the two pointers are equal and the merge is skipped.
  PrevActiveChild = ActiveChild;
  if (Form1->Window_Menu) {
    const QList<QAction*> items = Form1->Window_Menu->actions();
    // Entries are matched by their text, so the menu text and the window caption have to stay
    // identical. Items 0 to 4 are commands and the separator and keep their state.
    for (int i = kFirstDocumentItem; i < items.size(); ++i) items[i]->setChecked(items[i]->text() == Caption());
  }
  // A name that is unknown or does not belong to a QAction gives null and is skipped.
  auto tick = [](const char* name, bool on) {
    if (auto* a = qobject_cast<QAction*>(Form1->DocControl(QString::fromLatin1(name)))) a->setChecked(on);
  };
  tick("OneLine1", HLmitte);
  tick("TwoLine1", HL2fach);
  tick("MagnRastersichtbar1", HLmagnRaster);
  // The layer palette follows the document that came to the front.
  app::LayerPaletteDocumentSwitched();
}

void TMDIChild::FormDeactivate() {
  // The brush outline of the clone tool follows the mouse only in the front document.
  if (Form1 && Form1->clone && brushobj >= 0 && ImageEnVect->IsObject(brushobj)) {
    // The outline is moved up instead of removed, so brushobj remains a usable id when the
    // document comes back to the front.
    ImageEnVect->Object(brushobj).Top = -111;
    ImageEnVect->Update();
  }
  // The next window's FormActivate reads this to find the document whose action layer it has to
  // merge.
  PrevActiveChild = this;
}

// ---- closing ----------------------------------------------------------------------------

bool TMDIChild::FormCloseQuery() {
  if (childwin::AsksPageSetQuestion(openfilename, browserLines(), Changed, pdfsave)) {
    // The page set has its own save command; the window stays for it.
    if (vcl::MessageDlg(childwin::PageSetQuestionText(), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) ==
        vcl::mrYes)
      return false;
    // Any answer but yes gives the page set up. Both flags are cleared so that the save question
    // below does not follow for the same changes.
    pdfsave = false;
    Changed = false;
  }
  if (CloseQueryActive) return false;
  if (Form1) Form1->ReSetHelpLines();
  CloseQueryActive = true;
  if (Changed) {
    const int answer = vcl::MessageDlg(childwin::SaveQuestionText(Caption(), !Form1 || Form1->german),
                                       vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNoCancel);
    if (answer == vcl::mrYes) {
      // A cancelled or failed save keeps the picture and its changes.
      if (!Form1 || !Form1->SaveAsDocument(this)) {
        CloseQueryActive = false;
        return false;
      }
    } else if (answer == vcl::mrNo) {
      // The window being closed need not be the front one, so ActiveChild points to it while the
      // action layer is removed. The QPointer turns null if the former document is deleted
      // meanwhile, so no dangling pointer is put back.
      QPointer<TMDIChild> was = ActiveChild;
      ActiveChild = this;
      if (Form1) Form1->RemoveTemplayer();
      ActiveChild = was;
      // With the flag cleared, a repeated close does not ask about the same changes again.
      Changed = false;
    } else {
      // Cancel, or any other way out of the message, keeps the window open and its changes marked.
      CloseQueryActive = false;
      return false;
    }
  }
  if (Form1) {
    if (Form1->Active_Child(true)) {
      ImageEnVect->SetDelayZoomFilter(false);
      // This window is not closed yet, so a count of one means it is the last document: the main
      // window returns to the move tool, forgets the clone source and page set, and disables undo
      // and redo.
      if (Form1->MDIChildren().size() <= 1) {
        Form1->Move_AdvGlowButtonClick(Form1->Move_AdvGlowButton);
        CloneSourceChild = nullptr;
        MultiPageChild = nullptr;
        for (const char* n : {"Undo_AdvGlowButton", "Redo_AdvGlowButton", "Undo2", "Redo2"})
          Form1->SetDocControlEnabled(QString::fromLatin1(n), false);
        Form1->ButtonDisabled();
      }
    }
    if (Form1->Window_Menu) {
      const QList<QAction*> items = Form1->Window_Menu->actions();
      // Searched from the end and stopped at the first match, so one entry at most is removed and
      // another document with the same caption keeps its own. Stopping at kFirstDocumentItem
      // protects the commands above.
      for (int i = int(items.size()) - 1; i >= kFirstDocumentItem; --i)
        if (items[i]->text() == Caption()) {
          Form1->Window_Menu->removeAction(items[i]);
          items[i]->deleteLater();
          break;
        }
    }
  }
  if (ActiveChild && ActiveChild == CloneSourceChild) CloneSourceChild = nullptr;
  if (ActiveChild && (ActiveChild == MultiPageChild || ActiveChild->tiffmultiload)) {
    if (Form1) {
      Form1->HideTiff_AdvToolBar();
      Form1->ResetPageCounter();
    }
    MultiPageChild = nullptr;
    // browserLines() counts the lines of this memo, so the old page list must not reach the next
    // page set question.
    if (Thumbnail_form && Thumbnail_form->Memo2) Thumbnail_form->Memo2->clear();
  }
  CloseQueryActive = false;
  return true;
}

// Runs after consent and before Qt's own close handling. The shared document pointers are reset
// only when the main window reports no documents, or when there is no main window; otherwise the
// next activation sets them.
void TMDIChild::FormClose() {
  brushobj = -1;
  if (!Form1 || Form1->MDIChildren().isEmpty()) {
    ActiveChild = nullptr;
    PrevActiveChild = nullptr;
    LastActiveChild = nullptr;
    if (Form1) {
      Form1->ButtonDisabled();
      Form1->ClearDocumentStatus();
    }
  }
}

void TMDIChild::closeEvent(QCloseEvent* e) {
  // Starts as false, so a query that does not run to its end leaves the window open.
  bool allowed = false;
  if (Form1)
    Form1->Guarded("FormCloseQuery", [&] { allowed = FormCloseQuery(); });
  else
    allowed = FormCloseQuery();
  if (!allowed) {
    e->ignore();
    return;
  }
  // Set only once the close is certain, and before FormClose and Qt's handling, so that code they
  // call can already see it.
  closing_ = true;
  FormClose();
  QMdiSubWindow::closeEvent(e);
}

// ---- keys -------------------------------------------------------------------------------

bool TMDIChild::eventFilter(QObject* watched, QEvent* e) {
  // Only a key press consumed by FormKeyDown is kept from the canvas. Keys handled by
  // ImageEnVectKeyDown or ImageEnVectKeyUp still reach the canvas afterwards, because used stays
  // false for them.
  if (watched == ImageEnVect && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
    auto* k = static_cast<QKeyEvent*>(e);
    bool used = false;
    auto run = [&] {
      if (e->type() == QEvent::KeyPress) {
        used = FormKeyDown(k->key(), k->modifiers());
        if (!used) ImageEnVectKeyDown(k->key(), k->modifiers());
      } else {
        ImageEnVectKeyUp(k->key(), k->modifiers());
      }
    };
    if (Form1) Form1->Guarded("FormKeyDown", run);
    else run();
    return used;
  }
  return QMdiSubWindow::eventFilter(watched, e);
}

// The tests run in order and the first match wins: finishing a cut-out, mask colours, page
// turning, then brush size. True means the key is used up and ImageEnVectKeyDown does not see it.
bool TMDIChild::FormKeyDown(int key, Qt::KeyboardModifiers mods) {
  if (!Form1) return false;
  const bool ctrl = mods & Qt::ControlModifier;
  // F1 (help) and Esc (neutral tool) reach the main window's key preview,
  // which sees every key of its documents: answering them here as well would
  // run them twice.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Form1->freistellen) {
    Form1->Cutto_AdvGlowButtonClick();
    return true;
  }
  // Ctrl is excluded so that combinations such as Ctrl+S are not taken for a paint colour.
  if (CurrentLayerIsMask() && !ctrl) {
    // Painting a mask: W paints white (show), S or B black (hide).
    if (key == Qt::Key_W || key == Qt::Key_S || key == Qt::Key_B) {
      if (Form1->VShape) {
        QPalette p = Form1->VShape->palette();
        p.setColor(QPalette::Window, key == Qt::Key_W ? Qt::white : Qt::black);
        Form1->VShape->setPalette(p);
      }
      Form1->HSVBox1Change(Form1->VShape);
      return true;
    }
  }
  if (this == MultiPageChild.data() || tiffmultiload) {
    const char* button = nullptr;
    if (key == Qt::Key_Right) button = "NextImg_AdvGlowButton";
    else if (key == Qt::Key_Left) button = "BackImg_AdvGlowButton";
    else if (key == Qt::Key_Up) button = "LastImg_AdvGlowButton";
    else if (key == Qt::Key_Down) button = "FirstImg_AdvGlowButton";
    if (button) {
      // The arrow keys press the tool bar's own buttons, so both ways run the same code. The key
      // counts as used even when the button is not found.
      if (auto* b = qobject_cast<QAbstractButton*>(Form1->DocControl(QString::fromLatin1(button)))) b->click();
      return true;
    }
  }
  // The keypad's plus and minus are left out. The equals key counts as plus, since many keyboards
  // have plus on it with Shift.
  const bool mainPlusMinus = !(mods & Qt::KeypadModifier) &&
                             (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus);
  if (mainPlusMinus && Form1->Brush_AdvToolBar && Form1->Brush_AdvToolBar->isVisible() && Form1->Ra_AdvGlowButton &&
      Form1->Slider_AdvTrackBar) {
    // The current size is read from the button's text: at 12, minus gives 11 and plus or equals
    // gives 13. Text that is not a number reads as 0.
    const int size = Form1->Ra_AdvGlowButton->text().toInt() + (key == Qt::Key_Minus ? -1 : 1);
    Form1->Slider_AdvTrackBar->SetPosition(size);
    Form1->Slider_AdvTrackBarChange();
    if (Form1->Uebergang_AdvGlowButton && Form1->Uebergang_AdvGlowButton->isEnabled()) Form1->My_BrushObj();
    return true;
  }
  return false;
}

void TMDIChild::ImageEnVectKeyDown(int key, Qt::KeyboardModifiers mods) {
  if (!Form1) return;
  vcl::TStatusBar* sb = Form1->StatusBar1;
  // The press of a modifier key itself counts as that key held (Qt reports
  // the state before the press for it).
  const bool ctrl = (mods & Qt::ControlModifier) || key == Qt::Key_Control;
  const bool shift = (mods & Qt::ShiftModifier) || key == Qt::Key_Shift;
  const bool alt = (mods & Qt::AltModifier) || key == Qt::Key_Alt;
  if (alt) {
    altWasDown_ = true;
    if (sb) sb->SetPanelText(0, QStringLiteral("Verhältnis beibehalten!"));
  }
  if (ctrl && key == Qt::Key_J) {
    app::LayerPaletteDuplicate();
    return;
  }
  // Ctrl and Alt are excluded so that Ctrl+X does not swap the colours.
  if (key == Qt::Key_X && !ctrl && !alt) {
    Form1->Change_Color_ImageClick();
    return;
  }
  const bool keypad = mods & Qt::KeypadModifier;
  int dx = 0, dy = 0;
  // Digits with the keypad modifier arrive only while Num Lock is on; without it Qt reports arrow
  // keys, which do not nudge here.
  if (keypad) {
    if (key == Qt::Key_4) dx = -1;
    else if (key == Qt::Key_6) dx = 1;
    else if (key == Qt::Key_8) dy = -1;
    else if (key == Qt::Key_2) dy = 1;
  }
  // Tested before the plain delete key, so with Ctrl held the selected pixels stay untouched. Only
  // the first selected object is removed, and the key does nothing when there is none.
  if (key == Qt::Key_Delete && ctrl) {
    if (!ImageEnVect->SelObjects().empty()) ImageEnVect->RemoveObject(ImageEnVect->SelObjects().front());
    return;
  }
  if (ImageEnVect->Selected()) {
    if (key == Qt::Key_Delete) {
      // The scope makes the change one undo step. Without the Commit, as when an error unwinds,
      // the layers are put back. The selection is dropped only afterwards, because its mask
      // decides which pixels change.
      TIEEditScope step(proc_, QStringLiteral("Auswahl Transparent"));
      childwin::MakeSelectionTransparent(Layers(), ImageEnVect->Selection().Mask());
      step.Commit();
      PictureChanged();
      ImageEnVect->Deselect();
      Form1->Active_Child(false);
      return;
    }
    if (dx || dy) {
      ImageEnVect->MoveSelection(dx, dy);
      return;
    }
    // With Alt held the aspect ratio message set above has to stay. Shift is tested before Ctrl,
    // so both together show the adding hint.
    if (sb && !alt) {
      if (shift) sb->SetPanelText(0, QStringLiteral("Selektion hinzufügen!"));
      else if (ctrl) sb->SetPanelText(0, QStringLiteral("Selektion abziehen!"));
      else sb->SetPanelText(0, QString());
    }
  } else if (dx || dy) {
    moveSelectionOrObjects(dx, dy);
  }
}

// One object named SelFromPaste is enough to allow the nudge, which then moves all selected
// objects and not just that one. Without it the keypad has no effect here.
void TMDIChild::moveSelectionOrObjects(int dx, int dy) {
  // While a pasted selection waits as an object, the keypad nudges the selected objects.
  for (int i = 0; i < ImageEnVect->ObjectsCount(); ++i)
    if (ImageEnVect->Object(ImageEnVect->GetObjFromIndex(i)).Name == QLatin1String("SelFromPaste")) {
      ImageEnVect->MoveSelObjects(dx, dy);
      return;
    }
}

void TMDIChild::ImageEnVectKeyUp(int key, Qt::KeyboardModifiers mods) {
  Q_UNUSED(key);
  // The first release reported without Alt ends the temporary state, whichever key it was. The
  // check box then decides again, and a missing box counts as unchecked.
  if (altWasDown_ && !(mods & Qt::AltModifier)) {
    altWasDown_ = false;
    auto* box = Form1 ? qobject_cast<QAbstractButton*>(Form1->DocControl(QStringLiteral("AspectRatio_CheckBox")))
                      : nullptr;
    ImageEnVect->SetForceALTkey(box && box->isChecked());
  }
}

void TMDIChild::FormResize() {
  if (Form1 && Form1->StatusBar1)
    Form1->StatusBar1->SetPanelText(2, docstate::ImageZoomText(ImageEnVect->Zoom(), Form1->german));
  if (Text_Form) {
    // The 3D text label shows the text at the size it will have in the picture.
    vcl::TFont f = Text_Form->OutputFont();
    // The size follows the zoom in percent: 28 at a zoom of 50 gives 14. At a zoom of 1 it would
    // round to 0, so the lower limit of 1 applies. f is a local copy, so the text form keeps its
    // own size.
    f.Size = std::max(1, int(vcl::Round((long double)ImageEnVect->Zoom() / 100 * f.Size)));
    SmoothLabel3D->Font = f;
    SmoothLabel3D->Aktualisieren();
  }
}

void TMDIChild::resizeEvent(QResizeEvent* e) {
  // The base class goes first, so the canvas is laid out before FormResize reads its zoom.
  QMdiSubWindow::resizeEvent(e);
  FormResize();
}

// Merges a copy of the layer list, so the document keeps its separate layers. After the merge the
// result is layer 0 of the copy, returned without its alpha channel. An empty list gives an empty
// bitmap.
TIEBitmap TMDIChild::MergedPicture() {
  TIELayerList copy = Layers();
  if (copy.LayersCount() == 0) return {};
  copy.LayersMergeAll();
  TIEBitmap picture = copy[0].Bitmap();
  picture.RemoveAlphaChannel();
  return picture;
}
