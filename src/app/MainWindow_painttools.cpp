// Choosing a painting tool. Every tool takes one activation sequence: check
// the document, commit the pending action and switch every mode off, set the
// tool's own modes, prepare the brush bar, the action layer, the pointer, the
// help page and the fall-off tables, and show the brush outline. The tools
// differ only by a row of the table below; the brush with its variants and
// dodge and burn have handlers of their own on the same steps.
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/Dialogs.h"
#include "vcl/HSVBox.h"
#include "views/Lupe_Unit.h"

namespace {
// White reads the same with red first or blue first, so it needs no channel swap on its way to a
// TColor.
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

// One painting tool: the values the activation sequence takes for it.
struct TForm1::TPaintToolRow {
  // The rows below fill these fields by position, so a new or moved field has to be carried
  // through each row.
  const char* help;                  // help page
  bool earlyHelp;                    // the page is set before the document check
  bool quickMaskCheck, layerChecks;  // steps 1 and 2's layer and paste checks
  bool fullReset;                    // the neutral tool with the hand button's full reset
  bool trueColour;                   // step 4
  const char* trueColourText;        // a text of its own for step 4 (null: text 170)
  bool vis, brushBtn, operation, grad;  // the brush bar
  bool colourSelector, whiteSelector;   // the tool-colour selector usable / showing white
  bool actionLayer, newtmplayer, leer;  // SetTemplayer
  // The fields from here to colour are pointers to members, so a row names a setting and the
  // activation reads its value at the moment of the click. The radius is dereferenced without a
  // test and must not be null.
  int TForm1::* radius;
  int TForm1::* opacity;     // null: the opacity stays as it is
  int TForm1::* transition;  // null: the transition stays as it is
  int TForm1::* colour;      // the tool's colour field (null: none)
  int pointer;               // own pointer number
  bool nonBrush;             // takes its pointer and outline from Werkzeugspitze
  int cloneLabel;            // CloneLabelFixed: 1 set, -1 cleared, 0 left
  bool clearRedo;            // the document's redochange is cleared
  // Null takes the general brush hint instead, chosen by Prefs.CursorStyle.
  const char* radiusHint;
  // Null shows BrushHintText, the text the brush menu loaded last.
  const char* status;  // may carry %1 for Rundheit
  // Sets the tool's mode flags on the form passed in. It runs in step 10, after the reset; flags
  // set earlier would be cleared again. A plain function pointer cannot hold captures, hence the
  // parameter.
  void (*modes)(TForm1&);
};

namespace {

using R = TForm1::TPaintToolRow;

// Blur, sharpen, grey, colourise, spray, smudge, sponge and eraser. The undo
// names of their first strokes come from the tool engine's table.
const R kSoft = {"pinselweichzeichnen.htm", false, true, true, false, true, nullptr, true, true, false, false,
                 false, false, true, false, true, &TForm1::ra_brush, nullptr, nullptr, nullptr, 14, false, 1, false,
                 "Radius für SoftPinsel", "weichzeichnen mit Pinsel", [](TForm1& f) { f.softdraw = true; }};
// The one row with a true-colour text of its own. Like blur and grey it has no opacity field, so
// Deckung keeps the value of the tool used before.
const R kSharpen = {"pinselschärfen.htm", false, true, true, false, true, "Das ist kein TrueColor Bild !", true, true,
                    false, false, false, false, true, false, true, &TForm1::ra_brush, nullptr, nullptr, nullptr, 14,
                    false, 1, false, "Radius für SharpPinsel", "schärfen mit Pinsel",
                    [](TForm1& f) { f.sharpdraw = true; }};
const R kGrey = {"pinselgray.htm", false, true, true, false, true, nullptr, true, true, false, false, false, false,
                 true, false, true, &TForm1::ra_brush, nullptr, nullptr, nullptr, 14, false, 1, false,
                 "Radius für Pinsel grau", "Pinsel grau", [](TForm1& f) { f.graydraw = true; }};
// activatePaintTool recognises this row by its address to set the colour blend, so pass this
// object itself; a copy would lose the blend. Both brushdraw and gray2color go on: it is the brush
// with an extra mode.
const R kColourise = {"pinsel.htm", false, false, false, false, false, nullptr, true, true, false, false, true,
                      false, true, true, false, &TForm1::ra_brush, &TForm1::brush_tr, nullptr, &TForm1::brush_color,
                      14, false, -1, true, nullptr, nullptr, [](TForm1& f) { f.brushdraw = f.gray2color = true; }};
// The %1 in the status text is filled with Rundheit: at 80 the panel reads "Rundheit=80%".
const R kSpray = {"spray.htm", false, true, true, false, false, nullptr, true, true, false, false, true, false, true,
                  true, true, &TForm1::ra_spray, &TForm1::spray_tr, &TForm1::ueberg_spray, &TForm1::spray_color, 6,
                  true, 1, true, "Radius für Spray", "Farbe sprühen\rRundheit=%1%",
                  [](TForm1& f) { f.spraydraw = true; }};
const R kSmudge = {"wischfinger.htm", false, true, true, false, false, nullptr, true, true, false, false, false, true,
                   true, true, true, &TForm1::ra_daub, &TForm1::daub_tr, &TForm1::ueberg_daub, nullptr, -21, true, 0,
                   false, "Radius für Wischfinger", "verschmiere mit Finger", [](TForm1& f) { f.DaubMode = true; }};
const R kSponge = {"xxpinselgray.htm", true, true, true, false, true, nullptr, true, true, false, false, false, true,
                   true, false, true, &TForm1::ra_sponge, &TForm1::sponge_tr, &TForm1::ueberg_sponge, nullptr, 1781,
                   true, 1, false, "Radius für Schwamm", "Schwamm", [](TForm1& f) { f.SpongeMode = true; }};
// The only row with the full reset and the only one without an action layer, so step 7 is skipped
// for it.
const R kEraser = {"rubber.htm", false, false, true, true, false, nullptr, true, true, false, false, false, true,
                   false, false, false, &TForm1::ra_rub, &TForm1::rub_tr, &TForm1::ueberg_rub, nullptr, 12, true, 0,
                   false, "Radius für Radiergummi", "löschen mit Radiergummi", [](TForm1& f) { f.imgrubber = true; }};

// The brush variants of the menus, by item name; both twins of a variant are checked together.
struct TVariantItem {
  // Compared as a whole with the item's object name, since the twins of a variant need not share a
  // stem (MagischerPinselM and SelektiverPinselD).
  const char* name;
  TForm1::TBrushVariant variant;
};
const TVariantItem kVariantItems[] = {
    {"PinselM", TForm1::bvPlain},           {"PinselD", TForm1::bvPlain},
    {"SpezPinselM", TForm1::bvGradient},    {"SpezPinselD", TForm1::bvGradient},
    {"LayerPinselM", TForm1::bvLayer},      {"LayerPinselD", TForm1::bvLayer},
    {"MagischerPinselM", TForm1::bvMagic},  {"SelektiverPinselD", TForm1::bvMagic},
    {"ProtokollPinselM", TForm1::bvHistory}, {"ProtokollPinselD", TForm1::bvHistory},
};

// Per variant: the brush button's picture and the text of its hint.
struct TVariantLook {
  int image, hintText;
};
// The text number is for LangOffset 0; callers add the offset. Layer and gradient brush share text
// 814 but have pictures 62 and 76. With no default label, a compiler can warn about a variant
// added later; until handled it gets the plain look.
TVariantLook lookOf(TForm1::TBrushVariant v) {
  switch (v) {
    case TForm1::bvGradient:
    case TForm1::bvLayer: return {v == TForm1::bvLayer ? 62 : 76, 814};
    case TForm1::bvMagic: return {63, 806};
    case TForm1::bvHistory: return {72, 849};
    case TForm1::bvPlain:
    case TForm1::bvDodge: break;
  }
  return {8, 293};
}

// The swatch's window colour is itself the store of the foreground colour, so this must read the
// same palette role that SetSwatchColour writes.
uint32_t swatchColour(QWidget* swatch) { return uint32_t(vcl::FromQColor(swatch->palette().color(QPalette::Window))); }

}  // namespace

// Works on a copy of the palette, so the swatch's other colour roles stay as they are.
void SetSwatchColour(QWidget* swatch, uint32_t c) {
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, vcl::ToQColor(vcl::TColor(c)));
  swatch->setPalette(p);
}

