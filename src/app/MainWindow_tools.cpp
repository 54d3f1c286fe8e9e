// The neutral tool and the small tool-state helpers that every tool and
// command shares; the pending-paste test and the selection commands' state;
// help and desktop shortcuts.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QStandardPaths>

#include "adjust/FilterUnit.h"
#include "app/Childwin.h"
#include "app/CommandTable.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "platform/Help.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SystemStatus.h"
#include "tools/BrushTables.h"
#include "tools/Selektion_Unit.h"
#include "vcl/Dialogs.h"
#include "views/Lupe_Unit.h"
#include "views/Properties_Unit.h"

// Brings the window back to a neutral state and keeps tool flags, mouse modes, cursors and
// settings windows in step with it. Move_AdvGlowButtonClick is the centre: it clears the magnifier
// and the brush outline, runs handReset when the hand button itself was pressed, sets the mouse
// modes and finally calls AllToolsOff. Much of the state is shared as plain flags of the window,
// so the order of the steps matters. Message boxes and merges can change or close the active
// document, which is why it is tested again after them. The later methods fill callback targets
// and connect controls, with Guarded around many of the handlers.
Q_LOGGING_CATEGORY(lcTools, "mervalo.tools")

namespace {

// The tool layers, removed from the top down by the hand button.
const char* const kToolLayers[] = {"RepStamp", "RepStamp1", "BrushLayer", "RepBrush", "FXTextLayerccccc########"};

// Removes every layer of that name above the background, from the top down.
bool removeLayersNamed(TImageEnVect* v, const QString& name) {
  bool removed = false;
  // Counting down keeps the indices still to be visited valid after a removal, and stopping at 1
  // spares the background. LayersRemove stands left of the || because an earlier success would
  // otherwise skip the call.
  for (int i = v->LayerList().LayersCount() - 1; i >= 1; --i)
    if (v->LayerList()[i].Name == name) removed = v->LayersRemove(i) || removed;
  return removed;
}

}  // namespace

void TForm1::allObjdelete1Click() {
  if (!Active_Child(true)) return;
  MergeTemplayer(nullptr, true);
  // The merge may have changed the active document, so the result of the first check no longer
  // counts.
  if (!ActiveChild) return;
  ActiveChild->ImageEnVect->RemoveAllObjects();
  ActiveChild->brushobj = -1;  // the brush's overlay went with the others
  // A null sender gives the neutral tool without handReset, so there is no question about a
  // pending paste.
  Move_AdvGlowButtonClick(nullptr);
}

