// The main window's tone and colour commands and what the tool dialogs take
// from it: the current document, the repaint report and the style's colours.
#include <QCoreApplication>

#include "adjust/ColorChange_Unit.h"
#include "adjust/ColorHSL_Unit.h"
#include "adjust/ColorSaturation_Unit.h"
#include "adjust/Farbtemperatur_Unit.h"
#include "adjust/Fotofilter_Unit.h"
#include "adjust/Kanal_Mixer_Unit.h"
#include "adjust/LabKontrast_Unit.h"
#include "adjust/RGBChange_Unit.h"
#include "adjust/SW_Unit.h"
#include "adjust/SelColorKorr_Unit.h"
#include "adjust/Sepia_Unit.h"
#include "adjust/TeilTonfilter_Unit.h"
#include "adjust/Tint_Unit.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "forms/EffectDialog.h"

namespace app {

// Gives the effect dialogs their link to the main window and registers the tone and colour dialogs
// under their command keys. The hooks look up ActiveChild, Form1 and the style colours when they
// are called, so a dialog reaches the document that is active at that moment. buildAdjustCommands
// installs the hooks before its registrations, and the click handlers then open a dialog by key
// through Show_Form or RunOpener. The channel swap is different: it builds its own dialog and
// brackets it with SetTemplayer and RemoveTemplayer.
void InstallEffectDialogLink() {
  effect::THooks& h = effect::Hooks();
  h.CurrentDocument = [] {
    effect::TDocument d;
    // Without an active child d goes back as constructed, so a caller has to cope with a document
    // that has no canvas or processor set here.
    if (TMDIChild* c = ActiveChild) {
      d.Canvas = c->ImageEnVect;
      d.Proc = &c->Proc();
      d.Life = c->Proc().Lifetime();
    }
    return d;
  };
  h.PreviewShown = [] {
    if (!Form1) return;
    Form1->Set_Progressbar1(0);
    Form1->HistDraw();
  };
  h.ApplyStyle = [](QWidget* form, TImageEnView* view) {
    // A visual style paints the dialog itself; the plain look takes the window colour.
    auto qc = [](vcl::TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    // qc reads red from the lowest byte, as vcl::TColor stores it: 0x00FF8000 gives red 0, green
    // 128, blue 255.
    if (StyleName == QLatin1String("Windows") && form) {
      QPalette p = form->palette();
      p.setColor(QPalette::Window, qc(StyleColors.WindowColor));
      form->setPalette(p);
    }
    // Outside the style test, so the preview takes the page colour under a visual style as well.
    if (view) view->SetBackground(StyleColors.PageColor);
  };
}

}  // namespace app

void TForm1::buildAdjustCommands() {
  app::InstallEffectDialogLink();
  // The key must match the opener's string exactly, case included ("SelColorKorr_form",
  // "ColorHSL_Form"); it need not resemble the class, as "ColorEQ_Form" creates
  // TColorSaturation_Form.
  dispatch::Register(QStringLiteral("Sepia"), [](QWidget* owner) { return new TSepia_Form(owner); });
  dispatch::Register(QStringLiteral("SelColorKorr_form"), [](QWidget* owner) { return new TSelColorKorr_Form(owner); });
  dispatch::Register(QStringLiteral("ColorHSL_Form"), [](QWidget* owner) { return new TColorHSL_Form(owner); });
  dispatch::Register(QStringLiteral("ColorEQ_Form"), [](QWidget* owner) { return new TColorSaturation_Form(owner); });
  dispatch::Register(QStringLiteral("Color2Gray_form"), [](QWidget* owner) { return new TColor2Gray_Form(owner); });
  dispatch::Register(QStringLiteral("Tint"), [](QWidget* owner) { return new TTint_Form(owner); });
  dispatch::Register(QStringLiteral("ColorChange"), [](QWidget* owner) { return new TColorChange_Form(owner); });
  dispatch::Register(QStringLiteral("SelColorArea"), [](QWidget* owner) { return new TSelColorArea_Form(owner); });
  dispatch::Register(QStringLiteral("Schwellwert"), [](QWidget* owner) { return new TSW_Form(owner); });
  dispatch::Register(QStringLiteral("Kanal_Mixer"), [](QWidget* owner) { return new TKanal_Mixer_Form(owner); });
  dispatch::Register(QStringLiteral("Fotofilter_Form"), [](QWidget* owner) { return new TFotoFilter_Form(owner); });
  dispatch::Register(QStringLiteral("Farbkorr_form"), [](QWidget* owner) { return new TFarbKorr_Form(owner); });
  dispatch::Register(QStringLiteral("LabKorrektur"), [](QWidget* owner) {
    auto* d = new TLabKontrast_Form(owner);
    d->AlphaOn = [] {
      if (Form1 && Form1->Alpha_AdvOfficeCheckBox && !Form1->Alpha_AdvOfficeCheckBox->Checked()) {
        // The click handler is called by hand after the box is set; a box that is already checked
        // is left alone, so the handler does not run a second time.
        Form1->Alpha_AdvOfficeCheckBox->SetChecked(true);
        Form1->Alpha_AdvOfficeCheckBoxClick(Form1->Alpha_AdvOfficeCheckBox);
      }
    };
    return d;
  });
  // Its OK path (the full-size rebuild) is the apply of the filter commands.
  dispatch::RegisterDialog(QStringLiteral("Teiltonung_Form"), [](QWidget* owner) { return new TTeilTonFilter_Form(owner); });
  // The selective colour correction is also the settings window of its adjustment layers.
  lyrslots::RegisterWindow(QStringLiteral("TFarbKorr_Form"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TFarbKorr_Form(owner); });
  // Same class as under "SelColorKorr_form", but this registry is keyed by the class name and
  // hands out the TLyrSettingWindow base, hence the explicit return type.
  lyrslots::RegisterWindow(QStringLiteral("TSelColorKorr_Form"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TSelColorKorr_Form(owner); });
}

void TForm1::HSLFarbkorrektur1Click() {
  Show_Form(this, QStringLiteral("ColorHSL_Form"), true);
  Active_Child(false);
}

void TForm1::SelektiveHSLGrauKorrektur1Click() {
  Show_Form(this, QStringLiteral("SelColorKorr_form"), true);
  Active_Child(false);
}

void TForm1::Sepia1Click() { RunOpener("Sepia1Click", this); }

void TForm1::RGBKanaltauschen1Click() {
  if (!Active_Child(true)) return;
  TOwnedDialog<TRGBChange_Form> dlg(this);
  akt_sprache();
  SetTemplayer(this, true, false);
  const bool ok = dlg.Ok();
  // The dialog can be gone once Ok returns, so its pointer is tested before Finish gets the
  // outcome.
  if (dlg.d) dlg->Finish(ok);
  // OK keeps the action layer; any other outcome removes it, provided a document is still active
  // after the modal loop.
  if (ok) QCoreApplication::processEvents();
  else if (ActiveChild) RemoveTemplayer(this);
  Active_Child(false);
}
