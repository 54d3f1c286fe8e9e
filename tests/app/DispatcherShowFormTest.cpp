// The dialog dispatcher on the real main window and documents: every key
// with small test dialogs answering OK and Cancel, the mask and channel
// refusals, the repeat without dialog, the fade dialog, the modeless dialog
// and the radial-blur companion.
#include <QFile>
#include <QProgressBar>
#include <QTest>
#include <stdexcept>
#include <QMdiArea>
#include <QToolBar>
#include <map>
#include <set>

#include "ActionLayerWindowTest.h"
#include "app/DialogRegistry.h"
#include "forms/EffectDialog.h"
#include "platform/ClipboardStore.h"
#include "vcl/IniFiles.h"

using namespace dispatch;

namespace {

// Different colours tell where a pixel came from: kStart is the untouched document, kResult the
// content of a dialog's result view.
const TRGB kStart{10, 20, 30};
const TRGB kPainted{200, 0, 0};
const TRGB kResult{0, 0, 255};

// A test dialog: paints the layer it works on when the test (as the user)
// asks, offers a result view for copy back, and records what it saw.
class TTestDialog : public EffectDialog {
public:
  // The second name is the ini section of the dialog's settings; the repeat and settings tests
  // read and write "TestDialog_" plus the key. The slider covers 0 to 255, so its position can
  // serve directly as a colour value.
  TTestDialog(QWidget* owner, const QString& key) : EffectDialog(owner, key + "_Test", "TestDialog_" + key) {
    Strength = AddSlider("Strength_AdvTrackBar", 0, 255, 200);
    Init();
  }
  // Fills the layer with {0, 0, position}. With the default of 200 this differs from kStart and
  // from kResult, so a painted layer can't be mistaken for a copied result.
  void Paint() {
    if (TIELayer* l = WorkLayer()) l->Bitmap().Fill(TRGB{0, 0, uint8_t(Strength->Position())});
  }
  // Does not call the base method, so the base class's own work on activation is left out unless a
  // test calls it by its qualified name. In a repeat nobody is there to ask for the paint, so the
  // dialog paints by itself.
  void FormActivate() override {
    ++activations;
    sawRepeatFlag = DialogRepeatApply;
    if (DialogRepeatApply) Paint();
  }
  // Returns null when no result was prepared. Otherwise the pointer leads to a member, so it is
  // good only as long as the dialog lives.
  const TIEBitmap* ResultPicture(const QString& view) const override {
    askedView = view;
    return result.IsEmpty() ? nullptr : &result;
  }
  void ReceiveDocumentPicture(const QString& view, const TIEBitmap& picture) override {
    receivedView = view;
    received = picture;
  }
  vcl::TAdvTrackBar* Strength;
  TIEBitmap result, received;
  QString receivedView;
  mutable QString askedView;
  int activations = 0;
  bool sawRepeatFlag = false;
};

class DispatcherShowForm : public mvtest::DispatchWindowTest {
protected:
  // Replaces the dialog of each key that has one by a test dialog. The factory looks at the row
  // and at doc when it is called, not when it is registered: only a row with a view and an open
  // document give the dialog a kResult picture, in the document's size.
  void SetUp() override {
    DispatchWindowTest::SetUp();
    for (const TDialogKey& k : DialogKeys()) {
      if (!k.dialogClass) continue;
      const QString key = QString::fromLatin1(k.key);
      Register(key, [this, key](QWidget* owner) {
        auto* d = new TTestDialog(owner, key);
        if (const TDialogKey* row = FindDialogKey(key); row && row->view && doc) {
          d->result = TIEBitmap(doc->PictureWidth(), doc->PictureHeight());
          d->result.Fill(kResult);
        }
        // The counter shows how often a key made a dialog, and last becomes null by itself when
        // the dialog is deleted; tests use both.
        created[key]++;
        last = d;
        return d;
      });
    }
  }
  // The factories hold a pointer to this fixture, so they must be gone before it is.
  void TearDown() override {
    ClearRegistrations();
    DispatchWindowTest::TearDown();
  }
  // Gives the test a new one-layer document of 8 by 6 pixels in kStart and closes the one before.
  // Changed is cleared before close() so that the document doesn't count as modified, and the
  // posted deletion is carried out at once so that the old window is gone before the new one
  // opens.
  TMDIChild* Fresh() {
    if (doc) {
      doc->Changed = false;
      doc->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    doc = NewDoc(8, 6, kStart);
    // The .jpg name matters: the "GMaps_Form" key is refused for a document with another
    // extension.
    doc->SetCaption("/p/bild.jpg");
    return doc;
  }
  // A grey mask layer above the picture, current.
  void AddMaskLayer() {
    TIEBitmap mask(8, 6, ie8g);
    mask.Fill(TRGB{128, 128, 128});
    TIELayer m(mask);
    m.IsMask = true;
    doc->Layers().SetLayersCurrent(doc->Layers().LayersAdd(m));
  }
  // Compares the whole layer. A bitmap without pixels passes, so tests that could lose the layer's
  // size must check it separately. The layer index isn't checked.
  bool AllPixels(int layer, TRGB c) const {
    const TIEBitmap& b = doc->Layers()[layer].Bitmap();
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        if (b.Pixel(x, y) != c) return false;
    return true;
  }
  QPointer<TMDIChild> doc;
  std::map<QString, int> created;
  QPointer<TTestDialog> last;
};

// What each key does, written down from the design independently of the
// dispatcher's table: the undo caption recorded before the dialog, the one
// recorded after OK, and whether an action layer exists while the dialog
// is open and after OK.
struct TExpect {
  // In the table of expectations no row has both captions, so a run adds one undo step or none.
  const char* key;
  const char* undoBefore;   // null: none
  const char* undoAfterOk;  // null: none (beyond undoBefore)
  bool actionDuring;
  bool actionAfterOk;
};

const std::vector<TExpect>& Expectations();

// The key changes the picture: its dialog's preview may paint the layer.
bool PictureKey(const char* key) {
  // A key without a row counts as one that doesn't change the picture, and the tests then don't
  // paint.
  for (const TExpect& e : Expectations())
    if (std::string(e.key) == key) return e.undoBefore || e.undoAfterOk || e.actionDuring || e.actionAfterOk;
  return false;
}

// How to read a row: "TL_Form" has no step while the dialog is open, but already two layers; after
// OK there is one new step, "TiefenLichter", and the action layer stays. "HandyEffekt" also
// records its step after OK, but works without an action layer.
const std::vector<TExpect>& Expectations() {
  static const std::vector<TExpect> e = {
      {"Aboutform", nullptr, nullptr, false, false},
      {"Showjpg", nullptr, nullptr, false, false},
      {"Filterform", nullptr, nullptr, true, true},
      {"Avicreator_Form", nullptr, nullptr, false, false},
      {"DrawTextForm", nullptr, nullptr, false, true},
      {"FancyForm", nullptr, nullptr, false, true},
      {"FxForm", nullptr, nullptr, false, false},
      {"FxGlowForm", nullptr, nullptr, false, false},
      {"FxTextLayerForm", nullptr, nullptr, false, false},
      {"AntialiasText_Form", nullptr, nullptr, false, false},
      {"Customizer_Form", nullptr, nullptr, false, false},
      {"Histogramm_Form", nullptr, nullptr, false, false},
      {"GMaps_Form", nullptr, nullptr, false, false},
      {"Rotate_Form", nullptr, nullptr, false, false},
      {"Kanal_Mixer", "FarbKanal_Mixer", nullptr, true, true},
      {"HandyEffekt", nullptr, "HandyEffekt", false, false},
      {"TL_Form", nullptr, "TiefenLichter", true, true},
      {"Farbkorr_form", "Farbkorrektur", nullptr, true, true},
      {"Color2Gray_form", "Color2Gray", nullptr, true, true},
      {"Sharpen", "sharpen", nullptr, true, true},
      {"Blende_form", "Blende", nullptr, true, true},
      {"Distortion_form", nullptr, "Lens Distorsion", false, false},
      {"Contur_Form", nullptr, "Contur", false, true},
      {"GradientForm", "Gradient", nullptr, true, true},
      {"Verlaufsumsetzung", nullptr, "Verlaufsumsetzung", true, true},
      {"Mask_Form", nullptr, "Maske", true, true},
      {"MusterForm", nullptr, "Maske", false, true},
      {"PictureFrame_Form", nullptr, "Bild Rahmen", false, true},
      {"Border_Form", "Border", nullptr, true, true},
      {"Convolve_Form", "Convolve", nullptr, true, true},
      {"LyerCustomDraw", "LyrCustomDraw", nullptr, true, true},
      {"Pictureeffects_Form", "Effects", nullptr, true, true},
      {"Curves_Form", "Gradationskurven", nullptr, true, true},
      {"WB_Form", "WhiteBalance", nullptr, true, true},
      {"TW_Stufen", nullptr, "TW_Stufen", true, true},
      {"Blurform", nullptr, nullptr, true, true},
      {"Schwellwert", "Schwellwert", nullptr, true, true},
      {"SoftShadowFrame", "SoftShadow", nullptr, true, true},
      {"PenBrushColor_Form", nullptr, nullptr, false, false},
      {"Kontur_Form", nullptr, nullptr, false, false},
      {"Copyright_Form", "Copyright", nullptr, true, true},
      {"Tint", "Tint/Entfärben", nullptr, true, true},
      {"Hochpass", "Hochpass", nullptr, true, true},
      {"HochpassSharpen", nullptr, "HochpassSharpen", true, true},
      {"Vignette", "Vignette", nullptr, true, true},
      {"ReliefSharpen", "ReliefSharpen", nullptr, true, true},
      {"MaskKontrast", "MaskKontrast", nullptr, true, true},
      {"Kontrast", "Kontrast", nullptr, true, true},
      {"LocalKontrast", "LocalKontrast", nullptr, true, true},
      {"LabKorrektur", "LabKorektur", nullptr, true, true},
      {"Fotofilter_Form", "FotoFilter", nullptr, true, true},
      {"Teiltonung_Form", "Teiltonung", nullptr, true, true},
      {"Mitten", "Mitten", nullptr, true, true},
      {"PDF_Form", nullptr, nullptr, false, false},
      {"IPTC_Form", nullptr, nullptr, false, false},
      {"Custom_Form", "Custom_colors", nullptr, true, true},
      {"Panorama_Form", "Panorama", nullptr, false, false},
      {"Bildberechnungen", "Bildberechnung", nullptr, true, true},
      {"Kanalberechnungen", "Kanalberechnung", nullptr, true, true},
      {"Dithering", "Dithering", nullptr, true, true},
      {"Belichtungskorrektur", "Belichtungskorrektur", nullptr, true, true},
      {"MosaikEffekte", "MosaikEffekte", nullptr, true, true},
      {"Sepia", "Sepia", nullptr, true, true},
      {"ColorChange", "ColorChange", nullptr, true, true},
      {"SelColorArea", "SelColorArea", nullptr, true, true},
      {"ColorEQ_Form", "Korrektur FarbSättigung", nullptr, true, true},
      {"ColorHSL_Form", "HSL_Farbkorrektur", nullptr, true, true},
      {"SelColorKorr_form", "SelColorKorr", nullptr, true, true},
      {"SharpenPlus_form", "SharpenPlus", nullptr, true, true},
  };
  return e;
}

// Keys whose dialog puts its result into the current layer through copy back.
const std::set<std::string> kCopyBack = {"Contur_Form", "Convolve_Form", "LyerCustomDraw", "Pictureeffects_Form",
                                         "Curves_Form", "Kontrast", "LocalKontrast", "Mitten", "Dithering",
                                         "Belichtungskorrektur", "MosaikEffekte"};

}  // namespace

TEST_F(DispatcherShowForm, EveryKeyWithOkAndCancel) {
  // Together with the keys tested on their own below, every key of the table.
  std::set<std::string> covered;
  // Comparing both sets makes a new key in the dispatcher's table fail here until its behaviour is
  // written down above or it is named in the list of special keys.
  for (const TExpect& e : Expectations()) covered.insert(e.key);
  for (const char* k : {"MergeActionLayer", "AnalogUhr", "Color_Form", "Sharp_Form", "Blackform", "RadialBlur"})
    covered.insert(k);
  std::set<std::string> all;
  for (const TDialogKey& k : DialogKeys()) all.insert(k.key);
  EXPECT_EQ(covered, all);

  // Some captions depend on the language; the expected texts are the German ones.
  LangOffset = app::kGermanOffset;
  for (const TExpect& e : Expectations()) {
    for (const int answer : {vcl::mrOk, vcl::mrCancel}) {
      const QString key = QString::fromUtf8(e.key);
      SCOPED_TRACE(std::string(e.key) + (answer == vcl::mrOk ? " OK" : " Cancel"));
      Fresh();
      created.clear();
      const int undoBefore = doc->UndoCount();
      const bool picture = e.undoBefore || e.undoAfterOk || e.actionDuring || e.actionAfterOk;
      // These start with values the checks below reject, so a handler that never ran can't pass
      // unnoticed.
      bool dockEnabledDuring = true;
      int undoDuring = -1, layersDuring = -1;
      QString captionDuring;
      // The handler runs in place of the modal loop, so what it reads is the state while the
      // dialog is open. The answer it returns becomes the dialog's result.
      Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
        auto* d = dynamic_cast<TTestDialog*>(rq.dialog);
        EXPECT_NE(d, nullptr);
        dockEnabledDuring = form->Datei_AdvToolBar->isEnabled();
        undoDuring = doc->UndoCount();
        captionDuring = doc->Proc().UndoCaptions(0);
        layersDuring = doc->LayerCount();
        // Only for keys that change the picture. Painting from a pure information window would
        // alter the document, and the check after Cancel would rightly fail.
        if (d && picture) d->Paint();  // the dialog's preview changes the layer it works on
        return vcl::TDialogAnswer{answer};
      });
      form->Show_Form(form.get(), key, true);
      EXPECT_EQ(Dialogs().Pending(), 0) << "the dialog was not run";
      EXPECT_EQ(created[key], 1);
      EXPECT_FALSE(dockEnabledDuring);
      EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
      // Before the dialog.
      EXPECT_EQ(undoDuring, undoBefore + (e.undoBefore ? 1 : 0));
      // Index 0 is the newest step. For "Kanal_Mixer" the count is already one higher here and the
      // caption is "FarbKanal_Mixer".
      if (e.undoBefore) EXPECT_EQ(captionDuring.toStdString(), e.undoBefore);
      EXPECT_EQ(layersDuring, e.actionDuring ? 2 : 1);
      if (answer == vcl::mrOk) {
        // Zero or one. A step recorded before the dialog simply stays after OK; one recorded after
        // OK is new, and its caption is then the newest.
        const int steps = (e.undoBefore ? 1 : 0) + (e.undoAfterOk ? 1 : 0);
        EXPECT_EQ(doc->UndoCount(), undoBefore + steps);
        if (steps) EXPECT_EQ(doc->Proc().UndoCaptions(0).toStdString(), e.undoAfterOk ? e.undoAfterOk : e.undoBefore);
        EXPECT_EQ(doc->templayer, e.actionAfterOk);
        EXPECT_EQ(doc->LayerCount(), e.actionAfterOk ? 2 : 1);
        if (kCopyBack.count(e.key)) {
          // The last layer is the action layer if there is one. The painted colour {0, 0, 200}
          // must have been replaced by kResult {0, 0, 255}, which shows that the view was copied
          // and not merely the preview kept.
          EXPECT_TRUE(AllPixels(doc->LayerCount() - 1, kResult));
          EXPECT_FALSE(last.isNull() ? false : last->askedView.isEmpty());
        }
        if (e.actionDuring) EXPECT_TRUE(AllPixels(0, kStart)) << "the base stays as it was under the action layer";
      } else {
        // Cancel takes back the step recorded before the dialog, drops the action layer and
        // restores the pixels the preview painted.
        EXPECT_EQ(doc->UndoCount(), undoBefore);
        EXPECT_FALSE(doc->templayer);
        EXPECT_EQ(doc->LayerCount(), 1);
        EXPECT_TRUE(AllPixels(0, kStart));
      }
      // Released afterwards (the free rotation after its pause).
      if (!last.isNull())
        if (auto* pause = last->findChild<vcl::TTimer*>(QStringLiteral("ReleasePause"))) pause->Fire();
      // Carries out the posted deletion, so that a null pointer afterwards proves that the
      // dispatcher released the dialog.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(last.isNull());
    }
  }
}

