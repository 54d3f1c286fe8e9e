// The dispatcher's text and decoration applies: what the main window does
// with the result of the text, frame, border and shadow dialogs
// after OK (keys "DrawTextForm", "FancyForm", "FxForm", "FxGlowForm",
// "AntialiasText_Form", "PictureFrame_Form", "Border_Form",
// "SoftShadowFrame"). The dialogs publish what is read here through the
// fields of forms/TextDialogFields.h and register their factories with
// dispatch::RegisterDialog.
#include <QApplication>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "forms/TextDialogFields.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/Layer_option_Unit.h"
#include "layers/Size_Unit.h"
#include "mytools/MyTools.h"
#include "text/AntialiasTxt_Unit.h"
#include "text/Border_Unit.h"
#include "text/DrawText_Unit.h"
#include "text/FXUnit.h"
#include "text/FancyText_unit.h"
#include "text/GlowText_Unit.h"
#include "text/PictureFrame_Unit.h"
#include "text/SoftShadowFrame.h"
#include "text/Transform_Unit.h"
#include "vcl/Controls.h"
#include "vcl/Numbers.h"

using namespace dispatch;
using namespace mytools;

namespace {

const QString kGlowTextName = QStringLiteral("FxGlowText");

// Black circles filled lime, size 5: the grips of the layers these keys make.
void limeGrips(TImageEnView* v) {
  TIEGripStyle& grips = v->LayersGripStyle();
  grips.Shape = iegsCircle;
  grips.Size = 5;
  grips.PenColor = 0x000000;
  grips.BrushColor = 0x00FF00;
}

// The document pixel at the top left of the visible area, 15 pixels inside.
QPoint insideVisibleArea(TImageEnView* v) {
  const long double zoom = v->Zoom() / 100.0L;
  return QPoint(int(vcl::Trunc(v->ViewX() / zoom)) + 15, int(vcl::Trunc(v->ViewY() / zoom)) + 15);
}

const TIELayer* currentOf(TImageEnView* v) {
  if (!v || v->LayerList().LayersCount() == 0) return nullptr;
  return &v->LayerList().CurrentLayer();
}

// The layer below `upper` moves so that it sits centred under `upper`'s
// size; div rounds toward zero as integer division does.
void centreBelow(TIELayer& upper, TIELayer& below) {
  below.PosX = upper.PosX + (upper.Width - below.Width) / 2;
  below.PosY = upper.PosY + (upper.Height - below.Height) / 2;
}

// A new document layer of the text the dialog made, current, in a step of
// its own so that Undo removes it again.
int addTextLayer(TMDIChild* doc, const TIEBitmap& bmp, const QString& stepCaption, int index = -1) {
  TIELayerList& layers = doc->Layers();
  TIEEditScope step(doc->Proc(), stepCaption);
  TIELayer l(bmp);
  const int at = index < 0 ? layers.LayersAdd(l) : layers.LayersInsert(index, l);
  step.Commit();
  doc->LastActiveLayer = at;
  doc->Proc().AutoUndo = false;
  return at;
}

}  // namespace

