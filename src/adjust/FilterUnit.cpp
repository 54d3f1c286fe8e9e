/*
 * Runs one of six filters on a copy of the picture, or of the selection's bounding box, and writes
 * the result back after OK. Apply fills both views with that copy, picks the panel and runs the
 * window modally; meanwhile the controls call Recompute, which filters the left view's picture
 * into the right view. Since it starts from the untouched left picture, slider moves do not add
 * up. The flag shown_ lets Recompute touch pictures just while Apply has the dialog ready, so
 * resets before that change nothing but labels and controls.
 */
#include "adjust/FilterUnit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "forms/EffectDialog.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/TImageEnProc.h"
#include "mytools/MyTools.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {

// The modes in the order of their panels, with caption and height.
struct TMode {
  // Compared with the mode after it is turned to upper case, so a name with small letters here
  // would not be found.
  const char* name;
  const char* caption;
  // The height the window is resized to for this mode; its width stays.
  int height;
};
// The index in this table is also the page index in Panels. The constructor must therefore call
// makePanel in the same order, or a mode would show another mode's controls.
constexpr TMode kModes[] = {{"RGB", "RGB-Filter", 500},
                            {"HKG", "Helligkeit, Kontrast und Gammafilter", 500},
                            {"SAT", "Sättigungs und Belichtungsfilter", 460},
                            {"GRAY", "Graufilter", 450},
                            {"NOISE", "Störungsfilter", 420},
                            {"PIXEL", "Pixel Effects", 500}};

// A share of the full range of 255, with the sign kept: 128 is 50.2 and shows 50%, -255 shows
// -100%.
QString percent(int position) { return QString::number(vcl::Round((long double)position / 255 * 100)) + "%"; }

}  // namespace

