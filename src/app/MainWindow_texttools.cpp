// The text tools of the main window: the text button with its nine kinds
// (chosen from its drop-down, kept in [Text], shown on the button), the 3D
// text placed with the movable label and stamped by double clicks, the
// multi-line text layer, the text layer of the new-layer dialog, editing a
// layer's text and the copyright stamp.
#include <QApplication>
#include <QMouseEvent>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindow_settings.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "text/SmoothTextOut3D.h"
#include "text/Text_Unit.h"
#include "tools/TextKinds.h"
#include "vcl/Dialogs.h"

namespace texttools {

// tag above 0 is the number of a hint text, 0 takes the hint from the table, and -1 leaves the
// button's tag and hint alone. A kind without a dialog needs its own branch in
// Glow_AdvGlowButtonClick. The last entry is also the fallback when no kind is set.
const std::vector<TTextKind>& TextKinds() {
  // In the order the button looks for the kind that is set.
  static const std::vector<TTextKind> kinds = {
      {"FxGlow", "FxGlowText_MenuItem", 303, nullptr, 59, "FxGlowForm"},
      {"Normal", "Normal_Text", 302, nullptr, 17, nullptr},
      {"DrawText", "DrawTexteinfgen2", 459, nullptr, 78, "DrawTextForm"},
      {"FxLayer", "Textebene", 0, "Bild Textebene", 67, "FxTextLayerForm"},
      {"FancyText", "CurvedText1", -1, nullptr, 70, "FancyForm"},
      {"FxText", "FxText_MenuItem", 303, nullptr, 43, "FxForm"},
      {"TxtLyr", "einfacheTextebene2", 0, "einfache Textebene", 75, nullptr},
      {"MzTxtLyr", "mehrzeiligerText1", 857, nullptr, 77, nullptr},
      {"AntialiasTxt", "AntialiasText1", 0, "Antialias Text", 71, "AntialiasText_Form"},
  };
  return kinds;
}

}  // namespace texttools

using texttools::TextKinds;

namespace {

const QString kTextRefused = QStringLiteral("Text in dieser Ebene nicht möglich -> Ebene wechseln !");

}  // namespace

// A key that is missing from the store reads as false. If several are true the first in table
// order wins, so the result is always a valid index into TextKinds().
int TForm1::TextKind() const {
  const auto& kinds = TextKinds();
  for (size_t i = 0; i < kinds.size(); ++i)
    if (IniStore.value(app::IniStoreKey(QStringLiteral("Text"), QString::fromLatin1(kinds[i].key))).toBool())
      return int(i);
  return int(kinds.size()) - 1;  // none set: the last
}

void TForm1::ShowTextKind(int kind) {
  const auto& kinds = TextKinds();
  if (!Glow_AdvGlowButton || kind < 0 || kind >= int(kinds.size())) return;
  const texttools::TTextKind& k = kinds[size_t(kind)];
  if (k.tag >= 0) Glow_AdvGlowButton->SetTag(k.tag);
  // The hint is what follows the last '#': "a#b" gives "b", and a text without '#' is used whole.
  if (k.tag > 0) Glow_AdvGlowButton->SetHint(mytools::LoadResText(k.tag + LangOffset).section(QLatin1Char('#'), -1));
  else if (k.tag == 0) Glow_AdvGlowButton->SetHint(QString::fromUtf8(k.hint));
  Glow_AdvGlowButton->SetImageIndex(k.image);
}

// Sets one key to true and all the others to false, so that TextKind() finds the new choice, then
// starts the tool right away as if the button had been clicked.
void TForm1::TextKindClick(int kind) {
  const auto& kinds = TextKinds();
  for (size_t i = 0; i < kinds.size(); ++i)
    IniStore.insert(app::IniStoreKey(QStringLiteral("Text"), QString::fromLatin1(kinds[i].key)), int(i) == kind);
  ShowTextKind(kind);
  Glow_AdvGlowButtonClick(Glow_AdvGlowButton);
}