// The four keys cover different moments of the undo step: "HandyEffekt" records one only after OK,
// so its Cancel has to restore the picture without a step from before the dialog, and still leave
// the count as it was.
TEST_F(DispatcherShowForm, CancelWithTwoLayersPutsThePictureBack) {
  // No action layer with two layers: the dialog paints the current layer itself.
  for (const char* key : {"Sepia", "Sharpen", "HandyEffekt", "Kontrast"}) {
    SCOPED_TRACE(key);
    Fresh();
    TIEBitmap top(8, 6);
    top.Fill(TRGB{1, 2, 3});
    doc->Layers().LayersAdd(TIELayer(top));
    const int undoBefore = doc->UndoCount();
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      // Still two layers while the dialog is open: no third one was added to protect the picture.
      EXPECT_EQ(doc->LayerCount(), 2);
      dynamic_cast<TTestDialog*>(rq.dialog)->Paint();
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
    form->Show_Form(form.get(), key, true);
    EXPECT_EQ(doc->UndoCount(), undoBefore);
    EXPECT_EQ(doc->LayerCount(), 2);
    EXPECT_TRUE(AllPixels(1, TRGB{1, 2, 3}));
    EXPECT_TRUE(AllPixels(0, kStart));
  }
}

// The last three names are in the key table but open no dialog, so they behave like unknown ones.
// The pending action layer shows which common step ran: it survives a call without mergelayer and
// is merged by a call with it, even for an empty key.
TEST_F(DispatcherShowForm, KeysOutsideTheTableRunOnlyTheCommonSteps) {
  for (const char* key : {"", "sepia", "SEPIA", "Unbekannt", "AnalogUhr", "Color_Form", "Sharp_Form"}) {
    SCOPED_TRACE(key);
    Fresh();
    form->SetTemplayer(form.get(), true, false);
    ASSERT_TRUE(doc->templayer);
    form->Show_Form(form.get(), key, false);
    EXPECT_TRUE(doc->templayer) << "without mergelayer the action layer stays";
    EXPECT_TRUE(created.empty());
    form->Show_Form(form.get(), key, true);
    EXPECT_FALSE(doc->templayer) << "mergelayer commits the pending action layer";
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(doc->LayerCount(), 1);
    EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
    EXPECT_TRUE(Dialogs().Requests().empty());
  }
}

