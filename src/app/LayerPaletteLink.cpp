/*
 * Connects the layer palette to the main window and the active document through callbacks, so that
 * the palette reaches both without naming them. InstallLayerPalette fills the hook table and
 * registers the factories of the layer windows; it has to run before the palette relies on either.
 * The callbacks capture nothing and read the globals Form1, ActiveChild and Layer_Option_Form at
 * the moment they are called, so they follow a change of document. In the other direction, the
 * LayerPalette... functions pass events of the program on to the palette and do nothing while it
 * does not exist. RunLayerSettingsEditor runs the modal layer editor on the active document and
 * copies the accepted layer back.
 */
#include "app/LayerPaletteLink.h"

#include <QAction>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/MainWindow_start.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "layers/LayerDialogs.h"
#include "layers/LayerMove_Unit.h"
#include "layers/LayerNameUnit.h"
#include "layers/LayerSettings_Unit.h"
#include "layers/Layer_option_Unit.h"
#include "layers/MaskUnit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "vcl/HSVBox.h"
#include "views/Properties_Unit.h"

namespace app {

// Installing creates no window; it only stores functions, so Form1 and the palette may still be
// null at this point. Calling it again assigns the same hooks once more.
void InstallLayerPalette() {
  layerpalette::THooks& h = layerpalette::Hooks();
  // Null means that no document is open. The view belongs to the document, so the pointer should
  // be fetched anew for each use and not kept across a document switch.
  h.CurrentCanvas = []() -> TImageEnView* { return ActiveChild ? ActiveChild->ImageEnVect : nullptr; };
  h.HasActionLayer = [] { return ActiveChild && ActiveChild->templayer; };
  h.CommitActionLayer = [] {
    if (Form1) Form1->MergeTemplayer(Form1, true);
  };
  h.LeaveChannelEdit = [] { EditChannel = QLatin1Char('A'); };
  h.LayersChanged = [] {
    if (ActiveChild) ActiveChild->Changed = true;
  };
  // The two controls show opposite senses: the move button is down when the layer is free, while
  // the menu item is checked when it is locked.
  h.LockStateShown = [](bool notLocked) {
    if (!Form1) return;
    if (Form1->LyrsMove_AdvGlowButton) Form1->LyrsMove_AdvGlowButton->SetDown(notLocked);
    if (Form1->SetLayerFix_MenuItem) Form1->SetLayerFix_MenuItem->setChecked(!notLocked);
  };
  // Hands out a reference to the global itself, so what the palette assigns through it takes
  // effect for the whole program at once.
  h.EditChannel = []() -> QChar& { return EditChannel; };
  h.MakeChannelLayer = [] {
    // One step of the layer as it is; the action layer then holds the channel.
    if (!Form1 || !ActiveChild) return;
    // The scope opens before SetTemplayer changes the layer, so that the step covers the state
    // before it, and is committed after. With EditChannel 'R' the step is named "ChannelLayer_R".
    TIEEditScope step(ActiveChild->Proc(), QStringLiteral("ChannelLayer_") + EditChannel);
    Form1->SetTemplayer(Form1, true, false);
    step.Commit();
  };
  h.ChannelShown = [] {
    if (!Form1) return;
    Form1->HistDraw();
    Form1->Set_Progressbar1(0);
  };
  h.AlphaOn = [] {
    if (Form1) Form1->Alpha_AdvOfficeCheckBoxClick(Layer_Option_Form);
  };
  h.ToolBarEnabled = [](bool on) {
    if (Form1 && Form1->Werkzeug_AdvToolBar) Form1->Werkzeug_AdvToolBar->setEnabled(on);
  };
  h.KeepChannels = [](const TIEBitmap& s, TIEBitmap& t, const QString& letters, bool zero) {
    return mytools::KeepChannels(s, t, letters, zero);
  };
  h.ChannelToGray = [](const TIEBitmap& s, TIEBitmap& t, int bytes) {
    // The number is cast to the enumeration unchecked, so the caller must pass one of the values
    // of TChannelCopy.
    return mytools::ChannelToGray(s, t, mytools::TChannelCopy(bytes));
  };
  h.SplitLab = [](const TIEBitmap& s, TIEBitmap& t, QChar ch, bool rebuild) { return mytools::SplitLab(s, t, ch, rebuild); };
  h.SplitCMYK = [](const TIEBitmap& s, TIEBitmap& t, QChar ch, bool rebuild) {
    return mytools::SplitCMYK(s, t, ch, rebuild);
  };
  h.MergeLab = [](const TIEBitmap& s, TIEBitmap& t, const QString& l) { return mytools::MergeLab(s, t, l); };
  h.MergeCMYK = [](const TIEBitmap& s, TIEBitmap& t, const QString& l) { return mytools::MergeCMYK(s, t, l); };
  // After an operation on one channel the palette writes it back.
  RunnerHooks().ReselectChannel = [](QChar ch) {
    if (Layer_Option_Form) Layer_Option_Form->ImageEnMView1ImageBackSelect(ch);
  };
  // Gives the palette the addresses of the main window's own fields, so both sides work on the
  // same values and nothing needs copying back. Form1 is used without a null check: the hook may
  // be called only while Form1 exists, and the pointers last no longer than it does. Their order
  // must match the members of TObjectValues.
  h.ObjectValues = []() -> layerpalette::TObjectValues {
    TForm1* f = Form1;
    return {&f->ra_softshadow, &f->offsx_softshadow, &f->offsy_softshadow, &f->cr_pen_color, &f->object_tr,
            &f->layer_tr, &f->Cr_Font, &f->layer_da, &f->cr, &f->myobj};
  };
  h.ObjectMoving = [] { return ActiveChild && ActiveChild->obj_move; };
  h.PenColorShown = [](vcl::TColor c) {
    if (Form1 && Form1->HSVBox1) Form1->HSVBox1->SetColor(c);
  };
  h.ObjectOpacityShown = [](int position) {
    if (Form1 && Form1->Transparent_AdvTrackBar) Form1->Transparent_AdvTrackBar->SetPosition(position);
  };
  h.ApplyLanguage = [] {
    if (Form1) Form1->akt_sprache();
  };
  h.HelpTopic = [](const QString& topic) {
    if (Form1) Form1->hhTopic = topic;
  };
  h.OpenTextLayerEditor = [] {
    if (Form1) Form1->Show_Form(nullptr, QStringLiteral("FxTextLayerForm"), false);
  };
  // The names are compared with exact case, and a name other than these two opens nothing.
  h.OpenEffectText = [](const QString& name) {
    if (!Form1) return;
    if (name == QLatin1String("FxGlowText")) Form1->Show_Form(nullptr, QStringLiteral("FxGlowForm"), true);
    else if (name == QLatin1String("FXText")) Form1->Show_Form(nullptr, QStringLiteral("FxForm"), false);
  };
  h.OpenLayerSettings = [] {
    if (!Form1) return;
    Form1->Layer_ParamChange1Click();
    Form1->RefreshControls();
  };
  h.AfterSelect = [] {
    if (!Form1 || !ActiveChild) return;
    Form1->info(ActiveChild, ActiveChild->Layers().CurrentLayer().Bitmap().PixelFormat());
    Form1->HistDraw();
  };
  // Read from the live preferences at each call, so a changed setting applies to the next new
  // layer. Without a main window the defaults of TNewLayerPreferences are returned.
  h.Preferences = [] {
    layerpalette::TNewLayerPreferences p;
    if (!Form1) return p;
    const TPreferences& live = Form1->Prefs;
    p.Locked = live.LayerLocked;
    p.AspectRatio = live.AspectRatio;
    p.NotVisible = live.LayerNotVisible;
    p.DrawOuter = live.DrawOuter;
    p.Frame = live.Frame;
    p.Cropped = live.Cropped;
    p.Rotate = live.RotateLayer;
    p.VisibleAll = live.VisibleAll;
    return p;
  };
  h.LayerInteractionSet = [](int interaction) {
    if (Form1) Form1->Set_MouseInteractLayers(interaction);
  };
  h.RotationShown = [](bool rotatable) {
    if (!Form1) return;
    if (Form1->Ebenendrehbar1) Form1->Ebenendrehbar1->setChecked(rotatable);
    // This second switch is looked up by name. The cast gives null when there is no such object or
    // it is not an action, and then only the menu item above is set.
    if (auto* a = qobject_cast<QAction*>(Form1->DocControl(QStringLiteral("Auswahldrehbar1")))) a->setChecked(rotatable);
  };
  h.LeaveQuickMask = [] {
    if (Form1) Form1->Standard_AdvGlowButtonClick();
  };
  h.MaskCommandsShown = [](bool isMask) {
    if (!Form1) return;
    for (const char* name : {"Use_Mask", "invert_Mask", "Del_Mask"})
      Form1->SetDocControlEnabled(QString::fromLatin1(name), isMask);
  };
  h.PastePending = [] { return ActiveChild && ActiveChild->SelPaste; };
  // A brushobj below 0 means that no outline exists. The object may already be gone from the view,
  // hence the IsObject test. The handle is reset in either case, so that a stale number is not
  // used for another object later.
  h.RemoveBrushOutline = [] {
    if (!ActiveChild || ActiveChild->brushobj < 0) return;
    if (ActiveChild->ImageEnVect->IsObject(ActiveChild->brushobj)) ActiveChild->ImageEnVect->RemoveObject(ActiveChild->brushobj);
    ActiveChild->brushobj = -1;
  };
  h.CurrentProc = []() -> TImageEnProc* { return ActiveChild ? &ActiveChild->Proc() : nullptr; };
  h.CopyCommands = [](bool on) {
    if (Form1) Form1->copy_ok(on);
  };
  h.SelectionLayerMade = [] { ActionSelActive = false; };
  h.LockAllChecked = [](bool checked) {
    if (!Form1) return;
    if (auto* a = qobject_cast<QAction*>(Form1->DocControl(QStringLiteral("LockAll_layer")))) a->setChecked(checked);
  };
  h.ObjPasteEnabled = [](bool enabled) {
    if (Form1) Form1->SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), enabled);
  };
  h.UndoChanged = [] {
    if (Form1) Form1->UpdateUndoRedoMenu();
  };
  h.RefreshTextControls = [] {
    if (Form1) Form1->RefreshControls();
  };
  // The palette appears only when Layer_Options of the main window is set. Its first page is
  // selected before it is shown, so that it does not open on another page.
  h.ShowPaletteWanted = [] {
    if (!Form1 || !Form1->Layer_Options || !Layer_Option_Form) return;
    Layer_Option_Form->LCO_AdvPageControl->SetActivePageIndex(0);
    Layer_Option_Form->show();
  };
  h.DefaultLayerText = [] { return Form1 ? Form1->DefLayText : QString(); };
  h.AllFlattened = [] {
    // A layered file is one picture now: its caption loses the extension.
    if (!ActiveChild) return;
    const QString caption = ActiveChild->Caption();
    // The four characters are the extension with its dot: "Bild.ien" becomes "Bild", and
    // "Bild.IEN" does too. Other captions stay as they are.
    if (caption.endsWith(QLatin1String(".ien"), Qt::CaseInsensitive)) ActiveChild->SetCaption(caption.chopped(4));
  };
  h.NeutralTool = [] {
    if (Form1) Form1->Move_AdvGlowButtonClick(nullptr);
  };
  h.RunLayerSettingsEditor = [](bool layerchange) { return RunLayerSettingsEditor(layerchange); };
  SetWindowFactory(QStringLiteral("TLayer_Option_Form"), [] { return new TLayer_Option_Form(); });
  SetWindowFactory(QStringLiteral("TLayerName_Form"), [] { return new TLayerName_Form(); });
  // The window gets its callbacks before it is handed out, so whoever asks for it by name receives
  // it ready to use. Like the hooks above, they look up the active document at each call.
  SetWindowFactory(QStringLiteral("TLayerMove_Form"), [] {
    auto* f = new TLayerMove_Form();
    f->Canvas = []() -> TImageEnView* { return ActiveChild ? ActiveChild->ImageEnVect : nullptr; };
    f->Moved = [] {
      if (ActiveChild) ActiveChild->Changed = true;
    };
    return f;
  });
  SetWindowFactory(QStringLiteral("TMaskForm"), [] {
    auto* f = new TMaskForm();
    f->ViewCursor = mytools::cursorFor(13);
    return f;
  });
}