// Starts the kind of text that is set. The checks come first and change nothing; only then is the
// temporary layer merged and the chosen kind started. Forms and merging may change the active
// document, so it is tested again after them.
void TForm1::Glow_AdvGlowButtonClick(QObject* Sender) {
  // 1.
  if (!Active_Child(true)) return;
  // A mask takes no text either.
  if (!mytools::IsImageLayer(ActiveChild->Layers()) || ActiveChild->Layers().CurrentLayer().IsMask || !SelPasteOK()) {
    vcl::MessageDlg(kTextRefused, vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // A kind whose dialog is not built yet starts nothing: say so.
  {
    // Asked before anything is merged or switched, so that a refusal leaves the document as it
    // was. Kinds without a dialog pass.
    const texttools::TTextKind& wanted = TextKinds()[size_t(TextKind())];
    if (wanted.dialog && !dispatch::FactoryOf(QString::fromLatin1(wanted.dialog))) {
      vcl::MessageDlg(mytools::LoadResText(4326 + LangOffset), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      return;
    }
  }
  // 2.
  if (Glow_AdvGlowButton) Glow_AdvGlowButton->setEnabled(false);
  MergeTemplayer(this, true);
  // The button was disabled above, so this way out has to enable it again as well.
  if (!Active_Child(true)) {
    if (Glow_AdvGlowButton) Glow_AdvGlowButton->setEnabled(true);
    return;
  }
  const int kind = TextKind();
  const texttools::TTextKind& k = TextKinds()[size_t(kind)];
  const QLatin1String key(k.key);
  // 3.
  if (key == QLatin1String("FxLayer")) {
    TIELayerList& layers = ActiveChild->Layers();
    // Runs from the top down, because removing a layer moves the ones above it: going up, the
    // layer after a removed one would be skipped. It stops at 1, so the background stays. Only the
    // exact name "FXText" matches; layers named "FXTextLayer" are kept.
    for (int i = layers.LayersCount() - 1; i >= 1; --i)
      if (layers[i].Name == QLatin1String("FXText")) layers.LayersRemove(i);
    ActiveChild->ImageEnVect->Update();
  }
  // 4.
  if (!layer_da) Move_AdvGlowButtonClick(Move_AdvGlowButton);
  setsliderbutton(false, false, false, false);
  StatusBar1->SetPanelText(0, QStringLiteral("Text verschieben und mit Doppelklick einfügen!"));
  hhTopic = QStringLiteral("texteingabe2.htm");
  if (Glow_AdvGlowButton) Glow_AdvGlowButton->setEnabled(true);
  // 5.
  if (k.dialog) {
    Show_Form(Sender, QString::fromLatin1(k.dialog), true);
  } else if (key == QLatin1String("Normal")) {
    Text_SpeedButtonClick();
  } else if (key == QLatin1String("TxtLyr")) {
    // Tells einfacheTextebene1Click that it may widen the document window; that method clears the
    // flag again.
    SimpleTextInsert = true;
    einfacheTextebene1Click();
  } else {
    mehrzeiligerText();
  }
  // 6.
  if (Glow_AdvGlowButton) Glow_AdvGlowButton->SetDown(true);
  // The dialog or the new layer may have changed the document, so the layer count is read only
  // now.
  if (ActiveChild && ActiveChild->Layers().LayersCurrent() > 0)
    SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
  if (Layer_Option_Form && Layer_Option_Form->isVisible() && key != QLatin1String("Normal") &&
      Layer_Option_Form->LCO_AdvPageControl->ActivePageIndex() == 0)
    Layer_Option_Form->LCO_AdvPageControlChange();
}

// Asks for text and look in the text form and lays the result over the picture as a movable label.
// The picture itself changes only in SmoothLabel3DDblClick, which also reads text and font from
// this form. That is why the form is created once and kept after closing.
void TForm1::Text_SpeedButtonClick() {
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!Active_Child(true)) return;
  // The calls below, above all the open dialog, may end the document's life. QPointer turns null
  // then, and it is tested after each of them.
  QPointer<TMDIChild> doc = ActiveChild;
  SetTemplayer(this, true, false);
  if (!doc) return;
  TImageEnVect* v = doc->ImageEnVect;
  v->SetMouseInteractGeneral(0);
  v->SetMouseInteractVt(0);
  hhTopic = QStringLiteral("texteingabe.htm");
  if (!Text_Form) Text_Form = new TText_Form(this);
  // Keeps the text while it is being typed, so that it is still there at the next opening even
  // after a cancel.
  Text_Form->OnTextChanged = [this](const QString& t) { ol_text = t; };
  Text_Form->SetPicture(doc->MergedPicture());
  Text_Form->Text_Edit->setText(ol_text);
  Set_Akt_Sprache(Text_Form);
  // While the dialog is open, a double click on a label placed earlier stamps nothing. The flag is
  // set again only once the new label is in place.
  o_l = false;
  const bool ok = Text_Form->Execute();
  if (!doc) return;
  // The look is shared: what the dialog changed shows on the label already placed.
  doc->SmoothLabel3D->Aktualisieren();
  if (!ok) {
    RemoveTemplayer(this);
    StatusBar1->SetPanelText(0, QString());
    return;
  }
  // The label shows the text over the picture, at the view's zoom, until it is stamped.
  ol_text = Text_Form->Text_Edit->text();
  TSmoothLabel3D* label = doc->SmoothLabel3D;
  const TSmoothLabel3D* preview = Text_Form->SmoothLabel3D;
  label->SetFont3D(Text_Form->Font3D());
  label->Color = preview->Color;
  label->Transparent = preview->Transparent;
  label->SetCaption(ol_text);
  doc->FormResize();  // the font at the zoom
  // Only a hidden label goes to the start position; one that is already showing stays where the
  // user dragged it.
  if (label->isHidden()) label->move(10, 10);
  label->show();
  label->raise();
  doc->Changed = true;
  o_l = true;
  // Lets the first stamp of this text store an undo step.
  newwork = true;
  StatusBar1->SetPanelText(0, QStringLiteral("Text einfügen mit Doppelklick"));
}

void TForm1::SmoothLabel3DMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  ToolMouseDown = true;
  if (Active_Child(true)) ActiveChild->ImageEnVect->HideSelection();
}

// Follows the pointer only between mouse down and mouse up; plain moves over the label are
// ignored.
void TForm1::SmoothLabel3DMouseMove(Qt::KeyboardModifiers, int x, int y) {
  if (!ToolMouseDown || !Active_Child(true)) return;
  font3d::FollowPointer(*ActiveChild->SmoothLabel3D, x, y);
}

void TForm1::SmoothLabel3DMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ToolMouseDown = false; }

