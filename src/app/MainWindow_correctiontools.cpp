// The correction tools of the tool bar that are not brushes: red eyes, the
// fill of a selection, colour to transparency and the pipette with its
// sample sizes. Each chooses its tool through the steps every tool shares
// (see MainWindow_painttools.cpp); how the tool then acts on the mouse is the
// tool engine's.
#include <QAction>

#include "app/Childwin.h"
#include "app/Cursors.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/MyTools.h"
#include "app/StringTable.h"
#include "vcl/Dialogs.h"

namespace {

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

void check(TForm1& f, const char* name, bool on) {
  if (auto* a = qobject_cast<QAction*>(f.DocControl(QString::fromLatin1(name)))) a->setChecked(on);
}

}  // namespace

// ==== red eyes ====

void TForm1::RedEye_AdvGlowButtonClick(QObject* Sender) {
  hhTopic = QStringLiteral("roteaugen.htm");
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
  setToolPointer(3, true);
  StatusBar1->SetPanelText(0, app::LoadResText(811 + LangOffset));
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
  hhTopic = QStringLiteral("transparenterbereich.htm");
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
    transparent_color = true;
    StatusBar1->SetPanelText(0, QStringLiteral("setze Farbe als Transparent"));
    Ra_AdvGlowButton->SetHint(QStringLiteral("Abstand zu sel. Farbe"));
    v->SetViewCursor(app::cursorFor(5));
    lastcursor = selcursor = 5;
    setsliderbutton(true, false, false, false);
    if (Brush_ColorSelector) Brush_ColorSelector->setEnabled(false);
    Ra_Label->setText(QStringLiteral("Differenz"));
    Ra_AdvGlowButton->SetCaption(QString::number(transp_dif));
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
  // 8. Its own pointer, whatever the pointer choice.
  doc->ImageEnVect->SetViewCursor(app::cursorFor(9));
  lastcursor = selcursor = 9;
  // 9.
  hhTopic = QStringLiteral("farbeselektieren.htm");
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
