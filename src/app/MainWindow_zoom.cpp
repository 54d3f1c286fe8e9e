// The main window's view commands: the zoom slider with its own scale, the
// fit commands and the fit toggle, the zoom tool and zoom-to-area, centring,
// the pixel grid, the zoom-quality dialog and the magnifier.
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolTip>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "app/MainWindow_settings.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"
#include "views/Lupe_Unit.h"
#include "views/ZoomProp_Unit.h"


namespace {

// The hint of the zoom slider after it moved: the zoom, and the right button's way back.
QString sliderHint(double zoom, int position) {
  QString h = QStringLiteral("Zoom = ") + QString::number(zoom) + QStringLiteral("%");
  if (position != 0) h += QStringLiteral(", re MB = 100%");
  return h;
}

}  // namespace

void TForm1::buildZoomCommands() {
  if (Zoom_AdvTrackBar) {
    Zoom_AdvTrackBar->setMinimumWidth(120);
    // Its hint is built as it moves; this is the one it starts with.
    Zoom_AdvTrackBar->SetHint(QStringLiteral("Zoom 0%"));
    connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this,
            [this] { Guarded("Zoom_AdvTrackBarChange", [this] { Zoom_AdvTrackBarChange(); }); });
    // The press is seen before the slider's own: a right press resets it to 100 %.
    vcl::OnMousePress(Zoom_AdvTrackBar, [this](Qt::MouseButton b) {
      Guarded("Zoom_AdvTrackBarMouseDown", [this, b] { Zoom_AdvTrackBarMouseDown(b); });
      return false;
    });
  }
  if (Autofit_AdvGlowButton)
    vcl::OnRightPress(Autofit_AdvGlowButton, [this] {
      Guarded("Autofit_AdvGlowButtonMouseDown", [this] { Autofit_AdvGlowButtonMouseDown(Qt::RightButton); });
    });
  if (Grid_CheckBox)
    connect(Grid_CheckBox, &QCheckBox::clicked, this,
            [this] { Guarded("Grid_CheckBoxClick", [this] { Grid_CheckBoxClick(); }); });
  // The check box of the info page is the menu item's twin.
  if (Zentriert_CheckBox)
    connect(Zentriert_CheckBox, &QCheckBox::clicked, this, [this](bool on) {
      if (zentriert1) zentriert1->setChecked(on);
      Guarded("zentriertClick", [this] { applyCentring(); });
    });
}

// The magnifier window is made by the start, after this window.
void TForm1::wireMagnifierWindow() {
  if (!Lupe_Form || Lupe_Form->CurrentView) return;
  Lupe_Form->CurrentView = [this]() -> TImageEnView* { return Active_Child(true) ? ActiveChild->ImageEnVect : nullptr; };
  Lupe_Form->Closed = [this] {
    if (Lupe_AdvGlowButton) Lupe_AdvGlowButton->setChecked(false);
  };
}

void TForm1::ShowZoomOnSlider(double zoom) {
  // The slider shows the view's zoom; moving it here must not zoom again.
  if (!Zoom_AdvTrackBar) return;
  const QSignalBlocker quiet(Zoom_AdvTrackBar);
  Zoom_AdvTrackBar->SetPosition(docstate::ZoomSliderPosition(zoom));
}

void TForm1::setZoomFromSlider(TImageEnView* v) {
  const double z = docstate::ZoomOfSliderPosition(Zoom_AdvTrackBar ? Zoom_AdvTrackBar->Position() : 0);
  v->SetZoom(z);
}

void TForm1::Zoom_AdvTrackBarChange() {
  if (!Active_Child(true) || ZoomFromView || !Zoom_AdvTrackBar) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  // Moving the slider ends fitting to the window.
  if (v->AutoFit()) {
    if (Autofit_AdvGlowButton) {
      Autofit_AdvGlowButton->SetDown(false);
      Autofit_AdvGlowButton->SetImageIndex(64);
    }
    v->SetAutoFit(false);
    if (ViewFitOrg) ViewFitOrg->setChecked(false);
    v->Update();
  }
  setZoomFromSlider(v);
  const QString hint = sliderHint(v->Zoom(), Zoom_AdvTrackBar->Position());
  Zoom_AdvTrackBar->SetHint(hint);
  if (Zoom_AdvTrackBar->isVisible()) QToolTip::showText(QCursor::pos(), hint, Zoom_AdvTrackBar);
  info(ActiveChild, ActiveChild->PixelFormat());
}