// Builds the panels in the order of kModes, then the button row, the stored window position and
// finally Init. Recompute reads the sliders and labels of every panel, so no handler may fire
// before they have all been created.
TFilterForm::TFilterForm(QWidget* owner) : TDialogForm(owner, QStringLiteral("FilterForm"), QStringLiteral("Filter")) {
  setWindowTitle(QStringLiteral("FilterDialog"));
  // The last argument of the callback is ignored: a run through ApplyFilter shows the dialog in
  // any case.
  ApplyFilter = [this](TIEBitmap& picture, const QString& filter, bool) { return Apply(picture, filter, true); };
  auto* top = new QVBoxLayout(this);
  auto* views = new QHBoxLayout;
  Source_ImageEnView = new TImageEnView(this);
  Source_ImageEnView->setObjectName(QStringLiteral("Source_ImageEnView"));
  Dest_ImageEnView = new TImageEnView(this);
  Dest_ImageEnView->setObjectName(QStringLiteral("Dest_ImageEnView"));
  for (TImageEnView* v : {Source_ImageEnView, Dest_ImageEnView}) {
    v->setMinimumSize(280, 220);
    views->addWidget(v);
  }
  top->addLayout(views, 1);
  // Scrolling one view scrolls the other.
  for (auto [a, b] : {std::pair{Source_ImageEnView, Dest_ImageEnView}, std::pair{Dest_ImageEnView, Source_ImageEnView}}) {
    // The two directions do not chase each other: a scroll bar set to the value it already has
    // emits no valueChanged.
    connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(), &QScrollBar::setValue);
    connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
  }
  Panels = new QStackedWidget(this);
  top->addWidget(Panels);

  auto slider = [this](QWidget* p, QGridLayout* g, int row, const char* name, const char* caption, int min, int max,
                       int def, vcl::TLabel*& label) {
    g->addWidget(vcl::NewLabel(p, "", caption), row, 0);
    auto* t = vcl::NewTrack(p, name, min, max, def);
    t->setOrientation(Qt::Horizontal);
    t->SetDefaultPosition(def);
    g->addWidget(t, row, 1);
    label = vcl::NewLabel(p, "", "");
    label->setMinimumWidth(50);
    g->addWidget(label, row, 2);
    // Connected last, when range, default and label are in place, so setting up the slider does
    // not start a recompute.
    connect(t, &QSlider::valueChanged, this, [this] { Recompute(); });
    return t;
  };
  // RGB
  {
    QWidget* p = makePanel("RGB_Panel");
    auto* g = static_cast<QGridLayout*>(p->layout());
    Red_TrackBar = slider(p, g, 0, "Red_TrackBar", "Rot", -255, 255, 0, Red_Label);
    Green_TrackBar = slider(p, g, 1, "Green_TrackBar", "Grün", -255, 255, 0, Green_Label);
    Blue_TrackBar = slider(p, g, 2, "Blue_TrackBar", "Blau", -255, 255, 0, Blue_Label);
    RGB_CheckBox = vcl::NewCheck(p, "RGB_CheckBox", "RGB");
    RGB_CheckBox->SetHint(QStringLiteral("alle Farben bearbeiten"));
    g->addWidget(RGB_CheckBox, 3, 0);
    // With "RGB" on, the other two follow the one moved.
    for (vcl::TAdvTrackBar* t : {Red_TrackBar, Green_TrackBar, Blue_TrackBar})
      connect(t, &QSlider::valueChanged, this, [this, t](int v) {
        // The moved slider's own recompute was connected earlier and runs first, with the others
        // still at their old places. Each follower then starts another one, and the last sees
        // three equal values. The test for a differing position ends the mutual calls.
        if (!RGB_CheckBox->isChecked()) return;
        for (vcl::TAdvTrackBar* o : {Red_TrackBar, Green_TrackBar, Blue_TrackBar})
          if (o != t && o->Position() != v) o->SetPosition(v);
      });
    // Switching the link on sets the three sliders to 0, so they start out equal; switching it off
    // leaves them where they are.
    connect(RGB_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
      if (!on) return;
      for (vcl::TAdvTrackBar* o : {Red_TrackBar, Green_TrackBar, Blue_TrackBar}) o->SetPosition(0);
    });
  }
  // HKG
  {
    QWidget* p = makePanel("HKG_Panel");
    auto* g = static_cast<QGridLayout*>(p->layout());
    Hell_TrackBar = slider(p, g, 0, "Hell_TrackBar", "Helligkeit", -255, 255, 0, Hell_Label);
    Kontr_TrackBar = slider(p, g, 1, "Kontr_TrackBar", "Kontrast", -255, 255, 0, Kontr_Label);
    // The range must not reach lower values freely: position 1 gives a gamma of about 0.18, and
    // GammaTable divides by the gamma, so it has to stay above zero.
    Gamma_TrackBar = slider(p, g, 2, "Gamma_TrackBar", "Gamma", 1, 100, 50, Gamma_Label);
    connect(Hell_TrackBar, &vcl::TAdvTrackBar::Released, this, [this] { Dest_ImageEnView->Update(); });
  }
  // SAT
  {
    QWidget* p = makePanel("SAT_Panel");
    auto* g = static_cast<QGridLayout*>(p->layout());
    Saturation_TrackBar = slider(p, g, 0, "Saturation_TrackBar", "Sättigung", -100, 100, 0, Saturation_Label);
    Solorize_TrackBar = slider(p, g, 1, "Solorize_TrackBar", "Belichtung", -100, 100, 0, Solorize_Label);
  }
  // GRAY
  {
    QWidget* p = makePanel("GRAY_Panel");
    auto* g = static_cast<QGridLayout*>(p->layout());
    Rot_Kanal = vcl::NewCheck(p, "Rot_Kanal", "RotKanal    +", 0, true);
    Gruen_Kanal = vcl::NewCheck(p, "Gruen_Kanal", "GruenKanal    +", 0, true);
    Blau_Kanal = vcl::NewCheck(p, "Blau_Kanal", "BlauKanal", 0, true);
    RGB_Anpassung = vcl::NewCheck(p, "RGB_Anpassung", "RGB_Optimierung", 0, true);
    RGB_Anpassung->SetHint(QStringLiteral("verbesserte Graustufen nach Helligkeitswert aller Farben"));
    LLab_Kanal = vcl::NewCheck(p, "LLab_Kanal", "(L)ab Helligkeit");
    CMYK_Kanal = vcl::NewCheck(p, "CMYK_Kanal", "CMY(K) Helligkeit");
    int i = 0;
    // Division and remainder by 3 lay the boxes out in two rows, the colour channels above and the
    // other choices below. The signal is clicked, not toggled, because setChecked does not emit
    // it; grayClicked can switch the other boxes without being called again for them.
    for (vcl::TCheckBox* b : {Rot_Kanal, Gruen_Kanal, Blau_Kanal, RGB_Anpassung, LLab_Kanal, CMYK_Kanal}) {
      g->addWidget(b, i / 3, i % 3);
      ++i;
      connect(b, &QAbstractButton::clicked, this, [this, b] { grayClicked(b); });
    }
  }
  // NOISE
  {
    QWidget* p = makePanel("NOISE_Panel");
    auto* g = static_cast<QGridLayout*>(p->layout());
    ColNoise_TrackBar = slider(p, g, 0, "ColNoise_TrackBar", "Störungen:", 0, 100, 0, ColNoise_Label);
    ColNoise_TrackBar->SetHint(QStringLiteral("Störungen hinzufügen"));
    disturb_coloured_CheckBox = vcl::NewCheck(p, "disturb_coloured_CheckBox", "farbig", 0, true);
    g->addWidget(disturb_coloured_CheckBox, 1, 0);
    connect(disturb_coloured_CheckBox, &QAbstractButton::clicked, this, [this] { Recompute(); });
  }
  // PIXEL
  {
    QWidget* p = makePanel("PIXEL_Panel");
    auto* g = static_cast<QGridLayout*>(p->layout());
    g->addWidget(vcl::NewLabel(p, "", "Größe"), 0, 0);
    Pixel_Radius = new vcl::TAdvSpinEdit(p, 1, 7, 2);
    Pixel_Radius->setObjectName(QStringLiteral("Pixel_Radius"));
    g->addWidget(Pixel_Radius, 0, 1);
    rgType = vcl::NewRadio(p, "rgType", "Muster Typ",
                           {"Rechteck/Rect", "Ellipse", "Rahmen/Frame", "Stern 1/Star 1", "Stern 2", "Triangle top",
                            "Triangle right", "Triangle bottom", "Triangle left", "Rhombus", "Kreuz/Cross"});
    rgType->SetColumns(3);
    g->addWidget(rgType, 1, 0, 1, 3);
    cbTransparent = vcl::NewCheck(p, "cbTransparent", "Transparent", 0, true);
    g->addWidget(cbTransparent, 2, 0);
    // These three have no slider and so no label to update, but they go through the same
    // Recompute.
    connect(Pixel_Radius, &QSpinBox::valueChanged, this, [this] { Recompute(); });
    connect(rgType, &vcl::TRadioGroup::Changed, this, [this] { Recompute(); });
    connect(cbTransparent, &QAbstractButton::clicked, this, [this] { Recompute(); });
  }
  // Zoom, Reset, OK.
  auto* row = new QHBoxLayout;
  ZoomOut_Button = vcl::NewButton(this, "ZoomOut_Button", "-", "- zoom");
  Fit_Button = vcl::NewButton(this, "Fit_Button", "Bild einpassen");
  ZoomIn_Button = vcl::NewButton(this, "ZoomIn_Button", "+", "+ zoom");
  Zoom_text = vcl::NewLabel(this, "Zoom_text", "Zoomfaktor: 1");
  Reset_AdvGlowButton = vcl::NewButton(this, "Reset_AdvGlowButton", "Reset");
  for (QWidget* w : std::initializer_list<QWidget*>{ZoomOut_Button, Fit_Button, ZoomIn_Button, Zoom_text}) row->addWidget(w);
  row->addStretch();
  row->addWidget(Reset_AdvGlowButton);
  row->addWidget(MakeOkButton());
  OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Änderungen übernehmen"));
  OK_AdvGlowButton->SetTag(545);
  top->addLayout(row);
  connect(ZoomOut_Button, &QToolButton::clicked, this, [this] { zoomBy(-10); });
  connect(ZoomIn_Button, &QToolButton::clicked, this, [this] { zoomBy(10); });
  // Each view fits the picture to itself. The zoom of the right view is then read back, cut to
  // whole percent, so that the next + or - step goes on from the fitted size and not from the old
  // value.
  connect(Fit_Button, &QToolButton::clicked, this, [this] {
    Source_ImageEnView->Fit();
    Dest_ImageEnView->Fit();
    zoom_ = int(Dest_ImageEnView->Zoom());
    showZoom();
  });
  connect(Reset_AdvGlowButton, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 200, {}, forms::FormLeft(this)},
  });
  Init();
}