// The sender decides how far the reset goes: only the hand button runs handReset, while null or
// another sender leaves a pending paste and the tool layers in place. The document is held in a
// QPointer, which turns null when the document is destroyed. The view pointer v has no such
// protection and may be used only while doc is still set.
void TForm1::Move_AdvGlowButtonClick(QObject* sender) {
  // 1.
  undoaktiv = false;
  if (!HasDocument() || !Active_Child(true)) return;
  QPointer<TMDIChild> doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 2. A quality zoom filter makes way for the fast one while a tool works.
  if (v->ZoomFilter() != rfNone) v->SetZoomFilter(rfFastLinear);
  // 3.
  WandDragMode = WandActive = StrokeCopyValid = false;
  // The removal comes first in the condition, so the magnifier's layer goes even when LupeMode is
  // set; the other way round, the || would skip it.
  if (removeLayersNamed(v, QStringLiteral("Lupe")) || (Lupe_Form && Lupe_Form->LupeMode)) {
    if (Lupe_Form) {
      Lupe_Form->LupeMode = false;
      Lupe_Form->close();
    }
  }
  mybmpobj = false;
  // 4. The hand button resets everything.
  if (sender == Move_AdvGlowButton && !handReset(doc)) return;
  // handReset can show a question and merge layers; if the document closed meanwhile, v no longer
  // points to a view.
  if (!doc) return;
  // 5.
  v->LockPaint();
  skew = false;
  // The stored number may be out of date, so IsObject is asked before the removal; -1 stands for
  // no outline.
  if (doc->brushobj >= 0 && v->IsObject(doc->brushobj)) v->RemoveObject(doc->brushobj);
  doc->brushobj = -1;
  // 6. Several layers move and turn; one scrolls.
  if (doc->LayerCount() > 1) {
    // This is only a request: Set_MouseInteractLayers adds or strikes out modes according to the
    // menu's lock and turning marks.
    Set_MouseInteractLayers(mlMoveLayers | mlRotateLayers);
    SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
  } else {
    v->SetMouseInteractGeneral(miScroll);
    if (v->PictureObjectsCount() == 0) SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), false);
    // With a single layer this also rules out the question in step 7, which needs layer_da as well
    // as objects.
    layer_da = false;
    if (Layer_Option_Form && Layer_Option_Form->Operation_AdvPopupMenu &&
        !Layer_Option_Form->Operation_AdvPopupMenu->actions().isEmpty())
      Layer_Option_Form->Operation_AdvPopupMenu->actions().first()->setChecked(true);
  }
  // Has to follow step 6, whose layer modes it switches off again while a temporary layer exists.
  if (doc->templayer) v->SetMouseInteractLayers(0);
  // 7. Objects or layers not yet part of the picture.
  if (v->PictureObjectsCount() > 0 && layer_da) {
    if (vcl::MessageDlg(mytools::LoadResText(171 + LangOffset), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) ==
        vcl::mrYes) {
      // An undo step is opened only while channel 'A' is edited; otherwise the scope stays empty
      // and Commit is called on it all the same. The caption counts on from the steps already
      // there: with 3 of them it ends in 4.
      TIEEditScope step;
      if (EditChannel == QLatin1Char('A'))
        step = TIEEditScope(doc->Proc(), QStringLiteral("Objekte fest einfügen %1").arg(doc->UndoCount() + 1));
      // The objects must be copied into the picture before they are removed, or their content
      // would be lost.
      v->CopyObjectsToBack(true);
      v->RemoveAllObjects();
      step.Commit();
    }
  }
  if (!doc) return;
  // 8.
  if (v->PictureObjectsCount() == 0) {
    SetDocControlEnabled(QStringLiteral("ObjSave1"), false);
    cr = myobj = false;
    SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), false);
  }
  // 9. Objects are picked as the menu says; the selection looks as its dialog says.
  TIEMouseInteractVt vt = v->MouseInteractVt();
  // vt starts from the view's present modes, so only the object bit changes and the others
  // survive.
  if (Objekteselektieren1 && Objekteselektieren1->isChecked()) vt |= miObjectSelect;
  else vt &= ~TIEMouseInteractVt(miObjectSelect);
  v->SetMouseInteractVt(vt);
  v->SetSelectionOptions(SelectionDialog ? SelectionDialog->SelectionOptions()
                                         : TIESelectionOptions(iesoSizeable | iesoMoveable | iesoCanScroll));
  v->SetForceALTkey(false);
  // 10.
  Refresh_Channel(EditChannel.unicode());
  // 11. The clone markers go; so does the clone source.
  for (TMDIChild* c : {LastActiveChild.data(), CloneSourceChild.data()}) {
    // One of the two may be null, and both may be the same document; hiding the label twice makes
    // no difference.
    if (!c) continue;
    c->CloneLabel->hide();
    c->ImageEnVect->SetViewCursor(mytools::cursorFor(-21));
  }
  CloneSourceChild = nullptr;
  // 12. The quick correction's picks end.
  GreyPointMode = ParamMoveMode = false;
  if (ParamMove_AdvGlowButton) ParamMove_AdvGlowButton->SetDown(false);
  // 13.
  v->SetViewCursor(mytools::cursorFor(-21));
  // pointerStyleChosen reads -21 as the sign that no tool is working and then leaves the pointer
  // alone, so this number must be set together with the view's cursor.
  selcursor = -21;
  doc->CloneLabel->hide();
  doc->SmoothLabel3D->hide();
  doc->ColorText->hide();
  Zoom_AdvTrackBar->setEnabled(true);
  Autofit_AdvGlowButton->SetDown(true);
  Transparent_AdvTrackBar->setEnabled(false);
  // 14.
  copyreg = PanoramaMode = transparent_color = false;
  // Must stay ahead of AllToolsOff, which clears clone; after it the brush's value would no longer
  // be brought back.
  if (clone && brush_tr != Deckung) {
    Deckung = brush_tr;
    Ueberg();
  }
  // 15. Every tool off; the next press opens a new step.
  AllToolsOff();
  newwork = true;
  // 16.
  Active_Child(false);
  // Pairs with the LockPaint of step 5. The one return in between is taken when the document is
  // gone, and then there is no view left to unlock.
  if (doc) doc->ImageEnVect->UnlockPaint();
}

