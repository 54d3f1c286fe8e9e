// The main window's bookkeeping of the current document: which document
// is current, the switch between documents, the controls that need a
// document, the status-bar texts and tick, and the window menu.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "app/OpenDocument.h"
#include "app/OpenPicture.h"
#include "browser/thumbnail.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnMView.h"
#include "mytools/Cursors.h"
#include "platform/ClipboardStore.h"
#include "tools/Selektion_Unit.h"
#include "views/ZoomProp_Unit.h"

QPointer<TMDIChild> ActiveChild;
QPointer<TMDIChild> LastActiveChild;
QPointer<TMDIChild> PrevActiveChild;
QPointer<TMDIChild> CloneSourceChild;
QPointer<TMDIChild> MultiPageChild;
bool PasteLayerPending = false;
int FadeReminderTicks = 0;

using docstate::DocControlTable;

namespace {

// Enabling a menu means its entry in the menu bar too.
void setEnabledOf(QObject* o, bool on) {
  if (auto* m = qobject_cast<QMenu*>(o)) {
    m->setEnabled(on);
    m->menuAction()->setEnabled(on);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setEnabled(on);
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setEnabled(on);
  }
}

bool enabledOf(const QObject* o) {
  if (auto* m = qobject_cast<const QMenu*>(o)) return m->menuAction()->isEnabled();
  if (auto* a = qobject_cast<const QAction*>(o)) return a->isEnabled();
  if (auto* w = qobject_cast<const QWidget*>(o)) return w->isEnabled();
  return false;
}

void setVisibleOf(QObject* o, bool on) {
  if (auto* a = qobject_cast<QAction*>(o)) a->setVisible(on);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setVisible(on);
}

bool checkedOf(const QObject* o) {
  if (auto* a = qobject_cast<const QAction*>(o)) return a->isChecked();
  if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->isChecked();
  return false;
}

bool clipboardHasPicture() { return platform::HasClipboardPicture(); }

int browserLineCount() {
  if (!Thumbnail_form || !Thumbnail_form->Memo2) return 0;
  return int(Thumbnail_form->Memo2->Lines().size());
}

// Routes the mouse of a document's label to the main window's handlers.
class LabelMouse : public QObject {
public:
  LabelMouse(QObject* parent, bool smooth) : QObject(parent), smooth_(smooth) {}

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    TForm1* f = Form1;
    if (!f) return false;
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseButtonDblClick)
      return QObject::eventFilter(watched, e);
    auto* m = static_cast<QMouseEvent*>(e);
    const int x = int(m->position().x()), y = int(m->position().y());
    f->Guarded(smooth_ ? "SmoothLabel3DMouse" : "CloneLabelMouse", [&] {
      if (t == QEvent::MouseButtonDblClick) {
        if (smooth_) f->SmoothLabel3DDblClick();
      } else if (t == QEvent::MouseButtonPress) {
        smooth_ ? f->SmoothLabel3DMouseDown(m->button(), m->modifiers(), x, y)
                : f->CloneLabelMouseDown(m->button(), m->modifiers(), x, y);
      } else if (t == QEvent::MouseMove) {
        smooth_ ? f->SmoothLabel3DMouseMove(m->modifiers(), x, y) : f->CloneLabelMouseMove(m->modifiers(), x, y);
      } else {
        smooth_ ? f->SmoothLabel3DMouseUp(m->button(), m->modifiers(), x, y)
                : f->CloneLabelMouseUp(m->button(), m->modifiers(), x, y);
      }
    });
    return true;
  }

private:
  bool smooth_;
};

void routeLabelMouse(QWidget* label, bool smooth) {
  if (!label || label->findChild<LabelMouse*>(QString(), Qt::FindDirectChildrenOnly)) return;
  label->installEventFilter(new LabelMouse(label, smooth));
}

}  // namespace

// ---- the document controls ---------------------------------------------------------

QObject* TForm1::DocControl(const QString& name) const {
  // Tool bars and some panels are parented to the frame, menu items to the
  // window: one recursive lookup finds them all.
  return findChild<QObject*>(name);
}

void TForm1::SetDocControlEnabled(const QString& name, bool enabled) {
  if (QObject* o = DocControl(name)) setEnabledOf(o, enabled);
}

bool TForm1::DocControlEnabled(const QString& name) const {
  const QObject* o = DocControl(name);
  return o && enabledOf(o);
}