// The dispatcher disables the bars for the run and enables them again afterwards. It has to
// remember which ones it disabled itself; enabling them all would switch on a bar that was off
// before.
TEST_F(DispatcherShowForm, TopBarsDisabledForTheirOwnReasonStayDisabled) {
  Fresh();
  form->Snap_AdvToolBar->setEnabled(false);
  // Makes sure the bar is among those at the top, or the test would prove nothing about the
  // dispatcher's handling of them.
  ASSERT_EQ(form->toolBarArea(form->Snap_AdvToolBar), Qt::TopToolBarArea);
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "Sepia", true);
  EXPECT_FALSE(form->Snap_AdvToolBar->isEnabled());
  EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
}

// The pending layer {5, 5, 5} is merged into the base although mergelayer is false, because the
// dialog needs an action layer of its own. Cancel then drops only the new layer: the base stays at
// {5, 5, 5} and doesn't go back to kStart.
TEST_F(DispatcherShowForm, CancelWithoutMergeLayerDropsOnlyItsOwnActionLayer) {
  Fresh();
  form->SetTemplayer(form.get(), true, false);
  doc->Layers()[1].Bitmap().Fill(TRGB{5, 5, 5});  // an earlier command's pending result
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_TRUE(AllPixels(0, TRGB{5, 5, 5})) << "the pending action was committed first";
    dynamic_cast<TTestDialog*>(rq.dialog)->Paint();
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Show_Form(form.get(), "Sepia", false);
  EXPECT_FALSE(doc->templayer);
  EXPECT_EQ(doc->LayerCount(), 1);
  EXPECT_TRUE(AllPixels(0, TRGB{5, 5, 5}));
}

