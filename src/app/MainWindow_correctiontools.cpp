// The tools of the tool bar that are not brushes: the pen with its shapes,
// the flood fill, the fill of a selection, colour to transparency, the
// pipette with its sample sizes, the cursor stamp, red eyes, warp and the
// effect brush. Each chooses its tool through the steps every tool shares
// (see MainWindow_painttools.cpp), in its own order, with the values of its
// row in the table below; how the tool then acts on the mouse is the tool
// engine's.
#include <QAction>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "imagepack/IEWarp.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "text/Fill_Unit.h"
#include "tools/RetouchTool_Unit.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"
#include "views/CursorUnit.h"

// One correction tool: the values of the activation steps it takes.
struct TForm1::TCorrectionTool {
  const char* help;         // 9: the help page (null: it stays)
  const char* status;       // 9: status panel 0 (null: the handler's own text)
  const char* radiusHint;   // 9: the radius button's hint (null: it stays)
  const char* radiusLabel;  // 12: the radius label (null: the panel stays)
  int TForm1::* radius;     // 12: the field the radius button shows
  bool stepBox;             // 12: the step box applies to the radius
  int pointer;              // 8: the pointer number (kNoPointer: it stays)
  bool ownPointer;          // 8: that pointer whatever the pointer choice
  bool vis, brushBtn, operation, grad;  // 6: the brush bar
  bool colourSelector;                  // 6: the tool-colour selector usable
};

namespace {

using C = TForm1::TCorrectionTool;
constexpr int kNoPointer = -1000;
constexpr int kStampPointer = -1001;  // the cursor stamp's own picture (crcursor)

const C kPen = {"bleistift.htm", nullptr, "Radius für Bleistift", "Breite  ", &TForm1::ra_pen, true, 1, false,
                true, false, false, false, true};
const C kFloodFill = {"flächefüllen.htm", "Fläche mit Farbe füllen", "Abstand zu sel. Farbe", "Differenz",
                      &TForm1::fill_dif, true, 5, true, true, false, false, false, true};
const C kToTransparency = {"transparenterbereich.htm", "setze Farbe als Transparent", "Abstand zu sel. Farbe",
                           "Differenz", &TForm1::transp_dif, false, 5, true, true, false, false, false, false};
const C kPipette = {"farbeselektieren.htm", nullptr, nullptr, nullptr, nullptr, false, 9, true,
                    false, false, false, false, true};
const C kCursorStamp = {"cursoreinfugen.htm", "Cursor einfügen", nullptr, nullptr, nullptr, false, kStampPointer,
                        true, false, false, false, false, true};
const C kRedEye = {"roteaugen.htm", nullptr, nullptr, nullptr, nullptr, false, 3, false,
                   false, false, false, false, true};
const C kWarp = {nullptr, "Warp...", nullptr, "Breite  ", &TForm1::ra_warp, false, kNoPointer, false,
                 true, false, false, false, false};

// The red-eye items and the correction each chooses (true: from the green channel).
struct TRedEyeItem {
  const char* item;
  bool green;
};
constexpr TRedEyeItem kRedEyeItems[] = {{"roteAugenStandard1", false},
                                        {"RoteAugenentfernen1", false},
                                        {"roteAugenGruen1", true},
                                        {"roteAugenGruen2", true}};

// The pipette's size items: both menus hold all three.
struct TPipetteSize {
  const char* items[2];
  int size;
};
constexpr TPipetteSize kPipetteSizes[] = {
    {{"N1x11", "N1x12"}, 1}, {{"N3x31", "N3x32"}, 3}, {{"N5x51", "N5x52"}, 5}};

// The pen's shapes: the drop-down's item and its "Stift" twin, the shape, the
// button's picture and the text of its status line.
struct TPenShape {
  const char* items[2];
  TDrawingTool tool;
  int image, text;
};
constexpr TPenShape kPenShapes[] = {{{"PenPixelD", "PenPixelM"}, dtPoint, 7, 800},
                                    {{"PenLineD", "PenLineM"}, dtLine, 64, 801},
                                    {{"PenRectangleD", "PenRectangleM"}, dtRectangle, 65, 802},
                                    {{"PenEllipseD", "PenEllipseM"}, dtEllipse, 65, 803},
                                    {{"PenRoundRectD", "PenRoundRectM"}, dtRoundRect, 65, 804}};
// The straightening command's item: a line, drawn to align the picture.
constexpr const char* kStraightenItem = "Ausrichten1";

void check(TForm1& f, const char* name, bool on) {
  if (auto* a = qobject_cast<QAction*>(f.DocControl(QString::fromLatin1(name)))) a->setChecked(on);
}

}  // namespace

