// The main window's tone commands of the levels family: the contrast and
// midtone curves, the shadows/highlights dialog and the histogram window
// (dispatcher keys "Kontrast", "Mitten", "TL_Form", "Histogramm_Form"), and
// what the tone dialogs take from the window: the clipping indicators of the
// histogram panel, its caption and the Lab conversions.
#include <QToolBar>

#include "adjust/Blende_Unit.h"
#include "adjust/Curves_Unit.h"
#include "adjust/Kontrast_Unit.h"
#include "adjust/MaskKontrast_Unit.h"
#include "adjust/Schwarzwert_Unit.h"
#include "adjust/TL_Unit.h"
#include "adjust/WhiteBalance_Unit.h"
#include "adjust/histogramm_Unit.h"
#include "adjust/tw_new.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "tools/ToolPicks.h"

namespace {
// Ties the tone dialogs to the main window through callbacks. buildToneCommands fills the shared
// hook table and registers a factory under each dialog key; the click handlers for curves,
// contrast, midtones and histogram then only pass their own name and sender to RunOpener. Levels
// takes another path: tw2Click wires the one TTW_Form, puts a temporary layer on the document and
// shows the form, whose Apply callback runs the pixel operation and whose Closed callback tidies
// up. Results travel to the runner as pointers in RunnerViews, which are set shortly before use
// and set back to null afterwards.
constexpr vcl::TColor kIndicatorSilver = 0xC0C0C0;
}