// "Sepia" normally records its step and adds its layer before the dialog. The registration must
// therefore be looked up first, or a key without a factory would leave both behind.
TEST_F(DispatcherShowForm, UnregisteredDialogsRunOnlyTheCommonSteps) {
  Fresh();
  Unregister("Sepia");
  const int undoBefore = doc->UndoCount();
  form->Show_Form(form.get(), "Sepia", true);
  EXPECT_EQ(doc->UndoCount(), undoBefore);
  EXPECT_EQ(doc->LayerCount(), 1);
  EXPECT_TRUE(Dialogs().Requests().empty());
}

// Fresh() is left out on purpose, so there is no document. No answer is prepared for the refused
// keys either, as no dialog may come up.
TEST_F(DispatcherShowForm, PictureDialogsNeedADocument) {
  for (const char* key : {"Sepia", "Blurform", "FxForm", "Contur_Form", "MergeActionLayer"}) {
    form->Show_Form(form.get(), key, true);
    EXPECT_EQ(created[key], 0) << key;
  }
  // Information windows open without one.
  Dialogs().Answer(vcl::mrOk);
  form->Show_Form(form.get(), "Aboutform", true);
  EXPECT_EQ(created["Aboutform"], 1);
}

TEST_F(DispatcherShowForm, MaskLayerRefusesMaskTestKeysAndIsAMaskAgainAfterwards) {
  for (const TDialogKey& k : DialogKeys()) {
    // Skipped are the rows without a dialog, which create nothing, and the modeless and fade
    // dialogs, which have tests of their own.
    if (!k.dialogClass || k.pattern == TPattern::Modeless || k.pattern == TPattern::FadeDialog) continue;
    SCOPED_TRACE(k.key);
    Fresh();
    AddMaskLayer();
    const int undoBefore = doc->UndoCount();
    created.clear();
    bool sawRgb = false;
    // A handler is queued only when a dialog will really run. One left over from a refused key
    // would otherwise answer the next key's dialog.
    if (!k.maskTest)
      Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
        const TIELayer& cur = doc->Layers().CurrentLayer();
        // For the run the mask is swapped for an ordinary 24-bit layer; afterwards it must be an
        // 8-bit grey mask again.
        sawRgb = !cur.IsMask && cur.Bitmap().PixelFormat() == ie24RGB;
        // Gives Cancel something to undo, or the check for the grey value 128 below would hold
        // without any restoring.
        if (PictureKey(k.key)) dynamic_cast<TTestDialog*>(rq.dialog)->Paint();
        return vcl::TDialogAnswer{vcl::mrCancel};
      });
    form->Show_Form(form.get(), k.key, true);
    EXPECT_EQ(created[k.key], k.maskTest ? 0 : 1);
    if (!k.maskTest) EXPECT_TRUE(sawRgb) << "the dialog works on the 24-bit picture of the mask";
    EXPECT_EQ(doc->UndoCount(), undoBefore);
    ASSERT_EQ(doc->LayerCount(), 2);
    EXPECT_TRUE(doc->Layers()[1].IsMask);
    EXPECT_EQ(doc->Layers()[1].Bitmap().PixelFormat(), ie8g);
    EXPECT_EQ(doc->Layers()[1].Bitmap().Pixel(3, 3), (TRGB{128, 128, 128})) << "Cancel leaves the mask as it was";
    EXPECT_FALSE(MaskEditActive);
  }
}

// On a normal layer "Kontrast" records its step before the dialog; while a mask is edited it must
// not.
TEST_F(DispatcherShowForm, OkOnAMaskLayerKeepsTheResultInTheMask) {
  Fresh();
  AddMaskLayer();
  const int undoBefore = doc->UndoCount();
  Dialogs().Answer(vcl::mrOk);
  form->Show_Form(form.get(), "Kontrast", true);  // copies its result view into the layer
  EXPECT_EQ(doc->UndoCount(), undoBefore) << "no undo step while the mask is edited";
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& m = doc->Layers()[1];
  EXPECT_TRUE(m.IsMask);
  EXPECT_EQ(m.Bitmap().PixelFormat(), ie8g);
  // Only a difference is asked for, as the grey value depends on how the 24-bit result is
  // converted back to 8 bits.
  EXPECT_NE(m.Bitmap().Pixel(3, 3), (TRGB{128, 128, 128})) << "the result arrived in the mask";
  EXPECT_TRUE(AllPixels(0, kStart));
}

