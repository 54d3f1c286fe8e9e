// The main window's one-click tone and colour corrections: automatic levels,
// negative, grey world, automatic white, gain and offset, the Wallis
// filter, the gamma button with its menu
// twins "heller" and "dunkler", and the opener of the exposure dialog. Each
// maps the current layer (inside the selection) through one table set, as
// one named undo step.
#include "adjust/BlackAndWhite.h"
#include "adjust/Belichtunskorr.h"
#include "adjust/Blende_Unit.h"
#include "adjust/tw_new.h"
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "imagepack/IEToneTables.h"
#include "imagepack/IEWallis.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "tools/ToneSelection.h"
#include "vcl/Dialogs.h"

namespace {
const char* const kRangeComplete = "Tonwertumfang ist OK, keine Tonwertkorrektur notwendig !";
}

bool TForm1::mapCurrentLayer(const TIEChannelTables& tables) {
  if (!ActiveChild) return false;
  TIEBitmap& bmp = ActiveChild->Layers().CurrentLayer().Bitmap();
  if (bmp.IsEmpty()) return false;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  if (!TTW_Form::applyfilter(tables, bmp, bmp)) return false;
  ActiveChild->PictureChanged();
  return true;
}

void TForm1::actionLayerCorrection(QObject* Sender, const QString& undoName,
                                   const std::function<TIEChannelTables()>& tables) {
  actionLayerStep(Sender, undoName, [this, &tables] { mapCurrentLayer(tables()); });
}

void TForm1::actionLayerOperation(QObject* Sender, const QString& undoName,
                                  const std::function<void(TIEBitmap&)>& op) {
  actionLayerStep(Sender, undoName, [this, &op] { convertCurrentLayer(op); });
}

void TForm1::actionLayerStep(QObject* Sender, const QString& undoName, const std::function<void()>& change) {
  MergeTemplayer(Sender, true);
  // The named step holds the layer as it was; the action layer takes the change.
  if (Active_Child(true) && RunPixelOperation(undoName, false, true)) {
    SetTemplayer(Sender, true, false);
    if (ActiveChild) {
      mytools::TBusyCursor busy;
      change();
    }
    Set_Progressbar1(0);
  }
  Active_Child(false);
}

void TForm1::AutomTonwertkorrektur1Click(QObject* Sender) {
  Q_UNUSED(Sender);
  if (!Active_Child(true)) return;
  int lo = 0, hi = 255;
  gethist(lo, hi);
  // A complete range, or no level used often enough to count (lo above hi).
  if ((lo <= 0 && hi >= 255) || lo >= hi) {
    vcl::ShowMessage(QString::fromUtf8(kRangeComplete));
    return;
  }
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("AutoTWKorrektur"), false, true, &step)) return;
  if (mapCurrentLayer(IEStretchTables(lo, hi))) step.Commit();
  gethist(lo, hi);
  Active_Child(false);
}

void TForm1::Negativ1Click(QObject* Sender) {
  actionLayerCorrection(Sender, QStringLiteral("Negativ"), [] { return IENegativeTables(); });
}

void TForm1::GrayWorld1Click(QObject* Sender) {
  actionLayerCorrection(Sender, QStringLiteral("GrayWorld"),
                        [this] { return IEGrayWorldTables(ActiveChild->Proc().GetHistogram()); });
}

void TForm1::AutoWhite1Click(QObject* Sender) {
  actionLayerCorrection(Sender, QStringLiteral("WhiteBalance"),
                        [this] { return IEAutoWhiteTables(ActiveChild->Proc().GetHistogram()); });
}

void TForm1::GainOffset1Click(QObject* Sender) {
  actionLayerCorrection(Sender, QStringLiteral("AdjustGainOffset"),
                        [this] { return IEGainOffsetTables(ActiveChild->Proc().GetHistogram()); });
}

void TForm1::Wallis1Click(QObject* Sender) {
  actionLayerOperation(Sender, QStringLiteral("Wallis"), [](TIEBitmap& b) {
    IEWallisFilter(b, {.WinWidth = 2, .WinHeight = 2, .Mean = 50, .StDev = 50, .InGain = 50, .Edge = 10, .Limit = 50,
                       .Thresholding = false});
  });
}

