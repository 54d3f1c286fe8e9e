// Marks a picture carries for its owner: the hidden text in its two top pixel
// rows, the scrambling with a text key, and the look of the area around the
// picture in its window. And the markings dialog (key "LyerCustomDraw"),
// whose flattened picture the dispatcher copies into the action layer.
#include <QAction>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/NewBackColor_Unit.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "tools/HautFarben_Unit.h"
#include "tools/HiddenPicture_Unit.h"
#include "tools/HiddenText.h"
#include "tools/LyrCustomDraw.h"
#include "tools/PenBrushColor_Unit.h"
#include "vcl/Dialogs.h"
#include "vcl/HSVBox.h"

namespace {

// Why the hidden text was not written, in both languages.
QString refusalText(tools::THiddenTextResult r, bool german) {
  switch (r) {
    case tools::THiddenTextResult::NotTrueColour:
      return german ? QStringLiteral("Der geheime Text braucht ein TrueColor Bild.")
                    : QStringLiteral("The secure text needs a true-colour picture.");
    case tools::THiddenTextResult::TooFewRows:
      return german ? QStringLiteral("Das Bild ist zu niedrig für einen geheimen Text (mindestens 2 Zeilen).")
                    : QStringLiteral("The picture is too low for a secure text (at least 2 rows).");
    case tools::THiddenTextResult::TooLong:
      return german ? QStringLiteral("Der Text ist zu lang für die Bildbreite.")
                    : QStringLiteral("The text is too long for the width of the picture.");
    case tools::THiddenTextResult::Unreadable:
      return german ? QStringLiteral("Der Text ließe sich aus diesem Bild nicht wieder lesen (\"@\" oder ein Zeichen, "
                                     "das die Farben nicht aufnehmen). Es wurde nichts geändert.")
                    : QStringLiteral("The text could not be read back from this picture (\"@\" or a character the "
                                     "colours cannot hold). Nothing was changed.");
    // Written is no refusal, so it drops out of the switch to the empty string. The caller asks
    // for a text after any other result.
    case tools::THiddenTextResult::Written: break;
  }
  return {};
}

}  // namespace

// ==== hidden text ====