// Stamps the label into the current layer and leaves it ready for another copy. Without a placed
// label, an open document or the text form, nothing happens.
void TForm1::SmoothLabel3DDblClick() {
  if (!o_l || !Active_Child(true) || !Text_Form) return;
  QPointer<TMDIChild> doc = ActiveChild;
  img_save = false;
  SetDocControlEnabled(QStringLiteral("Undo_AdvGlowButton"), true);
  // Called before the bitmap is replaced, so that the undo holds the old picture. newwork is
  // cleared below, so further copies of the same label do not come back here.
  if (EditChannel == QLatin1Char('A') && newwork) Undo4RGBChannel(this, QStringLiteral("Text"), false);
  if (!doc) return;
  newwork = false;
  ToolMouseDown = false;
  TSmoothLabel3D* label = doc->SmoothLabel3D;
  // The label's top-left corner on the picture, then in the current layer;
  // the dialog's font at the picture's own scale, the label's look.
  TIELayer& layer = doc->Layers().CurrentLayer();
  // With the label at picture point (120, 80) and the layer at (100, 50), the text goes to (20,
  // 30) in the layer's bitmap.
  const QPoint at = font3d::PicturePointOf(*label, *doc->ImageEnVect) - QPoint(layer.PosX, layer.PosY);
  layer.SetBitmap(font3d::StampText3D(layer.Bitmap(), at, Text_Form->Text_Edit->text(), Text_Form->OutputFont(),
                                      *label->Font3D()),
                  false);
  doc->Changed = true;
  doc->PictureChanged();
  // Ready for the next copy.
  label->move(label->x() + 5, label->y() + 5);
  Refresh_Channel(EditChannel.unicode());
  app::RefreshLayerPalette();
}

