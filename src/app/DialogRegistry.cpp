// The dispatcher's key table and the registrations of the dialogs.
#include "app/DialogRegistry.h"

#include <QHash>
#include <QObject>

#include "app/Language.h"
#include "mytools/StringTable.h"

// Joins two stores that share their key names: a constant table of rows, which says how each
// dialog command behaves, and a hash filled at run time with the factories and hooks that carry it
// out. Registration looks the name up in the table first, so the hash holds only names whose row
// has a dialog class. Lookups then hand out pointers into either store, and a few helpers work out
// from a row alone whether it needs a document, changes the picture or has an undo caption. The
// hash has no lock, so registering and looking up belong on one thread.
TColorSelRect ColorSelRect;
// LastLayerOperation in the header is a reference to this very variable, so a write under either
// name is seen under both. Giving one of them storage of its own would cut the tie between the
// dialogs that write the value and the code that reads it.
int GlowTextOperation = 0;

namespace dispatch {

namespace {

using U = TUndo;
using A = TAction;
using P = TPattern;
using L = TLanguage;

// Keeps the flags column narrow, and combines with other flags by OR: D | kfFreed is 4096 + 16 =
// 4112. The flag decides something in NeedsDocument only for rows without undo step and action
// layer, such as IPTC_Form; on a row like DrawTextForm the undo column already gives the same
// answer.
constexpr unsigned D = kfNeedsDocument;

// clang-format off
const std::vector<TDialogKey> kKeys = {
  // key                    dialog class               mask  undo            caption                    action              pattern           language     flags                                              view                  help
  {"MergeActionLayer",     "TSetLayer_Form",           true, U::None,        nullptr,                   A::None,            P::FadeDialog,    L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Aboutform",            "TAboutForm",               true, U::None,        nullptr,                   A::None,            P::Plain,         L::App,      kfAbout,                                           nullptr, nullptr, nullptr, 0},
  {"AnalogUhr",            nullptr,                    true, U::None,        nullptr,                   A::None,            P::Nothing,       L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Showjpg",              "TShowJPG_Form",            true, U::None,        nullptr,                   A::None,            P::Plain,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Filterform",           "TFilterForm",              true, U::None,        nullptr,                   A::Before,          P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Avicreator_Form",      "TAVICreator_Form",         true, U::None,        nullptr,                   A::None,            P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"DrawTextForm",         "TDrawText_Form",           true, U::ByApply,     "DrawText",                A::AfterOk,         P::Owned,         L::App,      D,                                                 nullptr, nullptr, nullptr, 0},
  {"FancyForm",            "TFancyText_Form",          true, U::ByApply,     "FancyText",               A::AfterOk,         P::Owned,         L::App,      D,                                                 nullptr, nullptr, nullptr, 0},
  {"FxForm",               "TFXForm",                  true, U::None,        nullptr,                   A::None,            P::Owned,         L::App,      D,                                                 nullptr, nullptr, nullptr, 0},
  {"FxGlowForm",           "TGlowText_Form",           true, U::None,        nullptr,                   A::None,            P::Owned,         L::Dialog,   D,                                                 nullptr, nullptr, nullptr, 0},
  {"FxTextLayerForm",      "TTextLayer_Form",          true, U::None,        nullptr,                   A::None,            P::Owned,         L::App,      D,                                                 nullptr, nullptr, nullptr, 0},
  {"AntialiasText_Form",   "TAntialiasTxt_Form",       true, U::None,        nullptr,                   A::None,            P::Owned,         L::None,     D | kfFreed,                                       nullptr, nullptr, nullptr, 0},
  {"Customizer_Form",      "TCustomizer_Form",         true, U::None,        nullptr,                   A::None,            P::Plain,         L::App,      kfFirstActivation,                                 nullptr, nullptr, nullptr, 0},
  {"Histogramm_Form",      "THistogramm_Form",         true, U::None,        nullptr,                   A::None,            P::Plain,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"GMaps_Form",           "TGM_Form",                 true, U::None,        nullptr,                   A::None,            P::Owned,         L::App,      kfJpegOnly,                                        nullptr, nullptr, nullptr, 0},
  {"Rotate_Form",          "TfRotate",                 true, U::None,        nullptr,                   A::None,            P::Owned,         L::Dialog,   D | kfReleasePause,                                nullptr, nullptr, nullptr, 0},
  {"Kanal_Mixer",          "TKanal_Mixer_Form",        true, U::Before,      "FarbKanal_Mixer",         A::Before,          P::Effect,        L::Dialog,   kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"HandyEffekt",          "THandyEffect_Form",        false, U::AfterOk,    "HandyEffekt",             A::None,            P::Owned,         L::None,     D,                                                 nullptr, nullptr, nullptr, 0},
  {"TL_Form",              "TTL_Form",                 false, U::AfterOkRule,"TiefenLichter",           A::Before,          P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Farbkorr_form",        "TFarbKorr_Form",           true, U::Before,      "Farbkorrektur",           A::Before,          P::EffectRestore, L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Color2Gray_form",      "TColor2Gray_Form",         true, U::Before,      "Color2Gray",              A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Sharpen",              "TSharpProc_Form",          true, U::Before,      "sharpen",                 A::Before,          P::EffectRestore, L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Blende_form",          "TBlende_Form",             false, U::Before,     "Blende",                  A::Before,          P::EffectRestore, L::App,      kfProgressReset,                                   nullptr, nullptr, nullptr, 0},
  {"Distortion_form",      "TDistortion_Form",         true, U::AfterOk,     "Lens Distorsion",         A::None,            P::Owned,         L::App,      D,                                                 nullptr, nullptr, nullptr, 0},
  {"Contur_Form",          "TContur_Form",             false, U::AfterOk,    "Contur",                  A::AfterOk,         P::CopyBack,      L::App,      kfConvertFormat,                                   "ImageEnView1", nullptr, nullptr, 0},
  {"GradientForm",         "TGradientForm",            false, U::Before,     "Gradient",                A::Before,          P::Owned,         L::App,      kfSelCaption,                                      nullptr, nullptr, "Gradient selection", 0},
  {"Verlaufsumsetzung",    "TGradientForm",            true, U::AfterOkRule, "Verlaufsumsetzung",       A::Before,          P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Mask_Form",            "TMask_Form",               true, U::AfterOkRule, "Maske",                   A::Before,          P::Owned,         L::None,     kfRepeat,                                          nullptr, nullptr, nullptr, 0},
  {"MusterForm",           "TMusterForm",              true, U::AfterOk,     "Maske",                   A::AfterOk,         P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"PictureFrame_Form",    "TPictureFrame_Form",       false, U::AfterOk,    "Bild Rahmen",             A::AfterOk,         P::Owned,         L::Dialog,   kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Border_Form",          "TBorder_Form",             false, U::Before,     "Border",                  A::Before,          P::Owned,         L::App,      kfProgressReset,                                   nullptr, nullptr, nullptr, 0},
  {"Convolve_Form",        "TConvolve_Form",           true, U::Before,      "Convolve",                A::Before,          P::CopyBack,      L::App,      kfProcessEvents | kfProgressReset,                 "ImageEnView1", nullptr, nullptr, 0},
  {"LyerCustomDraw",       "TLyrCustomDraw_Form",      true, U::Before,      "LyrCustomDraw",           A::Before,          P::CopyBack,      L::App,      kfNone,                                            "ImageEnView1", nullptr, nullptr, 0},
  {"Pictureeffects_Form",  "TPictureEffects_Form",     true, U::Before,      "Effects",                 A::Before,          P::CopyBack,      L::App,      kfAssignImage,                                     "ImageEnView1", "effekte.htm", nullptr, 0},
  {"Curves_Form",          "TCurves_Form",             false, U::Before,     "Gradationskurven",        A::Before,          P::CopyBack,      L::App,      kfAssignImage | kfHideAfterOk | kfProcessEvents,   "ImageEnView1", nullptr, nullptr, 0},
  {"WB_Form",              "TWB_Form",                 false, U::Before,     "WhiteBalance",            A::Before,          P::Effect,        L::Dialog,   kfDocPicture | kfHideAfterOk,                      "Labkor_ImageEnView", nullptr, nullptr, 0},
  {"TW_Stufen",            "TTwStufen_Form",           false, U::AfterOkRule,"TW_Stufen",               A::Before,          P::Owned,         L::App,      kfProcessEvents,                                   nullptr, nullptr, nullptr, 0},
  {"Blurform",             "TBlur_Form",               false, U::ByApply,    nullptr,                   A::BeforeUnlessPaste, P::Owned,       L::App,      kfChannelTest | kfRepeat | D,                      nullptr, nullptr, nullptr, 0},
  {"Blackform",            "TBlack_Form",              false, U::Before,     "SchwarzWeissWert",        A::Before,          P::Modeless,      L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Schwellwert",          "TSW_Form",                 false, U::Before,     nullptr,                   A::Before,          P::Effect,        L::App,      kfTextCaption,                                     nullptr, nullptr, nullptr, 816},
  {"SoftShadowFrame",      "TSoftshadowFrame_Form",    true, U::Before,      "SoftShadow",              A::BeforeUnlessPaste, P::Owned,       L::App,      kfRepeat | kfProgressReset,                        nullptr, "schattenumsbild.htm", nullptr, 0},
  {"Color_Form",           nullptr,                    false, U::None,       nullptr,                   A::None,            P::Nothing,       L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"PenBrushColor_Form",   "TPenBrushColor_Form",      false, U::None,       nullptr,                   A::None,            P::Plain,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Kontur_Form",          "TKontur_Form",             false, U::None,       nullptr,                   A::None,            P::Owned,         L::Dialog,   kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Sharp_Form",           nullptr,                    true, U::None,        nullptr,                   A::None,            P::Nothing,       L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Copyright_Form",       "TTNcopyright_Form",        false, U::Before,     "Copyright",               A::Before,          P::Owned,         L::App,      kfProgressReset,                                   nullptr, "", nullptr, 0},
  {"Tint",                 "TTint_Form",               true, U::Before,      "Tint/Entfärben",          A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Hochpass",             "THochpass_Form",           false, U::Before,     "Hochpass",                A::Before,          P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"HochpassSharpen",      "THochpassSharpen_Form",    true, U::AfterOkRule, "HochpassSharpen",         A::Before,          P::Owned,         L::None,     kfRepeat,                                          nullptr, nullptr, nullptr, 0},
  {"Vignette",             "TVignette_Form",           true, U::Before,      "Vignette",                A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"ReliefSharpen",        "TReliefSharpen_Form",      true, U::Before,      "ReliefSharpen",           A::Before,          P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"MaskKontrast",         "TMaskKontrast_Form",       false, U::Before,     "MaskKontrast",            A::Before,          P::Owned,         L::Dialog,   kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Kontrast",             "TKontrast_Form",           false, U::Before,     "Kontrast",                A::Before,          P::CopyBack,      L::Dialog,   kfAssignImage,                                     "ImageEnView1", nullptr, nullptr, 0},
  {"LocalKontrast",        "TLocalKontrast_Form",      false, U::Before,     "LocalKontrast",           A::Before,          P::CopyBack,      L::Dialog,   kfAssignImage,                                     "imgView", nullptr, nullptr, 0},
  {"LabKorrektur",         "TLabKontrast_Form",        true, U::Before,      "LabKorektur",             A::Before,          P::Effect,        L::Dialog,   kfDocPicture | kfHideAfterOk,                      "Labkor_ImageEnView", nullptr, nullptr, 0},
  {"Fotofilter_Form",      "TFotoFilter_Form",         true, U::Before,      "FotoFilter",              A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Teiltonung_Form",      "TTeilTonFilter_Form",      true, U::Before,      "Teiltonung",              A::Before,          P::Owned,         L::App,      kfFreed,                                           nullptr, nullptr, nullptr, 0},
  {"Mitten",               "TMitten_Form",             false, U::Before,     "Mitten",                  A::Before,          P::CopyBack,      L::App,      kfAssignImage,                                     "ImageEnView1", nullptr, nullptr, 0},
  {"PDF_Form",             "TPDF_Form",                true, U::None,        nullptr,                   A::None,            P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"IPTC_Form",            "TIptc_Form",               true, U::None,        nullptr,                   A::None,            P::Plain,         L::App,      kfIptc | D,                                        nullptr, nullptr, nullptr, 0},
  {"Custom_Form",          "TCustom_Form",             true, U::Before,      "Custom_colors",           A::Before,          P::Owned,         L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Panorama_Form",        "TPanorama_Form",           true, U::Before,      "Panorama",                A::None,            P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Bildberechnungen",     "TBildBerechnung_Form",     true, U::Before,      "Bildberechnung",          A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Kanalberechnungen",    "TKanalBerechnung_Form",    true, U::Before,      "Kanalberechnung",         A::Before,          P::Effect,        L::Dialog,   kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Dithering",            "TDitherForm",              false, U::Before,     "Dithering",               A::Before,          P::CopyBack,      L::App,      kfAssignImage,                                     "ImageEnVect1", nullptr, nullptr, 0},
  {"Belichtungskorrektur", "TBelichtKorr_Form",        false, U::Before,     "Belichtungskorrektur",    A::Before,          P::CopyBack,      L::App,      kfAssignImage | kfMergeView,                       "BK_ImageEnView", nullptr, nullptr, 0},
  {"MosaikEffekte",        "TMosaikeffekt_Form",       true, U::Before,      "MosaikEffekte",           A::Before,          P::CopyBack,      L::Dialog,   kfAssignImage,                                     "imgView", nullptr, nullptr, 0},
  {"RadialBlur",           nullptr,                    true, U::Before,      "RadialBlur",              A::Before,          P::Companion,     L::None,     kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"Sepia",                "TSepia_Form",              true, U::Before,      "Sepia",                   A::Before,          P::Effect,        L::App,      kfSepiaOp,                                         nullptr, nullptr, nullptr, 0},
  {"ColorChange",          "TColorChange_Form",        true, U::Before,      "ColorChange",             A::Before,          P::Effect,        L::App,      kfColorSelRect,                                    nullptr, nullptr, nullptr, 0},
  {"SelColorArea",         "TSelColorArea_Form",       true, U::Before,      "SelColorArea",            A::Before,          P::Effect,        L::App,      kfColorSelRect,                                    nullptr, nullptr, nullptr, 0},
  {"ColorEQ_Form",         "TColorSaturation_Form",    true, U::Before,      "Korrektur FarbSättigung", A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"ColorHSL_Form",        "TColorHSL_Form",           true, U::Before,      "HSL_Farbkorrektur",       A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"SelColorKorr_form",    "TSelColorKorr_Form",       true, U::Before,      "SelColorKorr",            A::Before,          P::Effect,        L::App,      kfNone,                                            nullptr, nullptr, nullptr, 0},
  {"SharpenPlus_form",     "TSharpenPlus_Form",        true, U::Before,      "SharpenPlus",             A::Before,          P::Effect,        L::App,      kfRepaint,                                         nullptr, nullptr, nullptr, 0},
};
// clang-format on

struct TRegistration {
  // Empty while only RegisterApply has run for the key. IsRegistered and FactoryOf test for that,
  // so an entry in the hash does not by itself mean that a dialog can be created.
  TDialogFactory factory;
  // All three functions are empty when only RegisterDialog has run, or when Register was called
  // without hooks. Test each one before calling it, because calling an empty std::function throws
  // std::bad_function_call.
  TBranchHooks hooks;
};

// The hash is created on the first call and then lives until the program ends. Everything that
// reads or changes registrations goes through this function, so there is just one hash.
QHash<QString, TRegistration>& registrations() {
  static QHash<QString, TRegistration> r;
  return r;
}

}  // namespace

// The reference and the rows behind it stay valid and unchanged while the program runs, so
// pointers to rows may be kept. The vector is filled during static initialisation, so look keys up
// only after main has started, not from a static initialiser in another source file.
const std::vector<TDialogKey>& DialogKeys() { return kKeys; }

// Returns a pointer into the constant table, which the caller must not delete. An empty key
// matches no row and gives null. Because whole names are compared, "SharpenPlus_form" does not
// stop at the earlier row "Sharpen", and "sepia" does not find "Sepia".
const TDialogKey* FindDialogKey(const QString& key) {
  // A key of 255 characters still goes through the scan, one of 256 is turned down here. A new row
  // must keep its name within this limit or it could not be found.
  if (key.size() > 255) return nullptr;  // a key is a short string; longer ones equal none
  // The scan runs in table order, so a second row with the same name would never be reached. Names
  // are compared as Latin-1 while captions are decoded as UTF-8, so keep keys to plain ASCII; an
  // umlaut in a key would be compared as two characters and not match.
  for (const TDialogKey& k : kKeys)
    if (key == QLatin1String(k.key)) return &k;
  return nullptr;
}

// Each of the four conditions is enough by itself. IPTC_Form has neither undo step nor action
// layer and qualifies through its flag; Aboutform meets none of them and gives false. GMaps_Form
// also gives false, since kfJpegOnly is not looked at here.
bool NeedsDocument(const TDialogKey& k) {
  // The Companion test at the end does not change the result for RadialBlur, whose undo step
  // already decides it. It matters for a Companion row that has neither undo step nor action
  // layer.
  return k.undo != TUndo::None || k.action != TAction::None || (k.flags & kfNeedsDocument) ||
         k.pattern == TPattern::Companion;
}

// These are the conditions of NeedsDocument without the flag, so whatever is true here is true
// there as well. FxForm shows the difference: it needs a document through its flag, but has no
// undo step or action layer and gives false here.
bool ChangesPicture(const TDialogKey& k) {
  // Undo step and action layer count separately: Filterform records no undo step but makes an
  // action layer before it opens, and Panorama_Form is the reverse. Both give true.
  return k.undo != TUndo::None || k.action != TAction::None || k.pattern == TPattern::Companion;
}

// Replaces the whole entry, hooks included. Calling it without hooks after RegisterApply therefore
// drops the apply registered before; use RegisterDialog to keep it.
bool Register(const QString& key, TDialogFactory factory, TBranchHooks hooks) {
  const TDialogKey* k = FindDialogKey(key);
  // Besides unknown keys this turns down rows that open no dialog: AnalogUhr, Color_Form,
  // Sharp_Form and RadialBlur. The null test has to come first because the second one reads
  // through the pointer. A refused call leaves the hash as it was, so the return value is the only
  // sign of a misspelt key.
  if (!k || !k->dialogClass) return false;
  // Both arguments were taken by value, so they can be moved into the entry without copying what
  // the functions captured. An empty factory is accepted too, but IsRegistered then still answers
  // false.
  registrations().insert(key, TRegistration{std::move(factory), std::move(hooks)});
  return true;
}

// Works in either order with RegisterDialog. After this call alone HooksOf finds the key while
// IsRegistered is still false and FactoryOf gives null.
bool RegisterApply(const QString& key, TBranchHooks hooks) {
  const TDialogKey* k = FindDialogKey(key);
  // The same test as in Register, and it must stay ahead of the hash access below: operator[]
  // creates a missing entry, so a wrong key would otherwise leave one behind.
  if (!k || !k->dialogClass) return false;
  // Only the hooks half is written, so a factory already there survives. The three hooks are
  // replaced together, not merged: a second call that sets only AfterOk empties an earlier Run and
  // Prepare.
  registrations()[key].hooks = std::move(hooks);
  return true;
}

// The counterpart of RegisterApply. For Blurform, an apply registered first and a factory
// registered here end up in one entry holding both.
bool RegisterDialog(const QString& key, TDialogFactory factory) {
  const TDialogKey* k = FindDialogKey(key);
  if (!k || !k->dialogClass) return false;
  // Creates the entry with empty hooks if there is none, otherwise changes the factory alone.
  // Storing an empty factory makes IsRegistered false again but leaves the hooks in place.
  registrations()[key].factory = std::move(factory);
  return true;
}

// Removes factory and hooks together; a key without an entry is ignored. Pointers obtained earlier
// from FactoryOf or HooksOf for this key must not be used afterwards.
void Unregister(const QString& key) { registrations().remove(key); }

// The key table stays, so keys can be registered again at once. DispatcherHooks is separate and is
// not reset here; a test that sets a function there has to clear it itself.
void ClearRegistrations() { registrations().clear(); }

// Answers whether a dialog can be created, not whether the key has an entry.
bool IsRegistered(const QString& key) {
  // constFind only looks, whereas operator[] would add an empty entry for each key asked about.
  auto it = registrations().constFind(key);
  return it != registrations().constEnd() && it->factory;
}

// Null covers both a key without an entry and an entry that has only hooks, so a pointer that is
// not null leads to a callable factory.
const TDialogFactory* FactoryOf(const QString& key) {
  auto it = registrations().constFind(key);
  // The pointer leads into the hash itself. Use it before the next registration or removal, which
  // may move or destroy the entry; copy the function if the code it runs could register dialogs.
  return it != registrations().constEnd() && it->factory ? &it->factory : nullptr;
}

// Differs from FactoryOf in that any entry is enough. A key with only a factory gives a pointer to
// hooks that are all empty, so a result that is not null does not yet mean there is something to
// call. The pointer is valid only until the hash changes.
const TBranchHooks* HooksOf(const QString& key) {
  auto it = registrations().constFind(key);
  return it != registrations().constEnd() ? &it->hooks : nullptr;
}

// Returns the one shared object for writing, so a part of the window installs its step by
// assigning to the member. Until then the function is empty and must be tested before it is
// called.
TDispatcherHooks& DispatcherHooks() {
  static TDispatcherHooks h;
  return h;
}

// A null sender gives false, because the loop then has no first object.
bool FromPictureBrowser(const QObject* sender) {
  // Starts with the sender itself and climbs the QObject parents. A menu action owned by a menu
  // that the browser window owns is recognised at the third object. The match depends on the exact
  // object name, and an action created without a parent is not recognised.
  for (const QObject* o = sender; o; o = o->parent())
    if (o->objectName() == QLatin1String("Thumbnail_form")) return true;
  return false;
}

// The sources are tried in a fixed order: string table, selection caption, plain caption.
// GradientForm gives "Gradient selection" with a selection and "Gradient" without one.
QString UndoCaption(const TDialogKey& k, bool hasSelection) {
  // Schwellwert uses this: its caption column is null and its text number is 816, so text 816 +
  // LangOffset is loaded. The offset is read at each call, so the caption follows the language set
  // at that moment.
  if (k.flags & kfTextCaption) return mytools::LoadResText(k.textNumber + LangOffset);
  // All three conditions must hold. A row that has the flag but no captionSel falls through to its
  // plain caption instead of giving an empty one.
  if ((k.flags & kfSelCaption) && hasSelection && k.captionSel) return QString::fromUtf8(k.captionSel);
  // Captions such as "Tint/Entfärben" hold umlauts, so they are decoded as UTF-8; read as Latin-1,
  // the ä would turn into two characters. Rows without a caption, such as Blurform, whose undo
  // step is left to its apply, give an empty string.
  return k.caption ? QString::fromUtf8(k.caption) : QString();
}

}  // namespace dispatch
