/*
 * Sets text along a curve over a copy of the current picture and reads and writes such settings as
 * ini text files. The curve is kept in picture pixels in PicturePoints; the label on the view
 * holds a copy scaled by Scale and reports point changes back. The form is in one of two states
 * that SetEditCurve switches between: editing, with the label shown and no text layer, or drawn,
 * with the label hidden and the text as a layer over the picture. DrawTextLayer rebuilds that
 * layer from the controls, directly or through Timer1, and borrows the hidden label to paint the
 * text.
 */
#include "text/FancyText_unit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>

#include "imagepack/IEBlur.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/AtomicFile.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"

int FancyTextCountdown = 0;

namespace ftl {

namespace {
// Sections count from zero, so a curve of three points fills [Point0], [Point1] and [Point2].
QString pointSection(int i) { return QStringLiteral("Point%1").arg(i); }
// The order is shared with the array v in Save and with the push_back in Load; a change here must
// be made in both, or coordinates land in the wrong members.
const char* const kCoordinates[] = {"X", "Y", "XTo", "YTo"};
}  // namespace

// Values collect in the ini object and UpdateFile decides the result, so a failed write shows up
// only in the last line.
bool Save(const QString& path, const TFtlSettings& s, QString* error) {
  vcl::TIniFile ini(path);
  ini.WriteString(QStringLiteral("Text"), QStringLiteral("Text"), s.Text);
  ini.WriteInteger(QStringLiteral("Color"), QStringLiteral("Color"), int(s.Color));
  ini.WriteString(QStringLiteral("Font"), QStringLiteral("Name"), s.FontName);
  ini.WriteInteger(QStringLiteral("Font"), QStringLiteral("Color"), int(s.FontColor));
  ini.WriteInteger(QStringLiteral("Font"), QStringLiteral("Size"), s.Size);
  ini.WriteBool(QStringLiteral("Font"), QStringLiteral("Bold"), s.Bold);
  ini.WriteBool(QStringLiteral("Font"), QStringLiteral("Italic"), s.Italic);
  ini.WriteInteger(QStringLiteral("Points"), QStringLiteral("Count"), int(s.Points.size()));
  for (int i = 0; i < s.Points.size(); ++i) {
    const TCurvePoint& p = s.Points[i];
    const double v[] = {p.X, p.Y, p.XTo, p.YTo};
    for (int k = 0; k < 4; ++k) ini.WriteFloat(pointSection(i), QString::fromLatin1(kCoordinates[k]), v[k]);
  }
  return ini.UpdateFile(error);
}

// Works on a copy and assigns s only at the end, so a rejected file leaves the caller's settings
// as they were. The caller's values also stand in for missing text, colour, font name and size.
bool Load(const QString& path, TFtlSettings& s, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("Die Datei %1 ist keine gültige FancyText-Einstellung: %2").arg(path, why);
    return false;
  };
  QByteArray data;
  QString why;
  // These bytes serve the size limit and the check for zero bytes; the values themselves are
  // parsed by TIniFile below.
  if (!vcl::ReadRegularFile(path, kMaxFileBytes, &data, &why)) return fail(why);
  // A zero byte marks binary data, and it also turns away UTF-16 text, where plain Latin letters
  // carry one.
  if (data.contains('\0')) return fail(QStringLiteral("keine Textdatei"));
  const vcl::TIniFile ini(path);
  // The point count is the one key outside the point sections that a file must have.
  if (!ini.ValueExists(QStringLiteral("Points"), QStringLiteral("Count"))) return fail(QStringLiteral("[Points] fehlt"));
  TFtlSettings r = s;
  r.Text = ini.ReadString(QStringLiteral("Text"), QStringLiteral("Text"), s.Text);
  r.Color = vcl::TColor(ini.ReadInteger(QStringLiteral("Color"), QStringLiteral("Color"), int(s.Color)));
  r.FontName = ini.ReadString(QStringLiteral("Font"), QStringLiteral("Name"), s.FontName);
  r.FontColor = vcl::TColor(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("Color"), int(s.FontColor)));
  // The same range as the size spin edit, so a file with Size=2 gives 5 and one with Size=900
  // gives 500.
  r.Size = std::clamp(ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("Size"), s.Size), 5, 500);
  // Unlike the keys above, a missing Bold or Italic means off and does not keep the caller's
  // value.
  r.Bold = ini.ReadBool(QStringLiteral("Font"), QStringLiteral("Bold"), false);
  r.Italic = ini.ReadBool(QStringLiteral("Font"), QStringLiteral("Italic"), false);
  // The curve has room for three points.
  const int count = std::clamp(ini.ReadInteger(QStringLiteral("Points"), QStringLiteral("Count"), 0), 0, kMaxPoints);
  // The caller's curve is dropped here, so a count of 0 or less loads as an empty curve.
  r.Points.clear();
  for (int i = 0; i < count; ++i) {
    double v[4];
    for (int k = 0; k < 4; ++k) {
      const QString key = QString::fromLatin1(kCoordinates[k]);
      // A single missing coordinate rejects the whole file; a curve is not taken over in part.
      if (!ini.ValueExists(pointSection(i), key)) return fail(QStringLiteral("[%1] %2 fehlt").arg(pointSection(i), key));
      v[k] = ini.ReadFloat(pointSection(i), key, qQNaN());
      // The test is negated on purpose of NaN: every comparison with NaN is false, so the NaN
      // default is refused here along with values that are too large.
      if (!(std::abs(v[k]) <= kMaxCoordinate)) return fail(QStringLiteral("[%1] %2").arg(pointSection(i), key));
    }
    r.Points.push_back({v[0], v[1], v[2], v[3]});
  }
  s = r;
  return true;
}

}  // namespace ftl

