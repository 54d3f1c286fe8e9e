// The histogram panel of the main window: the pages Info (read-outs and the
// tonal range), Histogr. (the live histogram of the current document) and
// Navi (a navigator of the current document).
#include <QFont>
#include <QGridLayout>
#include <QVBoxLayout>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TIENavigator.h"
#include "mytools/MyTools.h"

int TonalRangeMin = 0, TonalRangeMax = 255;

namespace {

template <class C>
C* named(C* c, const char* name) {
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// A level counts as used when at least this many pixels have it, whatever the picture's size.
constexpr uint32_t kUsedLevel = 12;
// Quarter marks of the 0..255 range on the 150-pixel box, and their colour.
constexpr int kGridX[] = {37, 75, 113};
constexpr uint32_t kGridColor = 7368816;
constexpr uint32_t kIndicatorSilver = 12632256;

vcl::TAdvShape* indicator(QWidget* box, const char* name, const QString& hint, bool right) {
  auto* s = named(new vcl::TAdvShape(box, kIndicatorSilver), name);
  s->setFixedSize(12, 12);
  // A triangle in the box's top corner.
  const QPolygon tri = right ? QPolygon({QPoint(0, 0), QPoint(12, 0), QPoint(12, 12)})
                             : QPolygon({QPoint(0, 0), QPoint(12, 0), QPoint(0, 12)});
  s->setMask(QRegion(tri));
  s->move(right ? box->width() - 12 : 0, 0);
  s->SetHint(hint);
  s->hide();
  return s;
}

}  // namespace

void TForm1::buildHistogramPages(QWidget* panel) {
  Hist_AdvPageControl = named(new vcl::TPageControl(panel), "Hist_AdvPageControl");
  Hist_AdvPageControl->setMinimumSize(158, 200);

  // Info: read-outs of the pointer (written by the canvas), the selection size and the tonal range.
  Info_AdvTabSheet = named(Hist_AdvPageControl->AddPage(QStringLiteral("  Info")), "Info_AdvTabSheet");
  Info_AdvTabSheet->SetTag(892);
  auto* iv = new QVBoxLayout(Info_AdvTabSheet);
  StaticText2 = named(new vcl::TStaticText(Info_AdvTabSheet, QStringLiteral("Tonwertumfang: ")), "StaticText2");
  QFont underlined = StaticText2->font();
  underlined.setUnderline(true);
  StaticText2->setFont(underlined);
  StaticText2->setStyleSheet(QStringLiteral("color: red"));
  vcl::SetTag(StaticText2, app::kOwnColoursTag);  // keeps its red
  // The colour and position under the pointer, two columns.
  auto* readout = new QGridLayout;
  for (int i = 0; i < int(std::size(docstate::kInfoReadout)); ++i) {
    const docstate::TInfoReadout& r = docstate::kInfoReadout[i];
    auto* l = named(new vcl::TLabel(Info_AdvTabSheet, QString::fromLatin1(r.text)), r.name);
    vcl::SetTag(l, app::kOwnColoursTag);  // shows values, not texts
    InfoLabels << l;
    readout->addWidget(l, i / 2, i % 2);
  }
  // The same labels under the names the read-outs use.
  vcl::TLabel** targets[] = {&red_label, &green_label, &blue_label, &X_Label, &Y_Label, &Cyan_label,
                           &Magenta_Label, &Yellow_label, &luminance_label, &L_Label, &A_Label, &b_Label};
  static_assert(std::size(targets) == std::size(docstate::kInfoReadout));
  for (int i = 0; i < InfoLabels.size(); ++i) *targets[i] = InfoLabels[i];
  auto* sel = new QHBoxLayout;
  Selx_Label = named(new vcl::TLabel(Info_AdvTabSheet, QStringLiteral("B:")), "Selx_Label");
  Sely_label = named(new vcl::TLabel(Info_AdvTabSheet, QStringLiteral("H:")), "Sely_label");
  sel->addWidget(Selx_Label);
  sel->addWidget(Sely_label);
  HSV_Lab_AdvOfficeCheckBox =
      named(new vcl::TAdvOfficeCheckBox(Info_AdvTabSheet, QStringLiteral("Lab/HSV")), "HSV_Lab_AdvOfficeCheckBox");
  Alpha_AdvOfficeCheckBox = named(new vcl::TCheckBox(Info_AdvTabSheet, QStringLiteral("Alpha")), "Alpha_AdvOfficeCheckBox");
  Alpha_AdvOfficeCheckBox->SetTag(196);
  Zentriert_CheckBox = named(new vcl::TCheckBox(Info_AdvTabSheet, QStringLiteral("zentriert")), "Zentriert_CheckBox");
  Hide_CheckBox =
      named(new vcl::TCheckBox(Info_AdvTabSheet, QStringLiteral("Mervalo bei Kopie ausblenden")), "Hide_CheckBox");
  Zentriert_CheckBox->SetTag(38);
  Hide_CheckBox->SetTag(507);
  iv->addWidget(StaticText2);
  iv->addLayout(readout);
  iv->addLayout(sel);
  for (QWidget* c : std::initializer_list<QWidget*>{HSV_Lab_AdvOfficeCheckBox, Alpha_AdvOfficeCheckBox,
                                                    Zentriert_CheckBox, Hide_CheckBox})
    iv->addWidget(c);
  iv->addStretch();

  // Histogr.: the box, its channels, style and scale.
  Hist_AdvTabSheet = named(Hist_AdvPageControl->AddPage(QStringLiteral("Histogr.")), "Hist_AdvTabSheet");
  Hist_AdvTabSheet->SetTag(1474);
  auto* hv = new QVBoxLayout(Hist_AdvTabSheet);
  HistogramBox = named(new THistogramBox(Hist_AdvTabSheet), "HistogramBox");
  HistogramBox->SetGridLines({{kGridX[0], 1, 115, kGridColor}, {kGridX[1], 1, 115, kGridColor},
                              {kGridX[2], 1, 115, kGridColor}});
  Lichter_AdvShape = indicator(HistogramBox, "Lichter_AdvShape", QStringLiteral("Rot dann sind die Lichter beschnitten"), true);
  Tiefen_AdvShape = indicator(HistogramBox, "Tiefen_AdvShape", QStringLiteral("Rot, dann sind die Tiefen beschnitten"), false);
  hv->addWidget(HistogramBox);
  auto* boxes = new QGridLayout;
  struct TBox {
    vcl::TAdvOfficeCheckBox** slot;
    const char* name;
    const char* caption;
    int tag;
  };
  const TBox channelBoxes[] = {{&HistRed_AdvOfficeCheckBox, "HistRed_AdvOfficeCheckBox", "R", 650},
                               {&HistGreen_AdvOfficeCheckBox, "HistGreen_AdvOfficeCheckBox", "G", 651},
                               {&HistBlue_AdvOfficeCheckBox, "HistBlue_AdvOfficeCheckBox", "B", 652},
                               {&HistGray_AdvOfficeCheckBox, "HistGray_AdvOfficeCheckBox", "Gray", 653},
                               {&AdvOfficeCheckBox1, "AdvOfficeCheckBox1", "Hue", 0}};
  int col = 0;
  for (const TBox& b : channelBoxes) {
    auto* c = named(new vcl::TAdvOfficeCheckBox(Hist_AdvTabSheet, QString::fromLatin1(b.caption)), b.name);
    if (b.tag) c->SetTag(b.tag);
    c->SetChecked(b.tag != 0);  // the channels are shown, the hue is not
    connect(c, &QCheckBox::clicked, this, [this] { Guarded("HistRed_AdvOfficeCheckBoxClick", [this] { HistRed_AdvOfficeCheckBoxClick(); }); });
    boxes->addWidget(c, col / 3, col % 3);
    *b.slot = c;
    ++col;
  }
  AdvOfficeCheckBox1->SetHint(QStringLiteral("Farbverteilung anzeigen"));
  Bar_AdvOfficeCheckBox = named(new vcl::TAdvOfficeCheckBox(Hist_AdvTabSheet, QStringLiteral("B/L")), "Bar_AdvOfficeCheckBox");
  Bar_AdvOfficeCheckBox->SetTag(654);
  Bar_AdvOfficeCheckBox->SetHint(QStringLiteral("Anzeige Balken oder Linien"));
  LinLog_AdvOfficeCheckBox =
      named(new vcl::TAdvOfficeCheckBox(Hist_AdvTabSheet, QStringLiteral("Lin/Log")), "LinLog_AdvOfficeCheckBox");
  LinLog_AdvOfficeCheckBox->SetTag(1087);
  LinLog_AdvOfficeCheckBox->SetHint(QStringLiteral("Anzeige Linear oder Logarithmisch"));
  for (vcl::TCheckBox* c : {Bar_AdvOfficeCheckBox, LinLog_AdvOfficeCheckBox}) c->SetChecked(true);
  // Checked at the start, whatever the settings then say (the toggled signal follows both).
  HistogramBox->SetHistogramStyle(hsBars);
  HistogramBox->SetHistogramScale(iehsLinear);
  connect(Bar_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] { Guarded("Bar_AdvOfficeCheckBoxClick", [this] { Bar_AdvOfficeCheckBoxClick(); }); });
  connect(LinLog_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] { Guarded("LinLog_AdvOfficeCheckBoxClick", [this] { LinLog_AdvOfficeCheckBoxClick(); }); });
  boxes->addWidget(Bar_AdvOfficeCheckBox, 2, 0);
  boxes->addWidget(LinLog_AdvOfficeCheckBox, 2, 1, 1, 2);
  hv->addLayout(boxes);
  hv->addStretch();

  // Navi: the navigator of the current document.
  Navi_AdvTabSheet = named(Hist_AdvPageControl->AddPage(QStringLiteral("Navi")), "Navi_AdvTabSheet");
  auto* nv = new QVBoxLayout(Navi_AdvTabSheet);
  Navigator = named(new TIENavigator(Navi_AdvTabSheet), "Navigator");
  nv->addWidget(Navigator);

  connect(Hist_AdvPageControl, &QTabWidget::currentChanged, this,
          [this] { Guarded("Hist_AdvPageControlChange", [this] { Hist_AdvPageControlChange(); }); });
}

