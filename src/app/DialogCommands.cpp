// The dialog-opening commands' table and the main window's walk of one row.
#include "app/DialogCommands.h"

#include <QCoreApplication>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

namespace dialogcmd {

namespace {

constexpr unsigned D = ckDocument, I = ckImageLayer, A = ckActiveDocument;

// clang-format off
const std::vector<TOpener> kOpeners = {
  // handler                           controls                                                   checks            help                     key
  {"Dithering1Click",                  "Dithering1",                                              0,                nullptr,                 "Dithering"},
  {"SelektiveHSLGrauKorrektur1Click",  "SelektiveHSLGrauKorrektur1",                              0,                nullptr,                 "SelColorKorr_form"},
  {"TeiltonungClick",                  "Teiltonung",                                              0,                nullptr,                 "Teiltonung_Form"},
  {"Border_SpeedButtonClick",          "Frame1_AdvGlowButton|Border1",                            D | I,            "rahmen.htm",            "Border_Form"},
  {"SpecialClick",                     "Special1",                                                D | ckPixelFormat, nullptr,                "Custom_Form"},
  {"Effects2Click",                    "Effects1_AdvGlowButton|Effekte3",                         D | I,            nullptr,                 "Pictureeffects_Form"},
  {"KontrastMaskierung1Click",         "KontrastMaskierung1",                                     A,                "MaskKontrast.htm",      "MaskKontrast"},
  {"Lens_DistortionClick",             "Lens_Distortion",                                         0,                nullptr,                 "Distortion_form"},
  {"Histogramm_ToolButtonClick",       "Histogramm_AdvGlowButton|ShowHistogram2",                 A | I,            nullptr,                 "Histogramm_Form"},
  {"ConvolveFilter1Click",             "Convolve_AdvGlowButton|ConvolveFilter2",                  A | I,            "convolve.htm",          "Convolve_Form"},
  {"SharpenPlus1Click",                "SharpenPlus1",                                            0,                nullptr,                 "SharpenPlus_form"},
  {"SharpenRelief1Click",              "SharpenRelief1",                                          A,                "ReliefSharpen.htm",     "ReliefSharpen"},
  {"RadialBlur1Click",                 "RadialBlur1",                                             0,                nullptr,                 "RadialBlur"},
  {"Frame2_ToolButtonClick",           "Frame2_AdvGlowButton",                                    D | I,            "rahmen2.htm",           "PictureFrame_Form"},
  {"Rahmenfestlegen1Click",            "Rahmenfestlegen2",                                        0,                nullptr,                 nullptr, 0, nullptr, "Frame2_ToolButtonClick"},
  {"Panorama_ToolButtonClick",         "Panorama_AdvGlowButton|Panorama1",                        D | I,            nullptr,                 "Panorama_Form", stEndTool | stProcessEvents},
  {"Curves_ToolButtonClick",           "Curves_AdvGlowButton|Gradationskurven2",                  A | I | ckPixelFormat, nullptr,          "Curves_Form", stSelectionMode, "Pixelformat falsch !"},
  {"LocalKontrastKorrektur1Click",     "LocalKontrastKorrektur1",                                 0,                nullptr,                 "LocalKontrast"},
  {"AnalogUhr1Click",                  "AnalogUhr1",                                              0,                nullptr,                 "AnalogUhr"},
  {"HSLFarbkorrektur1Click",           "HSLFarbkorrektur1",                                       0,                nullptr,                 "ColorHSL_Form"},
  {"TWSt_ToolButtonClick",             "TWsT_AdvGlowButton|AnzahlTWStufebnndern1|TW_Reduction",   D | ckImageElseActive | ckPixelFormat, nullptr, "TW_Stufen"},
  {"KanalMixer_FilterClick",           "KanalMixer_Filter1",                                      0,                nullptr,                 "Kanal_Mixer"},
  {"VerlaufsumsetzungClick",           "verlaufsumsetzung",                                       0,                "verlaufsumsetzung.htm", "Verlaufsumsetzung"},
  {"Verlauf_AdvGlowButtonMouseUp",     "Verlauf_AdvGlowButton",                                   D | I,            nullptr,                 "GradientForm", stGradientMap},
  {"Verlauf1Click",                    "Verlauf1",                                                0,                nullptr,                 nullptr, 0, nullptr, "Verlauf_AdvGlowButtonMouseUp"},
  {"MosaikEffekte1Click",              "MosaikEffekte1",                                          0,                nullptr,                 "MosaikEffekte"},
  {"FotoFilter1Click",                 "FotoFilter1",                                             0,                nullptr,                 "Fotofilter_Form"},
  {"RGB_FilterClick",                  "RGB_Filter1|HKG_Filter1|Saturation_Filter1|Grauwerte_Filter1|sharpenvar1|Pixeleffect_Filter1|Stoerungfarbig_Filter1",
                                                                                                  0,                nullptr,                 "Filterform", stActiveChild},
  {"Blende_AdvGlowButtonClick",        "Blende_AdvGlowButton|Blendenkorrektur",                   D | I,            nullptr,                 "Blende_form"},
  {"Tiefen_LichterClick",              "Tiefen_Lichter",                                          0,                nullptr,                 "TL_Form"},
  {"Blur_AdvGlowButtonMouseUp",        "Blur_AdvGlowButton",                                      D | ckImageLayerOnly, nullptr,           "Blurform", stBlurSelection},
  {"GaussianBur1Click",                "GaussianBur1",                                            0,                nullptr,                 nullptr, 0, nullptr, "Blur_AdvGlowButtonMouseUp"},
  {"HandyEffektweicheSeiten1Click",    "HandyEffektweicheSeiten1",                                0,                nullptr,                 "HandyEffekt"},
  {"BelichtungskorrClick",             "Belichtungskorr",                                         0,                nullptr,                 "Belichtungskorrektur"},
  {"BereichsauswahlClick",             "Bereichsauswahl",                                         0,                nullptr,                 "SelColorArea"},
  {"Schwarzwert1Click",                "Schwarzwert1",                                            0,                nullptr,                 "Blackform"},
  {"Farbeersetzen1Click",              "Farbeersetzen1",                                          0,                nullptr,                 "ColorChange"},
  {"Farbenanpassen1Click",             "Farbenanpassen1",                                         0,                nullptr,                 "ColorEQ_Form"},
  {"Farbstrkeselektivndern1Click",     "Farbstrkeselektivndern1",                                 0,                nullptr,                 "Color2Gray_form"},
  {"FarbTemp1Click",                   "FarbTemp1",                                               0,                nullptr,                 "Farbkorr_form"},
  {"Schwellwert2Click",                "Schwellwert2",                                            0,                nullptr,                 "Schwellwert", stRepaint | stActiveChild},
  {"Sepia1Click",                      "Sepia1",                                                  0,                nullptr,                 "Sepia", stActiveChild},
  {"WhiteBalance1Click",               "WhiteBalance1",                                           A | I | ckPixelFormat, nullptr,          "WB_Form", stSelectionMode, "Nur Pixelformat 24bit wird unterstützt !"},
  {"Tint1Click",                       "Tint1",                                                   A,                "Tint.htm",              "Tint"},
  {"Edge_AdvGlowButtonClick",          "Edge_AdvGlowButton|Umrisse2",                             D | I,            nullptr,                 "Contur_Form"},
  {"SharpPic_AdvGlowButtonMouseUp",    "SharpPic_AdvGlowButton",                                  D | I,            nullptr,                 nullptr, stUnsharpMask | stSharpSelection},
  {"sharpenStandard2Click",            "sharpenStandard2",                                        0,                nullptr,                 "Sharpen"},
  {"Hochpass1Click",                   "Hochpass1",                                               A,                "Hochpass.htm",          "Hochpass"},
  {"AboutClick",                       "About",                                                   0,                nullptr,                 "Aboutform"},
  {"showJPGQuality1Click",             "JPG_AdvGlowButton|showJPGQuality1",                       A | I,            "jpgqualität.htm",       "Showjpg"},
  {"highpass1Click",                   "highpass1",                                               A,                "HochpassSharpen.htm",   "HochpassSharpen"},
  {"VignetteClick",                    "Vignette",                                                A,                "Vignette.htm",          "Vignette"},
  {"KontrastKorrektur1Click",          "KontrastKorrektur1",                                      A,                "Kontrast.htm",          "Kontrast"},
  {"MitteltonKorrektur1Click",         "MitteltonKorrektur1",                                     A,                "Mitten.htm",            "Mitten"},
  {"BildberechnungenClick",            "Bildberechnungen",                                        0,                nullptr,                 "Bildberechnungen"},
  {"MarkierungensetzenClick",          "Markierungensetzen",                                      0,                nullptr,                 "LyerCustomDraw"},
  {"MaskMouseDown",                    "Mask",                                                    D | I,            nullptr,                 "Mask_Form"},
  {"MaskeMask2Click",                  "MaskeMask2",                                              0,                nullptr,                 nullptr, 0, nullptr, "MaskMouseDown"},
  {"KanalberechnungenClick",           "Kanalberechnungen",                                       0,                nullptr,                 "Kanalberechnungen"},
  {"LabKontrast1Click",                "LabKontrast1",                                            A,                "LabKorrektur.htm",      "LabKorrektur"},
  {"BrushStyleClick",                  "BrushStyle1|BrushStyle",                                  0,                nullptr,                 "PenBrushColor_Form"},
  {"Muster1Click",                     "Muster1",                                                 D | I,            nullptr,                 "MusterForm"},
};
// clang-format on

}  // namespace

// Gives out the table itself, not a copy. The vector is filled while the program's static objects
// are built, so initialisers of statics in other files must not count on its rows.
const std::vector<TOpener>& Openers() { return kOpeners; }

// Searches from the top for an exact, case-sensitive match, so the first of two equal handler
// names would win. "Tint1Click" finds the row with the key "Tint", while "tint1click" gives null.
// The pointer leads into the constant table: it stays valid while the program runs and must not be
// deleted.
const TOpener* OpenerOf(const QString& handler) {
  // The loop variable has to stay a reference, because its address is returned; the address of a
  // copy would dangle.
  for (const TOpener& o : kOpeners)
    if (handler == QLatin1String(o.handler)) return &o;
  return nullptr;
}

// One shared, changeable set of hooks, built at the first call and so usable even from other
// static initialisers. Filling Dispatch redirects the dialogs that RunOpener would otherwise open
// with Show_Form; while it is empty, Show_Form is used.
THooks& Hooks() {
  static THooks h;
  return h;
}

}  // namespace dialogcmd

