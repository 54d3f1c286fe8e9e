// The colour panel on the right of the main window: the foreground and
// background swatches that every painting tool reads, the HSV box, the white
// and black buttons, the swap, and the read-out of the colour under the
// pointer in the box. Whatever changes a colour here writes it at once into
// the colour field of the active tool; the layer palette's colour box and the
// brush bar's tool-colour selector follow.
#include <QColorDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QToolButton>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEMagicWand.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"
#include "vcl/HSVBox.h"
#include "vcl/Numbers.h"

namespace {

// Builds the colour panel and spreads each colour picked in it to the tool fields. The foreground
// and background have no variables behind them: VShape and HShape carry them in their palettes,
// and swatchColour reads them back. A pick therefore sets a swatch first and then takes one of two
// paths: HSVBox1Change for the HSV box, its dialog and the brush bar's selector, or the shorter
// applySwatches for white, black, swap and presses on the swatches. buildColourPanel makes the
// widgets and hooks, wireColourPanel connects controls made elsewhere, and showColourModel keeps a
// separate read-out of the last colour it was given.
uint32_t swatchColour(const QWidget* swatch) {
  return uint32_t(vcl::FromQColor(swatch->palette().color(QPalette::Window)));
}

// "RRGGBB" of a packed colour (red in the low byte).
QString hexRGB(uint32_t c) {
  const TRGB p = TColor2TRGB(c);
  // Each channel is padded to two digits, so 5 gives "05" and the text always has six characters.
  // 0x0080FF has red 255, green 128 and blue 0 and becomes "FF8000", the reverse of the packed
  // byte order.
  return QStringLiteral("%1%2%3")
      .arg(p.r, 2, 16, QLatin1Char('0'))
      .arg(p.g, 2, 16, QLatin1Char('0'))
      .arg(p.b, 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace

// The helpers label and quick take the member pointer by reference, so creating a widget also
// fills the TForm1 field that the handlers use later. Everything is parented to the panel and goes
// with it. The hooks come last because they use widgets made above them.
void TForm1::buildColourPanel(QWidget* parent) {
  Color_AdvToolPanel = new vcl::TAdvToolPanel(parent, QStringLiteral("ColorPanel"));
  Color_AdvToolPanel->setObjectName(QStringLiteral("Color_AdvToolPanel"));
  auto* grid = new QGridLayout(Color_AdvToolPanel);
  grid->setContentsMargins(4, 4, 4, 4);
  auto label = [&](vcl::TLabel*& l, const char* name, const char* caption) {
    l = new vcl::TLabel(Color_AdvToolPanel, QString::fromLatin1(caption));
    l->setObjectName(QString::fromLatin1(name));
    vcl::SetTag(l, app::kOwnColoursTag);  // shows values, not texts
    return l;
  };
  auto swatch = [&](const char* name, uint32_t colour, const char* hint) {
    auto* s = new QFrame(Color_AdvToolPanel);
    s->setObjectName(QString::fromLatin1(name));
    s->setFrameShape(QFrame::Box);
    s->setFixedSize(28, 28);
    // The colour sits in the palette's Window role, which a child widget paints only with autofill
    // on; without it the frame would stay transparent.
    s->setAutoFillBackground(true);
    s->setToolTip(QString::fromUtf8(hint));
    SetSwatchColour(s, colour);
    return s;
  };
  auto quick = [&](vcl::TAdvShape*& s, const char* name, vcl::TColor colour, const char* hint) {
    s = new vcl::TAdvShape(Color_AdvToolPanel, colour);
    s->setObjectName(QString::fromLatin1(name));
    s->setFixedSize(14, 14);
    s->SetHint(QString::fromUtf8(hint));
    return s;
  };
  VShape = swatch("VShape", 0xFFFFFF, "Vordergrundfarbe");
  HShape = swatch("HShape", 0x000000, "Hintergrundfarbe");
  quick(Shape1, "Shape1", vcl::clWhite, "setze weiss li.MB=Vordergrund re.MB=Hintergrund");
  quick(Shape2, "Shape2", vcl::clBlack, "setze schwarz li.MB=Vordergrund, re.MB=Hintergrund");
  auto* swap = new QToolButton(Color_AdvToolPanel);
  swap->setObjectName(QStringLiteral("Change_Color_Image"));
  swap->setText(QStringLiteral("⇄"));
  swap->setToolTip(QStringLiteral("Vorder und Hintergrundfarbe tauschen"));
  swap->setAutoRaise(true);
  Change_Color_Image = swap;
  auto* pin = new QToolButton(Color_AdvToolPanel);
  pin->setObjectName(QStringLiteral("Color_AdvToolPanelPin"));
  pin->setText(QStringLiteral("📌"));
  pin->setToolTip(QStringLiteral("Fixieren"));
  pin->setCheckable(true);
  // Checked before the toggled connection exists, so building the panel does not run
  // Color_AdvToolPanelLock and leaves PanelLocks[1] as it was.
  pin->setChecked(true);
  pin->setAutoRaise(true);
  Color_AdvToolPanelPin = pin;
  quick(CShape, "CShape", vcl::TColor(0xC0C0C0), "Farbe unter der Maus")->setFixedSize(28, 14);
  HSVBox1 = new vcl::THSVBox(Color_AdvToolPanel);
  HSVBox1->setObjectName(QStringLiteral("HSVBox1"));
  HSVBox1->SetHint(QStringLiteral("Farbe selektieren\nli.MB=Vordergrund, re.MB=Hintergrund, Doppelklick feinere Auswahl"));
  HSVBox1->setMinimumSize(150, 181);
  // Without tracking, Qt sends moves only while a button is held, and the read-out under the
  // pointer would stand still.
  HSVBox1->setMouseTracking(true);
  HSVBox1->SetColor(vcl::clWhite);

  grid->addWidget(VShape, 0, 0, 2, 1);
  grid->addWidget(HShape, 0, 1, 2, 1);
  grid->addWidget(Shape1, 0, 2);
  grid->addWidget(Shape2, 1, 2);
  grid->addWidget(swap, 0, 3);
  grid->addWidget(pin, 0, 5, Qt::AlignRight);
  grid->addWidget(HSVBox1, 2, 0, 1, 6);
  grid->addWidget(CShape, 3, 0);
  grid->addWidget(label(RL, "RL", "R:"), 3, 1);
  grid->addWidget(label(GL, "GL", "G:"), 3, 2);
  grid->addWidget(label(BL, "BL", "B:"), 3, 3);
  grid->addWidget(label(HL, "HL", "H:"), 3, 4, 1, 2);
  grid->addWidget(label(HexColor_Label, "HexColor_Label", "HexColor"), 4, 0, 1, 3);
  grid->addWidget(label(HSV_Label, "HSV_Label", "HSVColor"), 4, 3, 1, 3);

  // The box: a left pick is the foreground, a right or middle press (and its
  // release) the background at the pointer; moving reads the colour there.
  connect(HSVBox1, &vcl::THSVBox::Changed, this,
          [this] { Guarded("HSVBox1MouseDown", [this] { HSVBox1MouseDown(Qt::LeftButton, {}); }); });
  connect(HSVBox1, &vcl::THSVBox::DoubleClicked, this, [this] { Guarded("HSVBox1DblClick", [this] { HSVBox1DblClick(); }); });
  new vcl::TEventHook(HSVBox1, [this](QEvent* e) {
    const auto type = e->type();
    if (type == QEvent::MouseMove) {
      HSVBox1MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(e);
      // Left presses are left out because the Changed connection above already handles them;
      // taking them here too would apply one pick twice.
      if (m->button() == Qt::RightButton || m->button() == Qt::MiddleButton)
        Guarded("HSVBox1MouseDown", [this, m] { HSVBox1MouseDown(m->button(), m->position().toPoint()); });
    }
    return false;
  });
  auto pressed = [this](QWidget* w, std::function<void(Qt::MouseButton)> handler) {
    // The handler is captured by value: the parameter of pressed is gone once wiring ends, while
    // the hook runs at every later press.
    new vcl::TEventHook(w, [this, w, handler](QEvent* e) {
      if (e->type() != QEvent::MouseButtonPress) return false;
      const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
      Guarded(w->objectName().toLatin1().constData(), [handler, b] { handler(b); });
      return true;
    });
  };
  pressed(Shape1, [this](Qt::MouseButton b) { Shape1MouseDown(b); });
  pressed(Shape2, [this](Qt::MouseButton b) { Shape2MouseDown(b); });
  pressed(VShape, [this](Qt::MouseButton) { VShapeMouseDown(); });
  pressed(HShape, [this](Qt::MouseButton) { HShapeMouseDown(); });
  connect(swap, &QToolButton::clicked, this, [this] { Guarded("Change_Color_ImageClick", [this] { Change_Color_ImageClick(); }); });
  // Bound to toggled rather than clicked, so that the setChecked call in HSVBox1DblClick also
  // reaches PanelLocks[1] and not just a click on the pin.
  connect(pin, &QToolButton::toggled, this, [this](bool on) {
    if (on) Color_AdvToolPanelLock();
    else Color_AdvToolPanelUnlock();
  });
  // Unlocked, the panel folds to its swatches while the pointer is elsewhere.
  new vcl::TEventHook(Color_AdvToolPanel, [this](QEvent* e) {
    // Moving onto a child of the panel sends the panel no Leave, so folding waits until the
    // pointer is really outside. Unpinning alone hides nothing; the next Leave does. A Leave while
    // pinned takes the showing branch. Both lists must name the same widgets, or one would stay
    // hidden after a fold.
    if (e->type() == QEvent::Enter || (e->type() == QEvent::Leave && PanelLocks[1])) {
      for (QWidget* w : std::initializer_list<QWidget*>{HSVBox1, CShape, RL, GL, BL, HL, HexColor_Label, HSV_Label})
        w->setVisible(true);
    } else if (e->type() == QEvent::Leave) {
      for (QWidget* w : std::initializer_list<QWidget*>{HSVBox1, CShape, RL, GL, BL, HL, HexColor_Label, HSV_Label})
        w->setVisible(false);
    }
    return false;
  });
}

// Needs the selectors and the check box to exist already: one that is still null is skipped and
// not tried again. Call it once, since a second call would connect the same signals again and run
// each handler twice.
void TForm1::wireColourPanel() {
  if (Brush_ColorSelector)
    connect(Brush_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this](vcl::TColor c) {
      Guarded("Brush_ColorSelectorSelectColor", [this, c] { Brush_ColorSelectorSelectColor(c); });
    });
  if (Gradient_ColorSelector)
    connect(Gradient_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this](vcl::TColor c) {
      Guarded("Gradient_ColorSelectorSelectColor", [this, c] { Gradient_ColorSelectorSelectColor(c); });
    });
  if (HSV_Lab_AdvOfficeCheckBox)
    connect(HSV_Lab_AdvOfficeCheckBox, &QCheckBox::clicked, this,
            [this] { Guarded("HSV_Lab_AdvOfficeCheckBoxClick", [this] { HSV_Lab_AdvOfficeCheckBoxClick(); }); });
}

// ---- applying a colour ----

void TForm1::HSVBox1Change(QObject* sender) {
  // The foreground comes from the swatch, not from the box or the sender, so callers must set
  // VShape before calling. After a right pick the box holds the new background while F is still
  // the old foreground, and the tool fields below keep that foreground.
  const uint32_t F = swatchColour(VShape);
  // 1. The palette's box and the tool-colour selector follow the box.
  if (sender == HSVBox1) {
    if (Layer_Option_Form && Layer_Option_Form->HSVBox1) Layer_Option_Form->HSVBox1->SetColor(HSVBox1->Color());
    if (Brush_ColorSelector) Brush_ColorSelector->SetSelectedColor(HSVBox1->Color());
  }
  // 2. 3. The active tool's colour field.
  back_color = int(swatchColour(HShape));
  // These are separate tests, not a chain: each mode flag that is set gets its field written, even
  // when several are on together.
  if (pendraw) Pen_color = int(F);
  if (brushdraw || magicbrushdraw || layerbrushdraw) brush_color = int(F);
  if (gradbrushdraw) gradbrush_color = int(F);
  if (filldraw || fillcolor) fill_color = int(F);
  if (spraydraw) spray_color = int(F);
  // 4.
  if (layerbrushdraw) CreateLayerBrush();
  // 5. The quick mask takes the colour: its coloured area connected to the corner is refilled.
  if (quickmaskdraw) {
    // The old colour has to be saved before quick_color is overwritten, because the test below
    // recognises the mask's coloured area by it.
    const uint32_t old = uint32_t(quick_color);
    quick_color = int(F);
    if (QMTransparenz_AdvTrackBar)
      QMTransparenz_AdvTrackBar->setStyleSheet(
          QStringLiteral("QSlider::handle { background: %1; }").arg(vcl::ToQColor(vcl::TColor(F)).name()));
    if (Active_Child(true)) {
      TIELayer& mask = ActiveChild->Layers().CurrentLayer();
      TIEBitmap& b = mask.Bitmap();
      // Pixel (1, 1) exists only from a size of 2 by 2 upwards, hence both size tests come before
      // the read. A corner pixel of another colour leaves the mask as it is.
      if (mask.Name == QLatin1String("Quickselect") && b.Width() > 1 && b.Height() > 1 &&
          TRGB2TColor(b.Pixel(1, 1)) == old) {
        TMagicWandParams p;
        p.tolerance = 0;
        p.sampleRadius = 0;
        // The area is complete before the first pixel is written, so recolouring cannot disturb
        // the search. With no area the bitmap stays unchanged, though PictureChanged still runs.
        if (const std::optional<TIEMask> area = IEMagicWand(b, QPoint(1, 1), p)) {
          const TRGB c = TColor2TRGB(F);
          for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
              if (area->Value(x, y) > 0) b.SetPixel(x, y, c);
        }
        ActiveChild->PictureChanged();
      }
    }
  }
  // 6.
  if (HexColor_Label && HL) HexColor_Label->setText(HL->text());
  // 7. The copyright text.
  if (cr) {
    cr_pen_color = int(F);
    app::RefreshLayerPalette();
  }
  // 8. Vector objects: the palette's pen colour and every selected object.
  if (myobj && Active_Child(true)) {
    if (Layer_Option_Form && Layer_Option_Form->Pen_AdvColorSelector)
      Layer_Option_Form->Pen_AdvColorSelector->SetSelectedColor(vcl::TColor(F));
    TImageEnVect* v = ActiveChild->ImageEnVect;
    // Handles are checked with IsObject before they are used, and the view is updated once after
    // the loop rather than for each object.
    for (int h : v->SelObjects())
      if (v->IsObject(h)) v->Object(h).PenColor = F;
    v->Update();
  }
  // 9.
  if (gradbrushdraw) GradBrushControlsChange();
}

// The short path: it leaves back_color, the quick mask and vector objects alone, so callers that
// change the background set back_color themselves. Pen and spray take the colour whatever tool is
// active. With white in front and black behind, fromBackground gives them 0x000000 while the brush
// bar's selector still shows white.
void TForm1::applySwatches(bool fromBackground) {
  const uint32_t fore = swatchColour(VShape), back = swatchColour(HShape);
  const int tool = int(fromBackground ? back : fore);
  if (Brush_ColorSelector) Brush_ColorSelector->SetSelectedColor(vcl::TColor(fore));
  Pen_color = tool;
  if (brushdraw || magicbrushdraw) brush_color = tool;
  if (filldraw) fill_color = tool;
  // Comes after the filldraw line on purpose of order: with both flags set the foreground wins,
  // even when fromBackground is true.
  if (fillcolor) fill_color = int(fore);
  spray_color = tool;
  if (cr) app::RefreshLayerPalette();
}

// ---- the HSV box ----

void TForm1::HSVBox1MouseDown(Qt::MouseButton Button, QPoint at) {
  if (Button == Qt::RightButton || Button == Qt::MiddleButton) {
    vcl::TColor c;
    // A point for which the box gives no colour ends the call before any swatch or tool field has
    // changed.
    if (!HSVBox1->ColorAt(at, c)) return;
    SetSwatchColour(HShape, uint32_t(c));
    HSVBox1->SetColor(c);
  } else {
    SetSwatchColour(VShape, uint32_t(HSVBox1->Color()));
  }
  // Both swatches must be final here, since HSVBox1Change reads them and not the picked value. The
  // HSV label then reads the box, which in either branch holds the colour just picked.
  HSVBox1Change(HSVBox1);
  HSV_Label->setText(QStringLiteral("HSV:%1/%2/%3").arg(HSVBox1->Hue()).arg(HSVBox1->Saturation()).arg(HSVBox1->Value()));
}

void TForm1::HSVBox1MouseMove(QPoint at) {
  vcl::TColor c;
  if (at.x() < 0 || !HSVBox1->ColorAt(at, c)) return;
  CShape->SetColor(c);
  const TRGB p = TColor2TRGB(uint32_t(c));
  RL->setText(QStringLiteral("R: %1").arg(p.r));
  GL->setText(QStringLiteral("G: %1").arg(p.g));
  BL->setText(QStringLiteral("B: %1").arg(p.b));
  // This text outlives the move: HSVBox1Change copies it into HexColor_Label, so that label shows
  // the colour last read under the pointer.
  HL->setText(QStringLiteral("H: ") + hexRGB(uint32_t(c)));
}

void TForm1::HSVBox1DblClick() {
  // Checking the pin fires toggled and sets PanelLocks[1] before the dialog opens, so the panel
  // does not fold when the pointer leaves for the dialog. The pin stays checked afterwards, also
  // on cancel, which changes no colour.
  if (!PanelLocks[1] && Color_AdvToolPanelPin) Color_AdvToolPanelPin->setChecked(true);
  QColorDialog dlg(vcl::ToQColor(HSVBox1->Color()), this);
  dlg.setObjectName(QStringLiteral("ColorDialog1"));
  if (vcl::ShowModal(&dlg) != vcl::mrOk) return;
  const vcl::TColor c = vcl::FromQColor(dlg.currentColor());
  SetSwatchColour(VShape, uint32_t(c));
  HSVBox1->SetColor(c);
  HSVBox1Change(HSVBox1);
}

// ---- swatches and buttons ----

void TForm1::Shape1MouseDown(Qt::MouseButton Button) {
  // Every button other than the left one goes to the background. back_color is then refreshed here
  // because applySwatches does not write it.
  SetSwatchColour(Button == Qt::LeftButton ? VShape : HShape, 0xFFFFFF);
  back_color = int(swatchColour(HShape));
  applySwatches(false);
}

void TForm1::Shape2MouseDown(Qt::MouseButton Button) {
  SetSwatchColour(Button == Qt::LeftButton ? VShape : HShape, 0x000000);
  back_color = int(swatchColour(HShape));
  applySwatches(false);
}

// Makes the foreground the tool colour again, which takes back the effect of an earlier press on
// HShape.
void TForm1::VShapeMouseDown() { applySwatches(false); }

void TForm1::HShapeMouseDown() {
  // The tools paint with the background colour; the selector keeps the foreground.
  applySwatches(true);
  if (copyreg) back_color = int(swatchColour(HShape));
}

void TForm1::Change_Color_ImageClick() {
  // The old foreground is kept before VShape is overwritten. From white over black, VShape becomes
  // 0x000000, and HShape and back_color both become 0xFFFFFF.
  const uint32_t fore = swatchColour(VShape);
  SetSwatchColour(VShape, swatchColour(HShape));
  SetSwatchColour(HShape, fore);
  back_color = int(fore);
  applySwatches(false);
}

void TForm1::Brush_ColorSelectorSelectColor(vcl::TColor AColor) {
  SetSwatchColour(VShape, uint32_t(AColor));
  HSVBox1->SetColor(AColor);
  // Passing the selector as sender skips the step that would copy the box's colour back into it.
  // The swatch is already set, as HSVBox1Change takes the foreground from there.
  HSVBox1Change(Brush_ColorSelector);
  Slider_PanelDblClick();
  if (brushdraw) brush_color = int(AColor);
  if (pendraw) Pen_color = int(AColor);
}

void TForm1::Gradient_ColorSelectorSelectColor(vcl::TColor) { GradBrushControlsChange(); }

void TForm1::Color_AdvToolPanelLock() { PanelLocks[1] = true; }

void TForm1::Color_AdvToolPanelUnlock() { PanelLocks[1] = false; }

// ---- the Lab/HSV read-out ----

void TForm1::showColourModel(TRGB p) {
  // Stored before the mode is tested, so that a click on the check box can show the same colour
  // again in the other model.
  LastReadColor = p;
  if (HSV_Lab_AdvOfficeCheckBox && HSV_Lab_AdvOfficeCheckBox->Checked()) {
    int h, s, v;
    IERGBToIntHSV(p.r, p.g, p.b, h, s, v);
    L_Label->setText(QStringLiteral("H: %1").arg(h));
    A_Label->setText(QStringLiteral("S: %1").arg(s));
    b_Label->setText(QStringLiteral("V: %1").arg(v));
    return;
  }
  uint8_t L;
  int8_t a, b;
  // Packed with red in the high byte, the opposite of the swatches: 255, 128, 0 is 0xFF8000 here
  // but 0x0080FF in a swatch.
  mytools::ColorToLab((uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b, L, a, b);
  LastLab[0] = L;
  LastLab[1] = a;
  LastLab[2] = b;
  // L is scaled from 0..255 to 0..100 and rounded by adding a half before the cut: 255 gives 100.5
  // and shows 100, 128 gives about 50.7 and shows 50.
  L_Label->setText(QStringLiteral("L: %1").arg(vcl::Trunc(L / 2.55L + 0.5L)));
  A_Label->setText(QStringLiteral("a: %1").arg(int(a)));
  b_Label->setText(QStringLiteral("b: %1").arg(int(b)));
}

void TForm1::HSV_Lab_AdvOfficeCheckBoxClick() { showColourModel(LastReadColor); }