void TForm1::SecText_ToolButtonClick() {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  MergeTemplayer(this, true);
  // Merging can change what is open, so the active child is asked for again and the pointer is
  // fetched after that, not before the merge.
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  copy_ok(false);
  doc->ImageEnVect->SetMouseInteractGeneral(0);
  const QString def = QStringLiteral("(c)opyright by Mervalo");
  // Cancel writes nothing (an input box would hand back the default).
  QString text = def;
  if (!vcl::InputQuery(QStringLiteral("geheimer Text!"), QStringLiteral("Texteingabe"), text)) return;
  // An empty entry confirmed with OK becomes the default text, so WriteHiddenText is not called
  // with an empty string.
  if (text.isEmpty()) text = def;
  TIEEditScope step(doc->Proc(), QStringLiteral("geheimer Text"));
  const tools::THiddenTextResult r = tools::WriteHiddenText(doc->Layers().CurrentLayer().Bitmap(), text);
  // A refusal leaves before Commit, so neither the undo step nor the picture's changed state is
  // recorded for a text that was not written.
  if (r != tools::THiddenTextResult::Written) {
    vcl::MessageDlg(refusalText(r, german), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  step.Commit();
  doc->PictureChanged();
}

void TForm1::showSecure1xClick() {
  if (!Active_Child(true)) return;
  const std::optional<QString> text = tools::ReadHiddenText(ActiveChild->Layers().CurrentLayer().Bitmap());
  // ReadHiddenText returns an empty optional when it finds nothing, and value_or puts the German
  // notice in its place. The same line goes to the status bar and to the message box.
  const QString shown = mytools::LoadResText(180 + LangOffset) + text.value_or(QStringLiteral("kein Text erkennbar !!!"));
  StatusBar1->SetPanelText(2, shown);
  vcl::ShowMessage(shown);
}

// ==== scrambling with a key ====

void TForm1::VerEntschluesselnClick(QObject*) {
  if (!Active_Child(true)) {
    vcl::ShowMessage(QStringLiteral("Kein Bild geöffnet !"));
    return;
  }
  hhTopic = QStringLiteral("verschlusseln.htm");
  // The dialog works while the picture stays open in its own window. QPointer turns null if that
  // window is destroyed meanwhile, which is why doc is tested again after the dialog.
  QPointer<TMDIChild> doc = ActiveChild;
  TOwnedDialog<THiddenPic_Form> dlg(this);
  dlg->SetPicture(doc->Layers().CurrentLayer().Bitmap());
  if (!dlg.Ok() || !doc) return;
  // Entry 0 of the radio group writes the result into the layer as an undo step. With another
  // entry the picture stays untouched, but the key and the settings below are still kept.
  if (dlg->Key_RadioGroup->ItemIndex() == 0) {
    TIEEditScope step(doc->Proc(), QStringLiteral("ver/entschlüsseln"));
    // The flag flips the state the dialog found: a picture that came in marked leaves unmarked,
    // and the other way round. It is set before the bitmap is replaced.
    doc->encrypt = !dlg->WasMarked;
    doc->Layers().CurrentLayer().SetBitmap(dlg->Picture(), false);
    step.Commit();
    doc->PictureChanged();
  }
  HiddenPicScrambled = dlg->PictureScrambled;
  encrypttext = dlg->encrypttext;
  encryptfaktor = dlg->encryptfaktor;
  // The slider counts in steps of 32, so position 3 is kept as strength 96.
  ScrambleStrength = dlg->AdvTrackBar->Position() * 32;
  dlg->SaveSettings();
}

// ==== the look around the picture ====

void TForm1::Hintergrundndern1Click() {
  if (!Active_Child(true)) {
    vcl::MessageDlg(german ? QStringLiteral("Kein Bild geöffnet !") : QStringLiteral("No picture open !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  QPointer<TMDIChild> doc = ActiveChild;
  TOwnedDialog<TNew_BackColor_Form> dlg(this);
  dlg->ShowFor(doc->Layers().CurrentLayer().Bitmap(), *doc->ImageEnVect);
  if (!dlg.Ok() || !doc) return;
  const TImageEnView* chosen = dlg->ImageEnView1;
  // The three colours are kept in NewImage as well as being set on this view. The background style
  // goes to the view alone.
  NewImage.New_image_color = vcl::TColor(chosen->Background());
  NewImage.New_image_color2 = vcl::TColor(chosen->Background2());
  NewImage.new_image_Gradient_color = vcl::TColor(chosen->BackgroundGradientEndColor());
  TImageEnVect* v = doc->ImageEnVect;
  v->SetBackgroundGradientEndColor(chosen->BackgroundGradientEndColor());
  v->SetBackground(chosen->Background());
  v->SetBackground2(chosen->Background2());
  v->SetBackgroundStyle(chosen->BackgroundStyle());
  v->Update();
}

// ==== colour charts and the shapes' fill colour ====

void TForm1::HautFarben_AdvGlowButtonClick() {
  // One window at a time: its command waits until it is closed.
  QObject* command = DocControl(QStringLiteral("HautFarben_AdvGlowButton"));
  // These callbacks run long after this method has returned, because the chart window is not
  // modal. They capture the main window itself and no local variable.
  THautFarbenTarget target{
      .ColorPicked =
          [this](uint32_t c) {
            ShowPickedColor(c);
            SetSwatchColour(VShape, c);
            HSVBox1Change(HSVBox1);
          },
      .DownloadServer = [this] { return DownloadServer; },
      .Closed =
          [this] {
            // The command is looked up by name again at closing time instead of keeping the
            // pointer from above, so nothing dangles if the action has been replaced meanwhile.
            if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("HautFarben_AdvGlowButton"))))
              a->setEnabled(true);
          },
  };
  auto* charts = new THautFarben_Form(this, std::move(target));
  // The command is disabled before the window appears and enabled again by the Closed callback. If
  // Closed did not run, the command would stay grey.
  if (auto* a = qobject_cast<QAction*>(command)) a->setEnabled(false);
  charts->show();
  charts->raise();
}

void TForm1::BrushStyleClick() { RunOpener("BrushStyleClick", this); }

void TForm1::buildMarkCommands() {
  // The dialog gets the addresses of the main window's own fields, not copies, so those three
  // fields must outlive it.
  dispatch::Register(QStringLiteral("PenBrushColor_Form"), [this](QWidget* owner) -> QDialog* {
    return new TPenBrushColor_Form(owner, TPenBrushTarget{&PenBrush_color, &penbrush_style, &pen_Style});
  });
  dispatch::Register(QStringLiteral("LyerCustomDraw"), [](QWidget* owner) -> QDialog* { return new TLyrCustomDraw_Form(owner); });
  // The picture encryption asks for its key through the scrambling dialog.
  KeyDialog = [this] { VerEntschluesselnClick(nullptr); };
}
