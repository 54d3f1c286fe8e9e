/*
 * Turns the histogram of the current layer into a mean, a shadow value, a highlight value and an
 * exposure verdict, and shows, lists and saves the counts. Activation drives it: FormActivate()
 * has the histogram box refresh, hands its counts and the four channel boxes to AnalyseHistogram()
 * and keeps the result in analysis_. The list and the CSV export both read analysis_, so they hold
 * the counts of the last activation that found a 24-bit RGB image layer. Between activations the
 * display boxes change only how the graph is drawn.
 */
#include "adjust/histogramm_Unit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "adjust/tw_new.h"
#include "forms/EffectDialog.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/THistogramBox.h"
#include "vcl/AtomicFile.h"
#include "vcl/Numbers.h"

// Works in two passes: the first finds the tallest bin and builds Y and the mean, the second looks
// for the ends of the occupied range. They cannot be merged, because the threshold of the second
// depends on the final Max.
THistogramAnalysis AnalyseHistogram(const TIEHistogram& h, const std::array<bool, 4>& channels) {
  THistogramAnalysis a;
  a.R = h.R;
  a.G = h.G;
  a.B = h.B;
  long double sum = 0, weighted = 0;
  for (int v = 0; v < 256; ++v) {
    const size_t i = size_t(v);
    a.Max = std::max({a.Max, a.R[i], a.G[i], a.B[i]});
    // Y weights the three counts of one value, not the brightness of single pixels: 100 red, 200
    // green and 300 blue give 33 + 112 + 33 = 178. The weights add up to 1, so Y does not rise
    // above Max and need not enter it.
    a.Y[i] = uint32_t(vcl::Round(0.33L * a.R[i] + 0.56L * a.G[i] + 0.11L * a.B[i]));
    sum += a.Y[i];
    weighted += (long double)v * a.Y[i];
  }
  a.Mean = sum > 0 ? weighted / sum : 0;
  // Without counts the next division would be by zero. The result then leaves with Lo 255, Hi 0
  // and no verdict.
  if (a.Max == 0) return a;
  // Scales a count to percent of the tallest bin. With Max 400 the factor is 0.25, so 6 pixels
  // reach 1.5 and occupy a value, while 5 give 1.25 and do not.
  const long double f = 100.0L / a.Max;
  const std::array<const std::array<uint32_t, 256>*, 4> counts = {&a.R, &a.G, &a.B, &a.Y};
  auto occupied = [&](int c, int v) { return f * (*counts[size_t(c)])[size_t(v)] >= 1.5L; };
  // Lo and Hi are merged over the checked channels. If nothing is occupied they keep 255 and 0,
  // which match none of the verdict ranges.
  for (int c = 0; c < 4; ++c) {
    if (!channels[size_t(c)]) continue;
    for (int v = 0; v <= 255; ++v)
      if (occupied(c, v)) {
        a.Lo = std::min(a.Lo, v);
        break;
      }
    for (int v = 252; v >= 0; --v)
      if (occupied(c, v)) {
        // A channel occupied at 252 is taken as reaching 255; one whose highest hit is 251 keeps
        // 251.
        a.Hi = std::max(a.Hi, v == 252 ? 255 : v);
        break;
      }
  }
  // In this order, a later match replacing an earlier one. A high brightest
  // value means little exposure is missing; a high darkest value too much.
  if (a.Hi > 230 && a.Hi < 250) a.Verdict = QStringLiteral("leicht Unterbelichtet !");
  if (a.Hi > 10 && a.Hi <= 230) a.Verdict = QStringLiteral("Unterbelichtet !!!");
  if (a.Lo > 5 && a.Lo < 20) a.Verdict = QStringLiteral("leicht Überbelichtet !");
  // With Lo 30 and Hi 200 the strong underexposure text is set first and replaced here.
  if (a.Lo >= 20 && a.Lo < 240) a.Verdict = QStringLiteral("Überbelichtet !!!");
  return a;
}

// Y is left out here and in the CSV form, so brightness appears in the graph and the mean but not
// in the lists.
QStringList HistogramListLines(const THistogramAnalysis& a) {
  QStringList l{QStringLiteral("Value\tRed\tGreen\tBlue")};
  for (int v = 0; v < 256; ++v)
    l << QStringLiteral("%1\t%2\t%3\t%4").arg(v, 6).arg(a.R[size_t(v)]).arg(a.G[size_t(v)]).arg(a.B[size_t(v)]);
  return l;
}

