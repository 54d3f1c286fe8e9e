// The gradient editor: activation, the renders and the map, the two
// throttling timers with the slot window's live preview, the file commands
// and "Anwenden".
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "forms/EffectDialog.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/GradientFiles.h"
#include "layers/GradientUnit.h"
#include "vcl/Numbers.h"

namespace {

// Qt keeps override cursors on a stack, so the destructor takes back just the cursor set here, on
// whichever path the scope is left.
struct TBusyCursor {
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// While set, programmatic moves of the ramp thumbs are not user changes.
struct TGuard {
  bool& flag;
  // The flag's value before this guard. Putting it back, rather than clearing the flag, lets an
  // inner guard end while an outer one still holds.
  bool was;
  explicit TGuard(bool& f) : flag(f), was(f) { flag = true; }
  ~TGuard() { flag = was; }
};
// Lives outside the class, so editor windows open at the same time share it. rampChanged returns
// at once while it is set.
bool rampMoving = false;

const char* const kGradientFilter = "Gradient|*.grd";

}  // namespace

void TGradientForm::PreparePicture(const TIEBitmap& picture, bool gradientMode) {
  // The alpha channel is added to this copy; the caller's picture keeps its format.
  TIEBitmap src = picture;
  src.EnsureAlphaChannel();
  Source_ImageEnView()->LayerList()[0].SetBitmap(src, true);
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  prev.Reset(src);
  // With the second layer, renders go there and layer 0 stays the plain picture or takes the map.
  // Without it, layer 0 is itself the current layer and is drawn over.
  if (gradientMode) prev.LayersAdd(src);
  Gradient_ImageEnView()->Update();
}

TGradientSettings TGradientForm::currentSettings() const {
  TGradientSettings s;
  // The clamp keeps the cast inside the enum: an index of -1, as with nothing selected, becomes
  // style 0.
  s.Style = TGradientStyle(std::clamp(Gradient_Style_combobox->ItemIndex(), 0, int(gsStyleCount) - 1));
  s.Rotation = Rotation->Position();
  s.Colors = Colors->Value();
  s.Opacity = Deckung_Gradient->Position();
  s.Transparency = Tr_AdvOfficeCheckBox->Checked();
  s.LeftRight = lr_AdvOfficeCheckBox->Checked();
  s.RampLeft = Tr_AdvRangeSlider->PositionLeft();
  s.RampRight = Tr_AdvRangeSlider->PositionRight();
  return s;
}

// Takes over style, colour count, opacity and rotation. The transparency and direction boxes and
// the ramp keep what the window shows, whatever s holds for them.
void TGradientForm::applySettings(const TGradientSettings& s) {
  Gradient_Style_combobox->SetItemIndex(int(s.Style));
  Colors->SetValue(s.Colors);
  Deckung_Gradient->SetPosition(s.Opacity);
  Rotation->SetPosition(s.Rotation);
}

// The render target is whichever preview layer is current. Code that switches layers must
// therefore switch back before the next render, save or "Anwenden".
TIELayer* TGradientForm::previewCurrentLayer() { return &Gradient_ImageEnView()->LayerList().CurrentLayer(); }

bool TGradientForm::documentHasSelection() const {
  // Without the hook this is an empty document with no canvas, which counts as having no
  // selection.
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  return d.Canvas && d.Canvas->Selected();
}

void TGradientForm::reportRead(const layers::TGradientReadResult& r) {
  if (!r.Ok) vcl::MessageDlg(r.Error, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// ---- activation ----

void TGradientForm::FormActivate() {
  TBusyCursor busy;
  // Read once here, because the flag is cleared near the end of this method and both first-time
  // blocks depend on it.
  const bool first = FirstActivation();
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  if (first) {
    activating_ = true;
    // A missing hook counts as German.
    const bool german = !gradient::Hooks().GermanInterface || gradient::Hooks().GermanInterface();
    lblRightClick->setText(german ? QStringLiteral("Rechts-Klick auf Farbbutton zum ändern der Farbe\n"
                                                   "Links-Klick+hochschieben zum löschen der Farbe!")
                                  : QStringLiteral("Right-click on control to change color\n"
                                                   "Left-click+moveup to remove the color!"));
    if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, Gradient_ImageEnView());
    TIEBitmap& src = Source_ImageEnView()->LayerList()[0].Bitmap();
    if (src.PixelFormat() == ie8g) {
      // Editing runs on a 24-bit copy of the grey picture; BeendenClick uses this flag to turn the
      // result back into 8-bit grey.
      sourceGrey_ = true;
      src.ConvertTo(ie24RGB);
    }
    if (FixedMapMode()) {
      Deckung_Gradient->SetPosition(100);
      Deckung_Gradient->setEnabled(false);
      TGuard g(rampMoving);
      Tr_AdvRangeSlider->SetRange(0, 8500);
      Tr_AdvRangeSlider->setEnabled(false);
    }
    // The render target starts as the picture, at the chosen opacity.
    TIELayer& cur = prev.CurrentLayer();
    // src refers to the source layer itself, so the alpha channel goes to a copy.
    TIEBitmap copy = src;
    copy.EnsureAlphaChannel();
    cur.SetBitmap(copy, true);
    cur.Transparency = vcl::PercentToOpacity(Deckung_Gradient->Position());
    Gradient_ImageEnView()->Fit();
    // Holds to the end of this block, so fitting the ramp to the picture is not taken for a drag,
    // which would move the other thumb and tick or clear the direction box.
    TGuard g(rampMoving);
    // The ramp counts picture columns from 0: a width of 800 gives a maximum of 799, an empty
    // picture gives 0. The left thumb moves if it is less than 5 columns from the right one: with
    // 797 and 799 it goes to 791.
    const int right = std::max(0, src.Width() - 1);
    Tr_AdvRangeSlider->SetMax(right);
    Tr_AdvRangeSlider->SetPositionRight(right);
    // A picture narrower than 8 pixels keeps the ramp at 0.
    if (Tr_AdvRangeSlider->PositionRight() - 5 < Tr_AdvRangeSlider->PositionLeft())
      Tr_AdvRangeSlider->SetPositionLeft(std::max(0, Tr_AdvRangeSlider->PositionRight() - 8));
  }
  // Hidden until Timer3Timer shows it again, since up to then it holds the plain copy or an
  // earlier render.
  prev.CurrentLayer().Visible = false;
  sortedColors_.resize(std::min<size_t>(sortedColors_.size(), 1));
  if (gradientname.isEmpty()) gradientname = QStringLiteral("Mervalo_Vl.grd");
  if (first) {
    // Just the file name of what the caller set is kept; a path in front of it is dropped and the
    // Gradients folder put there instead. If no such file exists, the model stays as it is,
    // without a message.
    gradientname = layers::GradientsFolder() + QFileInfo(gradientname).fileName();
    if (QFileInfo::exists(gradientname)) {
      int colors = Colors->Value();
      const layers::TGradientReadResult r = layers::ReadShortGradientFile(gradientname, model_, colors);
      Colors->SetValue(colors);
      GenerateStrip();
      reportRead(r);
    }
  }
  // Up to here the change handlers return early. The flags must be cleared before Timer3 ticks, as
  // its rotationChanged would otherwise not start the first render.
  SetFirstActivation(false);
  activating_ = false;
  Timer3->SetEnabled(true);
}

// ---- control changes ----

void TGradientForm::opacityChanged() {
  Deckung_Label->setText(QStringLiteral("Deckung Verlauf %1%").arg(Deckung_Gradient->Position()));
  if (FirstActivation() || activating_) return;
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  // The map preview works on layer 0, the gradient on layer 1 where there is one; the opacity
  // belongs to the gradient's layer.
  if (prev.LayersCount() > 1) prev.SetLayersCurrent(1);
  prev.CurrentLayer().Transparency = vcl::PercentToOpacity(Deckung_Gradient->Position());
  // Ends as a rotation change does, to get the throttled render from Timer1.
  rotationChanged();
}

void TGradientForm::rotationChanged() {
  Rotation_Label->setText(QStringLiteral("Rotation: %1°").arg(Rotation->Position()));
  if (FirstActivation()) return;
  // Timer1Timer renders if the slider still stands at this value, so a rotation change has to pass
  // through here to be drawn.
  rememberedRotation_ = Rotation->Position();
  // Restarting a running timer would delay it: dragging renders every 200 ms.
  if (!Timer1->Enabled()) Timer1->SetEnabled(true);
}

// Lets the ramp run from one end of the picture. Moving the left thumb sends the right one to the
// maximum, moving the right one sends the left to 0. With a maximum of 799, dragging the left
// thumb to 200 gives 200 to 799 and clears the direction box.
void TGradientForm::rampChanged(vcl::TAdvRangeSlider::TThumb moved) {
  if (rampMoving || FirstActivation()) return;
  TGuard g(rampMoving);
  // Stopped here and started again below, so the wait begins anew with each move and the render
  // comes once the thumb rests. Rotation works the other way and renders during the drag.
  Timer1->SetEnabled(false);
  if (moved == vcl::TAdvRangeSlider::TThumb::Left) {
    lr_AdvOfficeCheckBox->SetChecked(false);
    Tr_AdvRangeSlider->SetPositionRight(Tr_AdvRangeSlider->Max());
  } else {
    lr_AdvOfficeCheckBox->SetChecked(true);
    Tr_AdvRangeSlider->SetPositionLeft(0);
  }
  L0_ = Tr_AdvRangeSlider->PositionLeft();
  R0_ = Tr_AdvRangeSlider->PositionRight();
  if (Tr_AdvOfficeCheckBox->Checked()) Timer1->SetEnabled(true);
}

void TGradientForm::Tr_AdvOfficeCheckBoxClick() {
  if (Tr_AdvOfficeCheckBox->Checked() && documentHasSelection()) {
    Tr_AdvOfficeCheckBox->SetChecked(false);
    vcl::ShowMessage(QStringLiteral("Bei Selektion nicht möglich !"));
  }
  // Runs after a refused tick too, so the preview matches the box as it now stands.
  Timer3->SetEnabled(true);
}

// Mirrors the ramp when the direction changes. With a maximum of 799 and thumbs at 200 and 799,
// ticking the box gives 0 and 599; clearing it computes 799 - 599 and returns to 200 and 799.
void TGradientForm::lr_AdvOfficeCheckBoxClick() {
  {
    TGuard g(rampMoving);
    vcl::TAdvRangeSlider* s = Tr_AdvRangeSlider;
    if (lr_AdvOfficeCheckBox->Checked()) {
      L0_ = s->PositionLeft();
      s->SetPositions(0, s->Max() - L0_);
    } else {
      R0_ = s->PositionRight();
      s->SetPositions(s->Max() - R0_, s->Max());
    }
  }
  // Shares the selection check and the Timer3 refresh with the transparency box.
  Tr_AdvOfficeCheckBoxClick();
}

// ---- renders ----

void TGradientForm::new_gradientimage() {
  ImageEnMView1->DeselectNone();
  selectedThumb_ = -1;
  TIELayer* target = previewCurrentLayer();
  const TIEBitmap& src = Source_ImageEnView()->LayerList()[0].Bitmap();
  const TGradientSettings s = currentSettings();
  // One call fills both the square GradientImage and the target layer, and reports the sorted
  // colours, the layer's opacity and whether the style can be rotated.
  const TGradientRender r =
      RenderGradient(model_, s, GradientImage, target->Bitmap(), src.Width(), src.Height(), documentHasSelection());
  if (s.Style == gsDiagonal_L || s.Style == gsDiagonal_R) {
    // The diagonal styles draw at picture size only; the square takes the
    // same pattern, so that callers reading it get this gradient.
    TIEBitmap scratch;
    TGradientSettings sq = s;
    sq.Transparency = false;
    // GradientImage stands in the target's place here, and scratch takes the square output, which
    // is thrown away. The ramp is off so that the square holds the plain pattern.
    RenderGradient(model_, sq, scratch, GradientImage, GradientSquareSize, GradientSquareSize, true);
  }
  sortedColors_ = r.SortedColors;
  target->Transparency = r.LayerTransparency;
  Rotation->setEnabled(r.RotationEnabled);
  Gradient_ImageEnView()->Update();
}

void TGradientForm::Verlaufsumsetzung(TImageEnProc& proc) {
  if (!proc.Layers()) return;
  TIELayerList& layers = *proc.Layers();
  const int was = layers.LayersCurrent();
  // MapCurrentLayer works on the current layer, so layer 0 is selected for the call and the
  // earlier choice restored after it. The colours come from the strip's picture, which must be up
  // to date with the model by then.
  layers.SetLayersCurrent(0);
  MapCurrentLayer(proc, GradientLutFrom(grImage->Picture));
  layers.SetLayersCurrent(was);
}

void TGradientForm::refreshMapPreview() {
  // The map always starts from the picture.
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  // Mapping the layer as it stands would recolour the result of the previous refresh.
  prev[0].SetBitmap(Source_ImageEnView()->LayerList()[0].Bitmap(), true);
  Verlaufsumsetzung(previewProc_);
  previewProc_.ClearAllUndo();
  Gradient_ImageEnView()->Update();
}

void TGradientForm::BeginRun(const TLyrSlotRun& run) {
  slotRun_ = run;
  // A QPointer: it turns null when the canvas is destroyed, and documentLayer then falls back to
  // the current document.
  slotCanvas_ = run.Canvas;
}

void TGradientForm::SetAlphaEnabled(bool enabled) {
  // Disabling also clears the tick, so AlphaChecked() is false from then on; enabling does not
  // bring it back.
  if (!enabled) Alpha_CheckBox->SetChecked(false);
  Alpha_CheckBox->setEnabled(enabled);
}

TIELayer* TGradientForm::documentLayer(TImageEnView** canvas) {
  *canvas = nullptr;
  // The slot's own document first: the palette ran the window for it.
  if (slotCanvas_) {
    *canvas = slotCanvas_;
    return &slotCanvas_->LayerList().CurrentLayer();
  }
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  // A null result leaves *canvas null as well, so callers test the layer before using either.
  if (!d.Canvas || !d.Proc || !d.Proc->Layers() || d.Life.expired()) return nullptr;
  *canvas = d.Canvas;
  return &d.Proc->Layers()->CurrentLayer();
}

void TGradientForm::livePreviewIntoDocument(bool layerZero) {
  TImageEnView* canvas = nullptr;
  TIELayer* doc = documentLayer(&canvas);
  if (!doc || !doc->IsImageLayer()) return;
  TIELayer& layer = *doc;
  // Set even when the preview has no pixels to draw.
  layer.Transparency = vcl::PercentToOpacity(Deckung_Gradient->Position());
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  // Layer 0 holds the recoloured picture in map mode, the current layer the gradient itself.
  const TIEBitmap& from = layerZero ? prev[0].Bitmap() : prev.CurrentLayer().Bitmap();
  if (!from.IsEmpty()) {
    const QRect fill = gradient::Hooks().FillRect ? gradient::Hooks().FillRect() : layer.Bitmap().Rect();
    if (layer.Bitmap().PixelFormat() != ie24RGB) layer.Bitmap().ConvertTo(ie24RGB);
    layer.Bitmap().StretchDraw(from, fill, rfFastLinear, false);
  }
  canvas->Update();
}

void TGradientForm::Timer1Timer() {
  // The timer works as a one-shot; the next change starts it again.
  Timer1->SetEnabled(false);
  if (Rotation->Position() == rememberedRotation_) new_gradientimage();
  if (MapMode()) refreshMapPreview();
  TIEBitmap& src = Source_ImageEnView()->LayerList()[0].Bitmap();
  if (!IsSlotWindow()) {
    // A caller without a picture gets the gradient as its picture, at the
    // preview's size; a given picture stays what the preview shows it over.
    if (src.IsEmpty() && !GradientImage.IsEmpty()) {
      const QSize vs = Gradient_ImageEnView()->viewport()->size();
      TIEBitmap pic(std::max(1, vs.width()), std::max(1, vs.height()));
      pic.StretchDraw(GradientImage, pic.Rect(), rfFastLinear, false);
      src = pic;
    }
    return;
  }
  livePreviewIntoDocument(MapMode());
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  // Leaves the gradient's layer current for the next render.
  if (MapMode() && prev.LayersCount() > 1) prev.SetLayersCurrent(1);
}

void TGradientForm::Timer3Timer() {
  Timer3->SetEnabled(false);
  TIELayerList& prev = Gradient_ImageEnView()->LayerList();
  prev.CurrentLayer().Visible = true;
  if (MapMode()) {
    refreshMapPreview();
    if (IsSlotWindow()) livePreviewIntoDocument(true);
  } else {
    TIEBitmap base = Source_ImageEnView()->LayerList()[0].Bitmap();
    // Puts the untouched picture back under the gradient, for instance after a mapped preview.
    prev[0].SetBitmap(base, true);
    // As an opacity change: the target at the opacity, then the render.
    if (prev.LayersCount() > 1) prev.SetLayersCurrent(1);
    prev.CurrentLayer().Transparency = vcl::PercentToOpacity(Deckung_Gradient->Position());
    // Nothing is drawn here: this starts Timer1, whose tick renders and, for a slot window, copies
    // the pixels into the document. The block below brings just the document layer's opacity up to
    // date at once.
    rotationChanged();
    if (IsSlotWindow()) {
      TImageEnView* canvas = nullptr;
      if (TIELayer* layer = documentLayer(&canvas)) {
        layer->Transparency = vcl::PercentToOpacity(Deckung_Gradient->Position());
        canvas->Update();
      }
    }
  }
  Gradient_ImageEnView()->Update();
}

// ---- files ----

void TGradientForm::Load_grClick() {
  QString file;
  if (!vcl::PromptOpenFile(QStringLiteral("Verlauf öffnen"), QString::fromLatin1(kGradientFilter), file, nullptr,
                           layers::GradientsFolder()))
    return;
  // Reading starts from the window's present settings, so values the reader does not set stay as
  // they are.
  TGradientSettings s = currentSettings();
  const layers::TGradientReadResult r = layers::ReadGradientFile(file, model_, s);
  applySettings(s);
  GenerateStrip();
  // Reported after the controls and the strip have been refreshed, so the window behind the
  // message already shows the model's state.
  reportRead(r);
  Timer3->SetEnabled(true);
}

void TGradientForm::Save_grClick() {
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Verlauf speichern"), QString::fromLatin1(kGradientFilter), file, nullptr,
                           layers::GradientsFolder()))
    return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".grd");
  QString error;
  if (!layers::WriteGradientFile(file, model_, currentSettings(), &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // Thumbnails belong to the program's own folder; a gradient saved elsewhere is complete at this
  // point.
  if (!layers::IsInGradientsFolder(file)) return;
  bool wasNew = false;
  if (!layers::WriteGradientThumbnail(file, previewCurrentLayer()->Bitmap(), &wasNew, &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // Overwriting a gradient adds no second entry to the list.
  if (wasNew) {
    const int i = ImageEnMView1->AppendImage();
    ImageEnMView1->SetImageFileName(i, layers::GradientThumbnailPath(file));
  }
}

void TGradientForm::Save_BmpClick() {
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Speichern als Bmp"),
                           QStringLiteral("Bitmap|*.bmp|PNG|*.png|JPEG 2000|*.jp2|Photoshop|*.psd|JPEG|*.jpg"), file,
                           nullptr, layers::GradientsFolder()))
    return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".bmp");
  TIEBitmap pic = previewCurrentLayer()->Bitmap();
  TImageEnIO io(&pic);
  if (!io.SaveToFile(file)) vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
}

// ---- "Anwenden" ----

void TGradientForm::BeendenClick() {
  // Both timers stop first: a tick during the error message below would render again over the
  // finished result.
  Timer1->SetEnabled(false);
  Timer3->SetEnabled(false);
  new_gradientimage();
  QString error;
  QDir().mkpath(layers::GradientsFolder());
  // A failed write is reported, but the window still closes with OK.
  if (!layers::WriteShortGradientFile(layers::LastGradientPath(), model_, Colors->Value(), &error))
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
  if (sourceGrey_) previewCurrentLayer()->Bitmap().ConvertTo(ie8g);
  if (!IsSlotWindow()) {
    // The gradient at the picture's own size (a view's client area would
    // depend on how the window was laid out).
    TIEBitmap& src = Source_ImageEnView()->LayerList()[0].Bitmap();
    if (!src.IsEmpty() && !GradientImage.IsEmpty()) {
      TIEBitmap pic(src.Width(), src.Height());
      pic.StretchDraw(GradientImage, pic.Rect(), rfFastLinear, false);
      // From here the source view holds the gradient, not the picture it was made for. A slot
      // window skips this and keeps its picture.
      src = pic;
    }
  }
  done(vcl::mrOk);
}