void TForm1::buildTextApplies() {
  // The text stands in the action layer: locked there, recorded as a step of the base layer.
  auto textIntoActionLayer = [this](TBranchContext& c, const QString& caption) {
    c.doc->Layers().CurrentLayer().Locked = true;
    c.doc->PictureChanged();
    c.doc->Proc().AutoUndo = false;
    Undo4RGBChannel(c.Sender, caption, false);
    c.doc->Changed = true;
  };

  // ---- text with extended options: the larger picture, the source centred under it ----
  TBranchHooks drawText;
  drawText.Prepare = [](TBranchContext& c) {
    auto* p = FieldsOf<TPictureViewFields>(c.dialog);
    c.doc->ImageEnVect->Deselect();
    if (p) GivePicture(p->View, c.doc->Layers().CurrentLayer().Bitmap());
  };
  drawText.AfterOk = [textIntoActionLayer](TBranchContext& c) {
    auto* p = FieldsOf<TPictureViewFields>(c.dialog);
    TIELayerList& layers = c.doc->Layers();
    if (!p || !p->View || layers.LayersCurrent() == 0) return;
    TIELayer& layer = layers.CurrentLayer();
    layer.SetBitmap(p->View->IEBitmap(), true);
    layer.PosX = layer.PosY = 0;
    centreBelow(layer, layers[layers.LayersCurrent() - 1]);
    textIntoActionLayer(c, QStringLiteral("DrawText"));
  };
  RegisterApply(QStringLiteral("DrawTextForm"), drawText);
  RegisterDialog(QStringLiteral("DrawTextForm"), [](QWidget* owner) -> QDialog* { return new TDrawText_Form(owner); });

  // ---- text on a curve: the dialog's current layer into the action layer ----
  TBranchHooks fancy;
  fancy.AfterOk = [textIntoActionLayer](TBranchContext& c) {
    auto* p = FieldsOf<TPictureViewFields>(c.dialog);
    const TIELayer* result = p ? currentOf(p->View) : nullptr;
    if (!result) return;
    TIELayer& layer = c.doc->Layers().CurrentLayer();
    layer.SetBitmap(result->Bitmap(), true);
    layer.PosX = layer.PosY = 0;
    textIntoActionLayer(c, QStringLiteral("FancyText"));
  };
  RegisterApply(QStringLiteral("FancyForm"), fancy);
  RegisterDialog(QStringLiteral("FancyForm"), [](QWidget* owner) -> QDialog* { return new TFancyText_Form(owner); });

  // ---- effect text: a new movable layer "FXText" inside the visible area, or the reopened one replaced ----
  auto fxRun = std::make_shared<int>(-1);  // the effect-text layer the dialog reopened
  TBranchHooks fx;
  fx.Prepare = [fxRun](TBranchContext& c) {
    const TIELayerList& layers = c.doc->Layers();
    const int cur = layers.LayersCurrent();
    *fxRun = cur > 0 && layers[cur].Name == QLatin1String("FXText") ? cur : -1;
    if (auto* p = FieldsOf<TPictureViewFields>(c.dialog)) GivePicture(p->View, layers[*fxRun > 0 ? cur - 1 : cur].Bitmap());
  };
  fx.AfterOk = [this, fxRun](TBranchContext& c) {
    auto* p = FieldsOf<TPictureViewFields>(c.dialog);
    if (!p || !p->View || p->View->LayerList().LayersCount() < 2) return;
    const TIELayerList& dlg = p->View->LayerList();
    TImageEnVect* v = c.doc->ImageEnVect;
    TIELayerList& layers = c.doc->Layers();
    limeGrips(v);
    // The reopened layer is replaced in its place, keeping its position, in one step.
    const int edited = *fxRun > 0 && *fxRun < layers.LayersCount() && layers[*fxRun].Name == QLatin1String("FXText")
                           ? *fxRun
                           : -1;
    const QPoint kept = edited > 0 ? QPoint(layers[edited].PosX, layers[edited].PosY) : insideVisibleArea(v);
    int at;
    {
      TIEEditScope step(c.doc->Proc(), QStringLiteral("FXText"));
      if (edited > 0) layers.LayersRemove(edited);
      TIELayer l(dlg[1].Bitmap());
      at = edited > 0 ? layers.LayersInsert(edited, l) : layers.LayersAdd(l);
      step.Commit();
    }
    c.doc->LastActiveLayer = at;
    c.doc->Proc().AutoUndo = false;
    v->SetZoomFilter(rfLanczos3);
    TIELayer& l = layers[at];
    l.Name = QStringLiteral("FXText");
    Set_MouseInteractLayers(7);
    l.Width = dlg.CurrentLayer().Width;
    l.Height = dlg.CurrentLayer().Height;
    layers.LayersFixBorders(at);
    l.PosX = kept.x();
    l.PosY = kept.y();
    c.doc->Changed = true;
    c.doc->PictureChanged();
  };
  RegisterApply(QStringLiteral("FxForm"), fx);
  RegisterDialog(QStringLiteral("FxForm"), [](QWidget* owner) -> QDialog* { return new TFXForm(owner); });

  // ---- glow and shadow text: new, or replacing the glow text it was opened on ----
  struct TGlowRun {
    int edited = -1;  // the glow-text layer the dialog reopened
  };
  auto glowRun = std::make_shared<TGlowRun>();
  TBranchHooks glow;
  glow.Prepare = [glowRun](TBranchContext& c) {
    auto* p = FieldsOf<TGlowTextFields>(c.dialog);
    const TIELayerList& layers = c.doc->Layers();
    const int cur = layers.LayersCurrent();
    glowRun->edited = cur > 0 && layers[cur].Name == kGlowTextName ? cur : -1;
    if (p) GivePicture(p->ImageEnVect1, layers[glowRun->edited > 0 ? cur - 1 : cur].Bitmap());
  };
  glow.AfterOk = [this, glowRun](TBranchContext& c) {
    auto* p = FieldsOf<TGlowTextFields>(c.dialog);
    const TIELayer* result = p ? currentOf(p->ImageEnVect1) : nullptr;
    if (!result) return;
    TMDIChild* doc = c.doc;
    TImageEnVect* v = doc->ImageEnVect;
    TIELayerList& layers = doc->Layers();
    v->LockPaint();
    // The reopened layer is replaced in its place in the stack, in one step
    // with the new one; a layer of that name that was not reopened stays.
    const int edited = glowRun->edited > 0 && glowRun->edited < layers.LayersCount() &&
                               layers[glowRun->edited].Name == kGlowTextName
                           ? glowRun->edited
                           : -1;
    const QPoint kept = edited > 0 ? QPoint(layers[edited].PosX, layers[edited].PosY) : QPoint();
    TIEEditScope step(doc->Proc(), kGlowTextName);
    if (edited > 0) layers.LayersRemove(edited);
    limeGrips(v);
    TIELayer l(result->Bitmap());
    l.Operation = result->Operation;
    const int at = edited > 0 ? layers.LayersInsert(edited, l) : layers.LayersAdd(l);
    step.Commit();
    doc->LastActiveLayer = at;
    doc->Proc().AutoUndo = false;
    if (v->AutoFit()) ShrinkKar_ButtonClick();
    v->SetZoom(100);
    allObjdelete1Click();
    o_l = true;
    if (Zoom_AdvTrackBar) {
      Zoom_AdvTrackBar->SetPosition(0);
      Zoom_AdvTrackBar->setEnabled(false);
    }
    if (Transparent_AdvTrackBar) Transparent_AdvTrackBar->setEnabled(true);
    if (Autofit_AdvGlowButton) Autofit_AdvGlowButton->SetDown(false);
    TIELayer& g = layers[at];
    g.Name = kGlowTextName;
    g.DrawOuter = false;
    g.Cropped = false;
    g.VisibleBox = true;
    g.Locked = false;
    g.ResampleFilter = Resize_Form ? TResampleFilter(Resize_Form->Quali_AdvComboBox->ItemIndex()) : rfLanczos3;
    g.Transparency = vcl::PercentToOpacity(p->TransparenzPosition);
    g.Visible = true;
    v->Deselect();
    copy_ok(false);
    const QPoint pos = edited > 0 ? kept : insideVisibleArea(v);
    g.PosX = pos.x();
    g.PosY = pos.y();
    v->UnlockPaint();
    doc->PictureChanged();
    if (ObjPaste_AdvGlowMenuButton) ObjPaste_AdvGlowMenuButton->setEnabled(true);
    Set_MouseInteractLayers(7);
    if (StatusBar1) StatusBar1->SetPanelText(0, QStringLiteral("Glow-Text mit Doppelklick einfügen"));
    newwork = true;
    doc->Changed = true;
    if (LockAll_layer) LockAll_layer->setChecked(false);
    g.Selected = true;
    if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(true);
    LyrsMove_AdvGlowButtonMouseUp();
  };
  RegisterApply(QStringLiteral("FxGlowForm"), glow);
  RegisterDialog(QStringLiteral("FxGlowForm"), [](QWidget* owner) -> QDialog* { return new TGlowText_Form(owner); });

  // ---- anti-aliased text: a new layer at the dialog's position, scaled back ----
  TBranchHooks antialias;
  antialias.AfterOk = [this](TBranchContext& c) {
    auto* p = FieldsOf<TAntialiasTextFields>(c.dialog);
    const TIELayer* result = p ? currentOf(p->ImageEnView1) : nullptr;
    if (!result) return;
    const int scale = std::clamp(p->ScaleFactor, 1, 2);
    const int at = addTextLayer(c.doc, result->Bitmap(), QStringLiteral("AntialiasText_Form"));
    TIELayer& l = c.doc->Layers()[at];
    l.Name = QStringLiteral("AntialiasText_Form");
    l.PosX = result->PosX * scale;
    l.PosY = result->PosY * scale;
    l.Transparency = result->Transparency;
    l.Cropped = p->Cropped;
    c.doc->Proc().CropTransparentBorder();
    if (ObjPaste_AdvGlowMenuButton) ObjPaste_AdvGlowMenuButton->setEnabled(true);
    if (Layer_Option_Form) Layer_Option_Form->LayerNotFix_AdvGlowButton->SetDown(true);
    l.Locked = false;
    l.VisibleBox = true;
    Set_MouseInteractLayers(5);
    c.doc->Changed = true;
    c.doc->PictureChanged();
    LyrsMove_AdvGlowButtonMouseUp();
  };
  RegisterApply(QStringLiteral("AntialiasText_Form"), antialias);
  RegisterDialog(QStringLiteral("AntialiasText_Form"), [](QWidget* owner) -> QDialog* { return new TAntialiasTxt_Form(owner); });

  // ---- picture frames: the frame layer into the action layer, the picture under it ----
  TBranchHooks frame;
  frame.AfterOk = [](TBranchContext& c) {
    auto* p = FieldsOf<TPictureViewFields>(c.dialog);
    const TIELayer* result = p ? currentOf(p->View) : nullptr;
    TIELayerList& layers = c.doc->Layers();
    if (!result || layers.LayersCurrent() == 0) return;
    TIELayer& layer = layers.CurrentLayer();
    layer.Assign(*result);
    TIELayer& below = layers[layers.LayersCurrent() - 1];
    below.PosX = std::abs(result->PosX);
    below.PosY = std::abs(result->PosY);
    layer.PosX = layer.PosY = 0;
    if (c.doc->templayer) layer.Name = QStringLiteral("TempLayer");
    c.doc->PictureChanged();
  };
  RegisterApply(QStringLiteral("PictureFrame_Form"), frame);
  RegisterDialog(QStringLiteral("PictureFrame_Form"), [](QWidget* owner) -> QDialog* { return new TPictureFrame_Form(owner); });

  // ---- colour borders: the bordered picture; a fitted border grows the picture below ----
  TBranchHooks border;
  border.AfterOk = [this](TBranchContext& c) {
    auto* p = FieldsOf<TPictureViewFields>(c.dialog);
    const TIELayer* result = p ? currentOf(p->View) : nullptr;
    TIELayerList& layers = c.doc->Layers();
    if (!result || !c.doc->templayer || c.doc->templayernr == 0) return;
    TIELayer& layer = layers[c.doc->templayernr];
    if (layer.Bitmap().Width() < result->Bitmap().Width()) {
      // The picture below grows to the bordered size, centred, the new area opaque.
      TIELayer& below = layers[c.doc->templayernr - 1];
      const TIEBitmap& old = below.Bitmap();
      TIEBitmap grown(result->Bitmap().Width(), result->Bitmap().Height(), old.PixelFormat());
      grown.Fill(c.doc->Proc().Background);
      if (old.HasAlphaChannel()) grown.EnsureAlphaChannel(255);
      grown.CopyRect(old, old.Rect(), (grown.Width() - old.Width()) / 2, (grown.Height() - old.Height()) / 2);
      below.SetBitmap(grown, true);
    }
    c.doc->ImageEnVect->SetBackgroundStyle(
        TIEBackgroundStyle(std::clamp(NewImage.new_image_BackStyle, 0, int(iebsStyleCount) - 1)));
    layer.SetBitmap(result->Bitmap(), false);
    layer.Transparency = result->Transparency;
    layer.Operation = result->Operation;
    layer.Width = result->Width;
    layer.Height = result->Height;
    c.doc->PictureChanged();
  };
  border.Prepare = [](TBranchContext& c) {
    auto* p = FieldsOf<TBorderFields>(c.dialog);
    if (!p) return;
    TIELayerList& layers = c.doc->Layers();
    p->Picture = &layers.CurrentLayer().Bitmap();
    p->Bottom = &layers[0].Bitmap();
    p->Background = TRGB2TColor(c.doc->Proc().Background);
    const TImageEnVect* v = c.doc->ImageEnVect;
    p->Selection = v->Selected() ? QRect(QPoint(v->SelX1(), v->SelY1()), QPoint(v->SelX2(), v->SelY2())) : QRect();
  };
  RegisterApply(QStringLiteral("Border_Form"), border);
  RegisterDialog(QStringLiteral("Border_Form"), [](QWidget* owner) -> QDialog* { return new TBorder_Form(owner); });

  // ---- soft shadows and edges: into the selection, or the grown picture centred ----
  TBranchHooks shadow;
  shadow.Prepare = [](TBranchContext& c) {
    auto* p = FieldsOf<TSoftShadowFields>(c.dialog);
    if (!p) return;
    GivePicture(p->ImageEnView1, c.doc->Layers().CurrentLayer().Bitmap());
    if (c.repeat && p->FormActivate) p->FormActivate();
  };
  shadow.AfterOk = [this](TBranchContext& c) {
    auto* p = FieldsOf<TSoftShadowFields>(c.dialog);
    if (!p || !p->ImageEnView1) return;
    TMDIChild* doc = c.doc;
    TImageEnVect* v = doc->ImageEnVect;
    TIELayerList& layers = doc->Layers();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int w0 = layers.CurrentLayer().Width, h0 = layers.CurrentLayer().Height;
    if (doc->templayer) layers.SetLayersCurrent(doc->templayernr);
    v->SetBackground(p->BackColor);
    const bool sel = v->Selected();
    TIELayer& layer = layers.CurrentLayer();
    if (sel) {
      if (p->SetShadowBorder) p->SetShadowBorder(v);
    } else {
      layer.SetBitmap(p->ImageEnView1->IEBitmap(), true);
    }
    if (p->ShadowOut && !sel) {
      if (doc->templayer && !doc->SelPaste && layers.LayersCurrent() > 0)
        centreBelow(layer, layers[layers.LayersCurrent() - 1]);
      else {
        layer.PosX -= (layer.Width - w0) / 2;
        layer.PosY -= (layer.Height - h0) / 2;
      }
    }
    v->SetBackground(NewImage.New_image_color);
    doc->PictureChanged();
    QApplication::restoreOverrideCursor();
    v->Deselect();
  };
  RegisterApply(QStringLiteral("SoftShadowFrame"), shadow);
  RegisterDialog(QStringLiteral("SoftShadowFrame"), [this](QWidget* owner) -> QDialog* {
    auto* d = new TSoftshadowFrame_Form(owner);
    d->NewPictureColor = NewImage.New_image_color;
    d->NewPictureColor2 = NewImage.New_image_color2;
    return d;
  });
  // The perspective dialog of the two perspective commands.
  SetTransformDialog([](QWidget* owner) -> TTransformFields* {
    auto* d = new TTransform_Form(owner);
    d->DocumentLayers = [doc = QPointer<TMDIChild>(ActiveChild)]() -> TIELayerList* {
      return doc ? &doc->Layers() : nullptr;
    };
    return d;
  });
}