// The inner call must put back the state it found rather than clear it. Otherwise the outer dialog
// would lose its mask edit half-way, and the tool bars would be usable behind an open dialog.
TEST_F(DispatcherShowForm, ADispatchFromAnOpenDialogKeepsTheOuterMaskEdit) {
  Fresh();
  AddMaskLayer();
  bool maskEditAfterInner = false, barsDisabledAfterInner = false;
  Dialogs().Handle([&](const vcl::TDialogRequest&) {
    // Queued from inside the outer handler, so it is the inner dialog that takes this answer.
    Dialogs().Answer(vcl::mrOk);
    form->Show_Form(form.get(), "Histogramm_Form", true);  // the dialog opens another window
    maskEditAfterInner = MaskEditActive;
    barsDisabledAfterInner = !form->Datei_AdvToolBar->isEnabled();
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Show_Form(form.get(), "Kontrast", true);
  EXPECT_EQ(created["Histogramm_Form"], 1);
  EXPECT_TRUE(maskEditAfterInner);
  EXPECT_TRUE(barsDisabledAfterInner);
  EXPECT_FALSE(MaskEditActive);
  EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
  EXPECT_TRUE(doc->Layers()[1].IsMask);
  EXPECT_EQ(doc->Layers()[1].Bitmap().PixelFormat(), ie8g);
}

// The refusal comes before anything is touched: no dialog is made and no action layer is added.
// The prepared answer closes the message box.
TEST_F(DispatcherShowForm, BlurRefusesWhileOneChannelIsEdited) {
  for (const char ch : {'R', 'G', 'B', 'C', 'M', 'Y', 'K', 'L', 'a', 'b'}) {
    SCOPED_TRACE(ch);
    Fresh();
    EditChannel = QLatin1Char(ch);
    created.clear();
    Dialogs().Answer(vcl::mrOk);
    form->Show_Form(form.get(), "Blurform", true);
    ASSERT_FALSE(Dialogs().Requests().empty());
    const vcl::TDialogRequest& rq = Dialogs().Requests().back();
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::Message);
    EXPECT_EQ(rq.type, vcl::TMsgDlgType::mtInformation);
    EXPECT_EQ(rq.buttons, vcl::mbOK);
    EXPECT_EQ(rq.text, QString::fromUtf8("Nicht mit Kanal aus Pallete möglich! Not possible with Channels !"));
    EXPECT_EQ(created["Blurform"], 0);
    EXPECT_EQ(doc->LayerCount(), 1);
  }
  // With 'A' the blur opens again. EditChannel is global, so this also ends the single-channel
  // state for whatever runs next.
  EditChannel = QLatin1Char('A');
  Fresh();
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "Blurform", true);
  EXPECT_EQ(created["Blurform"], 1);
}

// Path of the value 77: it is written to the ini section of the test dialog, becomes the slider
// position when the dialog is made, and FormActivate paints with it because DialogRepeatApply is
// set. The layer then holds {0, 0, 77} instead of the default {0, 0, 200}.
TEST_F(DispatcherShowForm, RightClickRepeatsWithStoredSettingsWithoutDialog) {
  for (const char* key : {"Mask_Form", "Blurform", "SoftShadowFrame", "HochpassSharpen"}) {
    SCOPED_TRACE(key);
    Fresh();
    {
      // The inner block ends the life of the ini object before the dialog reads the same file.
      vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
      ini.WriteInteger(QString("TestDialog_") + key, "Strength_AdvTrackBar", 77);
    }
    bool applied = false, repeatSeen = false, flagAtApply = true;
    TBranchHooks hooks;
    // Two different signals: ctx.repeat still says that this is a repeat, while the global flag
    // must be off again by now. The hook refers to locals of this loop pass and must not be called
    // after it.
    hooks.AfterOk = [&](TBranchContext& ctx) {
      applied = true;
      repeatSeen = ctx.repeat;
      flagAtApply = DialogRepeatApply;
    };
    // A copy, because the registration on the next line replaces the entry the pointer leads to.
    const TDialogFactory factory = *FactoryOf(key);
    Register(key, factory, hooks);
    RightClickOnDocument = true;
    form->Show_Form(form.get(), key, true);
    // The flag is global; left on, it would turn the later call without right click into a repeat
    // as well.
    RightClickOnDocument = false;
    EXPECT_TRUE(Dialogs().Requests().empty()) << "no dialog is shown";
    EXPECT_EQ(created[key], 1);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(repeatSeen);
    EXPECT_FALSE(flagAtApply) << "cleared before the result is applied";
    EXPECT_TRUE(AllPixels(doc->LayerCount() - 1, (TRGB{0, 0, 77}))) << "the stored settings were used";
  }
  // Without the right click the dialog is shown.
  Fresh();
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "Blurform", true);
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
}

// Although mergelayer is true, the common commit must be skipped for this key, since the layer it
// would merge is the very one the dialog asks about. Cancel keeps it pending; OK merges it into
// the single remaining layer and sets brushobj to -1.
TEST_F(DispatcherShowForm, FadeDialogDecidesAboutTheActionLayerItself) {
  Fresh();
  form->SetTemplayer(form.get(), true, false);
  ASSERT_TRUE(doc->templayer);
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "MergeActionLayer", true);
  EXPECT_EQ(created["MergeActionLayer"], 1);
  EXPECT_TRUE(doc->templayer) << "mergelayer does not commit it a second time";
  Dialogs().Answer(vcl::mrOk);
  form->Show_Form(form.get(), "MergeActionLayer", true);
  EXPECT_FALSE(doc->templayer);
  EXPECT_EQ(doc->brushobj, -1);
  EXPECT_EQ(doc->LayerCount(), 1);
}