static void applyRule(TForm1* f, uint32_t rule, const std::function<void(QObject*)>& act) {
  for (const auto& c : DocControlTable())
    if (c.rules & rule)
      if (QObject* o = f->DocControl(QString::fromLatin1(c.name))) act(o);
}

bool TForm1::HasDocument() const { return !MDIChildren().isEmpty(); }

QList<TMDIChild*> TForm1::MDIChildren() const {
  QList<TMDIChild*> out;
  if (!MdiArea) return out;
  for (QMdiSubWindow* w : MdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = qobject_cast<TMDIChild*>(w); c && !c->Closing()) out << c;
  return out;
}

// ---- current document ----------------------------------------------------------------

bool TForm1::Active_Child(bool check_only) {
  // The frame's current window counts even while another application is in
  // front: commands run from timers and dialogs still reach it.
  ActiveChild = MdiArea ? qobject_cast<TMDIChild*>(MdiArea->currentSubWindow()) : nullptr;
  // A window that has agreed to close is no current document any more.
  if (ActiveChild && ActiveChild->Closing()) ActiveChild = nullptr;
  if (!ActiveChild) {
    if (Ram_Timer) Ram_Timer->SetEnabled(false);
    selcursor = -21;
    return false;
  }
  if (check_only) return true;
  TMDIChild* c = ActiveChild;
  TImageEnVect* v = c->ImageEnVect;
  // Started once: a restart at every refresh would hold the tick off for good.
  if (Ram_Timer && !Ram_Timer->Enabled()) Ram_Timer->SetEnabled(true);

  SetDocControlEnabled(QStringLiteral("Save_AdvGlowButton"), !QFileInfo(c->Caption()).suffix().isEmpty());
  // A tool is on: the document shows its pointer, or the cross-hair the pointer choice asks for.
  if (selcursor != -21) mytools::ShowPointer(v, Prefs.Pinselspitze > 1 ? -3 : lastcursor);
  // Every change records its undo step explicitly.
  c->SetUndoLimit(UndoLimit);
  v->SetAutoUndo(false);

  exif_image = DocumentHasExif(c);
  for (const auto& ctl : DocControlTable()) {
    const QString n = QString::fromLatin1(ctl.name);
    if (exif_image && (ctl.rules & docstate::dcExifOnly)) SetDocControlEnabled(n, true);
    if (!exif_image && (ctl.rules & docstate::dcExifDisable)) SetDocControlEnabled(n, false);
  }

  const bool canUndo = c->UndoCount() > 0;
  // Without steps the picture is its file's again, unless it never had one
  // or its metadata were changed since.
  if (!canUndo && !c->madeByCommand && !c->metadataChanged) c->Changed = false;
  // While one channel is edited the steps belong to the whole picture, which
  // lives in the background layer.
  if (canUndo && EditChannel != QLatin1Char('A') && c->CurrentLayerIndex() != 0) c->Layers().SetLayersCurrent(0);
  SetDocControlEnabled(QStringLiteral("Undo_AdvGlowButton"), canUndo);
  SetDocControlEnabled(QStringLiteral("Undo2"), canUndo);
  // The undo command names the step it would take back.
  UpdateUndoRedoMenu();

  if (pipcolor) c->ColorText->show();
  if (clone) {
    v->SetViewCursor(newwork ? QCursor(Qt::CrossCursor) : QCursor(Qt::PointingHandCursor));
    v->SetMouseInteract(0);
  }

  if (v->AutoFit()) {
    if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("ViewFitOrg")))) a->setChecked(true);
  } else {
    if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(false);
    if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("ViewFitOrg")))) a->setChecked(false);
    ShowZoomOnSlider(v->Zoom());
  }
  info(c, c->PixelFormat());
  SetDocControlEnabled(QStringLiteral("EbeneinEbenenmaskendern1"),
                       c->CurrentLayerIndex() != 0 && !c->CurrentLayerIsMask());
  HistDraw();
  gethist(TonalRangeMin, TonalRangeMax);
  Set_Progressbar1(0);
  if (v->PictureObjectsCount() > 0 && c->SelPaste) {
    // A pasted selection waits as an object: only it may be picked by mouse.
    auto* pick = qobject_cast<QAction*>(DocControl(QStringLiteral("Objekteselektieren1")));
    v->SetMouseInteractVt(pick && pick->isChecked() ? miObjectSelect : 0);
    TIESelectionOptions o = 0;
    if (SelectionDialog && SelectionDialog->SelAnimated_AdvOfficeCheckBox->Checked()) o |= iesoAnimated;
    v->SetSelectionOptions(o);
    v->SetMouseInteract(0);
  }
  return true;
}