void TForm1::correctionToolStep(const TCorrectionTool& t, int step) {
  switch (step) {
    case 5:
      if (Active_Child(true)) {
        TImageEnVect* v = ActiveChild->ImageEnVect;
        v->SetMouseInteractGeneral(0);
        v->SetMouseInteractVt(0);
        v->SetMouseInteractLayers(0);
      }
      break;
    case 6:
      setsliderbutton(t.vis, t.brushBtn, t.operation, t.grad);
      if (Brush_ColorSelector) Brush_ColorSelector->setEnabled(t.colourSelector);
      break;
    case 8:
      if (t.pointer == kNoPointer) break;
      if (t.pointer == kStampPointer || t.ownPointer) {
        const int own = t.pointer == kStampPointer ? crcursor : t.pointer;
        if (Active_Child(true)) mytools::ShowPointer(ActiveChild->ImageEnVect, own);
        lastcursor = selcursor = own;
      } else {
        setToolPointer(t.pointer, true);
      }
      break;
    case 9:
      if (t.help) hhTopic = QString::fromUtf8(t.help);
      if (t.status) StatusBar1->SetPanelText(0, QString::fromUtf8(t.status));
      if (t.radiusHint) Ra_AdvGlowButton->SetHint(QString::fromUtf8(t.radiusHint));
      break;
    case 12:
      if (!t.radiusLabel) break;
      Ra_Label->setText(QString::fromUtf8(t.radiusLabel));
      Ra_AdvGlowButton->SetCaption(QString::number(this->*t.radius));
      if (t.radius == &TForm1::ra_pen || t.radius == &TForm1::ra_warp) ra_tmp = this->*t.radius;
      if (t.stepBox) applyStepBox();
      break;
    default: break;
  }
}

bool TForm1::correctionToolReset(QObject* commitSender, QObject* resetSender) {
  // 2. 3.
  if (documentRefuses(true)) return false;
  MergeTemplayer(commitSender, true);
  Move_AdvGlowButtonClick(resetSender);
  return Active_Child(true);
}

void TForm1::buildCorrectionTools() {
  // The flood fill and the cursor stamp start on the press of either button;
  // the right one also shows their window.
  const std::pair<vcl::TAdvGlowButton*, void (TForm1::*)(Qt::MouseButton)> pressed[] = {
      {Fill_AdvGlowButton, &TForm1::Fill_AdvGlowButtonMouseDown},
      {Cursor_AdvGlowButton, &TForm1::Cursor_AdvGlowButtonMouseDown}};
  for (const auto& [button, handler] : pressed) {
    if (!button) continue;
    new vcl::TEventHook(button, [this, button, handler](QEvent* e) {
      if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton ||
          !button->isEnabled())
        return false;
      Guarded(button->objectName().toLatin1().constData(), [this, handler] { (this->*handler)(Qt::RightButton); });
      return true;
    });
  }
}

// ==== the pen ====

void TForm1::Pen_AdvGlowButtonClick(QObject* Sender) {
  const C& t = kPen;
  hhTopic = QString::fromUtf8(t.help);
  // 2. (document only) 1. 2. (layer and paste)
  if (!Active_Child(true) || quickMaskRefuses() || documentRefuses(true)) return;
  // The straightening line keeps the tool it is drawn over.
  const bool straighten = skew;
  if (!straighten) {
    // 3. 6. 7.
    MergeTemplayer(Sender, true);
    Move_AdvGlowButtonClick(Sender);
    if (!Active_Child(true)) return;
    correctionToolStep(t, 6);
    SetTemplayer(Sender, false, true);
    if (!Active_Child(true)) return;
  }
  // The first choice of the pen draws free-hand pixels.
  if (drawingtool == dtNone) {
    drawingtool = dtPoint;
    PenHintText = mytools::LoadResText(800 + LangOffset);
  }
  // 8.
  if (straighten) {
    ActiveChild->ImageEnVect->SetViewCursor(mytools::cursorFor(-3));
    selcursor = -3;
  } else {
    correctionToolStep(t, 8);
  }
  // 9.
  correctionToolStep(t, 9);
  StatusBar1->SetPanelText(0, PenHintText);
  // 10.
  pendraw = true;
  o_l = cut = clone = false;
  // 11. 12. 5.
  takeToolColour(Pen_color);
  correctionToolStep(t, 12);
  correctionToolStep(t, 5);
  if (Pen_AdvGlowButton) Pen_AdvGlowButton->SetDown(true);
}