// The call comes back while the window is still visible, so the tool bars are usable again and the
// undo step and action layer already exist.
TEST_F(DispatcherShowForm, BlackformStaysOpenAndReturnsAtOnce) {
  Fresh();
  form->Show_Form(form.get(), "Blackform", true);
  EXPECT_TRUE(Dialogs().Requests().empty());
  ASSERT_FALSE(form->Black_Form.isNull());
  EXPECT_TRUE(form->Black_Form->isVisible());
  EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "SchwarzWeissWert");
  EXPECT_TRUE(doc->templayer);
  // The modeless window isn't released by the dispatcher at the end of the call, so the test
  // deletes it itself.
  delete form->Black_Form.data();
}

TEST_F(DispatcherShowForm, CopyBackAndSepiaOperation) {
  Fresh();
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    // Stands for the choice made in the dialog. After OK it must arrive in GlowTextOperation,
    // which starts at 0 so that an old value can't pass.
    rq.dialog->setProperty("op", 17);
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  GlowTextOperation = 0;
  form->Show_Form(form.get(), "Sepia", true);
  EXPECT_EQ(GlowTextOperation, 17);
  Fresh();
  Dialogs().Answer(vcl::mrOk);
  // "LocalKontrast" puts its result view on the action layer 1 and leaves the base layer 0 alone.
  form->Show_Form(form.get(), "LocalKontrast", true);
  EXPECT_TRUE(AllPixels(1, kResult));
  EXPECT_TRUE(AllPixels(0, kStart));
}

TEST_F(DispatcherShowForm, GpsOnlyForJpegDocuments) {
  Fresh();
  doc->SetCaption("/p/bild.png");
  Dialogs().Answer(vcl::mrOk);
  // The refusal depends on the sender: the same .png document is turned down for the main window,
  // but accepted below when the browser asks.
  form->Show_Form(form.get(), "GMaps_Form", true);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, QString::fromUtf8("Es werden nur Dateien im JPG-Format unterstützt !"));
  EXPECT_EQ(created["GMaps_Form"], 0);
  // The picture browser may ask for any document.
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(browser.get(), "GMaps_Form", true);
  EXPECT_EQ(created["GMaps_Form"], 1);
  // The extension counts without regard to case, and .jpeg is as good as .jpg.
  doc->SetCaption("/p/bild.JPEG");
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "GMaps_Form", true);
  EXPECT_EQ(created["GMaps_Form"], 2);
}

// Four different numbers, so that swapped edges would show. The rectangle is emptied first, and it
// is filled although the dialog is cancelled, so it must be set before the dialog's answer.
TEST_F(DispatcherShowForm, ColourDialogsGetTheSelectionBounds) {
  Fresh();
  doc->ImageEnVect->Select(1, 2, 5, 4);
  ColorSelRect = {};
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "ColorChange", true);
  EXPECT_EQ(ColorSelRect.Left, 1);
  EXPECT_EQ(ColorSelRect.Top, 2);
  EXPECT_EQ(ColorSelRect.Right, 5);
  EXPECT_EQ(ColorSelRect.Bottom, 4);
}

// ---- the radial blur through its companion program ----------------------------------------

namespace {

// Writes the shell script that takes the companion's place, replacing an earlier one. The body has
// to bring its own exit line. A failing ASSERT here leaves only this helper, not the test that
// called it.
void writeCompanion(const QString& dir, const QByteArray& body) {
  QFile f(dir + "MV_Whirl");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// The three parts use the same document one after the other, so each relies on the one before
// having left no undo step and no layer.
TEST_F(DispatcherShowForm, RadialBlurThroughTheCompanion) {
  // Cancelled: nothing stays.
  Fresh();
  const int undoBefore = doc->UndoCount();
  writeCompanion(ProgramDir(), "exit 1\n");
  form->Show_Form(form.get(), "RadialBlur", true);
  EXPECT_TRUE(Dialogs().Requests().empty());
  EXPECT_EQ(doc->UndoCount(), undoBefore);
  EXPECT_EQ(doc->LayerCount(), 1);
  EXPECT_TRUE(AllPixels(0, kStart));

  // Exit code 0 but no picture: a failure, reported, and nothing stays.
  writeCompanion(ProgramDir(), "exit 0\n");
  // Answers the error message; without a picture in the store, exit code 0 isn't a success.
  Dialogs().Answer(vcl::mrOk);
  form->Show_Form(form.get(), "RadialBlur", true);
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].type, vcl::TMsgDlgType::mtError);
  EXPECT_EQ(doc->UndoCount(), undoBefore);
  EXPECT_EQ(doc->LayerCount(), 1);

  // A result: it fills the action layer under the undo step "RadialBlur".
  QImage result(8, 6, QImage::Format_RGB32);
  result.fill(qRgb(255, 0, 0));
  const QString resultFile = TempPath("result.png");
  ASSERT_TRUE(result.save(resultFile));
  // The script acts as the real companion would, by putting a picture into the store's file. The
  // quotes keep paths with spaces in one piece.
  writeCompanion(ProgramDir(), "cp '" + resultFile.toUtf8() + "' '" + platform::ClipboardStoreFile().toUtf8() + "'\nexit 0\n");
  form->Show_Form(form.get(), "RadialBlur", true);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "RadialBlur");
  ASSERT_EQ(doc->LayerCount(), 2);
  // The red of qRgb(255, 0, 0) is the third value in the braces here, so {0, 0, 255} is red as
  // well.
  EXPECT_TRUE(AllPixels(1, (TRGB{0, 0, 255})));
  EXPECT_TRUE(AllPixels(0, kStart));
}