void TForm1::ActiveChild_change(QObject* Sender) {
  Q_UNUSED(Sender);
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  if (c != LastActiveChild) {
    TMDIChild* prev = LastActiveChild;
    if (clone && CloneSourceChild && CloneSourceChild != c && CloneSourceChild != prev)
      Move_AdvGlowButtonClick(Move_AdvGlowButton);
    if (clone) {
      if (!CloneSourceChild) Move_AdvGlowButtonClick(Move_AdvGlowButton);
      else if (CloneSourceChild != c && !(CloneFromLayerMode && c->templayer)) SetTemplayer(true, true);
    }
    if (browserLineCount() < 2 && Thumbnail_form && Thumbnail_form->Memo2)
      Thumbnail_form->Memo2->SetLines({c->Caption()});
    // A paste still waiting is given up in the document that holds it and in
    // no other: a pasted layer belongs to the document it was pasted into,
    // the one just left; a pasted selection to the document whose flag is set.
    if (prev && (prev->SelPaste || PasteLayerPending)) {
      prev->DropPendingPaste();
      prev->SelPaste = false;
    }
    if (c->SelPaste) {
      c->DropPendingPaste();
      c->SelPaste = false;
    }
    PasteLayerPending = false;
    // An open quick correction stays as it is in the document left behind.
    if (QuickCorrOpen && QuickCorrDoc != c) endQuickCorrection();
    if (prev) {
      if (prev->quickmask) {
        if (Standard_AdvGlowButton) Standard_AdvGlowButton->SetDown(true);
        if (QuickMask_AdvGlowButton) QuickMask_AdvGlowButton->SetDown(false);
        Move_AdvGlowButtonClick(Move_AdvGlowButton);
      }
    }
    if (c->quickmask) {
      QuickMask_AdvGlowButtonClick(c->ImageEnVect);
      if (QuickMask_AdvGlowButton) QuickMask_AdvGlowButton->SetDown(true);
    }
    LastActiveChild = c;
  }

  TImageEnVect* v = c->ImageEnVect;
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetImageIndex(v->AutoFit() ? 65 : 64);
  bindToolEngine(c);
  AttachHistogram(c);
  // The document in front decides the editor's zoom filter and its delay.
  ZoomIndex = int(v->ZoomFilter());
  SetIniCurrent(QStringLiteral("Zoom"), QStringLiteral("Filter"), v->DelayZoomFilter());
  if (ZoomProp_Form) {
    // The zoom window shows the filters of the document in front.
    if (ZoomProp_Form->ZoomFilter_AdvComboBox) ZoomProp_Form->ZoomFilter_AdvComboBox->SetItemIndex(int(v->ZoomFilter()));
    if (ZoomProp_Form->ZoomDelay_AdvOfficeCheckBox)
      ZoomProp_Form->ZoomDelay_AdvOfficeCheckBox->SetChecked(v->DelayZoomFilter());
  }
  if (v->Selected()) copy_ok(true);
  UpdateChildUndoRedo();
  if (Info_AdvTabSheet && Hist_AdvPageControl && Hist_AdvPageControl->currentWidget() == Info_AdvTabSheet) {
    // What the read-out showed belonged to the document left behind.
    for (int i = 0; i < InfoLabels.size(); ++i) InfoLabels[i]->setText(QString::fromLatin1(docstate::kInfoReadout[i].text));
    if (!v->Selected()) {
      if (Selx_Label) Selx_Label->setText(QStringLiteral("B: "));
      if (Sely_label) Sely_label->setText(QStringLiteral("H: "));
    }
  }
  SetDocControlEnabled(QStringLiteral("Alpha_AdvOfficeCheckBox"), true);
  const QString ext = QFileInfo(c->Caption()).suffix().toUpper();
  const bool pageSet = (ext == QLatin1String("PDF") || ext == QLatin1String("TIF")) &&
                       PageCountOf(c->Caption()) > 1 && browserLineCount() > 1 && c == MultiPageChild;
  if (pageSet) {
    if (PictureToolbar1 && PictureToolbar1->isChecked()) ShowTiff_AdvToolBar(true);
    if (TN_AdvPanel) TN_AdvPanel->show();
  } else if (LastActiveChild == MultiPageChild && MultiPageChild) {
    Save_AdvToolBars();
  }
  if (c->Caption() != QLatin1String("MDI Child")) {
    bool pages = false;
    if (c->tiffmultiload) {
      // A ZIP set has no page-set buttons.
      ShowTiff_AdvToolBar(!opening::IsZipFile(c->openfilename));
      pages = true;
    } else if (browserLineCount() < 2) {
      if (Tiff_AdvToolBar) Tiff_AdvToolBar->hide();
      pages = true;
    }
    if (pages) {
      // A set's count is its strip's: pages may have been added or deleted.
      const int n = c->tiffmultiload && TN_ImageEnMView ? TN_ImageEnMView->ImageCount() : PageCountOf(c->Caption());
      if (Tiff_count) {
        Tiff_count->setMaximum(std::max(Tiff_count->maximum(), n));
        Tiff_count->SetValue(n);
      }
      c->pagepos = DocumentIOParams(c).ImageIndex;
    }
  }
  if (c->LayerCount() > 1) c->Changed = true;
  // The clone mark shows only over the layer the clone source was taken from.
  if (CloneSourceLayer >= 0 && c->CurrentLayerIndex() != CloneSourceLayer) c->CloneLabel->hide();
}