// Adds a rich text layer with a sample text, makes it current and switches to moving layers. No
// dialog is needed; the user edits the sample afterwards.
void TForm1::mehrzeiligerText() {
  MergeTemplayer(this, true);
  if (!Active_Child(true)) return;
  if (!layer_da) Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  StatusBar1->SetPanelText(0, QStringLiteral("Zur Textbearbeitung Doppelklick!"));
  TImageEnVect* v = doc->ImageEnVect;
  TIEGripStyle& grips = v->LayersGripStyle();
  // The reference points at the view's own style, so this assignment puts its grips back to the
  // defaults.
  grips = TIEGripStyle();
  TIELayerList& layers = doc->Layers();
  TIELayer l(ielkText);
  l.Name = QStringLiteral("MZTextEbene");
  TIEVectorData& t = l.Vector();
  t.FontSize = 18;
  t.IsRichText = true;
  // Mistral is a Windows font: fontconfig gives the nearest script font installed.
  t.Text = QStringLiteral(
      "<p align=\"center\"><b><span style=\"font-family:Arial; font-size:31pt; color:#404040\">Beispiel</span> "
      "<span style=\"font-family:Arial; font-size:31pt; color:#0000FF\">Text</span> "
      "<span style=\"font-family:Arial; font-size:31pt; color:#FF0000\">für</span></b></p>"
      "<p align=\"center\"><span style=\"font-family:Mistral,cursive; font-size:25pt\">erlaubt Formatierung</span> "
      "<span style=\"font-family:Arial; font-size:20pt\">und mehrzeiligen Text.</span></p>");
  // Counted before the new layer is added. It shifts each new text by 10 pixels per existing
  // layer, so that they do not cover each other: with 3 layers and the view's left edge at picture
  // column 200, the text starts at 230. An edge left of or above the picture counts as 0.
  const int n = layers.LayersCount();
  l.PosX = int(std::max(0.0, v->XScr2Bmp(0))) + n * 10;
  l.PosY = int(std::max(0.0, v->YScr2Bmp(0))) + n * 10;
  l.Width = 500;
  l.Height = 250;
  l.Effects.AntiAlias = true;
  l.Locked = false;
  const int i = layers.LayersAdd(l);
  // Made current before the calls below, which should find the new layer and not the one that was
  // selected before.
  layers.SetLayersCurrent(i);
  doc->LastActiveLayer = i;
  if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(true);
  LyrsMove_AdvGlowButtonMouseUp();
  v->SetViewCursor(Qt::ArrowCursor);
  SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
  if (EditChannel == QLatin1Char('A') && Layer_Option_Form) Layer_Option_Form->LCO_AdvPageControl->SetActivePageIndex(0);
  if (Layer_Options) layer_optionClick(nullptr);
  doc->Changed = true;
  v->Update();
  app::RefreshLayerPalette();
}