// The page's index is its place in the order of these calls. The grid installs itself as the
// page's layout, which is why the constructor can cast p->layout() back to QGridLayout.
QWidget* TFilterForm::makePanel(const char* name) {
  auto* p = new QWidget(Panels);
  p->setObjectName(QString::fromLatin1(name));
  new QGridLayout(p);
  Panels->addWidget(p);
  return p;
}

void TFilterForm::Reset_AdvGlowButtonClick() {
  const bool wasShown = shown_;
  // Each SetPosition may fire a slider handler. With the flag off those handlers stop after the
  // labels, and the old state is put back before the single Recompute. Apply calls this with the
  // flag already off, so there no picture is computed at all.
  shown_ = false;  // one recompute after all of them
  for (vcl::TAdvTrackBar* t : {Red_TrackBar, Green_TrackBar, Blue_TrackBar, Hell_TrackBar, Kontr_TrackBar, Gamma_TrackBar,
                               Saturation_TrackBar, Solorize_TrackBar, ColNoise_TrackBar})
    t->SetPosition(t->DefaultPosition());
  for (vcl::TCheckBox* b : {Rot_Kanal, Gruen_Kanal, Blau_Kanal, RGB_Anpassung}) b->setChecked(true);
  shown_ = wasShown;
  Recompute();
}