void TForm1::Gamma_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button) {
  if (!Active_Child(true) || !imageLayerCommand() || !SelPasteOK()) return;
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  if (ActiveChild->Layers().CurrentLayer().Bitmap().PixelFormat() == ie24RGB) {
    hhTopic = QStringLiteral("gammawert.htm");
    // The right button darkens.
    const bool darker = Button == Qt::RightButton;
    actionLayerCorrection(Sender, darker ? QStringLiteral("Gamma 0,9") : QStringLiteral("Gamma 1,1"),
                          [darker] { return IEGammaTables(darker ? 0.9 : 1.1); });
  } else {
    vcl::MessageDlg(mytools::LoadResText(170), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
  if (ActiveChild) ActiveChild->ImageEnVect->setFocus();
}

void TForm1::heller1Click(QObject* Sender) {
  MergeTemplayer(Sender, true);
  const bool lighter = Sender && Sender->objectName() == QLatin1String("heller1");
  Gamma_AdvGlowButtonMouseUp(Sender, lighter ? Qt::LeftButton : Qt::RightButton);
}

void TForm1::Schwarzwert1Click(QObject* Sender) { RunOpener("Schwarzwert1Click", Sender); }

void TForm1::Tiefen_LichterClick(QObject* Sender) { RunOpener("Tiefen_LichterClick", Sender); }

void TForm1::SchwarzundWeisswertkorrigieren1Click(QObject* Sender) {
  Q_UNUSED(Sender);
  if (!Active_Child(true)) return;
  // No action layer and no step of the opener: the dialog's own snapshot is
  // the step after OK, and the dialog gives the layer back otherwise.
  TOwnedDialog<TBlackAndWhite_Form> dlg(this);
  akt_sprache();
  dlg.Ok();
  Active_Child(false);
}

void TForm1::Blende_AdvGlowButtonClick(QObject* Sender) { RunOpener("Blende_AdvGlowButtonClick", Sender); }

void TForm1::BelichtungskorrClick(QObject* Sender) { RunOpener("BelichtungskorrClick", Sender); }

void TForm1::buildExposureDialog() {
  dispatch::Register(QStringLiteral("Belichtungskorrektur"), [this](QWidget* owner) -> QDialog* {
    auto* d = new TBelichtKorr_Form(owner);
    // While it is shown the range selections take its tolerance and its add button.
    const QPointer<TBelichtKorr_Form> dlg(d);
    tonesel::TExposureLink& link = tonesel::ExposureLink();
    link.Visible = [dlg] { return dlg && dlg->isVisible(); };
    link.AddDown = [dlg] { return dlg && dlg->AddSel_AdvGlowButton->isChecked(); };
    link.Tolerance = [dlg] { return dlg ? dlg->Korr_AdvSpinEdit->Value() : 10; };
    // Closing it chooses the neutral tool.
    connect(d, &QObject::destroyed, this, [this] { Move_AdvGlowButtonClick(nullptr); });
    return d;
  });
  // A range mask: the main window's range selection on the document, taken
  // as the mask, the selection removed again.
  TBelichtKorr_Form::RangeMask() = [this](int item, std::vector<uint8_t>& mask) {
    static const char* const kItems[] = {nullptr,     "Sel_lichter", "Sel_mitten", "Sel_tiefen",  "Rot_toene",
                                         "Gelb_toene", "Gruen_toene", "Cyan_toene", "Blau_toene", "Magenta_toene"};
    if (item < 1 || item > 9 || !Active_Child(true)) return false;
    auto* action = findChild<QAction*>(QString::fromLatin1(kItems[item]));
    if (!action) return false;
    TImageEnVect* v = ActiveChild->ImageEnVect;
    v->HideSelection();
    if (item <= 3) Sel_tiefenClick(action);
    else Rot_toeneClick(action);
    if (!ActiveChild) return false;
    const TIELayerList& layers = ActiveChild->Layers();
    const tonesel::TPlane plane = tonesel::FromMask(v->SelectionPlane(), layers.Width(), layers.Height());
    mask.assign(plane.begin(), plane.end());
    v->Deselect();
    copy_ok(false);
    ActiveChild->ImageEnVect->Update();
    return true;
  };
}
