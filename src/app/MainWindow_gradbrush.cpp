// The gradient brush ("Spez. Pinsel"): it paints with the canvas's own brush
// and clone tools (TImageEnView::BrushTool/CloneTool) rather than the program's
// painting kernels, and this file keeps those tools in step with the brush
// bar: fill and paint mode, two colours, size, transition, opacity, step and
// blend operation. Also the text bar's owner-drawn list of gradient kinds.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

#include <QPainter>

namespace {

struct TModeItem {
  const char* name;
  int value;
};
// The menu items and the mode each stands for (the paint mode, the fill index).
constexpr TModeItem kPaintItems[] = {{"Continous1", iepmContinuous}, {"Diskret1", iepmDiscrete}, {"Stempel1", iepmStamp}};
constexpr TModeItem kFillItems[] = {
    {"Standard1", iebfSolid},          {"Gradient1", iebfGradient},           {"Spray2", iebfSpray},
    {"Textur1", iebfTextured},         {"TexturMittig1", iebfCenteredTexture}, {"TexturSpray1", iebfTexturedSpray},
    {"BildPinsel1", iebfImage},        {"RadiergummiFill1", iebfEraser},      {"ChromaKey1", iebfSmartEraser},
    {"Klonen1", 9}};
constexpr int kCloneFill = 9;

// A mode menu's item: checked, its caption onto the mode button, its value
// into the mode field. False for a sender that is none of the items.
template <size_t N>
bool takeItem(const TModeItem (&items)[N], QObject* sender, vcl::TAdvGlowButton* button, int& field) {
  auto* item = qobject_cast<QAction*>(sender);
  if (!item) return false;
  for (const TModeItem& i : items) {
    if (item->objectName() != QLatin1String(i.name)) continue;
    item->setChecked(true);
    if (button) button->SetCaption(item->text());
    field = i.value;
    return true;
  }
  return false;
}

bool spraysLike(int fill) { return fill == iebfSpray || fill == iebfTexturedSpray || fill == iebfSmartEraser; }

}  // namespace

void TForm1::Continous1Click(QObject* Sender) {
  if (takeItem(kPaintItems, Sender, PaintMode_AdvGlowButton, paintindex)) GradBrushControlsChange(Sender);
}

void TForm1::Standard1Click(QObject* Sender) {
  if (takeItem(kFillItems, Sender, FillMode_AdvGlowButton, fillindex)) GradBrushControlsChange(Sender);
}

void TForm1::GradBrushControlsChange(QObject* Sender) {
  if (!gradbrushdraw || !Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  TIEBrushTool& brush = v->BrushTool();
  TIECloneTool& clone = v->CloneTool();
  // 1.
  const TIEDabShape shape =
      Quadratbrush_AdvOfficeCheckBox && Quadratbrush_AdvOfficeCheckBox->Checked() ? iedsRectangle : iedsCircle;
  brush.Dab.Shape = clone.Dab.Shape = shape;
  // 2.
  if (fillindex >= iebfSolid && fillindex <= iebfEraser) brush.Fill = TIEBrushFill(fillindex);
  // 3. The bar runs from the second colour to the first.
  const uint32_t second = Gradient_ColorSelector ? uint32_t(Gradient_ColorSelector->SelectedColor()) : 0x00FFFF;
  brush.Color1 = uint32_t(gradbrush_color);
  brush.Color2 = second;
  if (IEGradientBar2) {
    QPixmap bar(40, 8);
    QPainter p(&bar);
    QLinearGradient g(0, 0, bar.width(), 0);
    g.setColorAt(0, vcl::ToQColor(vcl::TColor(second)));
    g.setColorAt(1, vcl::ToQColor(vcl::TColor(gradbrush_color)));
    p.fillRect(bar.rect(), g);
    p.end();
    IEGradientBar2->setPixmap(bar);
  }
  // 4.
  brush.Dab.Size = clone.Dab.Size = ra_brush;
  brush.Dab.Operation = clone.Dab.Operation = IEToRenderOperation(brushmod);
  brush.Step = -STEP;
  // 5. The spray-like fills scatter their own edge: a fifth of the transition is enough.
  if (spraysLike(fillindex)) {
    brush.Dab.Feathering = ueberg_brush / 5;
  } else {
    brush.Dab.Feathering = clone.Dab.Feathering = ueberg_brush;
  }
  // 6.
  brush.Dab.Transparency = clone.Dab.Transparency = vcl::PercentToOpacity(Deckung);
  brush.EraserOpacity = double(Deckung) / 100.0;
  brush.PaintMode = TIEPaintMode(std::clamp(paintindex, 0, 2));
  // 7.
  if (Farbst_AdvGlowButton) Farbst_AdvGlowButton->setEnabled(fillindex == iebfSmartEraser);
  // 8.
  const bool cloning = fillindex == kCloneFill;
  v->SetMouseInteractGeneral(cloning ? miCloneTool : miBrushTool);
  if (Gradient_ColorSelector) Gradient_ColorSelector->setEnabled(!cloning);
  if (fillindex == iebfImage) {
    if (Sender && Sender->objectName() == QLatin1String("BildPinsel1")) {
      QString file;
      if (vcl::PromptOpenFile(QStringLiteral("Pinsel laden von"), QStringLiteral("Pinsel/Brush|*.png"), file)) {
        // A picture that cannot be read keeps the brush image there was.
        TIEBitmap picture;
        TImageEnIO io(&picture);
        if (io.LoadFromFile(file) && !picture.IsEmpty()) {
          if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
          brush.BrushImage = picture;
        } else {
          vcl::MessageDlg(io.LastError().isEmpty() ? file : io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
        }
      }
    }
    brush.Fill = iebfImage;
  } else if (fillindex == iebfSmartEraser) {
    if (brush.Fill != iebfSmartEraser)
      vcl::MessageDlg(QStringLiteral("Farbstärke steuert ChromaKey Effektstärke !"), vcl::TMsgDlgType::mtInformation,
                      vcl::mbOK);
    v->SetChromaKeyTolerance(double(Farbst) / 200.0);
    brush.Fill = iebfSmartEraser;
  }
  v->Update();
}

void TForm1::Gradient_ComboBoxDrawItem(int Index) {
  if (!Gradient_ComboBox || Index < 0 || Index >= Gradient_ComboBox->count()) return;
  // The current layer's second fill colour (silver without one) runs into its first (grey without one).
  const TIELayer* l = ActiveChild ? &ActiveChild->Layers().CurrentLayer() : nullptr;
  const uint32_t c1 = l && l->Effects.FillColor2 != IEColorNone ? l->Effects.FillColor2 : 0xC0C0C0;
  const uint32_t c2 = l && l->Effects.FillColor != IEColorNone ? l->Effects.FillColor : 0x808080;
  QPixmap swatch(32, 14);
  QPainter p(&swatch);
  const QRectF r(swatch.rect());
  p.fillRect(r, IEGradientBrush(r, Index, vcl::ToQColor(vcl::TColor(c1)), vcl::ToQColor(vcl::TColor(c2))));
  p.setPen(Qt::black);
  p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  p.end();
  // The list greys the swatch itself while it is disabled.
  Gradient_ComboBox->setItemIcon(Index, QIcon(swatch));
}