// Keeps the grey choices consistent: a colour channel excludes the optimised mix and both
// lightness modes, and each lightness mode excludes everything else. Unticking a lightness box
// changes no other box. With red clicked off, for example, green and blue stay and the grey
// becomes their plain average.
void TFilterForm::grayClicked(vcl::TCheckBox* box) {
  if (grayGuard_) return;
  grayGuard_ = true;
  auto set = [](std::initializer_list<vcl::TCheckBox*> boxes, bool on) {
    for (vcl::TCheckBox* b : boxes) b->setChecked(on);
  };
  if (box == Rot_Kanal || box == Gruen_Kanal || box == Blau_Kanal) set({RGB_Anpassung, LLab_Kanal, CMYK_Kanal}, false);
  else if (box == LLab_Kanal && box->isChecked()) set({Rot_Kanal, Gruen_Kanal, Blau_Kanal, RGB_Anpassung, CMYK_Kanal}, false);
  else if (box == CMYK_Kanal && box->isChecked()) set({Rot_Kanal, Gruen_Kanal, Blau_Kanal, RGB_Anpassung, LLab_Kanal}, false);
  // Must come after the branches above. A click on a channel has cleared RGB_Anpassung by now;
  // tested earlier, it would tick the three channels again and undo the click. When the box itself
  // was switched on, this ticks the channels it needs.
  if (RGB_Anpassung->isChecked()) {
    set({LLab_Kanal, CMYK_Kanal}, false);
    set({Rot_Kanal, Gruen_Kanal, Blau_Kanal}, true);
  }
  grayGuard_ = false;
  Recompute();
}