// False makes the caller stop at once, before it locks painting: for the quick mask, which is left
// through the Standard button's handler instead, and when the user keeps a pending paste. True
// lets the remaining steps run.
bool TForm1::handReset(TMDIChild* doc) {
  TImageEnVect* v = doc->ImageEnVect;
  // 4.1
  hhTopic = QStringLiteral("hand.htm");
  if (doc->quickmask) {
    Standard_AdvGlowButtonClick();
    return false;
  }
  // 4.2
  v->SetMouseInteractGeneral(miZoom | miScroll);
  // The tool buttons are released first and Standard is pressed after; in reverse order Standard
  // would come up again if it is marked as a tool button.
  SetBackWerkzeug();
  Standard_AdvGlowButton->SetDown(true);
  if (Slider_AdvTrackBar) Slider_AdvTrackBar->hide();
  // 4.3 A pending paste is given up only on Yes.
  if (doc->SelPaste) {
    if (vcl::MessageDlg(QStringLiteral("Selektion noch nicht eingefügt! Jetzt verwerfen ?"),
                        vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
      return false;
    removeLayersNamed(v, QStringLiteral("LayerFromSel"));
    doc->SelPaste = false;
  }
  // 4.4
  CloneLayerIndex = -1;
  clone_change = protocolbrush = false;
  MergeTemplayer(this, true);
  if (QuickCorrOpen) closeQuickByNeutralTool();
  v->UnSelAllObjects();
  RedEyeGreenMode = RepairToolMode = false;
  if (Operation_AdvGlowButton) Operation_AdvGlowButton->setEnabled(false);
  // The number is forgotten before the tool layers are removed, since a removal shifts the indices
  // of the layers above.
  doc->brushlayernr = -1;
  // 4.5 The tool layers, from the top down.
  for (const char* name : kToolLayers) removeLayersNamed(v, QString::fromLatin1(name));
  // 4.6
  TIELayerList& layers = doc->Layers();
  // Only a layer above the background that the menu has not locked switches on layer moving. The
  // hook may be unset, so it is tested before the call.
  if (layers.LayersCurrent() > 0 && !(SetLayerFix_MenuItem && SetLayerFix_MenuItem->isChecked())) {
    if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(true);
    if (dispatch::DispatcherHooks().LyrsMoveMouseUp) dispatch::DispatcherHooks().LyrsMoveMouseUp(this);
  }
  app::RefreshLayerPalette();
  if (Alpha_AdvOfficeCheckBox) Alpha_AdvOfficeCheckBox->setEnabled(true);
  v->Deselect();
  v->HideSelection();
  copy_ok(false);
  ActionSelActive = false;
  CropToolUsed = false;
  freistellen = false;
  clearSelectionLocks();
  if (v->PictureObjectsCount() > 0) v->SetMouseInteractVt(miObjectSelect);
  return true;
}

// Clears flags and nothing else: buttons, cursors and layers are the caller's business. A new
// tool's flag must be added here, or be cleared by Move_AdvGlowButtonClick itself as WandActive
// is, or the tool stays on after the neutral tool was chosen.
void TForm1::AllToolsOff() {
  RoundSelectionMode = reptool = RepairPending = CloneBrushMode = resize_selektion = false;
  sharpdraw = softdraw = graydraw = SpongeMode = spraydraw = imgrubber = TrImgrubber = lasso = copyc = false;
  pendraw = pipcolor = filldraw = fillcolor = imgredeye = RedEyeMode = DaubMode = warp = brushdraw = false;
  dodgingdraw = gray2color = magicbrushdraw = layerbrushdraw = protocolbrushdraw = gradbrushdraw = false;
  aufhellen = CursorStampMode = zoomen = quickmaskdraw = imgcopy = imgpaste = cut = freistellen = o_l = false;
  clone = CloneFromLayerMode = false;
}

// Selects the area of the current layer, cut to the picture, so a layer that hangs over the edge
// adds nothing outside. A layer lying wholly outside leaves the earlier selection as it is.
void TForm1::Select_All(TImageEnVect* Img) {
  if (!Img) return;
  const TIELayer& layer = Img->LayerList().CurrentLayer();
  const QRect picture(0, 0, Img->LayerList().Width(), Img->LayerList().Height());
  const QRect box = QRect(layer.PosX, layer.PosY, layer.Bitmap().Width(), layer.Bitmap().Height()).intersected(picture);
  if (box.isEmpty()) return;
  // QRect's right and bottom name the last pixel inside, while Select is given the edge after it:
  // a layer at x 10 with width 100 has right 109, and 110 is passed.
  Img->Select(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  if (Auswahlausblenden && Auswahlausblenden->isChecked()) Img->HideSelection();
}

// Searches all top-level windows of the program, so that tool buttons on separate palettes are
// released along with those of the main window.
void TForm1::SetBackWerkzeug() {
  // Only the exclusive tool buttons: toggles (layer turning, locks, text
  // styles, alignment) keep their state.
  for (QWidget* w : QApplication::topLevelWidgets())
    for (auto* b : w->findChildren<vcl::TAdvGlowButton*>())
      if (b->property(commands::kToolButtonProperty).toBool()) b->SetDown(false);
}

void TForm1::UpdateCursor(int index) {
  // The stamp picture: the pointer on white, the white that touches a corner
  // turned to $FAFAFA, which the stamp leaves out.
  QPoint hot;
  const QImage pointer = mytools::CursorPicture(index, &hot);
  QImage pic(32, 32, QImage::Format_RGB888);
  pic.fill(Qt::white);
  QPainter p(&pic);
  if (!pointer.isNull()) {
    p.drawImage(QRect(0, 0, 32, 32), pointer);
  } else {
    // A number without a picture of its own stamps the plain arrow, tip at the click.
    const QPolygon arrow({{0, 0}, {0, 21}, {5, 16}, {9, 25}, {12, 24}, {8, 15}, {15, 15}});
    p.setPen(Qt::black);
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    p.drawPolygon(arrow);
    hot = QPoint(0, 0);
  }
  // Painting has to end before the pixels are read and written directly.
  p.end();
  const QRgb white = qRgb(255, 255, 255), mark = qRgb(0xFA, 0xFA, 0xFA);
  // A flood fill from the four corners with its own stack instead of recursion. White enclosed by
  // the pointer's outline is not reached, so it stays white and remains part of the stamp.
  std::vector<QPoint> todo = {{0, 0}, {31, 0}, {0, 31}, {31, 31}};
  while (!todo.empty()) {
    const QPoint q = todo.back();
    todo.pop_back();
    // The bounds are tested before the pixel is read. A point can be on the stack several times;
    // once recoloured it is no longer white, so later visits drop it and the loop comes to an end.
    if (q.x() < 0 || q.y() < 0 || q.x() > 31 || q.y() > 31 || pic.pixel(q) != white) continue;
    pic.setPixel(q, mark);
    todo.insert(todo.end(), {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
  }
  CursorBitmap = pic;
  CursorHotSpot = hot;
}

// The menu marks overrule the caller. A request to move and turn, made while layers are fixed and
// turning is off, loses both bits and ends as 0.
void TForm1::Set_MouseInteractLayers(int mouseIntLyr) {
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  TIEMouseInteractLayers m = TIEMouseInteractLayers(mouseIntLyr);
  const bool magnifier = Lupe_Form && Lupe_Form->LupeMode;
  // A request of 0 stays 0, and with the magnifier on or a stamp layer current the modes are taken
  // exactly as given.
  if (m != 0 && !magnifier && v->LayerList().CurrentLayer().Name != QLatin1String("RepStamp")) {
    const bool fixed = SetLayerFix_MenuItem && SetLayerFix_MenuItem->isChecked();
    if (fixed) m &= ~TIEMouseInteractLayers(mlMoveLayers | mlResizeLayers);
    else m |= mlMoveLayers | mlResizeLayers;
    if (Ebenendrehbar1 && Ebenendrehbar1->isChecked()) m |= mlRotateLayers;
    else m &= ~TIEMouseInteractLayers(mlRotateLayers);
  }
  // Layer modes apply only while the general mode is 0, so it is cleared first when there are
  // several layers. With a single layer a general mode such as scrolling stays and the layer modes
  // become 0.
  if (v->LayerList().LayersCount() > 1 && m != 0) v->SetMouseInteractGeneral(0);
  v->SetMouseInteractLayers(v->MouseInteractGeneral() == 0 ? m : 0);
}

// The marks are set even without a document. The neutral tool reads Objekteselektieren1 back in
// its step 9, so the choice lasts beyond the next tool change.
void TForm1::Set_MouseInteractVT(int mouseIntVt) {
  if (Active_Child(true)) ActiveChild->ImageEnVect->SetMouseInteractVt(TIEMouseInteractVt(mouseIntVt));
  Objekteselektieren1->setChecked(mouseIntVt != 0);
  Objekteselektierbar1->setChecked(mouseIntVt != 0);
}

void TForm1::OpenHelpPage(const QString& topic) {
  if (!platform::OpenHelp(topic))
    StatusBar1->SetPanelText(0, german ? QStringLiteral("Die Hilfeseite konnte nicht geöffnet werden.")
                                       : QStringLiteral("The help page could not be opened."));
}

// The page of the current context, or the contents when it has none.
void TForm1::Hilfe_InhaltClick() { OpenHelpPage(hhTopic); }

// The pages ship with the program: nothing is downloaded, the contents open.
void TForm1::Hilfe_InternetClick() { OpenHelpPage(QString()); }

// The menu and the layer palette's buttons follow the layer defaults; the
// brush outline is drawn anew with the outline settings.
void TForm1::preferencesClosed() {
  if (Active_Child(true) && ActiveChild->brushobj >= 0) {
    if (ActiveChild->ImageEnVect->IsObject(ActiveChild->brushobj)) ActiveChild->ImageEnVect->RemoveObject(ActiveChild->brushobj);
    ActiveChild->brushobj = -1;
  }
  if (Ebenendrehbar1) Ebenendrehbar1->setChecked(Prefs.RotateLayer);
  if (TLayer_Option_Form* palette = Layer_Option_Form) {
    // The lock preference is turned round for its button, which is down while layers are not
    // locked.
    const std::pair<vcl::TAdvGlowButton*, bool> buttons[] = {
        {palette->Layercropped_AdvGlowButton, Prefs.Cropped},
        {palette->LayerNotFix_AdvGlowButton, !Prefs.LayerLocked},
        {palette->Layerwithframe_AdvGlowButton, Prefs.Frame},
        {palette->Layerdrawouter_AdvGlowButton, Prefs.DrawOuter}};
    for (const auto& [b, down] : buttons)
      if (b) b->SetDown(down);
  }
}

// A pointer style chosen while a tool of its group is on: the tool shows its
// own pointer or the cross-hair at once.
void TForm1::pointerStyleChosen(int style, bool otherTools) {
  // otherTools names the group the choice came from and must match the kind of tool in use; a
  // style chosen for the other group changes no pointer now.
  if (!Active_Child(true) || selcursor == -21 || otherTools != NonBrushTool) return;
  // The cross-hair is cursor -3; any other style goes back to lastcursor.
  selcursor = TPreferences::CrossHair(style) ? -3 : lastcursor;
  if (otherTools) otherselcursor = selcursor;
  mytools::ShowPointer(ActiveChild->ImageEnVect, selcursor);
}

void TForm1::WireSelectionDialog() {
  if (!SelectionDialog) return;
  SelectionDialog->Target = TSelectionTarget{
      .HasDocument = [this] { return HasDocument(); },
      .Intensity = [this](int p) { Guarded("Intensity_AdvTrackBarChange", [this, p] { PasteIntensityChanged(p); }); },
      .GripsChanged =
          [this] {
            if (!Active_Child(true)) return;
            // Taken by reference, so the lines below change the view's own style; Update then
            // makes the new grips visible.
            TIEGripStyle& g = ActiveChild->ImageEnVect->SelectionGripStyle();
            g.Shape = iegsCircle;
            g.PenColor = SelectionDialog->ColorBoxColor1->SelectedColor();
            g.BrushColor = SelectionDialog->ColorBoxColor2->SelectedColor();
            g.Size = SelectionDialog->Grip_size->value();
            g.Extended = SelectionDialog->ExtendedSelection_AdvOfficeCheckBox->isChecked();
            ActiveChild->ImageEnVect->Update();
          },
  };
}

void TForm1::Common_Property1Click() {
  // Passing this, not the hand button, leaves out handReset, so opening the settings gives up no
  // pending paste.
  Move_AdvGlowButtonClick(this);
  if (Brush_AdvToolBar) Brush_AdvToolBar->hide();
  hhTopic = QStringLiteral("standardeinstellungen.htm");
  if (!Properties_Form) return;
  Properties_Form->PageControl1->SetActivePageIndex(0);
  Properties_Form->show();
  Properties_Form->raise();
}

// The first "Info.." of the help menu: the about window as the second shows
// it, with the splash's progress stopped and hidden, and the words about a
// small screen or little memory said again.
void TForm1::AboutClick() {
  if (!AboutForm) return;
  warnung = false;
  AboutForm->Timer2->SetEnabled(false);
  AboutForm->ProgressBar1->setValue(0);
  AboutForm->ProgressBar1->hide();
  About1Click();
}

void TForm1::About1Click() {
  if (!AboutForm) return;
  hhTopic = QStringLiteral("mervalo.html");
  AboutForm->SetVersion(ProgramVersion());
  AboutForm->SetSystemText(OS);
  AboutForm->SetLinks(HomepageAddress, MailAddress, [this] { Guarded("Help_per_MailClick", [this] { Help_per_MailClick(); }); });
  // The callback writes the choice back into the window's fields as soon as the dialog reports it.
  AboutForm->SetOwnPicture(aboutpicture_checkbox, aboutpicture_name, [this](bool on, const QString& file) {
    aboutpicture_checkbox = on;
    aboutpicture_name = file;
  });
  AboutForm->About_CheckBox->SetChecked(about_checkbox);
  AboutForm->show();
  AboutForm->raise();
  // Once per run: a small screen and little memory are worth a word.
  if (warnung) return;
  const int offset = german ? app::kGermanOffset : 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && screen->size().width() < 1024)
    vcl::MessageDlg(mytools::LoadResText(488 + offset), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  // The size in units of 1024³ bytes: 8589934592 bytes give 8.0 and bring the warning, 17179869184
  // give 16.0 and do not. A total of 0 says nothing about the machine and is passed over.
  const double gb = double(platform::TotalMemory()) / (1024.0 * 1024 * 1024);
  if (gb > 0 && gb <= 9)
    vcl::MessageDlg(QString::number(gb, 'f', 1) + mytools::LoadResText(489 + offset), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  warnung = true;
}

// ---- the engine's controls and the preferences it reads live ----

void TForm1::buildToolEngine() {
  // Qt emits clicked for the user's action but not for setChecked, so ticking the box from code
  // does not run this handler.
  connect(EllipseBrush_AdvOfficeCheckBox, &QCheckBox::clicked, this,
          [this] { Guarded("EllipseBrush_AdvOfficeCheckBoxClick", [this] { EllipseBrush_AdvOfficeCheckBoxClick(); }); });
  connect(Quadratbrush_AdvOfficeCheckBox, &QCheckBox::clicked, this,
          [this] { Guarded("QuadratBrush_AdvOfficeCheckBoxClick", [this] { QuadratBrush_AdvOfficeCheckBoxClick(); }); });
  Durchmesser_Array();
  Reptool_Timer = new vcl::TTimer(this, 600, false);
  Reptool_Timer->setObjectName(QStringLiteral("Reptool_Timer"));
  Reptool_Timer->OnTimer = [this] { Guarded("Reptool_TimerTimer", [this] { Reptool_TimerTimer(); }); };
  tools::BuildFalloff(tools::Brushes(), ra_brush, ueberg_brush, Deckung, Farbst);
  buildBrushPanel();
  buildMaskControls();
  buildCorrectionTools();
  buildGeometryButtons();
  dispatch::RegisterDialog(QStringLiteral("Filterform"), [](QWidget* owner) -> QDialog* { return new TFilterForm(owner); });
  wireColourPanel();
  buildMarkCommands();
  // The paste commands follow the clipboard's picture, not a poll.
  if (QClipboard* cb = QGuiApplication::clipboard())
    connect(cb, &QClipboard::dataChanged, this, [this] { Guarded("ClipboardChanged", [this] { ClipboardChanged(); }); });
}

// Fills the callbacks, loads the controls and connects their signals, in that order. Without the
// settings window nothing is wired.
void TForm1::WirePreferences() {
  TProperties_Form* p = Properties_Form;
  if (!p) return;
  p->Target = TPreferencesTarget{
      .Get = [this](const QString& s, const QString& k) { return IniCurrent(s, k); },
      .Set = [this](const QString& s, const QString& k, const QVariant& v) { SetIniCurrent(s, k, v); },
      .LinksChanged = [this] { Guarded("ProgrammLinkClick", [this] { ProgrammLinkClick(); }); },
      .IconsChanged =
          [this] {
            // BigIcons_AdvToolBarButtonClick picks its icon set from these flags, so they are
            // derived from BigIconSize before the call: 1 gives big, 2 very big, anything else
            // normal.
            BigIcons = BigIconSize == 1;
            VeryBigIcons = BigIconSize == 2;
            ColorIcons = ColorIcon;
            Guarded("BigIcons_AdvToolBarButtonClick", [this] { BigIcons_AdvToolBarButtonClick(); });
          },
      .RawFactors =
          [this](double g, double b) {
            gamma = g;
            brightness = b;
          },
      .ApplyLook = [this] { Guarded("Set_Akt_Sprache", [this] { Set_Akt_Sprache(this); }); },
      .Closed = [this] { Guarded("Properties_FormClose", [this] { preferencesClosed(); }); },
      .ScreenHeight = {},
      .German = [this] { return german; },
  };
  // The controls get their values before the connections below exist. Otherwise setting the first
  // slider would run footprint, which would overwrite WinkelEllipse with the second slider's value
  // before that had been loaded.
  p->Rundheit_TrackBar->SetPosition(Rundheit);
  p->WinkelEllipse_TrackBar->SetPosition(WinkelEllipse);
  p->BrushDm_ColorSelector->SetSelectedColor(vcl::TColor(brushdm_color));
  // A stored number outside the range is brought to the nearest valid entry: -1 becomes 0 and 9
  // becomes 4.
  p->BrushDm_PenStyle_ComboBox->SetItemIndex(std::clamp(brushdm_penstyle, 0, 4));
  p->BrushDm_Transparenz_TrackBar->SetPosition(Brushdm_Transp);
  auto footprint = [this, p] {
    const bool round = Prefs.CursorStyle == 0;
    Rundheit = p->Rundheit_TrackBar->Position();
    WinkelEllipse = p->WinkelEllipse_TrackBar->Position();
    // The Ellipse box is ticked exactly while the footprint is squeezed.
    if (EllipseBrush_AdvOfficeCheckBox) {
      // Keeps the box's own signals quiet, as this change follows the slider and is no choice by
      // the user.
      const QSignalBlocker quiet(EllipseBrush_AdvOfficeCheckBox);
      EllipseBrush_AdvOfficeCheckBox->SetChecked(Rundheit < 100);
    }
    // Remembers the last squeezed value: going from 60 to 100 leaves RundheitEllipse at 60.
    if (Rundheit < 100) RundheitEllipse = Rundheit;
    p->Rundheit_TrackBar->setEnabled(round);
    // Turning a full circle changes nothing, so the angle is open only for a round style squeezed
    // below 100.
    p->WinkelEllipse_TrackBar->setEnabled(round && Rundheit < 100);
    p->ShowFootprintLabels();
    // Runs last, after both values have been taken over from the sliders.
    Guarded("Durchmesser_Array", [this] { Durchmesser_Array(); });
  };
  // Reads all three outline settings at each change, so one function serves every control and the
  // outline is redrawn from a consistent set.
  auto outline = [this, p] {
    brushdm_color = int(p->BrushDm_ColorSelector->SelectedColor());
    brushdm_penstyle = p->BrushDm_PenStyle_ComboBox->ItemIndex();
    Brushdm_Transp = p->BrushDm_Transparenz_TrackBar->Position();
    Guarded("My_BrushObj", [this] { My_BrushObj(); });
  };
  connect(p->Rundheit_TrackBar, &QSlider::valueChanged, this, footprint);
  connect(p->WinkelEllipse_TrackBar, &QSlider::valueChanged, this, footprint);
  // footprint reads Prefs.CursorStyle and not the group's index, so the preference must already
  // hold the new style when this signal arrives.
  connect(p->CursorStyle_Groupbox, &vcl::TRadioGroup::Changed, this, [footprint, outline] {
    footprint();
    outline();
  });
  connect(p->BrushDm_ColorSelector, &vcl::TColorSelector::ColorSelected, this, outline);
  connect(p->BrushDm_PenStyle_ComboBox, &QComboBox::currentIndexChanged, this, outline);
  connect(p->BrushDm_Transparenz_TrackBar, &QSlider::valueChanged, this, outline);
  // The flag tells pointerStyleChosen which group spoke: false for this one, true for the next.
  connect(p->Malwerkzeug_Groupbox, &vcl::TRadioGroup::Changed, this,
          [this](int i) { Guarded("Malwerkzeug_GroupboxClick", [this, i] { pointerStyleChosen(i, false); }); });
  connect(p->Werkzeug_Groupbox, &vcl::TRadioGroup::Changed, this,
          [this](int i) { Guarded("Werkzeug_GroupboxClick", [this, i] { pointerStyleChosen(i, true); }); });
  p->Rundheit_TrackBar->setEnabled(Prefs.CursorStyle != 1);
  p->WinkelEllipse_TrackBar->setEnabled(Prefs.CursorStyle != 1 && Rundheit < 100);
}
