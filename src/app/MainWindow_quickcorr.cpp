// The quick correction of the main window: opening it on the current
// document (the snapshot every tick restores), the 200-ms tick that rebuilds
// the correction from that snapshot and the panel values, and what closes it
// (a reset, Undo, the neutral tool, another document). Then the panel
// controls: slider presses and clicks, label read-outs, the split buttons,
// the white balance by grey point, brightness by dragging, curve mode and the
// contrast presets.
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "adjust/IntensityCurveControl.h"
#include "adjust/QuickCorrection.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/Cursors.h"
#include "tools/ToolPicks.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

// The hourglass while a tick runs.
struct TWaitCursor {
  // Qt keeps override cursors on a stack, so this push needs exactly one matching pop. Tying the
  // pair to a scope also covers a tick that leaves by an exception; a copied object would pop
  // twice.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The radius sliders count in tenths, so position 15 reads "1.5" and position 100 reads "10.0".
QString oneDecimal(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

}  // namespace

// ---- the values -------------------------------------------------------------

quickcorr::TQuickParams TForm1::QuickParams() const {
  // The values are read from the controls afresh on each call and nothing is cached, so a slider
  // moved while a tick runs takes effect in the next tick, not halfway through the current one.
  quickcorr::TQuickParams p;
  p.Saturation = Sat_AdvTrackBar->Position();
  p.Tint = LabA_AdvTrackBar->Position();
  p.Temperature = LabB_AdvTrackBar->Position();
  p.Highlights = Reparatur_AdvTrackBar->Position();
  p.Shadows = Fuellicht_AdvTrackBar->Position();
  p.Exposure = Blende_AdvTrackBar->Position();
  p.Black = Schwarzwert_AdvTrackBar->Position();
  p.White = Weiss_AdvTrackBar->Position();
  p.Brightness = Helligkeit_AdvTrackBar->Position();
  p.CurveMode = KurveCurveMode;
  p.Preset = QuickPresetIndex;
  // This is a pointer into the curve control's live model, not a copy. The tick must finish
  // computing with it before it writes new nodes into the same model, and the parameters must not
  // outlive the control.
  p.UserCurve = &Kurve_IntensityCurve->Model();
  // Presets numbered 9 and up come from curve files. The number is matched back to its menu item,
  // and the item's text is the file's base name: an item "Soft" gives LabCurves/Soft.crv under
  // progdir. So the text of such an item must not be changed without renaming its file.
  if (QuickPresetIndex >= 9)
    for (QAction* a : Kontrast_AdvPopupMenu->actions())
      if (auto* item = qobject_cast<vcl::TMenuItem*>(a); item && item->ImageIndex == QuickPresetIndex)
        p.PresetFile = progdir + QStringLiteral("LabCurves/") + item->text() + QStringLiteral(".crv");
  p.RegionLights = Lichter_AdvTrackBar->Position();
  p.RegionBright = HelleBereiche_AdvTrackBar->Position();
  p.RegionDark = DunkleBereiche_AdvTrackBar->Position();
  p.RegionShadows = Tiefen_AdvTrackBar->Position();
  // A split button is 10 pixels wide, so its centre is its left edge plus 5; that centre is the
  // split value. The cast to 8 bits holds because dragging keeps the left edge below 220, which
  // gives 224 at most.
  p.SplitT = uint8_t(Tiefen_AdvGlowButton->x() + 5);
  p.SplitM = uint8_t(Mitten_AdvGlowButton->x() + 5);
  p.SplitL = uint8_t(Lichter_AdvGlowButton->x() + 5);
  p.NoiseFilter = Filter_RadioGroup->ItemIndex();
  p.ColourRadius = SoftFRadius_AdvTrackBar->Position();
  p.ColourStrength = SoftFStaerke_AdvTrackBar->Position();
  p.ColourThreshold = SoftFSchwelle_AdvTrackBar->Position();
  p.LumRadius = SoftLRadius_AdvTrackBar->Position();
  p.LumStrength = SoftLStaerke_AdvTrackBar->Position();
  p.LumThreshold = SoftLSchwelle_AdvTrackBar->Position();
  p.SharpRadius = SharpRadius_AdvTrackBar->Position();
  p.SharpThreshold = SharpSchwelle_AdvTrackBar->Position();
  p.SharpStrength = SharpStaerke_AdvTrackBar->Position();
  p.Contrast = Kontrast_AdvTrackBar->Position();
  p.Vibrance = Dynamik_AdvTrackBar->Position();
  p.Clarity = Klarheit_AdvTrackBar->Position();
  return p;
}

// ---- opening, the tick, closing ------------------------------------------------

bool TForm1::OpenQuickCorrection(QObject* Sender, TQuickOpen variant) {
  // A correction that is already open is reused as it stands: no new snapshot is taken, and the
  // variant asked for has no effect.
  if (QuickCorrOpen) return true;
  if (!Active_Child(true)) return false;
  // The layer calls below may lead to the document being closed. The QPointer turns null in that
  // case, which is why it is tested again after each of them.
  QPointer<TMDIChild> c = ActiveChild;
  // A mask layer is refused before anything has been changed, so the caller can treat false as
  // "nothing opened".
  if (c->Layers().CurrentLayer().IsMask) return false;
  MergeTemplayer(Sender, true);
  if (!c) return false;
  QuickCorrOpen = true;
  QuickCorrDoc = c;
  c->Proc().AutoUndo = false;
  // The scope is kept in a member and stays open after this method returns: the ticks restore from
  // it until it is folded, committed or rolled back. The capture of c by reference is fine since
  // the lambda is used in this method alone.
  auto snapshot = [this, &c](const char* caption) {
    quickSnapshot_ = std::make_shared<TIEEditScope>(c->Proc(), QString::fromLatin1(caption));
  };
  switch (variant) {
    case TQuickOpen::TwoSnapshots:
    case TQuickOpen::WhiteBalance: {
      const char* caption = variant == TQuickOpen::WhiteBalance ? "WhiteBalance" : "SchnellKorrektur";
      // The first snapshot is the correction's undo step; the second the picture every tick restores.
      TIEEditScope(c->Proc(), QString::fromLatin1(caption)).Commit();
      // The order matters: the committed step above was taken before this call and the open
      // snapshot is taken after it. Undo therefore goes back to the state before the work layer,
      // while a tick goes back to the state with it.
      SetTemplayer(Sender, true, false);
      if (!c) return false;
      snapshot(caption);
      break;
    }
    // No committed step comes first here. The single snapshot is taken after SetTemplayer, so a
    // restore returns to the state that call left behind.
    case TQuickOpen::OneSnapshot:
    case TQuickOpen::Korrektur:
      SetTemplayer(Sender, false, false);
      if (!c) return false;
      snapshot(variant == TQuickOpen::Korrektur ? "Korrektur" : "SchnellKorrektur");
      break;
  }
  // The steps taken above change what Undo can offer, so the menu is brought up to date before the
  // caller goes on.
  UpdateUndoRedoMenu();
  return true;
}

// The timer works as a one-shot: it is switched off first and the controls switch it on again.
// Several changes within 200 ms thus lead to one run, and a change made while the tick is busy is
// not lost, because its restart comes after this stop.
void TForm1::Raw_TimerTimer() {
  Raw_Timer->SetEnabled(false);
  if (!QuickCorrOpen || !Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  if (c != QuickCorrDoc) {
    // The correction's document was closed or left: the correction ended with it.
    endQuickCorrection();
    // Nothing has been drawn at this point, so the newly active document is left untouched.
    return;
  }
  // Every tick starts again from the snapshot; a step kept on top of it
  // meanwhile (another command) ends the correction where it stands.
  if (!quickSnapshot_ || !quickSnapshot_->Restore()) {
    endQuickCorrection();
    // Without a usable snapshot the tick would apply the panel values on top of an already
    // corrected picture and the effect would add up with each run. It therefore stops before
    // reading any pixels.
    return;
  }
  // Placed after the early returns, so the cursor changes just for runs that really compute.
  TWaitCursor wait;
  TIELayerList& layers = c->Layers();
  // With layer 0 current while a templayer exists, the tick would write into layer 0. The work
  // layer is selected before the reference to its bitmap is taken below.
  if (layers.LayersCurrent() == 0 && c->templayer) layers.SetLayersCurrent(c->templayernr);
  const quickcorr::TQuickParams p = QuickParams();
  // A reference into the layer list, so writing to it changes the layer itself. The copy made next
  // keeps the restored pixels as the source, so Tick can read its input while it fills the output.
  TIEBitmap& picture = layers.CurrentLayer().Bitmap();
  const TIEBitmap opening = picture;
  // A failing Tick puts its text in the status bar. The run goes on after that, so the curve
  // display, the view and the progress bar are still brought up to date.
  QString error;
  if (!quickcorr::Tick(opening, p, picture, &error, [this](int v) { Set_Progressbar1(v); }))
    StatusBar1->SetPanelText(0, error);
  // The curve control shows the curve the panel made.
  if (p.Preset != 0 || !p.CurveMode) {
    // In curve mode with preset 0 this block is skipped, since the nodes in the control are then
    // the user's own and would be overwritten. In the other cases the display follows the preset
    // or the region sliders.
    TIntensityCurveModel& m = Kurve_IntensityCurve->Model();
    // Three sources are tried in turn: nodes computed from the panel values, nodes read from the
    // preset's file, and the nodes of default parameters. A missing or unreadable file therefore
    // ends in the default curve, not in an empty one.
    std::optional<std::vector<TFixedPoint>> nodes = quickcorr::ContrastPanelNodes(p);
    if (!nodes && p.Preset >= 9 && QFileInfo(p.PresetFile).isFile() && m.LoadFromFile(p.PresetFile))
      nodes = m.Nodes(1);
    // The fallback is dereferenced without a test, so ContrastPanelNodes must keep returning nodes
    // for default-constructed parameters.
    m.SetNodes(1, nodes ? *nodes : *quickcorr::ContrastPanelNodes(quickcorr::TQuickParams{}));
    m.SetEdited(1, true);
    m.SetChannel(1);
    m.ComputeHitMap(1);
    Kurve_IntensityCurve->update();
  }
  c->PictureChanged();
  Set_Progressbar1(0);
  Active_Child(false);
}

// One handler serves five buttons and tells them apart by pointer. Sharpness reset clears the
// radii, quick reset the tone and colour values, curve reset the preset, regions and splits, and
// Move_AdvGlowButton does all of that and resets the curve. These four also roll the picture back
// and close the correction. The white-balance button clears radii, regions, preset and quick
// values but keeps the correction open.
void TForm1::RawReset_AdvGlowButtonClick(QObject* S) {
  const bool keepOpen = S == RawAuto_AdvGlowButton;
  const bool all = S == Move_AdvGlowButton;
  // The restore: the picture as it was when the correction was opened.
  if (QuickCorrOpen && quickSnapshot_ && Active_Child(true) && ActiveChild == QuickCorrDoc) {
    if (keepOpen) {
      // Restore leaves the scope open, so the following ticks can go on using it.
      quickSnapshot_->Restore();
    } else {
      // The rollback ends the scope, and the pointer must be dropped right after it:
      // endQuickCorrection further down commits whatever scope it still finds.
      quickSnapshot_->Rollback();
      quickSnapshot_.reset();
      RemoveTemplayer(S);
    }
    // ActiveChild is tested again because removing the work layer may have changed which document
    // is active.
    if (ActiveChild) ActiveChild->PictureChanged();
  }
  auto zero = [](std::initializer_list<vcl::TAdvTrackBar*> bars) {
    for (vcl::TAdvTrackBar* b : bars) b->SetPosition(0);
  };
  // Just the three radii are cleared; thresholds and strengths keep their settings. The labels are
  // written here as well, because a slider that already stands at 0 reports no change.
  auto radii = [this, &zero] {
    zero({SharpRadius_AdvTrackBar, SoftLRadius_AdvTrackBar, SoftFRadius_AdvTrackBar});
    for (vcl::TAdvTrackBar* b : {SharpRadius_AdvTrackBar, SoftLRadius_AdvTrackBar, SoftFRadius_AdvTrackBar})
      showSliderLabel(b, QStringLiteral("0.0"));
  };
  auto quickValues = [this, &zero] {
    zero({LabA_AdvTrackBar, LabB_AdvTrackBar, Dynamik_AdvTrackBar, Blende_AdvTrackBar, Reparatur_AdvTrackBar,
          Fuellicht_AdvTrackBar, Helligkeit_AdvTrackBar, Schwarzwert_AdvTrackBar, Kontrast_AdvTrackBar,
          Sat_AdvTrackBar, Klarheit_AdvTrackBar});
    // The neutral white point is the top of its range, 1 to 255, so this slider cannot go into the
    // zero list.
    Weiss_AdvTrackBar->SetPosition(255);
  };
  auto regions = [this, &zero] {
    zero({Lichter_AdvTrackBar, HelleBereiche_AdvTrackBar, DunkleBereiche_AdvTrackBar, Tiefen_AdvTrackBar});
  };
  // Going through the menu item's handler keeps caption, check mark and preset number in step. It
  // may also start the timer, as the correction still counts as open here; endQuickCorrection
  // stops it again when the correction closes.
  auto linearPreset = [this] {
    if (auto* item = findChild<QAction*>(QStringLiteral("LinearkeinKontrast"))) BenutzerdefiniertClick(item);
  };
  if (S == SharpReset_AdvGlowButton || all) radii();
  if (S == RawReset_AdvGlowButton || all) {
    GreyPointMode = false;
    if (ActiveChild) ActiveChild->CloneLabel->hide();
    quickValues();
  }
  // The white balance starts from neutral values but leaves the split buttons where the user put
  // them.
  if (keepOpen) {
    radii();
    regions();
    linearPreset();
    quickValues();
  }
  if (S == KurveReset_AdvGlowButton || all) {
    linearPreset();
    regions();
    setSplitHome();
    ParamMoveMode = false;
    ParamMove_AdvGlowButton->SetDown(false);
    if (ActiveChild) ActiveChild->ColorText->hide();
  }
  if (all) {
    Kurve_IntensityCurve->ResetCurve();
    Kurve_IntensityCurve->SetChannel(1);
  }
  // This comes after linearPreset, whose handler may touch the same flag.
  QuickAddMidNode = true;
  // The close must come before the next line, which reads QuickCorrOpen. For the white balance
  // that line schedules a tick with the cleared values; for the other buttons it leaves the timer
  // off.
  if (!keepOpen) endQuickCorrection();
  Raw_Timer->SetEnabled(QuickCorrOpen);
  if (!QuickCorrOpen) Active_Child(false);
  UpdateUndoRedoMenu();
}

void TForm1::closeQuickByNeutralTool() {
  // The action layer is committed already: the opening snapshot that ticks
  // restored goes; the correction's own step stays for Undo.
  if (quickSnapshot_) quickSnapshot_->Fold();
  // This must run before the reset at the end. With QuickCorrOpen false, that reset skips its
  // rollback, so the corrected picture stays and just the controls return to neutral.
  endQuickCorrection();
  GreyPointMode = ParamMoveMode = false;
  ParamMove_AdvGlowButton->SetDown(false);
  QuickPresetIndex = 0;
  // Passing Move_AdvGlowButton selects the branch that resets the whole panel, whichever tool led
  // here.
  RawReset_AdvGlowButtonClick(Move_AdvGlowButton);
}

// Closing keeps the picture as it is, because a scope still held is committed. A caller that wants
// the opening picture back has to roll back and drop the scope first. Calling it with nothing open
// does no harm, and the timer is tested since it is created late in buildQuickPanels.
void TForm1::endQuickCorrection() {
  if (quickSnapshot_) quickSnapshot_->Commit();
  quickSnapshot_.reset();
  QuickCorrOpen = false;
  QuickCorrDoc = nullptr;
  if (Raw_Timer) Raw_Timer->SetEnabled(false);
}

// ---- white balance and colour cast -------------------------------------------

void TForm1::RawAuto_AdvGlowButtonClick() {
  // The order is: open the correction, reset the panel with the correction kept open, explain,
  // then arm the pick. The clicked point arrives later through the GreyPointPick hook, which sets
  // the two colour sliders.
  if (!Active_Child(true)) return;
  ActiveChild->CloneLabel->hide();
  ActiveChild->ColorText->hide();
  if (!OpenQuickCorrection(RawAuto_AdvGlowButton, TQuickOpen::WhiteBalance)) return;
  // If a correction was already open, this also puts the snapshot back, so the grey point is
  // picked in the uncorrected picture.
  RawReset_AdvGlowButtonClick(RawAuto_AdvGlowButton);
  if (Message_CheckBox->Checked())
    vcl::MessageDlg(QStringLiteral("Klicke auf einen farblosen Punkt im Bild,\n"
                                   "der im Original Dunkelgrau bis Weiß aber ohne Farbe sein sollte.\n"
                                   "Versuche mehrere Punkte für ein optimales Ergebnis!"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  // Events can be handled while the message box is up, so the document is looked up again and not
  // carried over from before.
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  c->CloneLabel->setToolTip(QStringLiteral("wähle Graupunkt!"));
  c->ImageEnVect->SetViewCursor(mytools::cursorFor(9));
  GreyPointMode = true;
  // Bitmap position 0,0 is converted to view coordinates, which places the text 5 pixels inside
  // the picture's corner at any zoom or scroll position.
  c->ColorText->move(c->ImageEnVect->XBmp2Scr(0) + 5, c->ImageEnVect->YBmp2Scr(0) + 5);
  c->ColorText->show();
}

void TForm1::Farbstich_AdvGlowButtonClick() { RawAuto_AdvGlowButtonClick(); }

// ---- brightness by dragging ------------------------------------------------------

void TForm1::ParamMove_AdvGlowButtonClick() {
  // The button is checkable and has already changed state when this runs, so its state is the mode
  // now wanted.
  ParamMoveMode = ParamMove_AdvGlowButton->Down();
  // The contrast-curve panel stays open while the mode is on.
  if (auto* pin = findChild<QAbstractButton*>(QStringLiteral("Kurve_AdvToolPanelPin"))) {
    // The pin is moved here by code, and its toggled signal calls the panel's lock method. The
    // flag is saved before and written back after, so it still holds the user's own choice; on
    // leaving the mode the pin returns to that.
    const bool locked = PanelLocks[4];
    if (ParamMoveMode) pin->setChecked(true);
    PanelLocks[4] = locked;
    if (!ParamMoveMode) pin->setChecked(locked);
  }
  if (!OpenQuickCorrection(ParamMove_AdvGlowButton, TQuickOpen::Korrektur)) {
    // If no correction could be opened, the mode and the button are both taken back, so that the
    // button does not show a mode that is not running.
    ParamMoveMode = false;
    ParamMove_AdvGlowButton->SetDown(false);
    return;
  }
  // A press on the canvas can serve one purpose at a time, so starting the drag ends the
  // grey-point pick.
  GreyPointMode = false;
  TMDIChild* c = ActiveChild;
  c->CloneLabel->hide();
  if (!ParamMoveMode) {
    c->ImageEnVect->SetViewCursor(Qt::PointingHandCursor);
    c->ColorText->hide();
    return;
  }
  c->ColorText->move(c->ImageEnVect->XBmp2Scr(0) + 5, c->ImageEnVect->YBmp2Scr(0) + 5);
  c->ColorText->show();
  c->ImageEnVect->SetViewCursor(Qt::SizeVerCursor);
  if (Message_CheckBox->Checked())
    vcl::MessageDlg(QStringLiteral("gedrückter Mausbutton und verschieben nach oben=gewählter Farbbereich wird heller,\n"
                                   "verschieben nach unten=Farbbereich wird dunkler."),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
}

// ---- curve mode and presets ----------------------------------------------------------

void TForm1::HandKurve_AdvGlowButtonClick() {
  KurveCurveMode = !KurveCurveMode;
  Kurve_IntensityCurve->setVisible(KurveCurveMode);
  Kurve_Panel->setVisible(KurveCurveMode);
  auto* user = findChild<QAction*>(QStringLiteral("Benutzerdefiniert"));
  // Leaving curve mode throws the drawn curve away. The region sliders go to 0 first, then the
  // curve reset selects the linear preset, rolls back the picture and closes an open correction.
  if (!KurveCurveMode) {
    HandKurve_AdvGlowButton->SetCaption(QStringLiteral("Punkt"));
    HandKurve_AdvGlowButton->SetHint(
        QStringLiteral("Punkt = Kurve wird mit der Mouse erzeugt,\nrechte Maustaste erzeugt neue Punkte."));
    for (vcl::TAdvTrackBar* b : {Lichter_AdvTrackBar, HelleBereiche_AdvTrackBar, DunkleBereiche_AdvTrackBar,
                                 Tiefen_AdvTrackBar})
      b->SetPosition(0);
    BenutzerdefiniertClick(user);
    RawReset_AdvGlowButtonClick(KurveReset_AdvGlowButton);
    return;
  }
  HandKurve_AdvGlowButton->SetCaption(QStringLiteral("Param."));
  HandKurve_AdvGlowButton->SetHint(QStringLiteral("Param. = Kurve wird mit Reglern erzeugt."));
  // The next call normally sets the preset again. This one counts when the linear item is not
  // found: that call then returns without effect, and the index would stay negative.
  if (QuickPresetIndex < 0) BenutzerdefiniertClick(user);
  // The curve the region sliders shaped becomes the user's curve.
  const bool shaped = Lichter_AdvTrackBar->Position() || HelleBereiche_AdvTrackBar->Position() ||
                      DunkleBereiche_AdvTrackBar->Position() || Tiefen_AdvTrackBar->Position();
  BenutzerdefiniertClick(shaped ? user : findChild<QAction*>(QStringLiteral("LinearkeinKontrast")));
  GreyPointMode = false;
  if (Active_Child(true)) {
    ActiveChild->CloneLabel->hide();
    ActiveChild->ColorText->hide();
    ActiveChild->ImageEnVect->SetViewCursor(Qt::PointingHandCursor);
  }
  OpenQuickCorrection(HandKurve_AdvGlowButton, TQuickOpen::OneSnapshot);
}

void TForm1::HandKurve_AdvGlowButtonMouseUp() {
  // Called right after the mode switch, so it sees the preset that the switch has just chosen.
  if (QuickPresetIndex > 0) Kontrast_ComboBoxSelect();
}

void TForm1::Kontrast_ComboBoxSelect() {
  Kurve_IntensityCurve->ResetCurve();
  Kurve_IntensityCurve->SetChannel(1);
  Raw_Timer->SetEnabled(true);
}

// A null sender is accepted and changes nothing, so callers can pass the result of findChild
// straight in. The item's ImageIndex is the preset number that QuickParams hands to the tick; the
// tick is scheduled just while a correction is open.
void TForm1::BenutzerdefiniertClick(QObject* Sender) {
  auto* item = qobject_cast<vcl::TMenuItem*>(Sender);
  if (!item) return;
  Kontrast_AdvGlowButton->SetCaption(item->text());
  QuickPresetIndex = item->ImageIndex;
  item->setChecked(true);
  if (QuickCorrOpen) {
    if (QuickPresetIndex > 0) QuickAddMidNode = true;
    Raw_Timer->SetEnabled(true);
  }
}

void TForm1::Kurve_IntensityCurveMouseUp() {
  // A curve drawn by hand is the user's own from now on.
  BenutzerdefiniertClick(findChild<QAction*>(QStringLiteral("Benutzerdefiniert")));
  Kurve_IntensityCurve->Model().SetEdited(1, true);
  if (QuickCorrOpen) Raw_Timer->SetEnabled(true);
}

void TForm1::KontrastKurveSpeichern_AdvGlowButtonClick() {
  const QString folder = progdir + QStringLiteral("LabCurves");
  // The path goes in as the suggestion and comes back as the user's choice.
  QString file = folder + QLatin1Char('/');
  if (!vcl::PromptSaveFile(QStringLiteral("Kurve speichern"),
                           QStringLiteral("curves|*.") + Kurve_IntensityCurve->Extension, file, nullptr, folder))
    return;
  // The ending is added just when the typed name has none: "soft" gets one, while "soft.v2" counts
  // as having the suffix "v2" and stays as it is.
  if (QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + Kurve_IntensityCurve->Extension;
  if (!Kurve_IntensityCurve->SaveToFile(file)) return;
  // The menu gets the base name without the last suffix, so "a.b.crv" becomes "a.b". QuickParams
  // later builds the path in LabCurves from that text. A failed save returns earlier and adds no
  // entry.
  AddCurvePreset(QFileInfo(file).completeBaseName());
}

void TForm1::Filter_RadioGroupClick() {
  // Index 1 is the second entry, the smoothing filter. The four sliders disabled here match the
  // rows marked disabled in the slider table, where the filter starts at index 0; the radius
  // sliders work with both filters.
  const bool smoothing = Filter_RadioGroup->ItemIndex() == 1;
  for (vcl::TAdvTrackBar* b : {SoftLSchwelle_AdvTrackBar, SoftLStaerke_AdvTrackBar, SoftFSchwelle_AdvTrackBar,
                               SoftFStaerke_AdvTrackBar})
    b->setEnabled(smoothing);
  Raw_Timer->SetEnabled(true);
}

// ---- the sliders -------------------------------------------------------------------

void TForm1::showSliderLabel(vcl::TAdvTrackBar* bar, const QString& value) {
  // The bar's caption is the format. "Stärke: %d%%" with the value 100 becomes "Stärke: 100%". A
  // bar without a registered label is ignored.
  if (vcl::TLabel* l = sliderLabels_.value(bar))
    l->setText(bar->Caption().replace(QLatin1String("%d"), value).replace(QLatin1String("%%"), QLatin1String("%")));
}

void TForm1::showQuickLabel(vcl::TAdvTrackBar* bar) { showSliderLabel(bar, QString::number(bar->Position())); }

// A press prepares the correction and the tick follows on release. The slider is reset before the
// snapshot is opened, which is harmless since a changed position just rewrites its label.
void TForm1::Blende_AdvTrackBarMouseDown(vcl::TAdvTrackBar* Sender, Qt::MouseButton Button) {
  if (Button == Qt::RightButton) Sender->SetPosition(Sender == Weiss_AdvTrackBar ? 255 : 0);
  GreyPointMode = false;
  if (Active_Child(true)) {
    ActiveChild->CloneLabel->hide();
    ActiveChild->ColorText->hide();
    ActiveChild->ImageEnVect->SetViewCursor(Qt::PointingHandCursor);
  }
  if (!QuickCorrOpen) OpenQuickCorrection(Sender, TQuickOpen::TwoSnapshots);
}

// Works like the handler above, but opens with one snapshot and leaves the view cursor alone.
void TForm1::Lichter_AdvTrackBarMouseDown(vcl::TAdvTrackBar* Sender, Qt::MouseButton Button) {
  if (Button == Qt::RightButton) Sender->SetPosition(0);
  GreyPointMode = false;
  if (Active_Child(true)) {
    ActiveChild->CloneLabel->hide();
    ActiveChild->ColorText->hide();
  }
  if (!QuickCorrOpen) OpenQuickCorrection(Sender, TQuickOpen::OneSnapshot);
}

// Dragging does not start a tick by itself; releasing the button does, so the picture is not
// recomputed for positions passed on the way.
void TForm1::Blende_AdvTrackBarMouseUp(vcl::TAdvTrackBar*) {
  for (vcl::TAdvTrackBar* b : {SharpRadius_AdvTrackBar, SoftLRadius_AdvTrackBar, SoftFRadius_AdvTrackBar})
    showSliderLabel(b, oneDecimal(b->Position()));
  Raw_Timer->SetEnabled(true);
}

void TForm1::Lichter_AdvTrackBarMouseUp() { Raw_Timer->SetEnabled(true); }

// The first click finds DoubleClickTicks at 0 and starts the timer; a click that finds it non-zero
// resets the slider. The release hook calls this before the mouse-up handler, so the tick already
// reads the default.
void TForm1::Blende_AdvTrackBarClick(vcl::TAdvTrackBar* Sender) {
  // A second click within two ticks of the 75-ms timer returns the slider to its default.
  if (DoubleClickTicks != 0) Sender->SetPosition(Sender == Weiss_AdvTrackBar ? 255 : 0);
  else if (!DblClick_Timer->Enabled()) DblClick_Timer->SetEnabled(true);
}

// Connected to valueChanged, so positions set by code, such as resets and canvas picks, reach the
// label too.
void TForm1::Lichter_AdvTrackBarChange(vcl::TAdvTrackBar* Sender) {
  const int pos = Sender->Position();
  const bool radius =
      Sender == SharpRadius_AdvTrackBar || Sender == SoftLRadius_AdvTrackBar || Sender == SoftFRadius_AdvTrackBar;
  showSliderLabel(Sender, radius ? oneDecimal(pos) : QString::number(pos));
  // The hint shows only near the ends.
  Sender->setToolTip(pos <= 20 || pos >= 80 ? Sender->Hint() : QString());
}

void TForm1::AdvTrackBarMouseMove(vcl::TAdvTrackBar* bar) {
  const int pos = bar->Position();
  // With 25 steps to one unit, position 50 reads "2.00(EV)", and the slider's range of -150 to 150
  // covers 6 units either way.
  if (bar == Blende_AdvTrackBar) {
    // 25 steps are one exposure value.
    showSliderLabel(bar, QString::number(pos / 25.0, 'f', 2) + QStringLiteral("(EV)"));
  } else if (bar == Klarheit_AdvTrackBar) {
    showSliderLabel(bar, QString::number(pos) + QLatin1Char('%'));
  } else if (bar == Dynamik_AdvTrackBar) {
    showSliderLabel(bar, QString::number(pos));
  } else if (bar == SharpRadius_AdvTrackBar || bar == SoftLRadius_AdvTrackBar || bar == SoftFRadius_AdvTrackBar) {
    // A radius slider starts with a maximum of 100, which is 10.0 px. Going from 95 to 97 raises
    // it to 1000; coming back from 120 to 99 lowers it to 100. Comparing with the last position
    // keeps 96 to 99 from shrinking the range while the knob is still moving up.
    showSliderLabel(bar, oneDecimal(pos));
    // Up to 100 px past the end: the range grows when the knob is pushed there.
    if (pos > RadiusLastPos && pos >= 96) bar->setMaximum(1000);
    else if (pos < RadiusLastPos && pos < 100) bar->setMaximum(100);
    RadiusLastPos = pos;
  }
}

// ---- the split buttons -----------------------------------------------------------------

void TForm1::Tiefen_AdvGlowButtonMouseDown(vcl::TAdvGlowButton* Sender, Qt::MouseButton Button, int screenX) {
  if (Button == Qt::RightButton) {
    const int i = Sender == Tiefen_AdvGlowButton ? 0 : Sender == Mitten_AdvGlowButton ? 1 : 2;
    // QuickSplitHome holds centres, hence the 5 pixels taken off to get the left edge.
    Sender->move(QuickSplitHome[i] - 5, Sender->y());
    Sender->SetHint(QString::fromLatin1(i == 0 ? "25" : i == 1 ? "50" : "75"));
    Raw_Timer->SetEnabled(true);
  }
  // The base for the next move, in screen coordinates. It is set for either button so that a drag
  // starts without a jump.
  SplitDragX = screenX;
}

void TForm1::SplitButtonMouseMove(vcl::TAdvGlowButton* Sender, int screenX) {
  // The proposed left edge is the current one plus the distance the pointer went since the last
  // event. With the neighbour at 122, the first button may stand from 31 to 91. A step that breaks
  // the order is dropped whole, not clamped.
  const int left = Sender->x() + screenX - SplitDragX;
  const int t = Tiefen_AdvGlowButton->x(), m = Mitten_AdvGlowButton->x(), l = Lichter_AdvGlowButton->x();
  // Each keeps 30 pixels to its neighbours and the ends.
  const bool keepsOrder = Sender == Tiefen_AdvGlowButton   ? left > 30 && left + 30 < m
                          : Sender == Mitten_AdvGlowButton ? t + 30 < left && left + 30 < l
                                                           : m + 30 < left && left < 220;
  if (keepsOrder) Sender->move(left, Sender->y());
  // The base moves on even when the step was refused, so each event is judged by its own distance
  // and refused ones do not pile up.
  SplitDragX = screenX;
  // The centre on a scale of 255 becomes a whole percentage, cut and not rounded: centre 128 gives
  // 50, centre 191 gives 74.
  Sender->SetHint(QString::number(vcl::Trunc((Sender->x() + 5) / 2.55L)));
}

// ---- sliding and locks -------------------------------------------------------------------

void TForm1::Right_AdvToolPanelTabSlideOutDone(int index) {
  // The curve panel, index 3, is wider than the others and takes more room: a window of 1200
  // pixels leaves 820 beside it and 930 beside another panel. The lower bound of 0 keeps a narrow
  // window from asking for a negative width.
  if (TN_AdvPanel) TN_AdvPanel->setFixedWidth(std::max(0, width() - (index == 3 ? 380 : 270)));
  const char* pins[] = {"Color_AdvToolPanelPin", "Korrektur_AdvToolPanelPin", "Sharp_AdvToolPanelPin",
                        "Kurve_AdvToolPanelPin"};
  // PanelLocks is shifted by one against this index: 1 belongs to the colour panel, 4 to the curve
  // panel. The pin is set again to match the stored lock.
  if (index >= 0 && index <= 3 && PanelLocks[index + 1])
    if (auto* pin = findChild<QAbstractButton*>(QString::fromLatin1(pins[index]))) pin->setChecked(true);
  // isVisibleTo asks whether Kurve_Panel would show inside the tool panel, even if the panel
  // itself is not on screen yet. The curve thus follows the curve mode and not the moment of
  // sliding out.
  if (index == 3) Kurve_IntensityCurve->setVisible(Kurve_Panel->isVisibleTo(Kurve_AdvToolPanel));
}

void TForm1::Right_AdvToolPanelTabSlideInDone() {
  // One locked panel is enough to keep the wider margin, since it still occupies the dock.
  if (!PanelLocks[1] && !PanelLocks[2] && !PanelLocks[3] && !PanelLocks[4] && TN_AdvPanel)
    TN_AdvPanel->setFixedWidth(std::max(0, width() - 110));
}