void TForm1::buildToneCommands() {
  tone::THooks& h = tone::Hooks();
  // The two shapes are tested one by one, so a missing one costs only its own indicator.
  h.Clipping = [this](bool highlights, bool shadows) {
    if (Lichter_AdvShape) Lichter_AdvShape->SetColor(highlights ? vcl::clRed : kIndicatorSilver);
    if (Tiefen_AdvShape) Tiefen_AdvShape->SetColor(shadows ? vcl::clRed : kIndicatorSilver);
  };
  h.MainCaption = [this] { return ActiveChild ? ActiveChild->Caption() : windowTitle(); };
  // An empty function ends the picking. The flag is taken from pick before the move, because a
  // moved-from function has no dependable state to test.
  h.BlackWhitePicks = [this](std::function<void(int, int, int, bool)> pick) {
    BlackFormPickActive = bool(pick);
    tools::PickHooks().BlackWhitePick = std::move(pick);
  };
  h.ColorChangePicks = [this](std::function<void(TRGB)> pick) {
    ColorChangePickActive = bool(pick);
    if (!pick) {
      tools::PickHooks().ColorChangePick = nullptr;
      return;
    }
    // The document is looked up at each pick and not captured, so the colour comes from whichever
    // window is active at that moment.
    tools::PickHooks().ColorChangePick = [this, pick = std::move(pick)](QPoint p) {
      TMDIChild* doc = ActiveChild;
      if (!doc) return;
      // The colour of the layer the action layer was made from; a user's own layer is its own source.
      const TIELayerList& layers = doc->Layers();
      int n = layers.LayersCurrent();
      if (layers.CurrentLayer().Name == QLatin1String("TempLayer")) n = doc->befortemplayernr;
      // befortemplayernr is a stored index, so it is checked against the present number of layers
      // before it is used.
      if (n < 0 || n >= layers.LayersCount()) return;
      const TIELayer& source = layers[n];
      const TIEBitmap& bmp = source.Bitmap();
      // The point is turned into the bitmap's own coordinates. With PosX 100 a pick at x 130 reads
      // column 30, while one at x 90 gives -10 and is dropped below without calling pick.
      const int x = p.x() - source.PosX, y = p.y() - source.PosY;
      if (!source.IsImageLayer() || bmp.PixelFormat() != ie24RGB || x < 0 || y < 0 || x >= bmp.Width() ||
          y >= bmp.Height())
        return;
      pick(bmp.Pixel(x, y));
    };
  };
  h.ToolBarEnabled = [this](bool on) {
    if (Werkzeug_AdvToolBar) Werkzeug_AdvToolBar->setEnabled(on);
  };
  h.SplitLab = [](const TIEBitmap& rgb, TIEBitmap& lab) { return mytools::SplitLab(rgb, lab, QLatin1Char('m'), true); };
  h.MergeLabL = [](const TIEBitmap& lab, TIEBitmap& rgb) { return mytools::MergeLab(lab, rgb, QStringLiteral("L")); };
  // The dialog's view holds the result the runner copies into the layer
  // under the named step, after OK.
  dispatch::Register(
      QStringLiteral("TL_Form"), [](QWidget* owner) { return new TTL_Form(owner); },
      {.Run =
           [](dispatch::TBranchContext& ctx) {
             const int r = vcl::ShowModal(ctx.dialog);
             // The view is handed over on OK only; any other result leaves the pointer as it was.
             if (auto* d = qobject_cast<TTL_Form*>(ctx.dialog); d && r == vcl::mrOk)
               RunnerViews().ShadowsHighlights = d->ResultPicture(QStringLiteral("ImageEnView1"));
             return r;
           },
       .AfterOk = [](dispatch::TBranchContext&) { RunnerViews().ShadowsHighlights = nullptr; }});
  buildExposureDialog();
  dispatch::Register(QStringLiteral("Blackform"), [](QWidget* owner) { return new TBlack_Form(owner); });
  dispatch::Register(QStringLiteral("Kontrast"), [](QWidget* owner) { return new TKontrast_Form(owner); });
  dispatch::Register(QStringLiteral("Mitten"), [](QWidget* owner) { return new TMitten_Form(owner); });
  // Its apply (the full-size masking after OK) is the dispatcher's own.
  dispatch::RegisterDialog(QStringLiteral("MaskKontrast"), [](QWidget* owner) { return new TMaskKontrast_Form(owner); });
  dispatch::Register(QStringLiteral("WB_Form"), [](QWidget* owner) { return new TWB_Form(owner); });
  dispatch::Register(QStringLiteral("Histogramm_Form"), [](QWidget* owner) { return new THistogramm_Form(owner); });
  dispatch::Register(QStringLiteral("Blende_form"), [](QWidget* owner) { return new TBlende_Form(owner); });
  // The button is found by its object name; a window without it simply gets no right-press
  // handler.
  if (auto* gamma = findChild<vcl::TAdvGlowButton*>(QStringLiteral("Gamma_AdvGlowButton")))
    vcl::OnRightPress(gamma, [this, gamma] {
      Guarded("Gamma_AdvGlowButtonMouseUp", [this, gamma] { Gamma_AdvGlowButtonMouseUp(gamma, Qt::RightButton); });
    });
  dispatch::Register(QStringLiteral("Curves_Form"), [](QWidget* owner) { return new TCurves_Form(owner); });
  // The curves window is also the settings window of the palette's curves layers.
  lyrslots::RegisterWindow(QStringLiteral("TCurves_Form"),
                           [](QWidget* owner) -> TLyrSettingWindow* { return new TCurves_Form(owner); });
}