void TForm1::StandardTextEbeneClick() {
  if (!Active_Child(true)) return;
  if (ActiveChild->SelPaste) {
    vcl::MessageDlg(QStringLiteral("Selektionsebene erst einfügen oder löschen !"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    return;
  }
  TMDIChild* doc = ActiveChild;
  // The form's call returns nothing that is used here; a layer count that has not grown is how a
  // cancel is recognised.
  const int before = doc->Layers().LayersCount();
  if (Layer_Option_Form) Layer_Option_Form->NewOrChange_Layer(QStringLiteral("Text"), 0);
  // The order matters: doc is a plain pointer and is used only after it proved to be still the
  // active document.
  if (!Active_Child(true) || ActiveChild != doc || doc->Layers().LayersCount() <= before) return;
  TIELayer& l = doc->Layers().CurrentLayer();
  l.Tag = 9999;
  app::RefreshLayerPalette();
  StatusBar1->SetPanelText(0, QStringLiteral("Ebeneneigenschaften mit \"Shift + Doppelklick\" änderbar !"));
}

void TForm1::nurTexteditieren1Click() {
  if (!Active_Child(true)) return;
  const TIELayer& l = ActiveChild->Layers().CurrentLayer();
  // Line layers are let through as well as text layers; every other kind is refused with a
  // message.
  if (l.Kind() != ielkText && l.Kind() != ielkLine) {
    vcl::MessageDlg(QStringLiteral("Selektierte Ebene besitzt keinen Text !"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    return;
  }
  if (Layer_Option_Form) Layer_Option_Form->NewOrChange_Layer(QStringLiteral("Change"), 1);
}

void TForm1::Copyright_AdvGlowButtonClick(QObject* Sender) {
  // Tests image layer and pending selection like the text button does, but returns without a
  // message.
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  setsliderbutton(false, false, false, false);
  hhTopic = QStringLiteral("copyright.htm");
  MergeTemplayer(this, true);
  Move_AdvGlowButtonClick(Sender);
  StatusBar1->SetPanelText(0, QStringLiteral("(c)opyright einfügen"));
  Show_Form(Sender, QStringLiteral("Copyright_Form"), true);
}

// Lets the layer form create a simple text layer, then has the tool bar give it the bar's current
// style. The order is box edits first, then apply, then show the bar.
void TForm1::einfacheTextebene1Click() {
  hhTopic = QStringLiteral("neue-ebene-erzeugen.htm");
  MergeTemplayer(this, true);
  const bool wanted = SimpleTextInsert;
  // Cleared before the first return, so that a call that stops early does not leave the flag set
  // for the next one.
  SimpleTextInsert = false;
  if (!Active_Child(true)) return;
  if (!layer_da) Move_AdvGlowButtonClick(Move_AdvGlowButton);
  QPointer<TMDIChild> doc = ActiveChild;
  if (!doc || !Layer_Option_Form) return;
  const int before = doc->Layers().LayersCount();
  Layer_Option_Form->NewOrChange_Layer(QStringLiteral("Simple Text"), 0);
  if (!doc || doc->Layers().LayersCount() <= before) return;
  TIELayer& l = doc->Layers().CurrentLayer();
  // The tool bar starts from the new layer's box, then styles it.
  for (vcl::TAdvTrackBar* t : {HorizOffs_AdvTrackBar, Vertical_AdvTrackBar})
    if (t) {
      // A signal here would run TextEbeneSetParams while the box edits still hold the previous
      // layer's values, and the new layer would jump there.
      const QSignalBlocker quiet(t);
      t->SetPosition(0);
    }
  // The apply on the next line writes these edits into the layer, so they must hold the new
  // layer's box first.
  textBoxToEdits(l);
  TextEbeneSetParams(nullptr);
  SetTxtLyrToolbar(doc->CurrentLayerIndex());
  // Looks at the width after the apply, which may have fitted the layer to its text. The window
  // only grows: a layer 600 wide in a window of 500 makes it 620. Height stays.
  if (AutoSize_CheckBox && AutoSize_CheckBox->isChecked() && wanted && doc->width() < l.Width)
    doc->resize(l.Width + 20, doc->height());
  l.Tag = 9999;
  StatusBar1->SetPanelText(0, QStringLiteral("Textänderung = Doppelklick, EigenschaftenForm = Shift + Dpkl !"));
  Set_MouseInteractLayers(7);
}

// The same way in as the button's "TxtLyr" kind: the flag is set first, because the method reads
// and clears it.
void TForm1::einfacheTextebeneeinfgen1Click() {
  SimpleTextInsert = true;
  einfacheTextebene1Click();
}