TEST_F(DispatcherShowForm, RowPreparationsBeforeTheRun) {
  Fresh();
  // The about window: warning off, its timer stopped, its progress bar hidden at 0.
  const TDialogFactory about = *FactoryOf("Aboutform");
  // Wraps the test dialog and adds the two children the dispatcher looks for by object name, both
  // in a state it has to change: a running timer and a bar at 50. The old factory is captured by
  // value, since this registration replaces it.
  Register("Aboutform", [about](QWidget* owner) {
    QDialog* d = about(owner);
    auto* t = new vcl::TTimer(d, 100, true);
    t->setObjectName("Timer2");
    auto* p = new QProgressBar(d);
    p->setObjectName("ProgressBar1");
    p->setValue(50);
    return d;
  });
  form->warnung = true;
  // Checked inside the handler, because the preparation must be finished before the dialog runs,
  // not just when it closes.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_FALSE(form->warnung);
    EXPECT_FALSE(rq.dialog->findChild<vcl::TTimer*>("Timer2")->Enabled());
    auto* p = rq.dialog->findChild<QProgressBar*>("ProgressBar1");
    EXPECT_EQ(p->value(), 0);
    EXPECT_TRUE(p->isHidden());
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->Show_Form(form.get(), "Aboutform", true);

  // The IPTC window works on the current document; the customiser sets itself up again.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.dialog->property("tn"), QVariant(false));
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Show_Form(form.get(), "IPTC_Form", true);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TTestDialog*>(rq.dialog);
    EXPECT_TRUE(d->FirstActivation());
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Show_Form(form.get(), "Customizer_Form", true);

  // White balance and Lab correction get the document's picture in their view.
  for (const char* key : {"WB_Form", "LabKorrektur"}) {
    SCOPED_TRACE(key);
    // Both rows name the same view. The picture is the document's own, 8 pixels wide and still in
    // kStart, as the dialogs before it changed nothing.
    Dialogs().Handle([](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TTestDialog*>(rq.dialog);
      EXPECT_EQ(d->receivedView, "Labkor_ImageEnView");
      EXPECT_EQ(d->received.Width(), 8);
      EXPECT_EQ(d->received.Pixel(2, 2), kStart);
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
    form->Show_Form(form.get(), key, true);
  }

  // Help topics.
  form->hhTopic = "x.htm";
  // The topic starts as "x.htm", so both cases are visible: one row sets its own topic, the other
  // empties it.
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "Pictureeffects_Form", true);
  EXPECT_EQ(form->hhTopic, "effekte.htm");
  Dialogs().Answer(vcl::mrCancel);
  form->Show_Form(form.get(), "Copyright_Form", true);
  EXPECT_EQ(form->hhTopic, "");
}

TEST_F(DispatcherShowForm, ClosingStepsLockOrFreeTheCurrentLayer) {
  int mouseUps = 0;
  QObject* mouseUpSender = nullptr;
  // The hook refers to locals of this test, so it has to be taken out again at the end.
  DispatcherHooks().LyrsMoveMouseUp = [&](QObject* s) {
    ++mouseUps;
    mouseUpSender = s;
  };
  struct Case {
    const char* name;
    bool textLayer;
  } cases[] = {{"FxGlowText", true}, {"FXTextLayer", true}, {"FXText", true}, {"AntialiasText_Form", true},
               {"fxtext", false}, {"Ebene 1", false}};
  // The layer's name decides, with letter case: "FXText" is treated as a text layer, "fxtext" is
  // not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TIEBitmap top(8, 6);
    TIELayer l(top);
    l.Name = c.name;
    // VisibleBox starts as the opposite of what is expected, so the closing steps must change it.
    // Locked starts with its expected value and must keep it.
    l.Locked = !c.textLayer;
    l.VisibleBox = !c.textLayer;
    doc->Layers().SetLayersCurrent(doc->Layers().LayersAdd(l));
    mouseUps = 0;
    // An unknown key without mergelayer leaves just the common steps, so what changes comes from
    // them and not from a dialog.
    form->Show_Form(form.get(), "Unbekannt", false);
    const TIELayer& cur = doc->Layers().CurrentLayer();
    EXPECT_EQ(cur.Locked, !c.textLayer);
    EXPECT_EQ(cur.VisibleBox, c.textLayer);
    EXPECT_EQ(form->LyrsMove_AdvGlowButton->Down(), c.textLayer);
    EXPECT_EQ(mouseUps, 1);
    EXPECT_EQ(mouseUpSender, form.get());
  }
  // The selection outline shows again unless the user hid it.
  Fresh();
  doc->ImageEnVect->Select(1, 1, 4, 4);
  // Hides the outline directly, without the menu item. The closing steps then go by the item's
  // check mark: checked keeps the outline hidden, unchecked brings it back.
  doc->ImageEnVect->HideSelection();
  form->Auswahlausblenden->setChecked(true);
  form->Show_Form(form.get(), "Unbekannt", false);
  EXPECT_FALSE(doc->ImageEnVect->VisibleSelection());
  form->Auswahlausblenden->setChecked(false);
  form->Show_Form(form.get(), "Unbekannt", false);
  EXPECT_TRUE(doc->ImageEnVect->VisibleSelection());
  EXPECT_EQ(form->Auswahlausblenden->text(), "Auswahl Anzeige ausblenden");

  // A floating pasted selection is selected, unlocked and movable again.
  Fresh();
  TIEBitmap pasted(4, 4);
  doc->Layers().SetLayersCurrent(doc->Layers().LayersAdd(TIELayer(pasted)));
  doc->SelPaste = true;
  // An action that isn't checkable ignores setChecked, and the later check for "unchecked" would
  // then prove nothing.
  form->Objekteselektieren1->setCheckable(true);
  form->Objekteselektieren1->setChecked(true);
  mouseUps = 0;
  // A sender other than the form shows that the caller's own object is passed on to the hook.
  QObject sender;
  form->Show_Form(&sender, "Unbekannt", false);
  const TIELayer& cur = doc->Layers().CurrentLayer();
  EXPECT_FALSE(cur.Locked);
  EXPECT_TRUE(cur.VisibleBox);
  EXPECT_TRUE(cur.Selected);
  EXPECT_TRUE(doc->ImageEnVect->ForceALTkey());
  EXPECT_TRUE(form->LyrsMove_AdvGlowButton->Down());
  EXPECT_FALSE(form->Objekteselektieren1->isChecked());
  // One call more than for the named layers above: the floating paste runs the move button's
  // handler a second time.
  EXPECT_EQ(mouseUps, 2);
  EXPECT_EQ(mouseUpSender, &sender);
  doc->SelPaste = false;
  // Without this the hook would keep references to mouseUps and mouseUpSender after they are gone.
  DispatcherHooks().LyrsMoveMouseUp = nullptr;
}

