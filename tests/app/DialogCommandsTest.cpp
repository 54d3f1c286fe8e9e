// The dialog-opening commands on the real main window: every handler in the
// four states of the document (none, a text layer, a picture layer, a mask
// layer) reaches a recording dispatcher with its key, or nothing; the pixel
// format refusals, the gradient button's right-click variant and the wiring
// of the menu items and tool buttons.
#include <QAction>
#include <QToolButton>
#include <map>

#include "ActionLayerWindowTest.h"
#include "app/CommandTable.h"
#include "app/DialogCommands.h"
#include "app/Language.h"
#include "mytools/StringTable.h"

namespace {

// What the commands check, written down from the design: who reaches the
// dispatcher without a document, on a text layer, on a picture and on a mask.
enum TGate {
  gNone,         // no check
  gImage,        // a document with an image layer
  gActive,       // an active document
  gTwSt,         // a document; an image layer or else an active document
};
struct TExpect {
  const char* handler;
  TGate gate;
  const char* key;
};
const TExpect kExpected[] = {
    {"Dithering1Click", gNone, "Dithering"},
    {"SelektiveHSLGrauKorrektur1Click", gNone, "SelColorKorr_form"},
    {"TeiltonungClick", gNone, "Teiltonung_Form"},
    {"Border_SpeedButtonClick", gImage, "Border_Form"},
    {"SpecialClick", gImage, "Custom_Form"},  // true colour (or a mask) only
    {"Effects2Click", gImage, "Pictureeffects_Form"},
    {"KontrastMaskierung1Click", gActive, "MaskKontrast"},
    {"Lens_DistortionClick", gNone, "Distortion_form"},
    {"Histogramm_ToolButtonClick", gImage, "Histogramm_Form"},
    {"ConvolveFilter1Click", gImage, "Convolve_Form"},
    {"SharpenPlus1Click", gNone, "SharpenPlus_form"},
    {"SharpenRelief1Click", gActive, "ReliefSharpen"},
    {"RadialBlur1Click", gNone, "RadialBlur"},
    {"Frame2_ToolButtonClick", gImage, "PictureFrame_Form"},
    {"Rahmenfestlegen1Click", gImage, "PictureFrame_Form"},
    {"Panorama_ToolButtonClick", gImage, "Panorama_Form"},
    {"Curves_ToolButtonClick", gImage, "Curves_Form"},
    {"LocalKontrastKorrektur1Click", gNone, "LocalKontrast"},
    {"AnalogUhr1Click", gNone, "AnalogUhr"},
    {"HSLFarbkorrektur1Click", gNone, "ColorHSL_Form"},
    {"TWSt_ToolButtonClick", gImage, "TW_Stufen"},  // true colour (or a mask) only
    {"KanalMixer_FilterClick", gNone, "Kanal_Mixer"},
    {"VerlaufsumsetzungClick", gNone, "Verlaufsumsetzung"},
    {"Verlauf_AdvGlowButtonMouseUp", gImage, "GradientForm"},
    {"Verlauf1Click", gImage, "GradientForm"},
    {"MosaikEffekte1Click", gNone, "MosaikEffekte"},
    {"FotoFilter1Click", gNone, "Fotofilter_Form"},
    {"RGB_FilterClick", gNone, "Filterform"},
    {"Blende_AdvGlowButtonClick", gImage, "Blende_form"},
    {"Tiefen_LichterClick", gNone, "TL_Form"},
    {"Blur_AdvGlowButtonMouseUp", gImage, "Blurform"},
    {"GaussianBur1Click", gImage, "Blurform"},
    {"HandyEffektweicheSeiten1Click", gNone, "HandyEffekt"},
    {"BelichtungskorrClick", gNone, "Belichtungskorrektur"},
    {"BereichsauswahlClick", gNone, "SelColorArea"},
    {"Schwarzwert1Click", gNone, "Blackform"},
    {"Farbeersetzen1Click", gNone, "ColorChange"},
    {"Farbenanpassen1Click", gNone, "ColorEQ_Form"},
    {"Farbstrkeselektivndern1Click", gNone, "Color2Gray_form"},
    {"FarbTemp1Click", gNone, "Farbkorr_form"},
    {"Schwellwert2Click", gNone, "Schwellwert"},
    {"Sepia1Click", gNone, "Sepia"},
    {"WhiteBalance1Click", gImage, "WB_Form"},
    {"Tint1Click", gActive, "Tint"},
    {"Edge_AdvGlowButtonClick", gImage, "Contur_Form"},
    {"sharpenStandard2Click", gNone, "Sharpen"},
    {"Hochpass1Click", gActive, "Hochpass"},
    {"AboutClick", gNone, "Aboutform"},
    {"showJPGQuality1Click", gImage, "Showjpg"},
    {"highpass1Click", gActive, "HochpassSharpen"},
    {"VignetteClick", gActive, "Vignette"},
    {"KontrastKorrektur1Click", gActive, "Kontrast"},
    {"MitteltonKorrektur1Click", gActive, "Mitten"},
    {"BildberechnungenClick", gNone, "Bildberechnungen"},
    {"MarkierungensetzenClick", gNone, "LyerCustomDraw"},
    {"MaskMouseDown", gImage, "Mask_Form"},
    {"MaskeMask2Click", gImage, "Mask_Form"},
    {"KanalberechnungenClick", gNone, "Kanalberechnungen"},
    {"LabKontrast1Click", gActive, "LabKorrektur"},
    {"BrushStyleClick", gNone, "PenBrushColor_Form"},
    {"Muster1Click", gImage, "MusterForm"},
};

enum TState { sNoDocument, sTextLayer, sImageLayer, sMaskLayer };

class DialogCommands : public mvtest::DispatchWindowTest {
protected:
  void SetUp() override {
    DispatchWindowTest::SetUp();
    dialogcmd::Hooks().Dispatch = [this](QObject*, const QString& key) { keys << key; };
  }
  void TearDown() override {
    dialogcmd::Hooks() = dialogcmd::THooks();
    DispatchWindowTest::TearDown();
  }
  void Enter(TState s) {
    for (TMDIChild* c : form->MDIChildren()) {
      c->Changed = false;
      c->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (s == sNoDocument) return;
    TMDIChild* doc = NewDoc(20, 10);
    TIELayerList& layers = doc->Layers();
    if (s == sTextLayer) layers.SetLayersCurrent(layers.LayersAdd(ielkText));
    if (s == sMaskLayer) {
      TIEBitmap mask(20, 10, ie8g);
      TIELayer m(mask);
      m.IsMask = true;
      layers.SetLayersCurrent(layers.LayersAdd(m));
    }
    doc->PictureChanged();
  }
  QStringList keys;
};

bool Reaches(TGate g, TState s) {
  switch (g) {
    case gNone: return true;
    case gImage: return s == sImageLayer || s == sMaskLayer;
    case gActive:
    case gTwSt: return s != sNoDocument;
  }
  return false;
}

TEST_F(DialogCommands, EveryHandlerInEveryStateReachesItsKeyOrNothing) {
  EXPECT_EQ(dialogcmd::Openers().size(), std::size(kExpected) + 1);  // and the unsharp-mask button
  // The true-colour rows tell a text layer that it is not true colour; no other message comes.
  Dialogs().AnswerAllWith(vcl::mrOk);
  for (TState s : {sNoDocument, sTextLayer, sImageLayer, sMaskLayer}) {
    Enter(s);
    for (const TExpect& e : kExpected) {
      SCOPED_TRACE(std::string(e.handler) + " in state " + std::to_string(int(s)));
      keys.clear();
      form->hhTopic.clear();
      form->RunOpener(e.handler, form.get());
      EXPECT_EQ(keys, Reaches(e.gate, s) ? QStringList{e.key} : QStringList());
    }
  }
  for (const QString& text : Dialogs().Texts()) EXPECT_EQ(text, mytools::LoadResText(170 + LangOffset));
}

TEST_F(DialogCommands, HelpTopicsAndTheGradientButtonsRightClick) {
  Enter(sImageLayer);
  const std::pair<const char*, const char*> topics[] = {
      {"Border_SpeedButtonClick", "rahmen.htm"}, {"Tint1Click", "Tint.htm"},
      {"showJPGQuality1Click", "jpgqualität.htm"}, {"VerlaufsumsetzungClick", "verlaufsumsetzung.htm"}};
  for (const auto& [h, topic] : topics) {
    form->hhTopic.clear();
    form->RunOpener(h, form.get());
    EXPECT_EQ(form->hhTopic, QString::fromUtf8(topic)) << h;
  }
  keys.clear();
  RightClickOnDocument = true;
  form->Verlauf1Click(form.get());
  EXPECT_EQ(keys, QStringList{"Verlaufsumsetzung"});
}

TEST_F(DialogCommands, PixelFormatRefusalsAndTheMaskException) {
  Enter(sImageLayer);
  ActiveChild->Layers()[0].Bitmap().ConvertTo(ie8g);
  const std::pair<const char*, const char*> refusals[] = {
      {"Curves_ToolButtonClick", "Pixelformat falsch !"},
      {"WhiteBalance1Click", "Nur Pixelformat 24bit wird unterstützt !"}};
  for (const auto& [h, text] : refusals) {
    keys.clear();
    Dialogs().Answer(vcl::mrOk);
    form->RunOpener(h, form.get());
    EXPECT_TRUE(keys.isEmpty()) << h;
    EXPECT_EQ(Dialogs().Requests().back().text, QString::fromUtf8(text));
  }
  // An 8-bit mask layer is no refusal.
  Enter(sMaskLayer);
  keys.clear();
  form->Curves_ToolButtonClick(form.get());
  EXPECT_EQ(keys, QStringList{"Curves_Form"});
}

TEST_F(DialogCommands, ImageLayerCheckAsksAboutAPendingPasteEvenOnATextLayer) {
  Enter(sTextLayer);
  ActiveChild->SelPaste = true;
  Dialogs().Answer(vcl::mrNo);
  form->RunOpener("Border_SpeedButtonClick", form.get());
  EXPECT_EQ(Dialogs().Requests().size(), 1u);  // "Selektion ist noch nicht eingefügt! ..."
  EXPECT_TRUE(keys.isEmpty());
  ActiveChild->SelPaste = false;
}

TEST_F(DialogCommands, EveryControlOfTheTableIsARowThatNamesItsHandler) {
  std::map<std::string, const commands::TCommandRow*> rows;
  for (const commands::TCommandRow& r : commands::MainCommandTable())
    if (r.name) rows[r.name] = &r;
  for (const dialogcmd::TOpener& o : dialogcmd::Openers())
    for (const QString& name : QString::fromLatin1(o.controls).split('|')) {
      SCOPED_TRACE(name.toStdString());
      auto it = rows.find(name.toStdString());
      ASSERT_NE(it, rows.end());
      ASSERT_NE(it->second->handlerName, nullptr) << name.toStdString();
      EXPECT_EQ(QString::fromLatin1(it->second->handlerName), QString::fromLatin1(o.handler));
    }
  // A built command's control reaches its key when clicked.
  Enter(sImageLayer);
  keys.clear();
  auto* radial = form->findChild<QAction*>("RadialBlur1");
  ASSERT_NE(radial, nullptr);
  EXPECT_TRUE(radial->isEnabled());
  radial->trigger();
  EXPECT_EQ(keys, QStringList{"RadialBlur"});
  // Every one whose dialog is not built yet is shown disabled.
  for (const dialogcmd::TOpener& o : dialogcmd::Openers())
    for (const QString& name : QString::fromLatin1(o.controls).split('|')) {
      const commands::TCommandRow* row = rows[name.toStdString()];
      if (row->handler) continue;
      auto* action = form->findChild<QAction*>(name);
      if (!action) continue;  // a tool-bar button, not a menu item
      EXPECT_FALSE(action->isEnabled()) << name.toStdString();
    }
}

}  // namespace