namespace {
const char16_t kCharacters[] = {u'©', u'®', u'ª', u'™', u'•', u'”', u'<', u'>', u'«', u'»', u'£', u'$', u'ø', u'Ø'};
const QString kFilter = QStringLiteral("FancyText settings|*.ftl");
}  // namespace

TFancyText_Form::TFancyText_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("FancyText_Form"), QStringLiteral("FancyText")) {
  setWindowTitle(QStringLiteral("FancyStyle curved"));
  UsePreviewRule(QStringLiteral("FXText"));
  Reset_AdvGlowButton->hide();
  HelpTopic = QStringLiteral("texteingabe2.htm");
  // One deferred drawing after a change.
  Timer1->SetInterval(100);
  Timer1->OnTimer = [this] { DrawTextLayer(); };
  // The controls must exist before addSettings, which binds its rows to these pointers.
  buildControls();
  addSettings();
  Init();
  // The curve has no row among the settings, so each new form begins with StartCurve().
  PicturePoints = StartCurve();
}

void TFancyText_Form::buildControls() {
  auto* bar = new QWidget(Body());
  Body()->layout()->addWidget(bar);
  auto* g = new QGridLayout(bar);
  Text_Edit = vcl::Named(new vcl::TEdit(bar, QStringLiteral("Curved Text by Mervalo")), "Text_Edit");
  AdvOfficeCharacterSelector1 = vcl::Named(new vcl::TAdvGlowMenuButton(bar, QStringLiteral("©")), "AdvOfficeCharacterSelector1");
  AdvOfficeCharacterSelector1->SetHint(QStringLiteral("Sonderzeichen"));
  auto* chars = new QMenu(AdvOfficeCharacterSelector1);
  // The character is captured by value and goes to the end of the text, not to the cursor. Setting
  // the text fires textChanged, which redraws the layer.
  for (const char16_t ch : kCharacters)
    chars->addAction(QString(QChar(ch)), this, [this, ch] { Text_Edit->setText(Text_Edit->text() + QChar(ch)); });
  AdvOfficeCharacterSelector1->SetDropDownMenu(chars);
  AdvOfficeFontSelector1 = vcl::Named(new vcl::TFontSelector(bar), "AdvOfficeFontSelector1");
  AdvOfficeFontSelector1->SetHint(QStringLiteral("Text Style"));
  AdvOfficeFontSelector1->setCurrentFont(QFont(QStringLiteral("Arial")));
  // The range 5 to 500 is repeated in addSettings and in ftl::Load; the three belong together.
  Size_AdvSpinEdit = vcl::NewSpin(bar, "Size_AdvSpinEdit", 5, 500, 50, "Textgroesse");
  Bold_AdvGlowButton = vcl::NewButton(bar, "Bold_AdvGlowButton", "B");
  Italic_AdvGlowButton = vcl::NewButton(bar, "Italic_AdvGlowButton", "I");
  Underline_AdvGlowButton = vcl::NewButton(bar, "Underline_AdvGlowButton", "U");
  FontColor_AdvOfficeTextColorSelector = vcl::NewColor(bar, "FontColor_AdvOfficeTextColorSelector", 65280, "Text color");
  Border_AdvSpinEdit = vcl::NewSpin(bar, "Border_AdvSpinEdit", 0, 10, 1, "Kantenbreite");
  Border_AdvOfficeTextColorSelector = vcl::NewColor(bar, "Border_AdvOfficeTextColorSelector", 0, "Border color");
  Softborder_AdvOfficeCheckBox = vcl::NewOfficeCheck(bar, "Softborder_AdvOfficeCheckBox", "weiche Kante");
  Shadow_AdvOfficeCheckBox = vcl::NewOfficeCheck(bar, "Shadow_AdvOfficeCheckBox", "mit Schatten");
  Shadow_AdvSpinEdit = vcl::NewSpin(bar, "Shadow_AdvSpinEdit", 0, 100, 2, "Schatten Breite");
  Shadow_AdvOfficeTextColorSelector = vcl::NewColor(bar, "Shadow_AdvOfficeTextColorSelector", 8421504, "Shadow color");
  AdvTrackBar1 = vcl::NewTrack(bar, "AdvTrackBar1", 5, 255, 255);
  AdvTrackBar1->SetHint(QStringLiteral("Text Transparenz"));
  AdvTrackBar2 = vcl::NewTrack(bar, "AdvTrackBar2", 5, 100, 100);
  AdvTrackBar2->SetHint(QStringLiteral("Schatten Transparenz"));
  EditCurve_AdvGlowButton = vcl::NewButton(bar, "EditCurve_AdvGlowButton", "Edit Curve");
  Autofit_AdvGlowButton = vcl::NewButton(bar, "Autofit_AdvGlowButton", "Fit", "Bild einpassen");
  LoadSettings_AdvGlowButton = vcl::NewButton(bar, "LoadSettings_AdvGlowButton", "Load Settings");
  SaveSettings_AdvGlowButton = vcl::NewButton(bar, "SaveSettings_AdvGlowButton", "Save Settings");
  SaveAs_AdvGlowButton = vcl::NewButton(bar, "SaveAs_AdvGlowButton", "Save Bitmap", "Als Bitmap (bmp) speichern.");
  // QToolButton emits toggled only when it is checkable, and the edit, fit and style handlers
  // below hang on that signal.
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton, EditCurve_AdvGlowButton,
                  Autofit_AdvGlowButton})
    b->setCheckable(true);
  g->addWidget(vcl::NewLabel(bar, "", "Text:"), 0, 0);
  g->addWidget(Text_Edit, 0, 1, 1, 3);
  // The text edit spans columns 1 to 3, so the remaining seven controls of the row take columns 4
  // to 10.
  int c = 4;
  for (QWidget* w : std::initializer_list<QWidget*>{AdvOfficeCharacterSelector1, AdvOfficeFontSelector1, Size_AdvSpinEdit,
                                                    Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton,
                                                    FontColor_AdvOfficeTextColorSelector})
    g->addWidget(w, 0, c++);
  c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{
           Border_AdvSpinEdit, Border_AdvOfficeTextColorSelector, Softborder_AdvOfficeCheckBox, Shadow_AdvOfficeCheckBox,
           Shadow_AdvSpinEdit, Shadow_AdvOfficeTextColorSelector, AdvTrackBar1, AdvTrackBar2, EditCurve_AdvGlowButton,
           Autofit_AdvGlowButton, LoadSettings_AdvGlowButton, SaveSettings_AdvGlowButton, SaveAs_AdvGlowButton})
    g->addWidget(w, 1, c++);

  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(480, 300);
  View = ImageEnView1;
  // As a child of the viewport the label is positioned in the view's screen pixels, which is what
  // XBmp2Scr and YBmp2Scr deliver in placeLabel.
  AdvFancyLabel1 = new CurveTextLabel(ImageEnView1->viewport());
  AdvFancyLabel1->setObjectName(QStringLiteral("AdvFancyLabel1"));
  AdvFancyLabel1->hide();
  AdvFancyLabel1->OnCurvePointSelected = [this] {
    // The curve in picture pixels, from the label's.
    PicturePoints.clear();
    // Dividing by Scale undoes placeLabel: at Scale 0.5 a label point at x 150 is stored as 300.
    // Scale must therefore match the zoom the label was placed with.
    for (const TCurvePoint& p : AdvFancyLabel1->Points)
      PicturePoints.push_back({std::trunc(p.X / Scale), std::trunc(p.Y / Scale), std::trunc(p.XTo / Scale),
                               std::trunc(p.YTo / Scale)});
  };

  // Two ways to redraw: "later" leaves it to the timer, so several changes in quick succession can
  // share one drawing, while "now" draws within the signal. While the curve is being edited both
  // end at the first check in DrawTextLayer, and the change appears once editing stops.
  auto later = [this] { Timer1->SetEnabled(true); };
  auto now = [this] { DrawTextLayer(); };
  connect(Text_Edit, &QLineEdit::textChanged, this, now);
  connect(Size_AdvSpinEdit, qOverload<int>(&QSpinBox::valueChanged), this, now);
  for (auto* s : {Border_AdvSpinEdit, Shadow_AdvSpinEdit}) connect(s, qOverload<int>(&QSpinBox::valueChanged), this, later);
  for (auto* cs : {FontColor_AdvOfficeTextColorSelector, Border_AdvOfficeTextColorSelector, Shadow_AdvOfficeTextColorSelector})
    connect(cs, &vcl::TColorSelector::ColorSelected, this, later);
  connect(AdvOfficeFontSelector1, &QFontComboBox::currentFontChanged, this, later);
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton}) connect(b, &QToolButton::toggled, this, later);
  for (auto* t : {AdvTrackBar1, AdvTrackBar2}) connect(t, &QSlider::valueChanged, this, now);
  for (auto* b : {Softborder_AdvOfficeCheckBox, Shadow_AdvOfficeCheckBox}) connect(b, &QCheckBox::toggled, this, now);
  connect(EditCurve_AdvGlowButton, &QToolButton::toggled, this, [this](bool on) { SetEditCurve(on); });
  connect(Autofit_AdvGlowButton, &QToolButton::toggled, this, [this](bool fit) {
    ImageEnView1->SetAutoFit(fit);
    if (fit) ImageEnView1->Fit();
    else ImageEnView1->SetZoom(100);
    // Read after the zoom has changed and before placeLabel, which uses it for the label's size
    // and points; a zoom of 50 gives 0.5.
    Scale = ImageEnView1->Zoom() / 100.0;
    placeLabel();
    ImageEnView1->Update();
  });
  connect(SaveSettings_AdvGlowButton, &QToolButton::clicked, this, [this] {
    QString file;
    if (!vcl::PromptSaveFile(QStringLiteral("Save Settings"), kFilter, file, nullptr, QString())) return;
    // A bare name such as "arc" becomes "arc.ftl"; a name that already has a suffix stays as
    // typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".ftl");
    SaveSettings(file);
  });
  connect(LoadSettings_AdvGlowButton, &QToolButton::clicked, this, [this] {
    QString file;
    if (vcl::PromptOpenFile(QStringLiteral("Load Settings"), kFilter, file, nullptr, QString())) LoadSettings(file);
  });
  connect(SaveAs_AdvGlowButton, &QToolButton::clicked, this, [this] {
    QString file;
    if (!vcl::PromptSaveFile(QStringLiteral("Save Bitmap"), QStringLiteral("Bitmap|*.bmp|PNG|*.png"), file, nullptr,
                             QString()))
      return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".bmp");
    // DrawTextLayer makes the text layer current, so after a drawing this stores the text sheet
    // alone, without the picture beneath it.
    const TIELayerList& layers = ImageEnView1->LayerList();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString suffix = QFileInfo(file).suffix().toLower();
    // "png" in upper or lower case selects PNG; every other suffix is written as BMP data.
    layers.CurrentLayer().Bitmap().ToQImage().save(&buffer, suffix == QLatin1String("png") ? "PNG" : "BMP");
    QString error;
    // The image is encoded in memory first, so the target file is touched by this one write only.
    if (!vcl::WriteFileAtomic(file, bytes, &error)) vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
  });
}