void TFilterForm::Recompute() {
  // Labels follow the sliders also while the dialog is not running.
  Red_Label->setText(percent(Red_TrackBar->Position()));
  Green_Label->setText(percent(Green_TrackBar->Position()));
  Blue_Label->setText(percent(Blue_TrackBar->Position()));
  Hell_Label->setText(percent(Hell_TrackBar->Position()));
  Kontr_Label->setText(percent(Kontr_TrackBar->Position()));
  Gamma_Label->setText(filterform::GammaText(Gamma()));
  Saturation_Label->setText(QString::number(Saturation_TrackBar->Position()) + "%");
  Solorize_Label->setText(QString::number(Solorize_TrackBar->Position()) + "%");
  ColNoise_Label->setText(QString::number(ColNoise_TrackBar->Position()) + "%");
  // Apply sets the flag after both views hold the new picture, so nothing is computed from the one
  // before.
  if (!shown_) return;
  const TIEBitmap& src = Source_ImageEnView->IEBitmap();
  if (src.IsEmpty()) return;
  mytools::TBusyCursor busy;
  // The copy gives the result its size and format, and two of the branches below also use it as
  // their starting picture.
  TIEBitmap out = src;
  if (mode_ == "RGB") {
    filterform::IntensityRGB(src, out, Red_TrackBar->Position(), Green_TrackBar->Position(), Blue_TrackBar->Position());
  } else if (mode_ == "HKG") {
    filterform::BrightnessContrastGamma(src, out, Hell_TrackBar->Position(), Kontr_TrackBar->Position(),
                                        filterform::GammaTable(Gamma()));
  } else if (mode_ == "SAT") {
    // The exposure changes out in place. The saturation then needs a source of its own, so the
    // exposed picture is copied first; the order of the two steps is part of the result.
    IEHSLvar(out, 0, 0, Solorize_TrackBar->Position());
    const TIEBitmap lit = out;
    // Scales -100..100 to about -255..255, cut towards zero: 50 gives 127.
    IESaturateBitmap(out, lit, int(Saturation_TrackBar->Position() * 2.55));
  } else if (mode_ == "GRAY") {
    // L goes before K, and both before the channel mix, whose boxes are not looked at in these
    // cases.
    if (LLab_Kanal->isChecked()) mytools::SplitLab(src, out, 'L', true);
    else if (CMYK_Kanal->isChecked()) mytools::SplitCMYK(src, out, 'K', true);
    else
      filterform::GreyOfChannels(src, out, Rot_Kanal->isChecked(), Gruen_Kanal->isChecked(), Blau_Kanal->isChecked(),
                                 RGB_Anpassung->isChecked());
  } else if (mode_ == "NOISE") {
    // The generator is not seeded again, so each recompute draws a fresh pattern even when the
    // slider stands still. What OK writes is the pattern last shown, since Apply takes the
    // finished right view.
    filterform::AddNoise(src, out, ColNoise_TrackBar->Position(), disturb_coloured_CheckBox->isChecked(), Random);
  } else if (mode_ == "PIXEL") {
    // An index of -1, nothing selected, becomes 0, so the cast always gets a number from 0 to 10,
    // matching the eleven entries of the group.
    Effecte.RangeType = effects::TRangeType(std::clamp(rgType->ItemIndex(), 0, 10));
    Effecte.TransparentRange = cbTransparent->isChecked();
    effects::TBitmap bitmap;
    // The effect works on its own bitmap type, so the picture is converted, changed there and
    // drawn back into out at the top left corner.
    effects::CopyToTBitmap(src, bitmap);
    const int size = Pixel_Radius->Value();
    Effecte.Pixelate(bitmap, effects::kAllChannels, effects::MakeSize(size, size + 1));
    effects::DrawToPicture(bitmap, out, 0, 0);
  }
  Dest_ImageEnView->LayerList()[0].SetBitmap(out, true);
  Dest_ImageEnView->Update();
}