void TForm1::Zoom_AdvTrackBarMouseDown(Qt::MouseButton button) {
  if (!Active_Child(true)) return;
  ZoomFromView = false;
  Q_UNUSED(button);  // the slider itself goes back to 100 % on a right press
}

void TForm1::ImageEnVect1ZoomIn(double& zoom) { viewZoomed(zoom, true); }
void TForm1::ImageEnVect1ZoomOut(double& zoom) { viewZoomed(zoom, false); }

void TForm1::viewZoomed(double& zoom, bool in) {
  if (!Active_Child(true) || !Zoom_AdvTrackBar) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  if (v->MouseInteract() == TIEMouseInteract(miZoom | miScroll)) {
    // The zoom tool steps the slider; the slider decides the zoom.
    Zoom_AdvTrackBar->SetPosition(docstate::ZoomToolStep(Zoom_AdvTrackBar->Position(), in));
    zoom = v->Zoom();
    return;
  }
  // The view zoomed by itself (wheel, keys, area): the slider follows without zooming again.
  ZoomFromView = true;
  if (v->AutoFit()) ShrinkKar_ButtonClick();
  Zoom_AdvTrackBar->SetPosition(docstate::ZoomSliderPosition(zoom));
}

void TForm1::ShrinkKar_ButtonClick() {
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TImageEnVect* v = c->ImageEnVect;
  hhTopic = QStringLiteral("optimal.htm");
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(false);
  if (v->AutoFit()) {
    v->SetAutoFit(false);
    setZoomFromSlider(v);
    if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetImageIndex(64);
    SetViewMenue(ViewFit);
    if (ViewFit) ViewFit->setChecked(false);
    v->SetViewXY(c->bildposx, c->bildposy);
  } else {
    c->bildposx = v->ViewX();
    c->bildposy = v->ViewY();
    SetViewMenue(ViewFit);
    if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetImageIndex(65);
    v->SetAutoFit(true);
  }
  v->Update();
  if (StatusBar1) StatusBar1->SetPanelText(2, docstate::ZoomText(v->Zoom(), german));
}

void TForm1::Autofit_AdvGlowButtonMouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton || !Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->SetAutoFit(false);
  v->FitWidth();
  v->SetViewXY(v->ViewX(), 0);
  if (StatusBar1) StatusBar1->SetPanelText(2, docstate::ZoomText(v->Zoom(), german));
}

void TForm1::SetViewMenue(QObject* sender) {
  const QList<vcl::TMenuItem*> items{ViewFitOrg, ViewFitWidth, ViewFitHeight, ViewFit};
  if (!items.contains(static_cast<vcl::TMenuItem*>(sender)) || !sender) return;
  for (vcl::TMenuItem* i : items)
    if (i) i->setChecked(i == sender);
}

void TForm1::fitCommand(QObject* sender, void (TImageEnView::*fit)()) {
  if (!Active_Child(true)) return;
  SetViewMenue(sender);
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->SetAutoFit(false);
  (v->*fit)();
  if (StatusBar1) StatusBar1->SetPanelText(2, docstate::ZoomText(v->Zoom(), german));
}

void TForm1::ViewFitOrgClick() {
  if (!Active_Child(true)) return;
  SetViewMenue(ViewFitOrg);
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(true);
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->SetAutoFit(false);
  v->SetZoom(100);
  v->Update();
  if (StatusBar1) StatusBar1->SetPanelText(2, docstate::ZoomText(v->Zoom(), german));
}

void TForm1::ViewFitClick() { fitCommand(ViewFit, &TImageEnView::Fit); }
void TForm1::ViewFitWidthClick() { fitCommand(ViewFitWidth, &TImageEnView::FitWidth); }
void TForm1::ViewFitHeightClick() { fitCommand(ViewFitHeight, &TImageEnView::FitHeight); }

void TForm1::zoomCursors(TImageEnVect* v) {
  if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(false);
  hhTopic = QStringLiteral("zoom.htm");
  constexpr int kZoomInCursor = 1779;
  v->SetViewCursor(Prefs.Pinselspitze < 2 ? mytools::cursorFor(kZoomInCursor) : QCursor(Qt::CrossCursor));
  selcursor = lastcursor = kZoomInCursor;
  pipcolor = false;
  if (ActiveChild->ColorText) ActiveChild->ColorText->hide();
}

void TForm1::Zoom_ButtonClick() {
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  zoomCursors(v);
  v->SetMouseInteract(TIEMouseInteract(miZoom | miScroll));
}