// The defaults repeat the starting values given in buildControls, for example 50 for the font
// size, and the limits repeat the ranges of the spin edits. Bold, italic, underline, the two
// sliders and the curve have no row here.
void TFancyText_Form::addSettings() {
  using forms::TKeyType;
  SetPlaceDefaults(70, 30);
  AddPlaceRows("Form_Top", "Form_Left");
  Settings().Add({
      {"Form_Width", TKeyType::Int, 1000, forms::Clamped(300, 6000), forms::FormWidth(this)},
      {"Form_Height", TKeyType::Int, 750, forms::Clamped(200, 4000), forms::FormHeight(this)},
      {"Text", TKeyType::Text, QStringLiteral("Curved Text by Mervalo"), {}, forms::BindText(Text_Edit)},
      {"Font", TKeyType::Text, QStringLiteral("Arial"), {}, forms::BindFontName(AdvOfficeFontSelector1)},
      {"Fontsize", TKeyType::Int, 50, forms::Clamped(5, 500), forms::Bind(Size_AdvSpinEdit)},
      {"Fontcolor", TKeyType::Color, 65280, {}, forms::Bind(FontColor_AdvOfficeTextColorSelector)},
      {"Shadowsize", TKeyType::Int, 2, forms::Clamped(0, 100), forms::Bind(Shadow_AdvSpinEdit)},
      {"Bordersize", TKeyType::Int, 1, forms::Clamped(0, 10), forms::Bind(Border_AdvSpinEdit)},
      {"Shadowcolor", TKeyType::Color, 8421504, {}, forms::Bind(Shadow_AdvOfficeTextColorSelector)},
      {"Bordercolor", TKeyType::Color, 0, {}, forms::Bind(Border_AdvOfficeTextColorSelector)},
      {"Shadow", TKeyType::Bool, false, {}, forms::Bind(Shadow_AdvOfficeCheckBox)},
      {"Softborder", TKeyType::Bool, false, {}, forms::Bind(Softborder_AdvOfficeCheckBox)},
  });
}