void TForm1::DrawPixelClick(QObject* Sender) {
  const QString name = Sender ? Sender->objectName() : QString();
  const bool straightenItem = name == QLatin1String(kStraightenItem);
  for (const TPenShape& s : kPenShapes)
    for (const char* item : s.items) check(*this, item, false);
  if (!straightenItem) skew = false;
  const TPenShape* chosen = straightenItem ? &kPenShapes[1] : nullptr;
  for (const TPenShape& s : kPenShapes)
    for (const char* item : s.items)
      if (name == QLatin1String(item)) chosen = &s;
  if (!chosen) return;
  drawingtool = chosen->tool;
  PenHintText = mytools::LoadResText(chosen->text + LangOffset);
  if (!straightenItem)
    for (const char* item : chosen->items) check(*this, item, true);
  if (Pen_AdvGlowButton) {
    if (skew) {
      Pen_AdvGlowButton->SetImageIndex(7);
      PenHintText = mytools::LoadResText(805 + LangOffset);
    } else {
      Pen_AdvGlowButton->SetImageIndex(chosen->image);
      Pen_AdvGlowButton->SetHint(PenHintText);
      Pen_AdvGlowButton->SetDown(true);
    }
  }
  Pen_AdvGlowButtonClick(Sender);
  ButtonEnabled();
}

// ==== the flood fill ====