void TForm1::bindToolEngine(TMDIChild* c) {
  // The mouse belongs to the tool engine of the main window; the document's
  // own answer to a move (the layer text in the status bar) runs first.
  TImageEnVect* v = c->ImageEnVect;
  QPointer<TMDIChild> doc = c;
  v->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    Guarded("ImageEnVect1MouseDown", [&] { ImageEnVect1MouseDown(b, m, x, y); });
  };
  v->OnMouseMove = [this, doc](Qt::KeyboardModifiers m, int x, int y) {
    Guarded("ImageEnVect1MouseMove", [&] {
      if (doc) doc->ImageEnVectMouseMove(m, x, y);
      ImageEnVect1MouseMove(m, x, y);
    });
  };
  v->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    Guarded("ImageEnVect1MouseUp", [&] { ImageEnVect1MouseUp(b, m, x, y); });
  };
  v->OnDblClick = [this] { Guarded("ImageEnVect1DblClick", [this] { ImageEnVect1DblClick(); }); };
  v->OnZoomIn = [this](double& z) { Guarded("ImageEnVect1ZoomIn", [&] { ImageEnVect1ZoomIn(z); }); };
  v->OnZoomOut = [this](double& z) { Guarded("ImageEnVect1ZoomOut", [&] { ImageEnVect1ZoomOut(z); }); };
  routeLabelMouse(c->SmoothLabel3D, true);
  routeLabelMouse(c->CloneLabel, false);
}

// ---- enabling and disabling -----------------------------------------------------

void TForm1::ButtonEnabled() {
  if (DocControlsEnabled) return;
  DocControlsEnabled = true;
  if (!ToolbarLayoutLoaded && FirstActivationDone) Load_AdvToolBars();
  for (const auto& t : docstate::DocToolbarToggles()) {
    QObject* bar = DocControl(QString::fromLatin1(t.toolbar));
    QObject* item = DocControl(QString::fromLatin1(t.menuItem));
    if (bar && item) setVisibleOf(bar, checkedOf(item));
  }
  applyRule(this, docstate::dcEnable, [](QObject* o) { setEnabledOf(o, true); });
  const bool clip = clipboardHasPicture();
  applyRule(this, docstate::dcPasteable, [clip](QObject* o) { setEnabledOf(o, clip); });
  applyRule(this, docstate::dcDisableOnOpen, [](QObject* o) { setEnabledOf(o, false); });
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(true);
  if (AdvStyleMenu_Button) AdvStyleMenu_Button->hide();
}

void TForm1::ButtonDisabled() {
  ensureWindowMenu();
  applyRule(this, docstate::dcHideOnClose, [](QObject* o) { setVisibleOf(o, false); });
  // Tools are only ever pressed with a document open; at start the release
  // would also drop toggles that hold settings (the page strip's on/off).
  if (DocControlsEnabled) SetBackWerkzeug();
  applyRule(this, docstate::dcDisable, [](QObject* o) { setEnabledOf(o, false); });
  if (DocControlsEnabled) {
    DocControlsEnabled = false;
    if (Datei_AdvToolBar && Datei_AdvToolBar->y() > 5) Datei_AdvToolBar->move(Datei_AdvToolBar->x(), 0);
    Save_AdvToolBars();
  }
  if (!ToolbarLayoutLoaded) applyRule(this, docstate::dcHideUnlaid, [](QObject* o) { setVisibleOf(o, false); });
}