// Returns false when there is no main window or document, or when the dialog ends with anything
// but OK. True means that the user pressed OK, even in the case below where no layer is written
// back.
bool RunLayerSettingsEditor(bool layerchange) {
  if (!Form1 || !ActiveChild) return false;
  // The document is fixed here, so the result goes back to the one the editor was opened for, even
  // if ActiveChild changes while the dialog runs. That document must outlive the dialog.
  TMDIChild* doc = ActiveChild;
  layersettings::TLayerSettingsTarget t;
  // The first call puts the string-table texts and the colours on the window. The second
  // re-applies the chosen language, which matters with a user language file, as its texts have to
  // replace those from the table.
  t.Translate = [](QWidget* w) {
    Form1->Set_Akt_Sprache(w);
    Form1->akt_sprache();
  };
  // The topic argument is ignored, since the help command takes none; the topic is set separately
  // through SetHelpTopic.
  t.Help = [](const QString&) { Form1->Hilfe_InhaltClick(); };
  t.SetHelpTopic = [](const QString& topic) { Form1->hhTopic = topic; };
  // Cancelling the file dialog returns false silently. A file that cannot be loaded also returns
  // false, but the reason is shown first.
  t.ChoosePicture = [](TIEBitmap& picture) {
    QString file, why;
    if (!IEOpenPictureDialog(QStringLiteral("Bild öffnen"), file)) return false;
    if (IELoadPictureFile(file, picture, &why)) return true;
    vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  };
  TLayerSettings_Form editor(Form1, doc->Layers(), layerchange, t);
  if (t.Translate) t.Translate(&editor);
  if (vcl::ShowModal(&editor) != vcl::mrOk) return false;
  // The edited layer goes back whole: its place, its shadow and glow by angle and distance.
  TIELayerList& layers = doc->Layers();
  // There is nothing to write back if the current layer is the bottom one, index 0, or if the
  // editor's view holds fewer than two layers.
  if (layers.LayersCurrent() == 0 || editor.ImageEnView1->LayersCount() < 2) return true;
  TIELayer& target = layers.CurrentLayer();
  // Assign must come first, because it copies the whole layer. The four values from the spin edits
  // are set after it, so that they win over whatever the copy brought along. The editor lives on
  // the stack, so its layer is copied before the function returns.
  target.Assign(editor.EditedLayer());
  target.Effects.ShadowAngle = editor.Angle_AdvSpinEdit->Value();
  target.Effects.ShadowDistance = editor.Distance_AdvSpinEdit->Value();
  target.Effects.GlowAngle = editor.GlowAngle_AdvSpinEdit->Value();
  target.Effects.GlowDistance = editor.GlowDistance_AdvSpinEdit->Value();
  // Set after the copy, so the layer ends up selected whatever state Assign left. The view and the
  // controls are refreshed last, when the layer is complete.
  target.Selected = true;
  doc->ImageEnVect->Update();
  Form1->RefreshControls();
  return true;
}