// Gives false for an unknown mode, an empty picture, a selection that misses the picture, a run
// without view and a cancelled dialog. The picture itself is not changed before OK.
bool TFilterForm::Apply(TIEBitmap& tpg, const QString& Filter, bool view) {
  shown_ = false;
  Reset_AdvGlowButtonClick();
  mode_ = Filter.toUpper().left(255);
  int index = -1;
  for (int i = 0; i < int(std::size(kModes)); ++i)
    if (mode_ == QLatin1String(kModes[i].name)) index = i;
  if (index < 0 || tpg.IsEmpty()) return false;
  // The part the dialog works on: the selection's bounding box in the
  // picture, or the whole picture.
  const effect::TDocument doc = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  TIEMask sel;
  QRect area = tpg.Rect();
  if (doc.Canvas && doc.Canvas->Selected()) {
    const TIELayer& layer = doc.Canvas->LayerList().CurrentLayer();
    // The layer's position is passed along because the selection belongs to the canvas, while the
    // mask is used below with the coordinates of tpg.
    sel = IELayerSelection(doc.Canvas->SelectionPlane(), layer.PosX, layer.PosY, tpg.Width(), tpg.Height());
    if (!sel.IsEmpty()) area = sel.BoundingBox().intersected(tpg.Rect());
    if (area.isEmpty()) return false;
  }
  // A separate copy, converted to 24 bits for the filter routines; tpg keeps its own format until
  // the result is written.
  TIEBitmap part = tpg.Copy(area);
  if (part.PixelFormat() != ie24RGB) part.ConvertTo(ie24RGB);
  Source_ImageEnView->LayerList()[0].SetBitmap(part, true);
  Dest_ImageEnView->LayerList()[0].SetBitmap(part, true);
  Source_ImageEnView->Update();
  Dest_ImageEnView->Update();
  Panels->setCurrentIndex(index);
  setWindowTitle(QString::fromUtf8(kModes[index].caption));
  resize(width(), kModes[index].height);
  // Set once views, panel and size are ready; from here on a moved control recomputes.
  shown_ = true;
  // Grey and pixel effects alter the picture even with their controls at the start values, so the
  // right view needs a first run. The other modes begin with the plain copy and recompute when a
  // control moves.
  if (mode_ == "GRAY" || mode_ == "PIXEL") Recompute();
  if (!view) {
    shown_ = false;
    return false;
  }
  const int result = vcl::ShowModal(this);
  FormClose();
  shown_ = false;
  bool written = false;
  if (result == vcl::mrOk) {
    // Handles events still waiting before the result is read. The flag is off by now, so a late
    // slider event no longer replaces the right view.
    QCoreApplication::processEvents();
    const TIEBitmap& res = Dest_ImageEnView->IEBitmap();
    // The loops below index the result by the size of the area, so a result of another size is not
    // written.
    if (res.Width() == area.width() && res.Height() == area.height()) {
      // The result at its place, through the selection's coverage.
      TIEEditScope step;
      // Opened before the first change to tpg, the format conversion included, and committed after
      // the last row, so both belong to one step.
      if (doc.Proc && !doc.Life.expired()) step = TIEEditScope(*doc.Proc, QStringLiteral("FilterDialog"));
      if (tpg.PixelFormat() != ie24RGB) tpg.ConvertTo(ie24RGB);
      for (int y = 0; y < area.height(); ++y) {
        const TRGB* r = res.PPixels_ie24RGB(0, y);
        TRGB* t = tpg.PPixels_ie24RGB(area.left(), area.top() + y);
        // The mask row is moved to the left edge of the area so that c[x] and r[x] mean the same
        // pixel. A null pointer stands for full coverage.
        const uint8_t* c = sel.IsEmpty() ? nullptr : sel.ScanLine(area.top() + y) + area.left();
        for (int x = 0; x < area.width(); ++x) {
          const int k = c ? c[x] : 255;
          // Full coverage copies and zero coverage keeps the old pixel. Between them the two are
          // mixed, with 127 added to round to the nearest: new 200, old 100 and k = 130 give
          // (26000 + 12500 + 127) / 255 = 151.
          if (k == 255) t[x] = r[x];
          else if (k > 0)
            t[x] = TRGB{uint8_t((r[x].b * k + t[x].b * (255 - k) + 127) / 255),
                        uint8_t((r[x].g * k + t[x].g * (255 - k) + 127) / 255),
                        uint8_t((r[x].r * k + t[x].r * (255 - k) + 127) / 255)};
        }
      }
      step.Commit();
      written = true;
      if (doc.Canvas) doc.Canvas->Update();
    }
  }
  // Reached after OK and after cancel alike. It must follow the writing, because res refers to the
  // right view's bitmap. With the left view empty, Recompute has nothing to work on.
  Source_ImageEnView->LayerList()[0].SetBitmap(TIEBitmap(), true);
  Dest_ImageEnView->LayerList()[0].SetBitmap(TIEBitmap(), true);
  return written;
}

void TFilterForm::zoomBy(int step) {
  // Refuses to shrink from 10 or less, so the zoom stays above zero: a fitted zoom of 15 can still
  // go to 5, and then no further down.
  if (step < 0 && zoom_ <= 10) return;
  zoom_ += step;
  for (TImageEnView* v : {Source_ImageEnView, Dest_ImageEnView}) v->SetZoom(zoom_);
  showZoom();
}

void TFilterForm::showZoom() {
  Zoom_text->setText(QStringLiteral("Zoomfaktor: ") + QString::number(zoom_ / 100.0, 'g', 2) + "%");
}