void TForm1::Fill_AdvGlowButtonMouseDown(Qt::MouseButton Button) {
  const C& t = kFloodFill;
  if (!correctionToolReset(Fill_AdvGlowButton, Fill_AdvGlowButton)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 4.
  if (doc->Layers().CurrentLayer().Bitmap().PixelFormat() != ie24RGB) {
    vcl::MessageDlg(mytools::LoadResText(170 + LangOffset), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  v->Deselect();
  copy_ok(false);
  // 5. 7. 8. 9.
  correctionToolStep(t, 5);
  SetTemplayer(Fill_AdvGlowButton, false, false);
  if (!Active_Child(true)) return;
  v = ActiveChild->ImageEnVect;
  correctionToolStep(t, 8);
  correctionToolStep(t, 9);
  // 10. 11. 12.
  filldraw = true;
  newwork = true;
  takeToolColour(fill_color);
  correctionToolStep(t, 12);
  // The wand that finds the area, with the fill's own tolerance.
  v->SetMagicWandTolerance(fill_dif - 1);
  applyWandSettings(v, true);
  // 6.
  correctionToolStep(t, 6);
  if (Fill_AdvGlowButton) Fill_AdvGlowButton->SetDown(true);
  if (Button == Qt::RightButton && Fill_Form) {
    if (Fill_Form->RedEdit1) Fill_Form->RedEdit1->setValue(fill_dif);
    Fill_Form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Fill_Form->show();
    Fill_Form->raise();
  }
}

void TForm1::Flchefllen1Click(QObject*) { Fill_AdvGlowButtonMouseDown(Qt::LeftButton); }

// ==== the cursor stamp ====

void TForm1::Cursor_AdvGlowButtonMouseDown(Qt::MouseButton Button) {
  const C& t = kCursorStamp;
  // The full reset.
  if (!correctionToolReset(Cursor_AdvGlowButton, Move_AdvGlowButton)) return;
  ActiveChild->ImageEnVect->Deselect();
  copy_ok(false);
  // 6. 5. 8. The stamp's picture is the pointer's.
  correctionToolStep(t, 6);
  correctionToolStep(t, 5);
  correctionToolStep(t, 8);
  UpdateCursor(crcursor);
  // 9. 10.
  correctionToolStep(t, 9);
  CursorStampMode = true;
  if (Cursor_AdvGlowButton) Cursor_AdvGlowButton->SetDown(true);
  if (Button == Qt::RightButton && Cursor_Form) {
    Cursor_Form->show();
    Cursor_Form->raise();
  }
}

void TForm1::Cursoreinfgen1Click(QObject*) { Cursor_AdvGlowButtonMouseDown(Qt::LeftButton); }

// ==== warp ====

void TForm1::Warp1Click(QObject* Sender) {
  const C& t = kWarp;
  zoomen = false;
  // 1. 2.
  if (quickMaskRefuses() || documentRefuses(true)) return;
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  // 3.* 6.* The panel shows the warp's width only.
  if (!skew) {
    Move_AdvGlowButtonClick(Sender);
    if (!Active_Child(true)) return;
    warp = true;
    correctionToolStep(t, 6);
  }
  // 10. 9. 12. 5.
  warp = true;
  o_l = cut = clone = false;
  correctionToolStep(t, 9);
  correctionToolStep(t, 12);
  correctionToolStep(t, 5);
  // The canvas pushes the picture along the pointer (the engine's warp dabs).
  ActiveChild->ImageEnVect->SetMouseInteractGeneral(miRetouchTool);
}

void TForm1::warpDab(TMDIChild* doc, QPointF to) {
  TIELayer& layer = doc->Layers().CurrentLayer();
  const QRect changed = IEWarpPush(layer.Bitmap(), WarpLast, to, std::max(5, ra_warp));
  WarpLast = to;
  if (changed.isEmpty()) return;
  doc->Changed = true;
  doc->ImageEnVect->UpdateRect(changed.translated(layer.PosX, layer.PosY));
}

// ==== the effect brush ====

void TForm1::EffektPinsel1Click(QObject* Sender) {
  // 3. The commit and the neutral tool; 7. the step and the action layer.
  if (!correctionToolReset(Sender, Sender)) return;
  actionLayerDialog(Sender, QStringLiteral("EffectBrush"), [this](const TIEBitmap& picture) -> std::optional<TIEBitmap> {
    TOwnedDialog<TRetouchTool_Form> dlg(this);
    Set_Akt_Sprache(dlg.d);
    dlg->SetPicture(picture);
    if (!dlg.Ok()) return std::nullopt;
    return dlg->Picture();
  });
}

// ==== red eyes ====

void TForm1::RedEye_AdvGlowButtonClick(QObject* Sender) {
  const C& t = kRedEye;
  correctionToolStep(t, 9);
  // 2.
  if (documentRefuses(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // A second click with a selection drawn corrects it, as one step.
  if ((RedEyeMode || RedEyeGreenMode) && newwork && v->Selected()) {
    const bool autoUndo = doc->Proc().AutoUndo;
    doc->Proc().AutoUndo = true;
    if (RedEyeGreenMode) RunPixelOperation(QStringLiteral("RedeyeGreen"), true, false);
    else doc->Proc().RemoveRedEyes();
    if (ActiveChild == doc) doc->Proc().AutoUndo = autoUndo;
    doc->PictureChanged();
  }
  // 3. The full reset, which clears the green-channel choice: it is kept.
  const bool green = RedEyeGreenMode;
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  RedEyeGreenMode = green;
  if (!Active_Child(true)) return;
  doc = ActiveChild;
  v = doc->ImageEnVect;
  // 7.
  SetTemplayer(Sender, true, false);
  if (!Active_Child(true)) return;
  // Deselect, then the elliptic selection that marks the eye.
  v->Deselect();
  copy_ok(false);
  if (RedEye_AdvGlowButton) RedEye_AdvGlowButton->SetDown(true);
  doc->Proc().AutoUndo = false;
  v->SetMouseInteractGeneral(miSelectCircle);
  doc->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) v->ShowSelection();
  v->SetSelectionOptions(iesoSizeable | iesoMoveable | iesoCanScroll);
  v->SetSelectionColors(0x00FFFF, 0xFF0000);
  Set_MouseInteractLayers(0);
  correctionToolStep(t, 8);
  StatusBar1->SetPanelText(0, mytools::LoadResText(811 + LangOffset));
  RedEyeMode = !RedEyeGreenMode;
  newwork = true;
}

void TForm1::Redeye_MenuItemClick(QObject* Sender) {
  const QString name = Sender ? Sender->objectName() : QString();
  for (const TRedEyeItem& i : kRedEyeItems)
    if (name == QLatin1String(i.item)) RedEyeGreenMode = i.green;
  for (const TRedEyeItem& i : kRedEyeItems) check(*this, i.item, i.green == RedEyeGreenMode);
  RedEye_AdvGlowButtonClick(Sender);
}

// ==== fill of a selection, colour to transparency ====

void TForm1::FillSelect_AdvGlowButtonClick(QObject* Sender) {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers())) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (!v->Selected()) return;
  if (Sender && Sender->objectName() == QLatin1String("FillSelect_AdvGlowButton")) {
    hhTopic = QStringLiteral("selektion-füllen.htm");
    doc->Proc().AutoUndo = false;
    fillcolor = true;
  }
  TIEEditScope step(doc->Proc(), QStringLiteral("Selektion füllen"));
  const uint32_t fore = uint32_t(vcl::FromQColor(VShape->palette().color(QPalette::Window)));
  if (doc->Proc().Fill(TColor2TRGB(fore))) step.Commit();
  doc->PictureChanged();
  ButtonEnabled();
}

void TForm1::Transparent_AdvGlowButtonClick(QObject* Sender) {
  // 2.
  if (documentRefuses(true)) return;
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  hhTopic = QString::fromUtf8(kToTransparency.help);
  if (Alpha_AdvOfficeCheckBox) Alpha_AdvOfficeCheckBox->SetChecked(true);
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (v->Selected()) {
    // The selected area becomes transparent; no tool is chosen.
    doc->Proc().AutoUndo = false;
    TIEEditScope step(doc->Proc(), QStringLiteral("Auswahl Transparent"));
    v->SetSelectedAreaAlpha(0);
    step.Commit();
    doc->PictureChanged();
    v->Deselect();
    copy_ok(false);
  } else {
    // 3.
    Move_AdvGlowButtonClick(Move_AdvGlowButton);
    if (!Active_Child(true)) return;
    doc = ActiveChild;
    v = doc->ImageEnVect;
    // 10. 9. 8. 6. 12.
    const C& t = kToTransparency;
    transparent_color = true;
    correctionToolStep(t, 9);
    correctionToolStep(t, 8);
    correctionToolStep(t, 6);
    correctionToolStep(t, 12);
    v->SetMagicWandTolerance(transp_dif - 1);
    newwork = true;
    if (Transparent_AdvGlowButton) Transparent_AdvGlowButton->SetDown(true);
  }
  v->UnlockPaint();
  doc->Layers().CurrentLayer().VisibleBox = false;
  ButtonEnabled();
}

// ==== the pipette ====

void TForm1::Pipette_ToolButtonClick(QObject* Sender) {
  // 2. with the text-layer check.
  if (documentRefuses(true)) return;
  const TIELayerList& layers = ActiveChild->Layers();
  for (int i = 1; i < layers.LayersCount(); ++i)
    if (layers[i].Name == QLatin1String("SimpleTextLayer")) {
      vcl::MessageDlg(QStringLiteral("Pipette bei aktiven TextLayer nicht möglich !"), vcl::TMsgDlgType::mtWarning,
                      vcl::mbOK);
      return;
    }
  // 3.
  MergeTemplayer(Sender, true);
  Move_AdvGlowButtonClick(Sender);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  doc->ImageEnVect->Deselect();
  copy_ok(false);
  if (Pipette_AdvGlowButton) Pipette_AdvGlowButton->SetDown(true);
  // 8. 9.
  correctionToolStep(kPipette, 8);
  correctionToolStep(kPipette, 9);
  StatusBar1->SetPanelText(0, QStringLiteral("Farbe selektieren") + QStringLiteral(" %1x%1 Px").arg(Pipsize));
  // 10.
  pipcolor = true;
  if (doc->ColorText) {
    doc->ColorText->move(5, 5);
    doc->ColorText->show();
  }
}

void TForm1::PipetteSizeClick(QObject* Sender) {
  const QString name = Sender ? Sender->objectName() : QString();
  for (const TPipetteSize& s : kPipetteSizes)
    for (const char* item : s.items)
      if (name == QLatin1String(item)) Pipsize = s.size;
  for (const TPipetteSize& s : kPipetteSizes)
    for (const char* item : s.items) check(*this, item, s.size == Pipsize);
  Pipette_ToolButtonClick(Sender);
}

void TForm1::WireFillForm() {
  if (!Fill_Form) return;
  TFillTarget& t = Fill_Form->Target;
  t.Foreground = [this] {
    const QColor c = VShape ? VShape->palette().color(QPalette::Window) : QColor(Qt::white);
    return vcl::RGBColor(c.red(), c.green(), c.blue());
  };
  t.SetForeground = [this](vcl::TColor c) {
    if (VShape) SetSwatchColour(VShape, c);
  };
  t.SetFillColor = [this](vcl::TColor c) { fill_color = int(c); };
  t.FillDif = [this] { return fill_dif; };
  t.SetTolerance = [this](int tolerance) {
    if (Ra_AdvGlowButton) Ra_AdvGlowButton->SetCaption(QString::number(tolerance));
    Magic_toleranz = tolerance;
    if (ActiveChild && ActiveChild->ImageEnVect) ActiveChild->ImageEnVect->SetMagicWandTolerance(tolerance);
  };
}