// Copies the controls into the label at full picture size and leaves its points alone. The font is
// built anew each time, which also discards the reduced pixel size that editing may have left on
// it.
void TFancyText_Form::toLabel() {
  CurveTextLabel& l = *AdvFancyLabel1;
  l.Text = Text_Edit->text();
  l.Font = QFont(AdvOfficeFontSelector1->currentFont().family());
  l.Font.setPixelSize(IEFontPixelSize(Size_AdvSpinEdit->Value()));
  l.Font.setBold(Bold_AdvGlowButton->Down());
  l.Font.setItalic(Italic_AdvGlowButton->Down());
  l.Font.setUnderline(Underline_AdvGlowButton->Down());
  l.Color = FontColor_AdvOfficeTextColorSelector->SelectedColor();
  l.BorderWidth = Border_AdvSpinEdit->Value();
  l.BorderColor = Border_AdvOfficeTextColorSelector->SelectedColor();
}

// Needs source_ and an up to date Scale. The lower bound of 1 keeps the label from vanishing when
// a small picture is shown at a small zoom.
void TFancyText_Form::placeLabel() {
  // Over the picture at the view's scale, the curve scaled with it.
  AdvFancyLabel1->setGeometry(int(ImageEnView1->XBmp2Scr(0)), int(ImageEnView1->YBmp2Scr(0)),
                              std::max(1, int(source_.Width() * Scale)), std::max(1, int(source_.Height() * Scale)));
  // The label's points are always rebuilt from PicturePoints, not rescaled in place. Truncation
  // loses a little on each trip: at Scale 0.5 a picture x of 301 becomes 150, which converts back
  // to 300, so PicturePoints has to remain the master.
  AdvFancyLabel1->Points.clear();
  for (const TCurvePoint& p : PicturePoints)
    AdvFancyLabel1->Points.push_back(
        {std::trunc(p.X * Scale), std::trunc(p.Y * Scale), std::trunc(p.XTo * Scale), std::trunc(p.YTo * Scale)});
}