void TForm1::ActionList1Update() {
  ActiveChild = MdiArea ? qobject_cast<TMDIChild*>(MdiArea->currentSubWindow()) : nullptr;
  if (!ActiveChild) return;
  TMDIChild* c = ActiveChild;
  const bool blocked = c->SelPaste || PasteLayerPending || RedEyeMode || RedEyeGreenMode;
  const bool sel = c->ImageEnVect->Selected();
  const bool clip = clipboardHasPicture();
  const bool objects = c->ObjectCount() > 0;
  for (const auto& ctl : DocControlTable()) {
    QObject* o = nullptr;
    auto set = [&](bool on) {
      if (!o) o = DocControl(QString::fromLatin1(ctl.name));
      if (o) setEnabledOf(o, on);
    };
    if (ctl.rules & docstate::dcIdleSelection) set(!blocked && sel);
    if (ctl.rules & docstate::dcIdleNotBlocked) set(!blocked);
    if (ctl.rules & docstate::dcIdleTriangle) set(sel || TriangelRotatePending);
    if (ctl.rules & docstate::dcIdlePasteable) set(clip);
    if (ctl.rules & docstate::dcIdleObjects) set(objects);
  }
}

// ---- status bar ---------------------------------------------------------------------

void TForm1::info(TMDIChild* child, TIEPixelFormat bc) {
  if (!child || !StatusBar1) return;
  const docstate::TColorDepth depth = docstate::ColorDepthOf(bc);
  if (depth.known) lastColorName_ = depth.name;
  for (const auto& ctl : DocControlTable())
    if (ctl.rules & docstate::dcExifOnly) SetDocControlEnabled(QString::fromLatin1(ctl.name), exif_image);
  TImageEnVect* v = child->ImageEnVect;
  if (depth.known) {
    StatusBar1->SetPanelText(1, docstate::ImageSizeText(child->PictureWidth(), child->PictureHeight(), depth,
                                                        exif_image, child->tiffmultiload, german));
  }
  if (v->Selected()) {
    HistDraw();
    StatusBar1->SetPanelText(1, docstate::SelectionSizeText(v->SelX2() - v->SelX1(), v->SelY2() - v->SelY1(),
                                                            lastColorName_, german));
  }
  StatusBar1->SetPanelText(2, docstate::ZoomText(v->Zoom(), german));
}

void TForm1::ClearDocumentStatus() {
  // Size, zoom and layer texts belong to a document; with none they go.
  if (StatusBar1)
    for (int panel : {1, 2, 4}) StatusBar1->SetPanelText(panel, QString());
  if (Ram_Timer) Ram_Timer->SetEnabled(false);
}

void TForm1::Set_Progressbar1(int Value) {
  if (ProgressBar1) ProgressBar1->SetPosition(std::clamp(Value, 0, 100));
}

void TForm1::Ram_TimerTimer() {
  if (!StatusBar1) return;
  TMDIChild* c = MdiArea ? qobject_cast<TMDIChild*>(MdiArea->currentSubWindow()) : nullptr;
  StatusBar1->SetPanelText(4, c ? docstate::LayerStatusText(c->CurrentLayerIndex(), c->LayerCount(), german) : QString());
  if (!DocControlsEnabled) return;
  if (docstate::FadeReminderTick(FadeReminderTicks, DocControlEnabled(QStringLiteral("Aktionabschwaechen"))))
    StatusBar1->SetPanelText(0, docstate::FadeReminderText(german));
  if (!DocControlEnabled(QStringLiteral("Clip_AdvGlowButton"))) {
    const bool clip = clipboardHasPicture();
    applyRule(this, docstate::dcTickPasteable, [clip](QObject* o) { setEnabledOf(o, clip); });
  }
}

// ---- window menu ----------------------------------------------------------------------

// The window menu and its commands are rows of the menu table; this wires
// what follows the documents: the idle update and the frame's activations.
void TForm1::ensureWindowMenu() {
  if (windowMenuWired_) return;
  windowMenuWired_ = true;
  // The idle update: whenever the event loop runs dry, at most ten times a second.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    idleClock_.start();
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (Form1 != this || idleClock_.elapsed() < 100) return;
      idleClock_.restart();
      Guarded("ActionList1Update", [this] { ActionList1Update(); });
    });
  }
  if (MdiArea)
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
      // The frame also reports while it is being torn down, after this
      // window's own members are gone.
      if (Form1 != this) return;
      Guarded("ActiveChild_change", [this, w] { documentActivated(qobject_cast<TMDIChild*>(w)); });
    });
}