// Works by calling the palette's add-layer handler with the copy item as the sender, as if the
// user had chosen it. SkipLayerDialog must be set before the call, since the handler runs at once;
// it is not cleared here.
void LayerPaletteDuplicate() {
  if (!Layer_Option_Form) return;
  SkipLayerDialog = true;
  Layer_Option_Form->addLayer_MenuButtonClick(Layer_Option_Form->copyLayer_MenuItem);
}

void RefreshLayerPalette() {
  if (Layer_Option_Form) Layer_Option_Form->RefreshLayerControls();
}

void LayerPaletteDocumentSwitched() {
  if (Layer_Option_Form) Layer_Option_Form->DocumentSwitched();
}

// The selection goes first, because the Tag test below is meant for the layer that is current
// afterwards. With a Tag of kTagNewLayer or above, the setting forms are left alone.
void LayerPaletteSelect(int layer) {
  if (!Layer_Option_Form) return;
  Layer_Option_Form->IELayerMView1ImageSelect(layer);
  // Slots whose layer is gone are free again (not while an object layer is being made).
  if (ActiveChild && ActiveChild->Layers().CurrentLayer().Tag < layerpalette::kTagNewLayer)
    Layer_Option_Form->FreeLyrSettingForms();
}

void LayerPaletteNewObject(int hobj) {
  if (Layer_Option_Form) Layer_Option_Form->setObjectproperties(hobj);
}

void LayerPaletteObjectSelected() {
  if (Layer_Option_Form) Layer_Option_Form->Text2Controls();
}

void LayerPaletteDoubleClick() {
  if (Layer_Option_Form) Layer_Option_Form->IELayerMView1DblClick();
}

}  // namespace app