void TFancyText_Form::FormActivate() {
  // The set-up runs on the first activation only; a later one would reset the layers and lose the
  // drawn text.
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1);
  // The document's current picture, under the text layer.
  TIELayerList& layers = ImageEnView1->LayerList();
  // Without an image layer to work on, the view's own first layer serves as the picture. If there
  // is none either, source_ stays empty and DrawTextLayer returns without drawing.
  if (const TIELayer* work = WorkLayer(); work && work->IsImageLayer()) {
    source_ = work->Bitmap();
    layers.Reset(source_);
  } else if (layers.LayersCount() > 0) {
    source_ = layers[0].Bitmap();
  }
  ImageEnView1->SetAutoUndo(false);
  // Switching on and off again runs both halves once: the first takes Scale from the view and sets
  // up the label, the second hides it and starts the timer for the first drawing.
  SetEditCurve(true);
  SetEditCurve(false);
}

// Enters or leaves curve editing and keeps the button in step, whether the call comes from the
// button or from code.
void TFancyText_Form::SetEditCurve(bool on) {
  if (EditCurve_AdvGlowButton->Down() != on) {
    // SetDown changes the button, whose toggled handler calls this method again; that second call
    // finds the states equal and does the work. Without the return the work would be done twice.
    EditCurve_AdvGlowButton->SetDown(on);  // toggled comes back here
    return;
  }
  TIELayerList& layers = ImageEnView1->LayerList();
  if (on) {
    // Editing removes the text layer further down, so there is no result to accept until editing
    // ends.
    OK_AdvGlowButton->setEnabled(false);
    Scale = ImageEnView1->Zoom() / 100.0;
    toLabel();
    // toLabel has set the size in picture pixels, while the label shows view pixels: 40 at Scale
    // 0.5 becomes 20. QFont needs a pixel size above zero, hence the lower bound.
    AdvFancyLabel1->Font.setPixelSize(std::max(1, int(std::trunc(AdvFancyLabel1->Font.pixelSize() * Scale))));
    placeLabel();
    // Comes after placeLabel, which sets both the points and the width and height they are held
    // within.
    AdvFancyLabel1->Clamp(2, AdvFancyLabel1->width(), AdvFancyLabel1->height());
    while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
    AdvFancyLabel1->ShowGuides = true;
    AdvFancyLabel1->setCursor(Qt::PointingHandCursor);
    AdvFancyLabel1->show();
    AdvFancyLabel1->raise();
    ImageEnView1->Update();
  } else {
    AdvFancyLabel1->ShowGuides = false;
    AdvFancyLabel1->setCursor(Qt::SizeAllCursor);
    AdvFancyLabel1->hide();
    OK_AdvGlowButton->setEnabled(true);
    // The text layer was removed on entering, so leaving has to ask for a new drawing.
    Timer1->SetEnabled(true);
  }
}