// Runs again on every levels call. That works because each line replaces an earlier assignment and
// nothing is added up, unlike a repeated signal connection.
void TForm1::wireLevels(TTW_Form& w) {
  TTW_Form::TTarget& t = w.Target;
  // The number chooses the branch in the two callbacks below: 1 converts to CMYK, 2 to Lab, and
  // any other value, such as the 0 given without a palette, leaves the bitmap as it is.
  t.ColorModel = [] { return Layer_Option_Form ? Layer_Option_Form->ChannelColorSpace : 0; };
  t.SplitModel = [](TIEBitmap& b, int model) {
    if (model == 1) mytools::SplitCMYK(b, b, QLatin1Char('m'), true);
    else if (model == 2) mytools::SplitLab(b, b, QLatin1Char('m'), true);
  };
  t.MergeModel = [](TIEBitmap& b, int model) {
    if (model == 1) mytools::MergeCMYK(b, b, QStringLiteral("m"));
    else if (model == 2) mytools::MergeLab(b, b, QStringLiteral("m"));
  };
  t.PowerCurve = [](int x, int y) {
    mytools::TRGBFilter f;
    mytools::BuildPowerCurve(x, y, mytools::rcRed, f);
    return f.redvalues;
  };
  // The hook may outlive the form, so it holds a QPointer and a late pick does nothing. Clearing
  // it first means that disarming needs no branch of its own.
  t.PipetteArmed = [this, win = QPointer<TTW_Form>(&w)](bool armed) {
    tw = armed;
    tools::PickHooks().LevelsPick = nullptr;
    if (armed)
      tools::PickHooks().LevelsPick = [win](int r, int g, int b, int n, QPoint) {
        if (win) win->LevelsPick(r, g, b, n);
      };
    if (ActiveChild) ActiveChild->ImageEnVect->SetViewCursor(armed ? Qt::CrossCursor : Qt::PointingHandCursor);
  };
  t.Apply = [this](const TIEBitmap& result) {
    if (!ActiveChild) return false;
    // The runner gets the address of the caller's bitmap, which is good only during this call;
    // hence the pointer is cleared straight after the operation, whether it succeeded or not.
    RunnerViews().Levels = &result;
    const bool ok = RunPixelOperation(QStringLiteral("Tonwertkor"), true, true);
    RunnerViews().Levels = nullptr;
    if (ok) HistDraw();
    img_save = false;
    Set_Progressbar1(0);
    return ok;
  };
  t.Closed = [this](bool byOk) {
    if (!ActiveChild) return;
    // Without OK the temporary layer is taken away; after OK it is left alone here.
    if (!byOk && ActiveChild->templayer) RemoveTemplayer(this);
    ActiveChild->Proc().AutoUndo = true;
    ActiveChild->ImageEnVect->SetViewCursor(Qt::PointingHandCursor);
    Active_Child(false);
  };
  // Addresses, not copies: the form and the window share one value each, so these variables must
  // live as long as the form uses them.
  t.spitzl = &spitzl;
  t.automtwert = &automtwert;
  t.usbyprint = &tw_usbyprint;
}

void TForm1::tw2Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  // The new pointer is not stored here. The constructor has to set TW_Form itself, since the next
  // line dereferences it.
  if (!TW_Form) new TTW_Form(this);  // made at the program's start; here when run without it
  wireLevels(*TW_Form);
  // One levels session at a time: a second call brings the window forward.
  if (TW_Form->InUse() && TW_Form->isVisible()) {
    TW_Form->raise();
    return;
  }
  // No return may be added between here and the last line, which enables the panel again; the
  // early exits all lie above.
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  if (ActiveChild->ImageEnVect->Selected()) ActiveChild->ImageEnVect->SetMouseInteract(miScroll | miSelect);
  hhTopic = QStringLiteral("farbkorrekturhistogramm.htm");
  CursorStampMode = zoomen = o_l = cut = newwork = clone = false;
  const QString message = mytools::LoadResText(170);
  if (ActiveChild->Layers().CurrentLayer().Bitmap().PixelFormat() == ie24RGB) {
    SetTemplayer(Sender, true, false);
    // Making the layer and handling pending events can both change which document is active, so
    // ActiveChild is tested anew after each.
    if (ActiveChild) {
      ProcessMessagesFor(ActiveChild);
      if (ActiveChild) TW_Form->ShowFor(ActiveChild->Layers().CurrentLayer().Bitmap());
    }
  } else {
    vcl::MessageDlg(message, vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
}

void TForm1::TW_AdvGlowButtonMouseUp(QObject* Sender) {
  if (!Active_Child(true) || !imageLayerCommand() || !SelPasteOK()) return;
  tw2Click(Sender);
}

void TForm1::Curves_ToolButtonClick(QObject* Sender) { RunOpener("Curves_ToolButtonClick", Sender); }

void TForm1::KontrastKorrektur1Click(QObject* Sender) { RunOpener("KontrastKorrektur1Click", Sender); }

void TForm1::MitteltonKorrektur1Click(QObject* Sender) { RunOpener("MitteltonKorrektur1Click", Sender); }

void TForm1::Histogramm_ToolButtonClick(QObject* Sender) { RunOpener("Histogramm_ToolButtonClick", Sender); }