// ---- drawing and reading the histogram ----

void TForm1::HistDraw() {
  // The box counts once, when it is painted next (or when gethist asks first).
  if (HistogramBox) HistogramBox->Update();
}

void TForm1::gethist(int& rgbmin, int& rgbmax) {
  if (!ActiveChild) return;
  TMDIChild* doc = ActiveChild;
  const TIELayer& layer = doc->Layers().CurrentLayer();
  if (!layer.IsImageLayer() || layer.Bitmap().IsEmpty()) return;  // the read-out stays as it was
  mytools::TBusyCursor busy;
  // The box shows the same histogram: one count serves both.
  const TIEHistogram h = HistogramBox && HistogramBox->AttachedImageEnProc() == &doc->Proc()
                             ? HistogramBox->Histogram()
                             : doc->Proc().GetHistogram();
  rgbmin = 0;
  rgbmax = 255;
  int lo = 0;
  while (lo < 255 && h.Gray[size_t(lo)] < kUsedLevel) ++lo;
  rgbmin = lo;  // 255 when no level below 255 is used
  int hi = 255;
  while (hi > 0 && h.Gray[size_t(hi)] < kUsedLevel) --hi;
  rgbmax = hi;  // 0 when no level above 0 is used
  QString text = QStringLiteral("Tonwertumfang: %1 - %2").arg(rgbmin).arg(rgbmax);
  // The picture does not use its full tonal range.
  if (rgbmin > 1 || rgbmax < 254) text += QStringLiteral(" !!!");
  if (StaticText2) StaticText2->setText(text);
}