// Rebuilds the text layer from scratch: text on a clear sheet, then the edge, then the shadow,
// then the new layer on top of layer 0, which stays untouched as the picture.
void TFancyText_Form::DrawTextLayer() {
  // Stopping the timer first makes it fire once per request and also cancels a pending drawing
  // that this one already covers.
  Timer1->SetEnabled(false);
  // The empty picture also covers signals that arrive before FormActivate has fetched source_.
  if (EditCurve_AdvGlowButton->Down() || source_.IsEmpty()) return;
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() == 0) return;
  toLabel();
  // Every early return lies above this line; one added between here and UnlockPaint would have to
  // unlock the view itself.
  ImageEnView1->LockPaint();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  // The text in picture pixels on a clear sheet the size of the picture.
  QImage sheet(source_.Width(), source_.Height(), QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  {
    // The inner block ends the painter before the sheet is converted, so all painting is finished
    // by then.
    QPainter p(&sheet);
    CurveTextLabel& l = *AdvFancyLabel1;
    const QVector<TCurvePoint> shown = l.Points;
    // The label normally holds view coordinates, so the picture curve is lent to it for the
    // drawing and its own points are put back afterwards. The font needs no such exchange, as
    // toLabel has just set it to picture size.
    l.Points = PicturePoints;
    l.DrawText(p);
    l.Points = shown;
  }
  // Painting uses premultiplied alpha; the bitmap effects below receive the sheet with plain
  // alpha.
  TIEBitmap text = TIEBitmap::FromQImage(sheet.convertToFormat(QImage::Format_ARGB32));
  const vcl::TColor fill = FontColor_AdvOfficeTextColorSelector->SelectedColor();
  // The edge: without an outline four one-pixel inner shadows in the fill colour.
  if (Border_AdvSpinEdit->Value() == 0) {
    for (const QPoint d : {QPoint(1, 1), QPoint(-1, -1), QPoint(-1, 1), QPoint(1, -1)})
      IEAddInnerShadow(text, 0, d.x(), d.y(), fill);
    if (Softborder_AdvOfficeCheckBox->Checked())
      IEAddSoftShadow(text, {.Radius = 1, .Color = fill, .Intensity = 100, .AlphaThreshold = 128});
  } else if (Softborder_AdvOfficeCheckBox->Checked()) {
    // Dividing by 2.0 keeps the half steps: a border of 3 blurs with 1.5.
    IEBlur(text, Border_AdvSpinEdit->Value() / 2.0);
  }
  // Comes after the edge steps, so the shadow is formed from the text with its finished edge.
  if (Shadow_AdvOfficeCheckBox->Checked())
    IEAddSoftShadow(text, {.Radius = double(Shadow_AdvSpinEdit->Value()),
                           .Color = Shadow_AdvOfficeTextColorSelector->SelectedColor(),
                           .Intensity = AdvTrackBar2->Position(), .AlphaThreshold = 128});
  TIELayer l(text);
  l.VisibleBox = false;
  // The text slider acts on the layer as a whole and leaves the bitmap's pixels as they are, while
  // the shadow slider goes into the pixels as the intensity above.
  l.Transparency = AdvTrackBar1->Position();
  layers.SetLayersCurrent(layers.LayersAdd(l));
  ImageEnView1->UnlockPaint();
  ImageEnView1->Update();
}