// Normally both keys work on an action layer, and "SoftShadowFrame" also records a step before its
// dialog. With a floating paste neither may happen, so the dialog sees one layer and the old undo
// count.
TEST_F(DispatcherShowForm, FloatingPasteGetsNoUndoStepOrActionLayerFromBlurAndShadow) {
  for (const char* key : {"Blurform", "SoftShadowFrame"}) {
    SCOPED_TRACE(key);
    Fresh();
    doc->SelPaste = true;
    const int undoBefore = doc->UndoCount();
    int undoDuring = -1, layersDuring = -1;
    Dialogs().Handle([&](const vcl::TDialogRequest&) {
      undoDuring = doc->UndoCount();
      layersDuring = doc->LayerCount();
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
    form->Show_Form(form.get(), key, false);
    EXPECT_EQ(undoDuring, undoBefore);
    EXPECT_EQ(layersDuring, 1);
    doc->SelPaste = false;
  }
}

TEST_F(DispatcherShowForm, FailingBranchesPutThePictureBackAndEndTheSteps) {
  for (const char* key : {"Sepia", "Avicreator_Form"}) {
    SCOPED_TRACE(key);
    Fresh();
    const int undoBefore = doc->UndoCount();
    // The return type has to be written out: a lambda that only throws would otherwise return void
    // and not fit the factory type.
    Register(key, [](QWidget*) -> QDialog* { throw std::runtime_error("kaputt"); });
    // Every failure is said, the video creator's too.
    Dialogs().Answer(vcl::mrOk);
    const size_t requestsBefore = Dialogs().Requests().size();
    form->Show_Form(form.get(), key, true);
    // Requests pile up over the loop passes, so the difference is counted and not the total.
    EXPECT_EQ(Dialogs().Requests().size() - requestsBefore, 1u);
    EXPECT_EQ(Dialogs().Requests().back().text, "kaputt");
    EXPECT_EQ(doc->UndoCount(), undoBefore);
    EXPECT_EQ(doc->LayerCount(), 1);
    // The bars must be enabled again on the way out of an exception too, or the window would stay
    // locked after a failed dialog.
    EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
  }
  // An apply that fails after OK leaves no half change either.
  Fresh();
  const int undoBefore = doc->UndoCount();
  // The dialog itself works; it is the step after OK that throws. By then the undo step exists and
  // the action layer is painted {0, 0, 200}, and both have to disappear again.
  Register("Kontrast", [](QWidget* o) { return new TTestDialog(o, "Kontrast"); },
           TBranchHooks{{}, [](TBranchContext&) { throw std::runtime_error("Fehler beim Anwenden"); }});
  // Two entries are queued and used in order: this one for the dialog, the next for the error
  // message.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    dynamic_cast<TTestDialog*>(rq.dialog)->Paint();
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  Dialogs().Answer(vcl::mrOk);  // the error message
  form->Show_Form(form.get(), "Kontrast", true);
  EXPECT_EQ(Dialogs().Requests().back().text, "Fehler beim Anwenden");
  EXPECT_EQ(doc->UndoCount(), undoBefore);
  EXPECT_EQ(doc->LayerCount(), 1);
  EXPECT_TRUE(AllPixels(0, kStart));
}

TEST_F(DispatcherShowForm, DialogsOwnStepAndSettingsAroundTheRun) {
  // A live-preview dialog keeps its own undo step while it is open; the
  // dispatcher's Cancel must find its own step again once the dialog closed.
  for (const int answer : {vcl::mrOk, vcl::mrCancel}) {
    SCOPED_TRACE(answer);
    Fresh();
    const int undoBefore = doc->UndoCount();
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TTestDialog*>(rq.dialog);
      d->SetVariant(effect::TVariant::LivePreview);
      // The qualified name skips the test dialog's override, so that the real activation records
      // the dialog's own step. Together with the dispatcher's step that makes two more than
      // before.
      d->EffectDialog::FormActivate();  // the first activation, as showing it runs
      EXPECT_EQ(doc->UndoCount(), undoBefore + 2);
      d->Strength->SetPosition(99);
      d->Paint();
      return vcl::TDialogAnswer{answer};
    });
    form->Show_Form(form.get(), "Vignette", true);
    // The dialog's own step is dropped when it closes. That leaves the "Vignette" step after OK;
    // Cancel takes that one back too. If the dialog's step were still on top, Cancel would undo
    // the wrong one.
    EXPECT_EQ(doc->UndoCount(), undoBefore + (answer == vcl::mrOk ? 1 : 0));
    if (answer == vcl::mrOk) {
      EXPECT_EQ(doc->Proc().UndoCaptions(0), "Vignette");
      EXPECT_TRUE(AllPixels(1, (TRGB{0, 0, 99})));
    } else {
      EXPECT_EQ(doc->LayerCount(), 1);
      EXPECT_TRUE(AllPixels(0, kStart));
    }
    // The dialog's settings were written although the seam, not the dialog, ended the run.
    vcl::TIniFile ini(ProgramDir() + "Mervalo.ini");
    EXPECT_EQ(ini.ReadInteger("TestDialog_Vignette", "Strength_AdvTrackBar", 0), 99);
  }
}

TEST_F(DispatcherShowForm, F1InADispatchedDialogAsksForItsRowsHelp) {
  Fresh();
  QStringList asked;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = dynamic_cast<TTestDialog*>(rq.dialog);
    // The topic of the key's row is already in the dialog when it runs, so F1 needs no look at the
    // main window.
    EXPECT_EQ(d->HelpTopic, "effekte.htm");
    // Replaces the dialog's help callback, so that the key press is recorded here instead of
    // opening help.
    d->OnHelp = [&](const QString& topic) { asked << topic; };
    QTest::keyClick(d, Qt::Key_F1);
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Show_Form(form.get(), "Pictureeffects_Form", true);
  EXPECT_EQ(asked, QStringList{"effekte.htm"});
  // A row that empties the topic gives the dialog none.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_TRUE(dynamic_cast<TTestDialog*>(rq.dialog)->HelpTopic.isEmpty());
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  form->Show_Form(form.get(), "Copyright_Form", true);
  // Proves that the second handler ran; its check would otherwise be skipped without notice.
  EXPECT_EQ(Dialogs().Pending(), 0);
}