QStringList HistogramCsvLines(const THistogramAnalysis& a) {
  QStringList l{QStringLiteral("Value;Red;Green;Blue")};
  for (int v = 0; v < 256; ++v)
    l << QStringLiteral("%1;%2;%3;%4").arg(v).arg(a.R[size_t(v)]).arg(a.G[size_t(v)]).arg(a.B[size_t(v)]);
  return l;
}

namespace {
vcl::TAdvOfficeCheckBox* box(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* b = new vcl::TAdvOfficeCheckBox(parent, QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  b->SetChecked(checked);
  return b;
}
}  // namespace

// Builds the controls first and then looks for a document. Without a picture processor the
// histogram box stays unattached and Init() is not called.
THistogramm_Form::THistogramm_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Histogramm_Form"), QStringLiteral("Histogram")) {
  setWindowTitle(QStringLiteral("Histogramm"));
  auto* v = new QVBoxLayout(this);
  HistogramBox = new THistogramBox(this);
  HistogramBox->setObjectName(QStringLiteral("HistogramBox"));
  HistogramBox->SetHistogramKind(hkRed | hkGreen | hkBlue | hkGray);
  HistogramBox->SetBackground(vcl::clGray);
  HistogramBox->SetGrayColor(vcl::clGray);
  HistogramBox->setMinimumSize(300, 160);
  v->addWidget(HistogramBox);
  Label6 = new vcl::TLabel(this, QStringLiteral("Farbverteilung"));
  Label6->setObjectName(QStringLiteral("Label6"));
  v->addWidget(Label6);
  auto* labels = new QHBoxLayout;
  Label1 = new vcl::TLabel(this);
  Label2 = new vcl::TLabel(this);
  Label5 = new vcl::TLabel(this);
  for (auto* l : {Label1, Label2, Label5}) labels->addWidget(l);
  v->addLayout(labels);
  auto* boxes = new QHBoxLayout;
  Red_AdvOfficeCheckBox = box(this, "Red_AdvOfficeCheckBox", "Rot", true);
  Green_AdvOfficeCheckBox = box(this, "Green_AdvOfficeCheckBox", "Grün", true);
  Blue_AdvOfficeCheckBox = box(this, "Blue_AdvOfficeCheckBox", "Blau", true);
  LUM_AdvOfficeCheckBox = box(this, "LUM_AdvOfficeCheckBox", "Helligkeit", true);
  Kurven_AdvOfficeCheckBox = box(this, "Kurven_AdvOfficeCheckBox", "Kurven", false);
  Kurven_AdvOfficeCheckBox->SetHint(QStringLiteral("Kurven oder Fläche anzeigen"));
  Memo_AdvOfficeCheckBox = box(this, "Memo_AdvOfficeCheckBox", "Liste", false);
  Memo_AdvOfficeCheckBox->SetHint(QStringLiteral("Anzeige Farbwerte als Liste"));
  // These five share one handler that reads the state of them all. The list box is wired apart
  // because it switches the memo and not the graph.
  for (auto* b : {Red_AdvOfficeCheckBox, Green_AdvOfficeCheckBox, Blue_AdvOfficeCheckBox, LUM_AdvOfficeCheckBox,
                  Kurven_AdvOfficeCheckBox}) {
    boxes->addWidget(b);
    connect(b, &QAbstractButton::clicked, this, [this] { DisplayChanged(); });
  }
  boxes->addWidget(Memo_AdvOfficeCheckBox);
  connect(Memo_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { Memo_AdvOfficeCheckBoxClick(); });
  v->addLayout(boxes);
  Histogramm_Memo = new vcl::TMemo(this);
  Histogramm_Memo->setObjectName(QStringLiteral("Histogramm_Memo"));
  Histogramm_Memo->setReadOnly(true);
  Histogramm_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Histogramm_Memo->hide();
  v->addWidget(Histogramm_Memo);
  auto* buttons = new QHBoxLayout;
  Save_Daten_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Daten speichern"));
  Save_Daten_AdvGlowButton->setObjectName(QStringLiteral("Save_Daten_AdvGlowButton"));
  Save_Daten_AdvGlowButton->SetHint(QStringLiteral("Histogrammdaten als Liste speichern !"));
  connect(Save_Daten_AdvGlowButton, &QToolButton::clicked, this, [this] { Save_Daten_AdvGlowButtonClick(); });
  buttons->addWidget(Save_Daten_AdvGlowButton);
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  v->addLayout(buttons);
  Settings().Add({
      {QStringLiteral("Form_Top"), forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {QStringLiteral("Form_Left"), forms::TKeyType::Int, 200, {}, forms::FormLeft(this)},
  });
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  if (d.Proc) {
    HistogramBox->SetAttachedImageEnProc(d.Proc);
    HistogramBox->Update();
    Memo_AdvOfficeCheckBoxClick();
    Init();
  }
}

void THistogramm_Form::FormActivate() {
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, nullptr);
  // Stays null when there is no processor, no layer list or the document's Life has expired, so
  // the one test below covers these cases as well as unsuitable layers. On that way out the labels
  // and analysis_ keep their former values.
  const TIELayer* layer = d.Proc && d.Proc->Layers() && !d.Life.expired() ? &d.Proc->Layers()->CurrentLayer() : nullptr;
  if (!layer || !layer->IsImageLayer() || layer->Bitmap().PixelFormat() != ie24RGB) {
    vcl::MessageDlg(QStringLiteral("Das ist kein TrueColor Bild !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // Must come before Histogram() is read, so that the analysis uses the refreshed counts.
  HistogramBox->Update();
  const QString kept = Label6->text();
  analysis_ = AnalyseHistogram(HistogramBox->Histogram(),
                               {Red_AdvOfficeCheckBox->Checked(), Green_AdvOfficeCheckBox->Checked(),
                                Blue_AdvOfficeCheckBox->Checked(), LUM_AdvOfficeCheckBox->Checked()});
  Label6->setText(analysis_.Verdict.isEmpty() ? kept : analysis_.Verdict);
  Label1->setText(QStringLiteral("Mittelwert=%1").arg(vcl::Round(analysis_.Mean)));
  Label2->setText(QStringLiteral("Schatten:%1").arg(analysis_.Lo));
  Label5->setText(QStringLiteral("Lichter:%1").arg(analysis_.Hi));
  // An open list still shows the previous analysis and is refilled from the new one.
  if (Memo_AdvOfficeCheckBox->Checked()) Memo_AdvOfficeCheckBoxClick();
}

// Keeps at least one channel on: unticking the last one turns brightness on, and brightness
// unticked last comes straight back. The analysis is not redone here, so shadows, highlights and
// verdict follow the new choice at the next activation.
void THistogramm_Form::DisplayChanged() {
  if (!Red_AdvOfficeCheckBox->Checked() && !Green_AdvOfficeCheckBox->Checked() && !Blue_AdvOfficeCheckBox->Checked() &&
      !LUM_AdvOfficeCheckBox->Checked())
    LUM_AdvOfficeCheckBox->SetChecked(true);
  HistogramBox->SetHistogramStyle(Kurven_AdvOfficeCheckBox->Checked() ? hsFilledLines : hsBars);
  THistogramKind k = 0;
  if (Red_AdvOfficeCheckBox->Checked()) k |= hkRed;
  if (Green_AdvOfficeCheckBox->Checked()) k |= hkGreen;
  if (Blue_AdvOfficeCheckBox->Checked()) k |= hkBlue;
  if (LUM_AdvOfficeCheckBox->Checked()) k |= hkGray;
  HistogramBox->SetHistogramKind(k);
}

void THistogramm_Form::Memo_AdvOfficeCheckBoxClick() {
  if (!Memo_AdvOfficeCheckBox->Checked()) {
    Histogramm_Memo->hide();
    return;
  }
  Histogramm_Memo->SetLines(HistogramListLines(analysis_));
  Histogramm_Memo->show();
}

// The memo takes the CSV form before the dialog opens and keeps it after a cancel; unticking and
// ticking the list box brings the tabbed form back.
void THistogramm_Form::Save_Daten_AdvGlowButtonClick() {
  const QStringList lines = HistogramCsvLines(analysis_);
  Histogramm_Memo->SetLines(lines);
  const QString caption = tone::Hooks().MainCaption ? tone::Hooks().MainCaption() : QString();
  // Only the last suffix is replaced: "photo.old.jpg" suggests "photo.old.csv".
  QString file = caption.isEmpty() ? QString() : QFileInfo(caption).completeBaseName() + QStringLiteral(".csv");
  int filter = 2;
  if (!vcl::PromptSaveFile(QStringLiteral("Histogrammdaten speichern"), QStringLiteral("Textdatei|*.txt|CSV-Datei|*.csv"),
                           file, &filter))
    return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
  QString error;
  // join() puts breaks only between lines, so the last line gets its own.
  if (!vcl::WriteFileAtomic(file, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &error))
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
}
