/*
 * Keeps an unturned, alpha-free copy of the picture and turns it anew for each preview, so
 * resampling losses do not add up. FormActivate takes that copy from ImageEnView1, so the view and
 * Target must be filled before it runs; until then Recompute returns at once. Changes of angle,
 * colour, antialiasing or background end in Recompute, while the quality menu only stores its
 * choice. OK does not use the preview: it turns the document layer's own picture with the values
 * the controls hold.
 */
#include "text/frmRotate.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "imagepack/TIEEditScope.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnVect.h"
#include "vcl/HSVBox.h"

TfRotate::TfRotate(QWidget* owner) : TDialogForm(owner, QStringLiteral("fRotate"), QStringLiteral("Rotate")) {
  setWindowTitle(QStringLiteral("Rotate preview"));
  Angle_AdvSpinEdit = vcl::Named(new vcl::TAdvFloatSpinEdit(this, -180, 180, 0, 1), "Angle_AdvSpinEdit");
  Angle_AdvSpinEdit->setSingleStep(0.2);
  HSVBox1 = vcl::Named(new vcl::THSVBox(this), "HSVBox1");
  HSVBox1->SetHint(QStringLiteral("Setze Farbe als Hintergrundfarbe"));
  HSVBox1->setFixedSize(150, 181);
  Black_Shape = vcl::Named(new vcl::TAdvShape(this, vcl::clBlack), "Black_Shape");
  Black_Shape->SetHint(QStringLiteral("setze schwarz = Hintergrundfarbe"));
  White_Shape = vcl::Named(new vcl::TAdvShape(this, vcl::clWhite), "White_Shape");
  White_Shape->SetHint(QStringLiteral("setze weiss = Hintergrundfarbe"));
  for (vcl::TAdvShape* s : {Black_Shape, White_Shape}) s->setFixedSize(24, 24);
  Alpha_AdvOfficeCheckBox =
      vcl::Named(new vcl::TAdvOfficeCheckBox(this, QStringLiteral("Hintergrund")), "Alpha_AdvOfficeCheckBox");
  Alpha_AdvOfficeCheckBox->SetHint(QStringLiteral("neue Hintergrundfarbe verwenden"));
  Alpha_AdvOfficeCheckBox->SetChecked(true);
  Antialiasing_AdvCheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("Antialiasing")), "Antialiasing_AdvCheckBox");
  Antialiasing_AdvCheckBox->SetChecked(true);
  Antialias_AdvGlowButton =
      vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("Bicubic(best qual)")), "Antialias_AdvGlowButton");
  Antialias_AdvPopupMenu = new QMenu(this);
  Antialias_AdvPopupMenu->setObjectName(QStringLiteral("Antialias_AdvPopupMenu"));
  // The index is more than an image number: chooseQuality stores it as quality_ and QualityMode
  // translates it, so the order 0, 1, 2 must match there.
  auto item = [this](const char* name, const char* caption, int index) {
    auto* m = new vcl::TMenuItem(Antialias_AdvPopupMenu, QString::fromLatin1(caption));
    m->setObjectName(QString::fromLatin1(name));
    m->ImageIndex = index;
    Antialias_AdvPopupMenu->addAction(m);
    connect(m, &QAction::triggered, this, [this, m] { chooseQuality(m); });
    return m;
  };
  fast = item("fast", "Fast(low qual)", 0);
  bilin = item("bilin", "Bilinear(high qual)", 1);
  bicu = item("bicu", "Bicubic(best qual)", 2);
  Antialias_AdvGlowButton->SetDropDownMenu(Antialias_AdvPopupMenu);
  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(360, 300);

  auto* side = new QVBoxLayout;
  side->addWidget(Angle_AdvSpinEdit);
  side->addWidget(HSVBox1);
  auto* swatches = new QHBoxLayout;
  swatches->addWidget(Black_Shape);
  swatches->addWidget(White_Shape);
  swatches->addStretch(1);
  side->addLayout(swatches);
  side->addWidget(Alpha_AdvOfficeCheckBox);
  side->addWidget(Antialiasing_AdvCheckBox);
  side->addWidget(Antialias_AdvGlowButton);
  side->addStretch(1);
  auto* buttons = new QHBoxLayout;
  OK_AdvGlowButton = MakeOkButton();
  OK_AdvGlowButton->SetCaption(QStringLiteral("OK"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Anwenden"));
  Cancel_AdvGlowButton = MakeCancelButton();
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("Cancel"));
  Cancel_AdvGlowButton->SetHint(QStringLiteral("Abbrechen"));
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  side->addLayout(buttons);
  auto* row = new QHBoxLayout(this);
  row->addLayout(side);
  row->addWidget(ImageEnView1, 1);

  connect(Angle_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] { Recompute(); });
  connect(HSVBox1, &vcl::THSVBox::Changed, this, [this](vcl::TColor c) { SetColor(c); });
  vcl::OnMousePress(Black_Shape, [this](Qt::MouseButton) {
    SetColor(vcl::clBlack);
    return true;
  });
  vcl::OnMousePress(White_Shape, [this](Qt::MouseButton) {
    SetColor(vcl::clWhite);
    return true;
  });
  // clicked comes from the user's click, not from setting the state in code, which is why
  // FormActivate calls antialiasingClick itself.
  connect(Antialiasing_AdvCheckBox, &QCheckBox::clicked, this, [this] { antialiasingClick(); });
  connect(Alpha_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { backgroundClick(); });

  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 80, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 300, {}, forms::FormLeft(this)},
      {"Form_Height", TKeyType::Int, 500, forms::AtLeast(300), forms::FormHeight(this)},
      {"Form_Width", TKeyType::Int, 700, forms::AtLeast(500), forms::FormWidth(this)},
      {"BackColor", TKeyType::Color, 16711680, {},
       {[this] { return QVariant(qlonglong(bcolor)); },
        [this](const QVariant& v) {
          // Field and colour box are set together because FormActivate later reads bcolor back
          // from the box. The default 16711680 is 0xFF0000, pure blue, since a TColor holds red in
          // its low byte.
          bcolor = vcl::TColor(v.toLongLong());
          HSVBox1->SetColor(bcolor);
        }}},
      {"AlphaChannel", TKeyType::Bool, true, {}, forms::Bind(Alpha_AdvOfficeCheckBox)},
  });
  Init();
}