void TForm1::SelZoom_AdvGlowButtonClick() {
  if (!Active_Child(true)) return;
  copy_ok(false);
  TImageEnVect* v = ActiveChild->ImageEnVect;
  if (ActiveChild->SelPaste || PasteLayerPending || RedEyeMode || RedEyeGreenMode || v->Selected())
    Move_AdvGlowButtonClick(this);
  QCoreApplication::processEvents();
  if (!Active_Child(true)) return;
  v = ActiveChild->ImageEnVect;
  v->Deselect();
  zoomCursors(v);
  copyreg = false;
  v->SetMouseInteract(TIEMouseInteract(miSelectZoom));
}

void TForm1::zentriertClick() {
  // The menu item's own click has turned its mark; the check box follows.
  if (!Active_Child(true)) return;
  applyCentring();
}

void TForm1::applyCentring() {
  const bool on = zentriert1 && zentriert1->isChecked();
  if (Zentriert_CheckBox) Zentriert_CheckBox->SetChecked(on);
  if (Active_Child(true)) ActiveChild->ImageEnVect->SetCenter(on);
}

void TForm1::Grid_CheckBoxClick() {
  if (!Active_Child(true) || !Grid_CheckBox) return;
  ActiveChild->ImageEnVect->SetDisplayGrid(Grid_CheckBox->isChecked());
  Active_Child(false);
}

void TForm1::ZoomOptionsToolButtonClick() {
  if (!ZoomProp_Form) return;
  // Below the mouse, centred a little to its left.
  const QPoint m = QCursor::pos();
  ZoomProp_Form->move(m.x() - ZoomProp_Form->width() / 2 - 50, m.y() + 10);
  ZoomProp_Form->ZoomFilter_AdvComboBox->SetItemIndex(std::clamp(ZoomIndex, 0, 9));
  ZoomProp_Form->ZoomDelay_AdvOfficeCheckBox->SetChecked(
      Active_Child(true) ? ActiveChild->ImageEnVect->DelayZoomFilter()
                         : IniStore.value(app::IniStoreKey("Zoom", "Filter")).toBool());
  akt_sprache();
  if (vcl::ShowModal(ZoomProp_Form) != vcl::mrOk || !Active_Child(true)) return;
  Move_AdvGlowButtonClick(this);
  if (!Active_Child(true)) return;
  ZoomIndex = ZoomProp_Form->ZoomFilter_AdvComboBox->ItemIndex();
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->SetZoomFilter(TResampleFilter(std::max(0, ZoomIndex)));
  // The delay is also what new documents start with ([Zoom] Filter).
  const bool delay = ZoomProp_Form->ZoomDelay_AdvOfficeCheckBox->isChecked();
  IniStore.insert(app::IniStoreKey("Zoom", "Filter"), delay);
  v->SetDelayZoomFilter(delay);
}

void TForm1::Lupe_ToolButtonClick() {
  wireMagnifierWindow();
  if (!Active_Child(true) || !Lupe_Form) return;
  // Both are asked, the paste question included, before either answer counts.
  const bool image = mytools::IsImageLayer(ActiveChild->Layers());
  const bool pasteOK = SelPasteOK();
  if (!image || !pasteOK) {
    if (Lupe_AdvGlowButton) Lupe_AdvGlowButton->setChecked(Lupe_Form->LupeMode);
    return;
  }
  MergeTemplayer(this, true);
  const bool on = !Lupe_Form->LupeMode;
  if (!on) Lupe_Form->close();  // ends the magnifier: its layer goes
  Move_AdvGlowButtonClick(this);
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  if (on) {
    const int size = Lupe_Form->MagnifierSize_AdvSpinEdit->value();
    TIEBitmap face(size, size, ie24RGB);
    face.Fill(0xFFFFFF);
    const int layer = v->LayersAdd(face, 15, 15);
    TIELayer& L = v->LayerList()[layer];
    L.Name = QStringLiteral("Lupe");
    Lupe_Form->ApplyTo(v, layer);
    Lupe_Form->LupeMode = true;
    Lupe_Form->show();
    v->SetForceALTkey(true);
    Set_MouseInteractLayers(mlMoveLayers | mlResizeLayers);
  }
  if (Lupe_AdvGlowButton) Lupe_AdvGlowButton->setChecked(Lupe_Form->LupeMode);
  v->Update();
}

void TForm1::Lupe1Click() {
  if (Active_Child(true)) Lupe_ToolButtonClick();
}

void TForm1::LupeEinstellungen1Click() {
  wireMagnifierWindow();
  if (Active_Child(true) && Lupe_Form) Lupe_Form->show();
}