using namespace dialogcmd;

// Tests the row's bits in a fixed order and stops at the first that fails, so later calls are not
// made. The order matters: the image-layer-only and pixel-format tests use ActiveChild without
// testing it, so a row with one of those bits also needs an earlier check that rules out a null
// document. Apart from the pixel format, a refusal shows no message from here.
bool TForm1::openerChecks(const TOpener& o) {
  if ((o.checks & ckDocument) && !ActiveChild) return false;
  if ((o.checks & ckActiveDocument) && !Active_Child(true)) return false;
  if ((o.checks & ckImageLayer) && !imageLayerCommand()) return false;
  if ((o.checks & ckImageLayerOnly) && !mytools::IsImageLayer(ActiveChild->Layers())) return false;
  // Either answer is enough. Active_Child(true) is called only when imageLayerCommand() has said
  // no, so for an image layer that call is left out.
  if ((o.checks & ckImageElseActive) && !imageLayerCommand() && !Active_Child(true)) return false;
  if (o.checks & ckPixelFormat) {
    const TIELayer& layer = ActiveChild->Layers().CurrentLayer();
    // Both conditions must hold for a refusal: a current layer that is not ie24RGB is turned away,
    // but the same format passes when the layer is a mask. Only the current layer counts; the
    // formats of the others are not looked at.
    if (layer.Bitmap().PixelFormat() != ie24RGB && !layer.IsMask) {
      // Without a message of its own the row tells that the picture is not true colour.
      vcl::MessageDlg(o.pixelMessage ? QString::fromUtf8(o.pixelMessage) : mytools::LoadResText(170 + LangOffset),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      return false;
    }
  }
  return true;
}

// Runs one row in three stages: alias, checks and help topic first, then the preparing steps and
// the dialog, then the steps that tidy up the document. A name without a row ends quietly. The
// later steps do not learn how the dialog ended, so they run after a cancel as well.
void TForm1::RunOpener(const char* handler, QObject* Sender) {
  const TOpener* o = OpenerOf(QString::fromLatin1(handler));
  if (!o) return;
  // An alias takes over completely: the checks, help and steps of the row itself are not read.
  // "GaussianBur1Click" has checks 0, yet runs under the document and layer checks of
  // "Blur_AdvGlowButtonMouseUp" and gets its blur steps. The alias targets in the table have no
  // alias themselves; a row that led back to itself would recurse without end.
  if (o->alias) return RunOpener(o->alias, Sender);
  if (!openerChecks(*o)) return;
  // Set only after the checks, so a refused command leaves the topic as it was, and so does a row
  // without help. The topic is read as UTF-8 because a file name may hold an umlaut, as
  // "jpgqualität.htm" does; the handler names and keys are plain ASCII, for which Latin-1 is
  // enough.
  if (o->help) hhTopic = QString::fromUtf8(o->help);

  // Before the dispatcher.
  if (o->steps & stEndTool) Move_AdvGlowButtonClick(Move_AdvGlowButton);
  // Used by the curves and white balance rows: the mouse scrolls and selects in the picture.
  // Without a document, or with the copy button missing or disabled, the mouse mode stays as it is
  // and the command still goes on.
  if ((o->steps & stSelectionMode) && ActiveChild && Copy_AdvGlowButton && Copy_AdvGlowButton->isEnabled())
    ActiveChild->ImageEnVect->SetMouseInteract(miScroll | miSelect);
  // With RightClickOnDocument set, the gradient button opens the gradient map instead. The other
  // row then runs from its beginning and sets its own topic, "verlaufsumsetzung.htm", after this
  // row's document and layer checks have already passed. Returning here keeps the gradient dialog
  // from opening as well. "Verlauf1Click" gets the same switch through its alias.
  if ((o->steps & stGradientMap) && RightClickOnDocument) return RunOpener("VerlaufsumsetzungClick", Sender);

  // Has to come before the dispatch, because the row with this step has a null key and so names no
  // dialog. In the other branches Sender goes along with the key: the seven controls of
  // "RGB_FilterClick" share "Filterform", and only Sender tells them apart.
  if (o->steps & stUnsharpMask) masksharpen1Click(Sender);
  else if (Hooks().Dispatch) Hooks().Dispatch(Sender, QString::fromLatin1(o->key));
  else Show_Form(Sender, QString::fromLatin1(o->key), true);

  // After it.
  TMDIChild* c = ActiveChild;
  // The document is fetched only after the dialog, so these steps work on the one that is active
  // now, and each use tests it for null. All layers lose their selected mark before the remembered
  // one becomes current. Its number must fit the present count: with three layers, 2 is accepted,
  // while 3 or -1 leaves the current layer alone.
  if ((o->steps & stBlurSelection) && c) {
    for (int i = 0; i < c->Layers().LayersCount(); ++i) c->Layers()[i].Selected = false;
    if (c->templayer && c->templayernr >= 0 && c->templayernr < c->Layers().LayersCount())
      c->Layers().SetLayersCurrent(c->templayernr);
  }
  // Shared by blur and sharpen, and only when a selection exists. It follows the change of layer
  // above, so for blur it is asked with the remembered layer already current.
  if ((o->steps & (stBlurSelection | stSharpSelection)) && c && c->ImageEnVect->Selected()) {
    TImageEnVect* v = c->ImageEnVect;
    // The two flags are added to the options already set; assigning them alone would drop the
    // others.
    v->SetSelectionOptions(v->SelectionOptions() | iesoMoveable | iesoCanScroll);
    v->SetMouseInteract(miSelect);
  }
  // Comes after the layer and selection changes, so that the document is told once, when they are
  // complete. The sharpen row has neither bit and does not make this call.
  if ((o->steps & (stRepaint | stBlurSelection)) && c) c->PictureChanged();
  // Queued events are handled here and may run other handlers, even one that closes the document.
  // Code added below must therefore not go on using c, but fetch ActiveChild again.
  if (o->steps & stProcessEvents) QCoreApplication::processEvents();
  // Does not depend on c, so it also runs when no document is open. The rows that ask for it have
  // checks 0 and can get this far without one. The argument is false here, unlike in the checks,
  // and the result is not used.
  if (o->steps & stActiveChild) Active_Child(false);
}