// Whatever is neither 0 nor 1 becomes bicubic, out-of-range numbers included. Nearest is not
// reachable here; the callers pick it when antialiasing is off.
TIERotateQuality TfRotate::QualityMode(int choice) {
  return choice == 0 ? TIERotateQuality::Fast : choice == 1 ? TIERotateQuality::Bilinear : TIERotateQuality::Bicubic;
}

void TfRotate::FormActivate() {
  // A dialog can be activated again, for instance on coming back from another window. A second run
  // would take the already turned preview as the source.
  if (activated_) return;
  activated_ = true;
  ImageEnView1->SetBackground(Target.WindowColor);
  source_ = ImageEnView1->IEBitmap();
  source_.RemoveAlphaChannel();
  {
    // activated_ is already true, so without the blocker setValue could start a turn before colour
    // and antialiasing are set. The antialiasingClick at the end makes the first one.
    const QSignalBlocker block(Angle_AdvSpinEdit);
    Angle_AdvSpinEdit->setValue(0);
  }
  bcolor = HSVBox1->Color();
  // Must agree with the caption the constructor gave the quality button, which names bicubic.
  quality_ = 2;
  // Without a remembered choice antialiasing starts switched on.
  Antialiasing_AdvCheckBox->SetChecked(RotateAntialiasing ? *RotateAntialiasing : true);
  antialiasingClick();
}

void TfRotate::Recompute() {
  if (!activated_) return;
  const double angle = Angle_AdvSpinEdit->value();
  // The chosen quality has no say here, so the preview stays quick; it takes effect in OK only.
  const TIERotateQuality q = Antialiasing_AdvCheckBox->Checked() ? TIERotateQuality::Fast : TIERotateQuality::Nearest;
  ImageEnView1->LayerList().Reset(IERotate(source_, angle, q, TColor2TRGB(bcolor)));
  ImageEnView1->Update();
  // A turned picture usually has other dimensions, so the zoom is fitted again after each turn.
  ImageEnView1->Fit();
}

void TfRotate::SetColor(vcl::TColor c) {
  bcolor = c;
  HSVBox1->SetColor(c);
  Recompute();
}

void TfRotate::antialiasingClick() {
  Recompute();
  if (RotateAntialiasing) *RotateAntialiasing = Antialiasing_AdvCheckBox->Checked();
  Antialias_AdvGlowButton->setEnabled(Antialiasing_AdvCheckBox->Checked());
}

// Unticking replaces the chosen colour with the window colour, which FormActivate also gave the
// view as background, so the preview's corners blend into it. Ticking again keeps that colour
// until another is picked.
void TfRotate::backgroundClick() {
  if (!Alpha_AdvOfficeCheckBox->Checked()) {
    bcolor = Target.WindowColor;
    HSVBox1->SetColor(bcolor);
  }
  Recompute();
}

void TfRotate::chooseQuality(vcl::TMenuItem* item) {
  quality_ = item->ImageIndex;
  Antialias_AdvGlowButton->SetCaption(item->Caption());
}

void TfRotate::OK_AdvGlowButtonClick() {
  TIELayerList* document = Target.Layers ? Target.Layers() : nullptr;
  TImageEnProc* proc = Target.Proc ? Target.Proc() : nullptr;
  // Without a document, a processing object or an image layer nothing is turned, and control goes
  // straight to the base handler.
  if (document && proc && document->CurrentLayer().IsImageLayer()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TIERotateQuality q =
        Antialiasing_AdvCheckBox->Checked() ? QualityMode(quality_) : TIERotateQuality::Nearest;
    const double angle = Angle_AdvSpinEdit->value();
    // Opened before the layer is touched and committed after its position is corrected, so picture
    // and position belong to one step. With 4 steps present the name is "Rotate5".
    TIEEditScope step(*proc, QStringLiteral("Rotate") + QString::number(proc->UndoCount() + 1));
    TIELayerList& layers = *document;
    TIELayer& layer = layers.CurrentLayer();
    TIEBitmap pic = layer.Bitmap();
    const bool background = Alpha_AdvOfficeCheckBox->Checked();
    // At angle 0 no corner is uncovered, so the alpha is not dropped beforehand.
    if (background && angle != 0) pic.RemoveAlphaChannel();
    // Read before SetBitmap, because the position correction below needs the old size.
    const int w0 = layer.Width, h0 = layer.Height;
    pic = IERotate(pic, angle, q, TColor2TRGB(bcolor), !background);
    layer.SetBitmap(pic, true);
    if (layers.LayersCurrent() > 0) {  // a layer keeps its centre
      // Half the growth goes to each side. A 100 x 50 layer turned to 50 x 100 gets PosX + 25 and
      // PosY - 25. The integer division drops the half pixel of an odd difference.
      layer.PosX -= (layer.Width - w0) / 2;
      layer.PosY -= (layer.Height - h0) / 2;
    }
    step.Commit();
    if (Target.Changed) Target.Changed();
    QApplication::restoreOverrideCursor();
  }
  TDialogForm::OK_AdvGlowButtonClick();
}