void TForm1::AttachHistogram(TMDIChild* doc) {
  if (!HistogramBox) return;
  HistogramBox->SetAttachedImageEnProc(doc ? &doc->Proc() : nullptr);
  if (Hist_AdvPageControl && Hist_AdvPageControl->currentWidget() == Hist_AdvTabSheet) HistDraw();
  if (Navigator && Navigator->Attached() && Navigator->Attached() != (doc ? doc->ImageEnVect : nullptr))
    Navigator->Attach(nullptr, 0);
}

// ---- page change and options ----

void TForm1::Hist_AdvPageControlChange() {
  QWidget* page = Hist_AdvPageControl->currentWidget();
  if (page == Hist_AdvTabSheet) HistDraw();
  // The pages take the colours of the panel they sit on.
  Hist_AdvPageControl->setPalette(Right_AdvToolPanel->palette());
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (page == Info_AdvTabSheet && v->Selected()) {
    Selx_Label->setText(QStringLiteral("B: %1").arg(v->SelX2() - v->SelX1()));
    Sely_label->setText(QStringLiteral("H: %1").arg(v->SelY2() - v->SelY1()));
  }
  if (page == Navi_AdvTabSheet && Navigator) Navigator->Attach(v, ienoMouseWheelZoom | ienoMarkOuter);
}

void TForm1::HistRed_AdvOfficeCheckBoxClick() {
  THistogramKind kind = 0;
  const bool hue = AdvOfficeCheckBox1->Checked();
  for (vcl::TCheckBox* c : {HistRed_AdvOfficeCheckBox, HistGreen_AdvOfficeCheckBox, HistBlue_AdvOfficeCheckBox,
                            HistGray_AdvOfficeCheckBox})
    c->setEnabled(!hue);
  if (hue) {
    kind = hkHue;
  } else {
    if (HistRed_AdvOfficeCheckBox->Checked()) kind |= hkRed;
    if (HistGreen_AdvOfficeCheckBox->Checked()) kind |= hkGreen;
    if (HistBlue_AdvOfficeCheckBox->Checked()) kind |= hkBlue;
    if (HistGray_AdvOfficeCheckBox->Checked()) kind |= hkGray;
  }
  HistogramBox->SetHistogramKind(kind);
}

void TForm1::Bar_AdvOfficeCheckBoxClick() {
  HistogramBox->SetHistogramStyle(Bar_AdvOfficeCheckBox->Checked() ? hsBars : hsFilledLines);
}

void TForm1::LinLog_AdvOfficeCheckBoxClick() {
  HistogramBox->SetHistogramScale(LinLog_AdvOfficeCheckBox->Checked() ? iehsLinear : iehsLogarithmic);
}
