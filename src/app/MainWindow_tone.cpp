// The main window's tone commands of the levels family: the contrast and
// midtone curves and the histogram window (dispatcher keys "Kontrast",
// "Mitten", "Histogramm_Form"), and what the tone dialogs take from the
// window: the clipping indicators of the histogram panel and its caption.
#include "adjust/Curves_Unit.h"
#include "adjust/Kontrast_Unit.h"
#include "adjust/histogramm_Unit.h"
#include "adjust/tw_new.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"

namespace {
constexpr vcl::TColor kIndicatorSilver = 0xC0C0C0;
}

void TForm1::buildToneCommands() {
  tone::THooks& h = tone::Hooks();
  h.Clipping = [this](bool highlights, bool shadows) {
    if (Lichter_AdvShape) Lichter_AdvShape->SetColor(highlights ? vcl::clRed : kIndicatorSilver);
    if (Tiefen_AdvShape) Tiefen_AdvShape->SetColor(shadows ? vcl::clRed : kIndicatorSilver);
  };
  h.MainCaption = [this] { return ActiveChild ? ActiveChild->Caption() : windowTitle(); };
  dispatch::Register(QStringLiteral("Kontrast"), [](QWidget* owner) { return new TKontrast_Form(owner); });
  dispatch::Register(QStringLiteral("Mitten"), [](QWidget* owner) { return new TMitten_Form(owner); });
  dispatch::Register(QStringLiteral("Histogramm_Form"), [](QWidget* owner) { return new THistogramm_Form(owner); });
  dispatch::Register(QStringLiteral("Curves_Form"), [](QWidget* owner) { return new TCurves_Form(owner); });
  // The curves window is also the settings window of the palette's curves layers.
  lyrslots::RegisterWindow(QStringLiteral("TCurves_Form"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TCurves_Form(owner); });
}

void TForm1::Curves_ToolButtonClick(QObject* Sender) {
  if (!Active_Child(true) || !imageLayerCommand()) return;
  const TIELayer& layer = ActiveChild->Layers().CurrentLayer();
  if (layer.Bitmap().PixelFormat() != ie24RGB && !layer.IsMask) {
    vcl::MessageDlg(QStringLiteral("Pixelformat falsch !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  Show_Form(Sender, QStringLiteral("Curves_Form"), true);
}

void TForm1::KontrastKorrektur1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  hhTopic = QStringLiteral("Kontrast.htm");
  Show_Form(Sender, QStringLiteral("Kontrast"), true);
}

void TForm1::MitteltonKorrektur1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  hhTopic = QStringLiteral("Mitten.htm");
  Show_Form(Sender, QStringLiteral("Mitten"), true);
}

void TForm1::Histogramm_ToolButtonClick(QObject* Sender) {
  if (!Active_Child(true) || !imageLayerCommand()) return;
  Show_Form(Sender, QStringLiteral("Histogramm_Form"), true);
}