void TForm1::ForgetDocument(TMDIChild* doc) {
  if (lastActivated_ == doc) lastActivated_ = nullptr;
  for (QPointer<TMDIChild>* p : {&ActiveChild, &LastActiveChild, &PrevActiveChild, &CloneSourceChild, &MultiPageChild})
    if (*p == doc) *p = nullptr;
  if (HistogramBox && doc && HistogramBox->AttachedImageEnProc() == &doc->Proc()) AttachHistogram(nullptr);
  app::RefreshLayerPalette();
}

void TForm1::documentActivated(TMDIChild* now) {
  // The frame reports each activation once; the window that lost it hears first.
  if (lastActivated_ == now) return;
  if (lastActivated_) lastActivated_->FormDeactivate();
  lastActivated_ = now;
  if (now) now->FormActivate();
}

void TForm1::NewChildMenuItem(const QString& Name) {
  ensureWindowMenu();
  const QList<QAction*> items = Window_Menu->actions();
  for (int i = 5; i < items.size(); ++i) items[i]->setChecked(false);
  auto* a = new vcl::TMenuItem(Window_Menu, Name, int(items.size()) - 1);
  // Its Tag numbers the document, not a text: the item keeps the document's caption.
  vcl::SetKeepsOwnText(a);
  a->setCheckable(true);
  a->setChecked(true);
  connect(a, &QAction::triggered, this, [this, a] { Guarded("ChildMenuItemClick", [this, a] { ChildMenuItemClick(a); }); });
  Window_Menu->addAction(a);
}

void TForm1::ChildMenuItemClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  auto* item = qobject_cast<QAction*>(Sender);
  if (!item || !Window_Menu) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  const QList<QAction*> items = Window_Menu->actions();
  for (int i = 5; i < items.size(); ++i) items[i]->setChecked(false);
  item->setChecked(true);
  for (TMDIChild* c : MDIChildren()) {
    if (c->Caption() != item->text()) continue;
    if (c->isMinimized()) c->showNormal();
    MdiArea->setActiveSubWindow(c);
    c->setFocus();
    break;  // two documents with one caption: the first is meant
  }
  Active_Child(false);
  QApplication::restoreOverrideCursor();
}

void TForm1::Cascade1Click() {
  if (MdiArea) MdiArea->cascadeSubWindows();
}

// One above the other: the documents share the frame's height.
void TForm1::TilevClick() { tileDocuments(Qt::Vertical); }
// Side by side: the documents share the frame's width.
void TForm1::TilehClick() { tileDocuments(Qt::Horizontal); }

void TForm1::tileDocuments(Qt::Orientation along) {
  if (!MdiArea) return;
  // Every document gets its share, with or without a caption.
  QList<TMDIChild*> docs;
  for (TMDIChild* c : MDIChildren())
    if (!c->isMinimized()) docs << c;
  if (docs.isEmpty()) return;
  const QRect area = MdiArea->viewport()->rect();
  const int n = int(docs.size());
  for (int i = 0; i < n; ++i) {
    TMDIChild* c = docs[i];
    if (c->isMaximized()) c->showNormal();
    if (along == Qt::Vertical) {
      const int h = area.height() / n;
      c->setGeometry(area.left(), area.top() + i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
    } else {
      const int w = area.width() / n;
      c->setGeometry(area.left() + i * w, area.top(), i == n - 1 ? area.width() - i * w : w, area.height());
    }
  }
}

void TForm1::MinimizeClick() {
  if (!Minimize1) return;
  const bool restore = docstate::MinimizeCaptionMeansRestore(Minimize1->text());
  for (TMDIChild* c : MDIChildren()) {
    if (c->Caption().isEmpty()) continue;
    if (restore) c->showNormal();
    else c->showMinimized();
  }
  Minimize1->setText(restore ? docstate::MinimizeCaption(german) : docstate::MaximizeCaption(german));
}

// ---- documents into the frame ------------------------------------------------------

void TForm1::AdoptMDIChild(TMDIChild* child) {
  ensureWindowMenu();
  MdiArea->addSubWindow(child);
  NewChildMenuItem(child->Caption());
  ButtonEnabled();
  child->show();
  MdiArea->setActiveSubWindow(child);
  Active_Child(false);
}