// ---- the steps every tool shares ----

bool TForm1::quickMaskRefuses() {
  // True tells the caller to stop; the user has already had the message.
  if (!quickmaskdraw) return false;
  vcl::MessageDlg(QStringLiteral("Maskierungsmodus noch aktiv !!!"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  return true;
}

// True means stop. The document test comes first because ActiveChild is dereferenced after it, and
// SelPasteOK is asked only once the current layer has proved to be an image layer.
bool TForm1::documentRefuses(bool layerChecks) {
  if (!Active_Child(true)) return true;
  if (!layerChecks) return false;
  return !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK();
}

void TForm1::takeToolColour(int& field) {
  // 11. A colour the pipette picked goes to the tool; otherwise the tool's colour is the foreground.
  if (PipetteColorTaken) field = int(swatchColour(VShape));
  else SetSwatchColour(VShape, uint32_t(field));
  // Field and swatch agree by now, whichever way the colour went, so both selectors can follow the
  // field.
  if (HSVBox1) HSVBox1->SetColor(vcl::TColor(field));
  if (Brush_ColorSelector) Brush_ColorSelector->SetSelectedColor(vcl::TColor(field));
  // A picked colour serves one activation; the next tool gets its own stored colour back unless
  // the pipette is used again.
  PipetteColorTaken = false;
}

// With a pointer choice of 0 or 1, own pointer 14 is shown as 14; from 2 upwards the view gets -3.
// Paint tools follow Prefs.Werkzeugspitze and brushes Prefs.Pinselspitze.
void TForm1::setToolPointer(int own, bool nonBrush) {
  // 8. The own pointer, or the cross-hair when the pointer choice asks for it.
  const int shown = (nonBrush ? Prefs.Werkzeugspitze : Prefs.Pinselspitze) < 2 ? own : -3;
  if (Active_Child(true)) ActiveChild->ImageEnVect->SetViewCursor(mytools::cursorFor(shown));
  // Keeps the tool's own number even while the cross-hair is shown; selcursor holds what is really
  // on screen.
  lastcursor = own;
  selcursor = shown;
  // Brushes leave this second pair alone, so it still describes the last non-brush tool.
  if (nonBrush) {
    otherlastcursor = own;
    otherselcursor = shown;
  }
}

// There is no result to test: callers look at the mode flag that step 10 sets. A refusal in step
// 1, or in the checks before the reset, leaves the current tool's modes alone; the true-colour
// refusal in step 4 comes after the reset.
void TForm1::activatePaintTool(const TPaintToolRow& t, QObject* Sender) {
  // Here the help page changes even if the tool is refused afterwards.
  if (t.earlyHelp) hhTopic = QString::fromUtf8(t.help);
  // 1.
  if (t.quickMaskCheck && quickMaskRefuses()) return;
  // 2. and 3. The eraser resets before its layer checks; its reset commits.
  if (t.fullReset) {
    if (documentRefuses(false)) return;
    Move_AdvGlowButtonClick(Move_AdvGlowButton);
    // The checks run again, now with the layer part, on the state the reset has left behind.
    if (documentRefuses(t.layerChecks)) return;
  } else {
    if (documentRefuses(t.layerChecks)) return;
    // Commit and reset wait until the checks have passed, so a refused click does not end the
    // pending action.
    MergeTemplayer(Sender, true);
    Move_AdvGlowButtonClick(Sender);
  }
  // The commit and the reset ran other handlers, so the active document is asked for again before
  // it is used.
  if (!Active_Child(true)) return;
  // The guarded pointer becomes null if the document window is destroyed during step 7. The plain
  // pointer v has no such guard and is used only in step 5, before that can happen.
  QPointer<TMDIChild> doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 4.
  if (t.trueColour && doc->Layers().CurrentLayer().Bitmap().PixelFormat() != ie24RGB) {
    vcl::MessageDlg(t.trueColourText ? QString::fromUtf8(t.trueColourText) : mytools::LoadResText(170 + LangOffset),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    // The reset is done but no mode is set yet, so the refused tool does not become active.
    return;
  }
  // 5.
  v->SetMouseInteractGeneral(0);
  // With all three interaction sets empty, a drag belongs to the tool and not to the viewer's own
  // selecting or moving of objects and layers.
  v->SetMouseInteractVt(0);
  v->SetMouseInteractLayers(0);
  // 6.
  setsliderbutton(t.vis, t.brushBtn, t.operation, t.grad);
  if (Brush_ColorSelector) {
    Brush_ColorSelector->setEnabled(t.colourSelector);
    if (t.whiteSelector) Brush_ColorSelector->SetSelectedColor(vcl::TColor(kWhite));
  }
  // 7.
  if (t.actionLayer) {
    SetTemplayer(Sender, t.newtmplayer, t.leer);
    if (!doc) return;
    // Colourising paints colour only: the action layer blends by colour.
    if (&t == &kColourise) {
      TIELayerList& layers = doc->Layers();
      // The action layer lies above layer 0, so 0 means there is none to blend; the upper bound
      // keeps a stale number from indexing past the list.
      if (doc->templayernr > 0 && doc->templayernr < layers.LayersCount()) layers[doc->templayernr].Operation = ielColor;
    }
  }
  // 8.
  setToolPointer(t.pointer, t.nonBrush);
  // 9.
  hhTopic = QString::fromUtf8(t.help);
  QString status = t.status ? QString::fromUtf8(t.status) : BrushHintText;
  // Texts without a placeholder skip arg(), which would print a Qt warning for them.
  if (status.contains(QLatin1String("%1"))) status = status.arg(Rundheit);
  // An empty text leaves the panel's previous message standing.
  if (!status.isEmpty()) StatusBar1->SetPanelText(0, status);
  if (t.radiusHint) Ra_AdvGlowButton->SetHint(QString::fromUtf8(t.radiusHint));
  else
    Ra_AdvGlowButton->SetHint(Prefs.CursorStyle != 0 ? QStringLiteral("Radius für Pinsel")
                                               : QStringLiteral("Radius für Pinsel\rRundheit=%1%, %2°")
                                                     .arg(Rundheit)
                                                     .arg(WinkelEllipse));
  // 10.
  t.modes(*this);
  // 11.
  if (t.colour) takeToolColour(this->*t.colour);
  // 12.
  Ra_Label->setText(QStringLiteral("Radius"));
  Ra_AdvGlowButton->SetCaption(QString::number(this->*t.radius));
  if (t.opacity) {
    // Deckung is the working opacity, a copy of the tool's own field. A tool without such a field
    // skips this and goes on with the current value.
    Deckung = this->*t.opacity;
    Deckung_AdvGlowButton->SetCaption(QString::number(Deckung));
  }
  if (t.transition) Uebergang_AdvGlowButton->SetCaption(QString::number(this->*t.transition));
  ra_tmp = this->*t.radius;
  // These tests read the flags step 10 has just set, so the block has to stay after it.
  if (DaubMode) {
    // The smudge steps by its own distance, set by hand.
    BrushStep_AdvOfficeCheckBox->SetChecked(false);
    Step_AdvGlowButton->SetCaption(QString::number(Daub_Step));
  } else if (SpongeMode) {
    // The sponge works with a fixed step of 4; caption and STEP are set together so that the bar
    // shows the value in use.
    Step_AdvGlowButton->SetCaption(QStringLiteral("4"));
    STEP = 4;
  }
  // Runs after radius, opacity and step are in place, as does the fall-off call that follows.
  applyStepBox();
  Ueberg();
  // 13.
  NonBrushTool = t.nonBrush;
  // Zero passes both tests, so smudge and eraser leave the flag as the tool before them set it.
  if (t.cloneLabel > 0) CloneLabelFixed = true;
  if (t.cloneLabel < 0) CloneLabelFixed = false;
  if (t.clearRedo && doc) doc->redochange = false;
  // The outline comes last, when radius, modes and NonBrushTool are those of the new tool.
  My_BrushObj();
}

// ---- the tools of the table ----

void TForm1::Soft_AdvGlowButtonClick(QObject* Sender) {
  activatePaintTool(kSoft, Sender);
  // The button goes down only if the blur mode is really on, as a refusal returns here in the same
  // way as a success.
  if (softdraw && Soft_AdvGlowButton) Soft_AdvGlowButton->SetDown(true);
}

void TForm1::Sharpen_AdvGlowButtonClick(QObject* Sender) {
  activatePaintTool(kSharpen, Sender);
  if (sharpdraw && Sharpen_AdvGlowButton) Sharpen_AdvGlowButton->SetDown(true);
}

void TForm1::Gray_AdvGlowButtonClick(QObject* Sender) { activatePaintTool(kGrey, Sender); }

void TForm1::Kolorieren1Click(QObject* Sender) { activatePaintTool(kColourise, Sender); }

void TForm1::Spray_AdvGlowButtonClick(QObject* Sender) {
  activatePaintTool(kSpray, Sender);
  if (spraydraw && Spray_AdvGlowButton) Spray_AdvGlowButton->SetDown(true);
}

void TForm1::Daub_AdvGlowButtonClick(QObject* Sender) {
  activatePaintTool(kSmudge, Sender);
  if (DaubMode && Schwamm_AdvGlowButton) Schwamm_AdvGlowButton->SetDown(true);
}

void TForm1::Schwamm_AdvGlowButtonClick(QObject* Sender) {
  activatePaintTool(kSponge, Sender);
  if (SpongeMode && Schwamm_AdvGlowButton) Schwamm_AdvGlowButton->SetDown(true);
}

void TForm1::Erase_AdvGlowButtonMouseDown(Qt::MouseButton Button) {
  // The radius shown before the switch is the alpha pen's width.
  activatePaintTool(kEraser, Erase_AdvGlowButton);
  // The activation may have been refused; without the mode, none of the eraser's settings below
  // may be made.
  if (!imgrubber || !Active_Child(true)) return;
  ActiveChild->Proc().AutoUndo = false;
  newwork = true;
  if (Button == Qt::RightButton) {
    TrImgrubber = true;
    // Takes the part after the last '#': "a#b" gives "b", and a text without '#' is used whole.
    Erase_AdvGlowButton->SetHint(mytools::LoadResText(308 + LangOffset).section(QLatin1Char('#'), -1));
  }
  Erase_AdvGlowButton->SetDown(true);
}

// Stands for a right click on the eraser button, so the menu item starts the eraser with
// TrImgrubber set.
void TForm1::Radiergummi2Click(QObject*) { Erase_AdvGlowButtonMouseDown(Qt::RightButton); }

// ---- the brush and its variants ----

void TForm1::checkBrushVariant(TBrushVariant variant) {
  BrushVariant = variant;
  // Each item is set, not just the chosen ones: for bvMagic its two twins are ticked and the other
  // eight cleared. A name DocControl does not find as an action is skipped.
  for (const TVariantItem& i : kVariantItems)
    if (auto* a = qobject_cast<QAction*>(DocControl(QString::fromLatin1(i.name)))) a->setChecked(i.variant == variant);
}

void TForm1::Brush_MenuItemClick(QObject* Sender) {
  // A null sender or an unlisted name stays with the plain brush.
  TBrushVariant variant = bvPlain;
  const QString name = Sender ? Sender->objectName() : QString();
  for (const TVariantItem& i : kVariantItems)
    if (name == QLatin1String(i.name)) variant = i.variant;
  // The enabled state of Aktionabschwaechen tells whether an action has just been done; if the
  // item is missing, that counts as no. The test comes before BrushVariant changes, so the old
  // variant can be restored.
  if (variant == bvHistory && !(Aktionabschwaechen && Aktionabschwaechen->isEnabled())) {
    vcl::MessageDlg(QStringLiteral("Protokollpinsel ist nur unmittelbar nach einer Aktion möglich !\r"
                                   "History Brush is only possible immediately after an action !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    checkBrushVariant(BrushVariant);  // the item the user ticked goes back
    return;
  }
  // BrushToolButtonClick takes no variant as a parameter but reads BrushVariant, so this has to
  // come before it.
  checkBrushVariant(variant);
  const TVariantLook look = lookOf(variant);
  BrushHintText = mytools::LoadResText(look.hintText + LangOffset);
  if (Brush_AdvGlowButton) {
    Brush_AdvGlowButton->SetImageIndex(look.image);
    Brush_AdvGlowButton->SetHint(BrushHintText);
  }
  BrushToolButtonClick(Sender);
}

void TForm1::Abwedler2_MenuItemClick(QObject* Sender) {
  const QString name = Sender ? Sender->objectName() : QString();
  // Any name not starting with "Nachbelichten", an empty one included, means dodge.
  const bool burn = name.startsWith(QLatin1String("Nachbelichten"));
  dodgingdraw = true;
  if (Active_Child(true)) {
    TImageEnVect* v = ActiveChild->ImageEnVect;
    v->SetMouseInteractGeneral(0);
    v->SetMouseInteractVt(0);
    v->SetMouseInteractLayers(0);
  }
  setsliderbutton(true, true, false, false);
  Brush_ColorSelector->setEnabled(false);
  Brush_ColorSelector->SetSelectedColor(vcl::TColor(kWhite));
  // The layer brush uses the same field, so it shows 100 if chosen after this until the value is
  // changed.
  Farbst = 100;
  // The transition is half the radius: a radius of 30 gives 15.
  ueberg_dodging = ra_dodging / 2;
  Deckung = dodging_tr;
  // Dodge paints white and burn black; step 10 of BrushToolButtonClick shows this colour in the
  // selector instead of the foreground.
  dodging_color = burn ? 0x000000 : int(kWhite);
  // Set directly and not through checkBrushVariant: no menu item in the table stands for bvDodge,
  // and the brush items keep their ticks.
  BrushVariant = bvDodge;
  BrushToolButtonClick(Sender);
  if (!dodgingdraw) return;
  // Replaces the general brush hint that BrushToolButtonClick has just set, so it must follow that
  // call.
  Ra_AdvGlowButton->SetHint(burn ? QStringLiteral("Radius Nachbelichter") : QStringLiteral("Radius Awedler"));
  StatusBar1->SetPanelText(0, burn ? QStringLiteral("nachbelichten (abdunkeln) mit Pinsel")
                                   : QStringLiteral("abwedeln (aufhellen) mit Pinsel"));
  Ra_Label->setText(QStringLiteral("Radius"));
  Ra_AdvGlowButton->SetCaption(QString::number(ra_brush));
}

void TForm1::BrushToolButtonClick(QObject* Sender) {
  // 1.
  if (quickMaskRefuses()) return;
  hhTopic = QStringLiteral("pinsel.htm");
  if (documentRefuses(true)) return;
  QPointer<TMDIChild> doc = ActiveChild;
  // 2. The history and the layer brush keep the pending action: they paint with it.
  const TBrushVariant variant = BrushVariant;
  // variant is a copy taken before the reset, so all later steps agree on one variant even if a
  // handler called on the way alters BrushVariant.
  const bool keepsAction = variant == bvHistory || variant == bvLayer;
  if (!keepsAction) {
    MergeTemplayer(Sender, false);
    Move_AdvGlowButtonClick(Sender);
  } else {
    // Switches the modes off without MergeTemplayer, so the pending action is not committed here.
    AllToolsOff();
  }
  if (!doc) return;
  protocolbrushdraw = variant == bvHistory;
  // 3.
  const bool gradient = variant == bvGradient;
  setsliderbutton(true, true, gradient, gradient);
  // Only the history brush keeps the existing action layer; the other variants get one from
  // SetTemplayer in step 6.
  if (variant != bvHistory) RemoveTemplayer(Sender);
  CloneLabelFixed = false;
  newwork = false;
  // 4.
  brushdraw = variant == bvPlain || variant == bvDodge;
  // Dodge and burn has brushdraw on as well, so this flag is what sets it apart from the plain
  // brush.
  dodgingdraw = variant == bvDodge;
  magicbrushdraw = variant == bvMagic;
  layerbrushdraw = variant == bvLayer;
  gradbrushdraw = gradient;
  if (TextLayer_AdvToolBar) TextLayer_AdvToolBar->hide();
  doc->brushlayernr = -1;
  // 5. The tool layers, from the top down to layer 1.
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // Going down, a removal shifts only layers already visited. Layer 0, the bottom one, is not
  // touched.
  for (int i = layers.LayersCount() - 1; i >= 1; --i) {
    // A reference into the list: it must not be read after LayersRemove.
    const QString& n = layers[i].Name;
    // While the magnifier is on, only its own top layer is removed. That ends the mode, so lower
    // layers take the other branch: with "Lupe" at 3 and "RepStamp" at 2, round 3 removes the
    // first and round 2 the second.
    if (Lupe_Form && Lupe_Form->LupeMode) {
      if (i == layers.LayersCount() - 1 && n == QLatin1String("Lupe")) {
        layers.LayersRemove(i);
        Lupe_Form->LupeMode = false;
        Lupe_Form->close();
      }
    } else if (n == QLatin1String("RepStamp") || n == QLatin1String("RepStamp1") || n == QLatin1String("BrushLayer") ||
               n == QLatin1String("RepBrush") || n.startsWith(QLatin1String("FXText"))) {
      layers.LayersRemove(i);
    }
    app::RefreshLayerPalette();
  }
  // 6. The action layer.
  if (gradient || variant == bvLayer) {
    doc->redochange = false;
    SetTemplayer(Sender, true, false);
  } else if (variant == bvHistory) {
    hhTopic = QStringLiteral("protokollpinsel.htm");
  } else if (variant == bvDodge) {
    SetTemplayer(Sender, true, false);
    // Dodge and burn paint white or black on neutral grey that overlays the picture.
    if (doc && doc->templayernr > 0 && doc->templayernr < doc->Layers().LayersCount()) {
      TIELayer& grey = doc->Layers()[doc->templayernr];
      // By the usual overlay formula for dark tones, 2 x base x top / 255, a base of 100 under
      // grey 128 stays about 100, while white makes it 200 and black 0. An untouched action layer
      // therefore hardly shows.
      grey.Bitmap().Fill(TRGB{0x80, 0x80, 0x80});
      grey.Operation = ielOverlay;
      doc->PictureChanged();
    }
  } else {
    SetTemplayer(Sender, false, true);
  }
  // Off since step 3 while the layers were rebuilt; on again now that the action layer is ready
  // for a first stroke.
  newwork = true;
  if (!doc) return;
  // 7.
  Brush_AdvGlowButton->SetDown(true);
  v->SetMouseInteractGeneral(0);
  v->SetMouseInteractVt(0);
  v->SetMouseInteractLayers(0);
  setToolPointer(14, false);
  NonBrushTool = false;
  Ra_AdvGlowButton->SetHint(Prefs.CursorStyle != 0 ? QStringLiteral("Radius für Pinsel")
                                             : QStringLiteral("Radius für Pinsel\rRundheit=%1%, %2°")
                                                   .arg(Rundheit)
                                                   .arg(WinkelEllipse));
  zoomen = false;
  // The hint is still empty if no brush menu item has been chosen yet; the variant's own text then
  // fills it.
  if (BrushHintText.isEmpty()) BrushHintText = mytools::LoadResText(lookOf(variant).hintText + LangOffset);
  if (!BrushHintText.isEmpty()) StatusBar1->SetPanelText(0, BrushHintText);
  // 8.
  if (!doc->Layers().CurrentLayer().IsMask) takeToolColour(brush_color);
  const bool dodge = variant == bvDodge;
  Ra_AdvGlowButton->SetCaption(QString::number(dodge ? ra_dodging : ra_brush));
  Deckung = dodge ? dodging_tr : brush_tr;
  Deckung_AdvGlowButton->SetCaption(QString::number(Deckung));
  Uebergang_AdvGlowButton->SetCaption(QString::number(dodge ? ueberg_dodging : ueberg_brush));
  // The working radius has to come from the same field as the caption above, or the bar would show
  // another size than the one painted.
  ra_tmp = dodge ? ra_dodging : ra_brush;
  applyStepBox();
  Ueberg();
  // 9.
  if (variant == bvMagic) {
    hhTopic = QStringLiteral("magischer-pinsel.htm");
    EllipseBrush_AdvOfficeCheckBox->SetChecked(false);
    Quadratbrush_AdvOfficeCheckBox->SetChecked(false);
    // Called by hand once both boxes are cleared, so the handler sees the two shapes off together.
    // The boxes are then locked while the magic brush is active.
    EllipseBrush_AdvOfficeCheckBoxClick();
    doc->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  }
  EllipseBrush_AdvOfficeCheckBox->setEnabled(variant != bvMagic);
  Quadratbrush_AdvOfficeCheckBox->setEnabled(variant != bvMagic);
  Farbst_AdvGlowButton->setEnabled(variant == bvLayer);
  Operation_AdvGlowButton->setEnabled(variant == bvLayer || gradient);
  Gradient_ColorSelector->setEnabled(gradient);
  // 10.
  const uint32_t fore = swatchColour(VShape);
  if (HSVBox1) HSVBox1->SetColor(vcl::TColor(fore));
  // For dodge and burn only the selector shows white or black; the swatch keeps the user's
  // foreground colour.
  Brush_ColorSelector->SetSelectedColor(vcl::TColor(dodge ? uint32_t(dodging_color) : fore));
  // 11.
  if (variant == bvLayer) {
    Farbst_AdvGlowButton->SetCaption(QString::number(Farbst));
    CreateLayerBrush();
    hhTopic = QStringLiteral("ebenen-pinsel.htm");
    if (ActionSelActive && doc && doc->templayernr > 0) {
      // The layer below the action layer becomes current before the selection is drawn again.
      doc->Layers().SetLayersCurrent(doc->templayernr - 1);
      // One pixel is added on each side, and right() + 1 turns Qt's inclusive edge into one past
      // the end: a 20 x 20 rectangle at 10,10 calls Select(9, 9, 31, 31).
      const QRect r = ActionSelRect.adjusted(-1, -1, 1, 1);
      if (!ActionSelRect.isEmpty()) v->Select(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    // Only a warning, the brush stays active: 14 brings it up, 15 does not.
    if (Farbst < 15)
      vcl::MessageDlg(QStringLiteral("Achtung sehr schwache Farbstärke, Effekt ist evtl. erst nach mehrmaligen "
                                     "übermalen sichtbar !!!"),
                      vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  } else if (gradient) {
    // The gradient brush has its own colour, which replaces the foreground shown in step 10.
    SetSwatchColour(VShape, uint32_t(gradbrush_color));
    Brush_ColorSelector->SetSelectedColor(vcl::TColor(gradbrush_color));
    GradBrushControlsChange();
  } else {
    My_BrushObj();
  }
  // 12.
  QCoreApplication::processEvents();
}