// The form has a single text colour, so Color and FontColor are stored with the same value.
// Underline, border and shadow are not part of these settings.
ftl::TFtlSettings TFancyText_Form::Current() const {
  ftl::TFtlSettings s;
  s.Text = Text_Edit->text();
  s.Color = FontColor_AdvOfficeTextColorSelector->SelectedColor();
  s.FontName = AdvOfficeFontSelector1->currentFont().family();
  s.FontColor = s.Color;
  s.Size = Size_AdvSpinEdit->Value();
  s.Bold = Bold_AdvGlowButton->Down();
  s.Italic = Italic_AdvGlowButton->Down();
  s.Points = PicturePoints;
  return s;
}

// Sets the controls from s and reads the colour from Color, not from FontColor.
void TFancyText_Form::Take(const ftl::TFtlSettings& s) {
  FontColor_AdvOfficeTextColorSelector->SetSelectedColor(s.Color);
  AdvOfficeFontSelector1->setCurrentFont(QFont(s.FontName));
  Size_AdvSpinEdit->setValue(s.Size);
  Bold_AdvGlowButton->SetDown(s.Bold);
  Italic_AdvGlowButton->SetDown(s.Italic);
  // Set before the text, because a changed text draws at once and should already find the new
  // curve.
  PicturePoints = s.Points;
  Text_Edit->setText(s.Text);
  // QLineEdit stays silent when the text is the same as before, so the timer makes sure that a new
  // curve is drawn in that case too.
  Timer1->SetEnabled(true);
}

bool TFancyText_Form::SaveSettings(const QString& path) {
  QString error;
  if (ftl::Save(path, Current(), &error)) return true;
  vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
  return false;
}

bool TFancyText_Form::LoadSettings(const QString& path) {
  // Starting from the current state lets keys missing in the file keep what the form shows.
  ftl::TFtlSettings s = Current();
  QString error;
  if (!ftl::Load(path, s, &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  // Reached only after a complete load, so a refused file changes no control.
  Take(s);
  return true;
}
