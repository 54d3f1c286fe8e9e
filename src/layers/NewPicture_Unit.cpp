/*
 * Runs the dialog that sets the size, resolution and background of a new picture. Size is held
 * twice, as pixels in the spin edits and as millimetres in widthMM_ and heightMM_: typing or a
 * preset derives the millimetres from the pixels, while a paper format or a new resolution derives
 * the pixels from the millimetres. The dialog's own writes to the spin edits go through setSize
 * and setDpi, which raise updating_ so that the change handlers ignore them. Choices of colour,
 * style and preset go straight into the shared Main object, and printer metrics into Print.
 * FormActivate brings the controls back in line with both at a showing.
 */
#include "layers/NewPicture_Unit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace newpicture {

// The position here is the row in Size_ComboBox and the value kept in new_sizefilterindex, so
// inserting a row shifts stored choices. Row 0 has no size of its own; sizeListChanged applies
// sizes from row 1 on.
const std::array<TSizePreset, SizePresetCount> SizePresets = {{
    {"<selbst definiert>", 0, 0},
    {"16x16 Pixel", 16, 16},
    {"32x32 Pixel", 32, 32},
    {"48x48 Pixel", 48, 48},
    {"100 x 100 Pixel", 100, 100},
    {"320 x 240 Pixel", 320, 240},
    {"640 x 480 Pixel", 640, 480},
    {"800 x 600 Pixel", 800, 600},
    {"1024 x 768 Pixel", 1024, 768},
    {"1280 x 1024 Pixel", 1280, 1024},
    {"1600 x 1200 Pixel", 1600, 1200},
    {"1920 x 1080 Pixel", 1920, 1080},
    {"2048 x 1536 Pixel", 2048, 1536},
    {"2240 x 1680 Pixel", 2240, 1680},
    {"2560 x 1920 Pixel", 2560, 1920},
    {"3060 x 2036 Pixel", 3060, 2036},
}};

// Sizes are given upright, width before height; PaperMM swaps them for landscape.
const std::array<TPaperFormat, PaperFormatCount> PaperFormats = {{
    {"A3 (297x420)", 297, 420},
    {"A4 (210x297)", 210, 297},
    {"A5 (148x210)", 148, 210},
    {"A6 (105x148)", 105, 148},
}};

// The trailing spaces of two captions are the list's own.
const std::array<const char*, layers::BackgroundStyleCount> BackgroundStyleCaptions = {
    "ausgefüllt", "horizontale Linien", "verticale Linien", "diagonale Linien1", "diagonale Linien2",
    "gekreuzte Linien", "diagonal gekreuzte Linien", "Schachbrett Muster", "2 diagonale Linien",
    "3d Rand ums Bild ", "Schatten versetzt", "Gradient Verlauf", "weicher Schatten ",
    "PhotoLike, Schachbrett nur im Bildbereich"};

// An inch has 25.4 mm, so 210 mm at 200 dpi give 1653.54, rounded to 1654 pixels.
int MMToPixels(int mm, int dpi) { return static_cast<int>(vcl::Round(mm * static_cast<long double>(dpi) / 25.4L)); }

// The way back is rounded to whole millimetres: 1181 pixels at 200 dpi are 149.99, shown as 150. A
// resolution of zero or less gives 0 instead of a division by zero.
int PixelsToMM(int pixels, int dpi) {
  if (dpi <= 0) return 0;
  return static_cast<int>(vcl::Round(pixels / static_cast<long double>(dpi) * 25.4L));
}

QSize PaperMM(int format, bool portrait) {
  // The empty QSize is -1 by -1, not 0 by 0, so a caller has to rule out a missing format before
  // it uses the numbers; paperChosen does so first.
  if (format < 0 || format >= PaperFormatCount) return QSize();
  const TPaperFormat& p = PaperFormats[format];
  return portrait ? QSize(p.widthMM, p.heightMM) : QSize(p.heightMM, p.widthMM);
}

QSize PaperPixels(int format, bool portrait, int dpi) {
  const QSize mm = PaperMM(format, portrait);
  return QSize(MMToPixels(mm.width(), dpi), MMToPixels(mm.height(), dpi));
}

QSize Oriented(QSize size, bool portrait) {
  // 1920 x 1080 asked for as portrait becomes 1080 x 1920; asked for as landscape it stays. A
  // square comes back as it is.
  const bool isPortrait = size.height() > size.width();
  return isPortrait == portrait || size.width() == size.height() ? size : size.transposed();
}

QString MemoryEstimate(int width, int height) {
  // Counts three bytes per pixel, in floating point from the first product on: 1181 x 787 gives
  // 2788341 bytes, shown as 2.659MB.
  const long double mb = static_cast<long double>(width) * height * 3 / 1024 / 1024;
  return QString::number(static_cast<double>(mb), 'f', 3) + QStringLiteral("MB");
}

int DefaultPrinterDpi() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return 200;
  // HighResolution makes Qt use the printer's own resolution; the default mode would take over the
  // screen's.
  QPrinter printer(info, QPrinter::HighResolution);
  const int dpi = printer.physicalDpiX();
  return dpi > 0 ? dpi : 200;
}

TIEBitmap MakeExamplePicture(int width, int height) {
  QImage img(width, height, QImage::Format_RGB888);
  img.fill(QColor(255, 255, 0));
  {
    // The inner block ends the painter before the image is converted, so that drawing is finished
    // and the image is no longer in use.
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawText(QRect(10, 35, width - 10, height - 35), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Beispiel"));
  }
  return TIEBitmap::FromQImage(img);
}

}  // namespace newpicture

using namespace newpicture;

// ---------------------------------------------------------------------------

TNewImageExampleView::TNewImageExampleView(QWidget* parent) : QWidget(parent) {
  // Leaves background visible around both shapes of the example: 150 x 90 has margins of 25 and 50
  // pixels, 90 x 150 has 55 and 20.
  setFixedSize(200, 190);
  picture_ = MakeExamplePicture(150, 90);
}

void TNewImageExampleView::SetBack(const layers::TViewBackground& b) {
  // An unchanged background causes no repaint, so refreshExample may call this freely.
  if (b == back_) return;
  back_ = b;
  update();
}

void TNewImageExampleView::SetBitmap(const TIEBitmap& b) {
  picture_ = b;
  update();
}

QRect TNewImageExampleView::PictureRect() const {
  return QRect((width() - picture_.Width()) / 2, (height() - picture_.Height()) / 2, picture_.Width(),
               picture_.Height());
}

TIEBitmap TNewImageExampleView::Rendered() const {
  TIEBitmap out(width(), height(), ie24RGB);
  const QRect pic = PictureRect();
  // The background comes first and covers the whole widget; it is given the picture's rectangle
  // for the styles that depend on it. The picture is copied on top afterwards, or the background
  // would cover it.
  layers::RenderViewBackground(out, back_, pic);
  if (!picture_.IsEmpty()) out.CopyRect(picture_, picture_.Rect(), pic.left(), pic.top());
  return out;
}

void TNewImageExampleView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Rendered().ToQImage());
}

// ---------------------------------------------------------------------------

namespace {

// The two texts the first row of the size list can carry: the first for a typed size, the second
// after a paper format was picked.
const QString kTypedText = QStringLiteral("<selbst definiert>");
const QString kPaperText = QStringLiteral("Druckerformat");

// Keeps a flag set for one scope, also when the scope is left early.
struct TFlagGuard {
  bool& flag;
  // Restoring the earlier value, not false, keeps the flag up when guards are nested.
  bool old;
  explicit TFlagGuard(bool& f) : flag(f), old(f) { flag = true; }
  ~TFlagGuard() { flag = old; }
};

vcl::TLabel* AddLabel(QWidget* parent, const QString& text) { return new vcl::TLabel(parent, text); }

}  // namespace

// Without a shared object or metrics from the caller the dialog works on its own members. What the
// caller passes is held by pointer and must outlive the dialog.
TNew_Image_Form::TNew_Image_Form(TNewImageShared* main, TPrinterMetrics* print, QWidget* parent)
    : TDialogForm(parent, QStringLiteral("New_Image_Form"), QStringLiteral("New")),
      Main(main ? main : &ownMain_),
      Print(print ? print : &ownPrint_) {
  setWindowTitle(QStringLiteral("Leeres Bild"));
  HelpTopic = QStringLiteral("neu.htm");
  EnterIsOK = true;
  // Callers compare the result with mrOk only; Cancel leaves it at "rejected".
  CancelResult = QDialog::Rejected;
  // The controls have to exist before declareSettings, which binds the settings to them, and both
  // have to be done before Init.
  buildControls();
  declareSettings();
  Init();
  // FormActivate loads the selectors from Main, so Main takes over their colours here; otherwise
  // the first showing would replace them.
  Main->New_image_color = Backcolor_AdvColorSelector->SelectedColor();
  Main->New_image_color2 = BackColor2_AdvColorSelector->SelectedColor();
  Main->new_image_Gradient_color = gradientcolor_AdvColorSelector1->SelectedColor();
  setSizeListIndex(Main->new_sizefilterindex);
  // Gives widthMM_ and heightMM_ values that match the pixels before FormActivate compares the
  // two.
  showMMOfPixels();
  refreshMemory();
  refreshExample();
}

TNew_Image_Form::~TNew_Image_Form() = default;

// Creates the controls with their starting values first and connects the signals last, so that
// filling the lists and setting the values runs none of the handlers.
void TNew_Image_Form::buildControls() {
  auto* top = new QHBoxLayout;
  auto* left = new QGridLayout;
  auto* right = new QVBoxLayout;
  int row = 0;

  left->addWidget(AddLabel(this, QStringLiteral("feste Göße")), row++, 0, 1, 2);
  Size_ComboBox = new vcl::TComboBox(this);
  Size_ComboBox->setObjectName(QStringLiteral("Size_ComboBox"));
  QStringList sizes;
  for (const auto& p : SizePresets) sizes << QString::fromUtf8(p.caption);
  Size_ComboBox->SetItems(sizes);
  Size_ComboBox->setMaxVisibleItems(SizePresetCount);
  left->addWidget(Size_ComboBox, row++, 0, 1, 2);

  DruckerFormat = new vcl::TRadioGroup(this, QStringLiteral("DruckerFormat"));
  DruckerFormat->setObjectName(QStringLiteral("DruckerFormat"));
  QStringList papers;
  for (const auto& p : PaperFormats) papers << QString::fromUtf8(p.caption);
  DruckerFormat->SetItems(papers);
  DruckerFormat->SetColumns(2);
  left->addWidget(DruckerFormat, row++, 0, 1, 2);

  HF_AdvOfficeCheckBox = new vcl::TCheckBox(this, QStringLiteral("Hochformat"));
  HF_AdvOfficeCheckBox->setObjectName(QStringLiteral("HF_AdvOfficeCheckBox"));
  HF_AdvOfficeCheckBox->SetHint(QStringLiteral("Hochformat des Druckers verwenden"));
  HF_AdvOfficeCheckBox->SetChecked(true);
  DPI_AdvOfficeCheckBox = new vcl::TCheckBox(this, QStringLiteral("Drucker DPI"));
  DPI_AdvOfficeCheckBox->setObjectName(QStringLiteral("DPI_AdvOfficeCheckBox"));
  DPI_AdvOfficeCheckBox->SetHint(QStringLiteral("DPI des Druckers verwenden"));
  left->addWidget(HF_AdvOfficeCheckBox, row, 0);
  left->addWidget(DPI_AdvOfficeCheckBox, row++, 1);

  // Places label and field in the next grid row; row is captured by reference and moves on with
  // each call.
  auto spin = [&](vcl::TAdvSpinEdit*& s, const char* name, const QString& label, int min, int max, int v) {
    s = new vcl::TAdvSpinEdit(this, min, max, v);
    s->setObjectName(QString::fromLatin1(name));
    s->setLocale(QLocale::c());
    // Reports each typed digit at once, so millimetres and memory follow while the user is still
    // typing.
    s->setKeyboardTracking(true);
    auto* l = AddLabel(this, label);
    l->setBuddy(s);
    left->addWidget(l, row, 0);
    left->addWidget(s, row++, 1);
  };
  // The three starting values fit the label texts below: at 200 dpi, 1181 x 787 pixels are 150 x
  // 100 mm.
  spin(Width_AdvSpinEdit, "Width_AdvSpinEdit", QStringLiteral("Breite"), 1, 10000, 1181);
  spin(Height_AdvSpinEdit, "Height_AdvSpinEdit", QStringLiteral("Höhe"), 1, 10000, 787);
  spin(DPI_AdvSpinEdit, "DPI_AdvSpinEdit", QStringLiteral("DPI"), 1, 1000, 200);

  left->addWidget(AddLabel(this, QStringLiteral("H x B in mm")), row, 0);
  auto* mm = new QHBoxLayout;
  hoehe = new vcl::TLabel(this, QStringLiteral("100"));
  hoehe->setObjectName(QStringLiteral("hoehe"));
  breite = new vcl::TLabel(this, QStringLiteral("150"));
  breite->setObjectName(QStringLiteral("breite"));
  mm->addWidget(hoehe);
  mm->addWidget(AddLabel(this, QStringLiteral("x")));
  mm->addWidget(breite);
  mm->addStretch();
  left->addLayout(mm, row++, 1);

  left->addWidget(AddLabel(this, QStringLiteral("Speicher")), row, 0);
  Memory = new vcl::TEdit(this);
  Memory->setObjectName(QStringLiteral("Memory"));
  Memory->setReadOnly(true);
  left->addWidget(Memory, row++, 1);
  left->setRowStretch(row, 1);

  right->addWidget(AddLabel(this, QStringLiteral("Hintergrundfarben")));
  auto colour = [&](vcl::TColorSelector*& c, const char* name, const QString& hint, vcl::TColor v) {
    c = new vcl::TColorSelector(this, v);
    c->setObjectName(QString::fromLatin1(name));
    c->SetHint(hint);
    c->setIconSize(QSize(32, 16));
  };
  colour(Backcolor_AdvColorSelector, "Backcolor_AdvColorSelector", QStringLiteral("Hintergrundfarbe ändern"),
         vcl::clWhite);
  colour(BackColor2_AdvColorSelector, "BackColor2_AdvColorSelector", QStringLiteral("Hintergrundfarbe2 ändern"),
         vcl::clBlack);
  colour(gradientcolor_AdvColorSelector1, "gradientcolor_AdvColorSelector1",
         QStringLiteral("Hintergrundfarbe ändern"), vcl::clBlue);
  auto* colours = new QHBoxLayout;
  colours->addWidget(Backcolor_AdvColorSelector);
  colours->addWidget(BackColor2_AdvColorSelector);
  colours->addStretch();
  right->addLayout(colours);
  right->addWidget(AddLabel(this, QStringLiteral("Gradientfarbe")));
  right->addWidget(gradientcolor_AdvColorSelector1);

  right->addWidget(AddLabel(this, QStringLiteral("Hintergrundstil")));
  Style_ComboBox = new vcl::TComboBox(this);
  Style_ComboBox->setObjectName(QStringLiteral("Style_ComboBox"));
  QStringList styles;
  for (const char* s : BackgroundStyleCaptions) styles << QString::fromUtf8(s);
  Style_ComboBox->SetItems(styles);
  Style_ComboBox->setMaxVisibleItems(layers::BackgroundStyleCount);
  Style_ComboBox->setIconSize(QSize(40, 24));
  Style_ComboBox->SetItemIndex(iebsChessboard);
  right->addWidget(Style_ComboBox);

  ImageEnView1 = new TNewImageExampleView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setToolTip(QStringLiteral("Beispiel"));
  right->addWidget(ImageEnView1);
  right->addStretch();

  top->addLayout(left);
  top->addLayout(right);

  // The Make calls run here, OK before Cancel, and the layout lines below use the button members
  // they fill.
  for (auto* b : {MakeOkButton(), MakeCancelButton()}) b->setMinimumWidth(90);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(buttons);

  // Only the user's picks in the size list run the preset logic; the
  // dialog's own index changes go through setSizeListIndex.
  connect(Size_ComboBox, &QComboBox::activated, this, &TNew_Image_Form::sizeListChanged);
  connect(DruckerFormat, &vcl::TRadioGroup::Changed, this, [this] { paperChosen(true); });
  // QCheckBox::clicked reports the user's clicks but not SetChecked, so dpiChanged can clear the
  // printer box without running printerDpiClicked.
  connect(HF_AdvOfficeCheckBox, &QCheckBox::clicked, this, &TNew_Image_Form::orientationClicked);
  connect(DPI_AdvOfficeCheckBox, &QCheckBox::clicked, this, &TNew_Image_Form::printerDpiClicked);
  connect(Width_AdvSpinEdit, &QSpinBox::valueChanged, this, &TNew_Image_Form::sizeTyped);
  connect(Height_AdvSpinEdit, &QSpinBox::valueChanged, this, &TNew_Image_Form::sizeTyped);
  connect(DPI_AdvSpinEdit, &QSpinBox::valueChanged, this, &TNew_Image_Form::dpiChanged);
  // Every index change shows the style; only the user's choice becomes the main window's style.
  connect(Style_ComboBox, &QComboBox::currentIndexChanged, this, &TNew_Image_Form::styleShown);
  connect(Style_ComboBox, &QComboBox::activated, this, &TNew_Image_Form::styleChosen);
  connect(Backcolor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this,
          &TNew_Image_Form::backColorsChosen);
  connect(BackColor2_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this,
          &TNew_Image_Form::backColorsChosen);
  connect(gradientcolor_AdvColorSelector1, &vcl::TColorSelector::ColorSelected, this,
          &TNew_Image_Form::gradientColorChosen);
  // The style was set before its signal was connected, so the gradient selector's state and the
  // example are brought up to date by hand.
  styleShown(Style_ComboBox->ItemIndex());
}

// ---------------------------------------------------------------------------
// Settings

void TNew_Image_Form::declareSettings() {
  using forms::TKeyType;
  // The keys hold the list row, not the pixels; the default 9 is 1280 x 1024. An unusable Size
  // falls back to row 0, an unusable Style to its default 7, the chessboard. Colours are in VCL
  // order with blue in the high byte, so 0xFF0000 is blue.
  Settings().Add({
      {"Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Size", TKeyType::Int, 9, forms::WithinOr(0, SizePresetCount - 1, 0), forms::Bind(Size_ComboBox)},
      {"DPI", TKeyType::Bool, false, {}, forms::Bind(DPI_AdvOfficeCheckBox)},
      {"HochFormat", TKeyType::Bool, true, {}, forms::Bind(HF_AdvOfficeCheckBox)},
      {"BackColor", TKeyType::Color, 0xFFFFFFu, {}, forms::Bind(Backcolor_AdvColorSelector)},
      {"BackColor2", TKeyType::Color, 0u, {}, forms::Bind(BackColor2_AdvColorSelector)},
      {"GradColor", TKeyType::Color, 0xFF0000u, {}, forms::Bind(gradientcolor_AdvColorSelector1)},
      {"Style", TKeyType::Int, 7, forms::WithinOrDefault(0, layers::BackgroundStyleCount - 1),
       forms::Bind(Style_ComboBox)},
      // Only the two texts the list's first item can carry are taken back.
      {"Txt", TKeyType::Text, kTypedText, forms::OneOf({kTypedText, kPaperText}),
       {[this] { return QVariant(Size_ComboBox->itemText(0)); },
        [this](const QVariant& v) { Size_ComboBox->setItemText(0, v.toString()); }}},
  });
}

// ---------------------------------------------------------------------------
// Showing and closing

void TNew_Image_Form::FormActivate() {
  // Forgets the resolution of the last showing, so a printer changed in the meantime is asked
  // again.
  printerDpi_ = 0;
  if (DPI_AdvOfficeCheckBox->Checked()) takePrinterDpi();

  ImageEnView1->SetBitmap(MakeExamplePicture(150, 90));
  setSizeListIndex(Main->new_sizefilterindex);
  // Zero means that no metrics are known yet. 200 dpi are then assumed, about 7.87 pixels per
  // millimetre, for Print and the spin edit alike.
  if (Print->PpMMx == 0) {
    Print->DPI = 200;
    Print->PpMMx = Print->PpMMy = static_cast<float>(200 / 25.4L);
    setDpi(200);
  }
  // Pixels follow the millimetres only where they disagree: re-deriving a
  // typed size from its rounded millimetres would move it by a few pixels on
  // every showing.
  const int dpi = DPI_AdvSpinEdit->Value();
  // 800 pixels at 200 dpi show as 102 mm, which would turn back into 803, so a matching size is
  // left alone. If the printer's 600 dpi have just replaced the 200, 800 pixels are 34 mm, not
  // 102, and the width becomes 2409.
  if (PixelsToMM(Width_AdvSpinEdit->Value(), dpi) != widthMM_ ||
      PixelsToMM(Height_AdvSpinEdit->Value(), dpi) != heightMM_)
    setSize(MMToPixels(widthMM_, dpi), MMToPixels(heightMM_, dpi));
  refreshMemory();

  // The main window's colours may have changed elsewhere (the background dialog).
  Backcolor_AdvColorSelector->SetSelectedColor(Main->New_image_color);
  BackColor2_AdvColorSelector->SetSelectedColor(Main->New_image_color2);
  gradientcolor_AdvColorSelector1->SetSelectedColor(Main->new_image_Gradient_color);
  Style_ComboBox->SetItemIndex(layers::BackgroundStyleFromInt(Main->new_image_BackStyle));
  refreshExample();
  // Comes last, so a preset's pixels win over those derived above. It also clears the paper format
  // and puts the typed-size text back in row 0.
  sizeListChanged(Size_ComboBox->ItemIndex());
}

void TNew_Image_Form::OK_AdvGlowButtonClick() {
  // paperChosen moves the list to row 0 without telling Main, so the row is taken over here.
  Main->new_sizefilterindex = Size_ComboBox->ItemIndex();
  TDialogForm::OK_AdvGlowButtonClick();
}

// ---------------------------------------------------------------------------
// Size, paper, orientation and resolution

void TNew_Image_Form::setSize(int w, int h) {
  // Without the flag the first SetValue would reach sizeTyped with the new width and the old
  // height, and drop the paper format or preset being applied.
  TFlagGuard g(updating_);
  Width_AdvSpinEdit->SetValue(w);
  Height_AdvSpinEdit->SetValue(h);
}

void TNew_Image_Form::setDpi(int dpi) {
  // Keeps dpiChanged from taking this value for the user's own and clearing the printer box.
  TFlagGuard g(updating_);
  DPI_AdvSpinEdit->SetValue(dpi);
}

// Fields and labels change together here, so the millimetres that later calculations start from
// are those on screen.
void TNew_Image_Form::setMM(int widthMM, int heightMM) {
  widthMM_ = widthMM;
  heightMM_ = heightMM;
  breite->SetCaption(QString::number(widthMM));
  hoehe->SetCaption(QString::number(heightMM));
}

void TNew_Image_Form::showMMOfPixels() {
  const int dpi = DPI_AdvSpinEdit->Value();
  setMM(PixelsToMM(Width_AdvSpinEdit->Value(), dpi), PixelsToMM(Height_AdvSpinEdit->Value(), dpi));
}

void TNew_Image_Form::setSizeListIndex(int index, const QString& itemZeroText) {
  // An unknown row counts as a typed size. An empty itemZeroText leaves the first row's caption
  // alone. Setting the index by code does not emit activated, so sizeListChanged does not run
  // again from here.
  if (index < 0 || index >= SizePresetCount) index = 0;
  if (!itemZeroText.isEmpty()) Size_ComboBox->setItemText(0, itemZeroText);
  Size_ComboBox->SetItemIndex(index);
}

void TNew_Image_Form::refreshMemory() {
  Memory->SetCaption(MemoryEstimate(Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value()));
}

void TNew_Image_Form::sizeListChanged(int index) {
  if (index < 0 || index >= SizePresetCount) return;
  Main->new_sizefilterindex = index;
  // Row 0 keeps the pixels already in the spin edits.
  if (index > 0) setSize(SizePresets[index].width, SizePresets[index].height);
  showMMOfPixels();
  refreshMemory();
  // A preset and a paper format exclude each other.
  DruckerFormat->SetItemIndex(-1);
  setSizeListIndex(index, kTypedText);
  // Presets are listed wide, so with Hochformat checked 640 x 480 becomes 480 x 640. Unchecked,
  // the size stays as it is in the table.
  if (HF_AdvOfficeCheckBox->Checked()) orient();
  setSizeListIndex(index);
}

// Asking the print system can take a while (a remote print server): once per showing.
int TNew_Image_Form::printerDpi() {
  // PrinterDpi may be unset or return nothing usable; 200 is taken then. That fallback is cached
  // as well, so the printer is not asked again until FormActivate resets the field.
  if (printerDpi_ <= 0) printerDpi_ = PrinterDpi ? PrinterDpi() : 0;
  if (printerDpi_ <= 0) printerDpi_ = 200;
  return printerDpi_;
}

void TNew_Image_Form::takePrinterDpi() {
  const int dpi = printerDpi();
  // Pixels per millimetre: 600 dpi give about 23.62.
  Print->PpMMx = static_cast<float>(dpi / 25.4L);
  // Half-known metrics would leave the print window dividing by a zero
  // vertical resolution: fill in what is still unknown.
  if (Print->PpMMy == 0) Print->PpMMy = Print->PpMMx;
  if (Print->DPI == 0) Print->DPI = dpi;
  // Rounding undoes the loss of the float, so 600 dpi come back as 600. With the box unchecked the
  // metrics are still filled in, but the resolution in the spin edit stays the user's.
  if (DPI_AdvOfficeCheckBox->Checked()) setDpi(static_cast<int>(vcl::Round(Print->PpMMx * 25.4L)));
}

void TNew_Image_Form::paperChosen(bool fromGroup) {
  const int format = DruckerFormat->ItemIndex();
  // Clearing the group with -1, as a preset or a typed size does, must not change the size.
  if (format < 0) return;
  // A pick in the group puts the paper text in row 0; a change of orientation passes an empty text
  // and leaves the caption as it is.
  setSizeListIndex(0, fromGroup ? kPaperText : QString());
  takePrinterDpi();
  const bool portrait = HF_AdvOfficeCheckBox->Checked();
  const QSize mm = PaperMM(format, portrait);
  // The millimetres come from the paper table, not from rounded pixels, so they stay exact.
  setMM(mm.width(), mm.height());
  // Uses the resolution in the spin edit, which takePrinterDpi may have just changed: A4 upright
  // at 200 dpi gives 1654 x 2339.
  const QSize px = PaperPixels(format, portrait, DPI_AdvSpinEdit->Value());
  setSize(px.width(), px.height());
  refreshMemory();
  setExampleShape();
}

void TNew_Image_Form::orientationClicked() {
  // With a paper format the size is worked out again from the table; otherwise the present pixels
  // are turned.
  if (DruckerFormat->ItemIndex() >= 0) paperChosen(false);
  else orient();
}

// Without a paper format the size is turned to the orientation asked for.
// Turning (rather than blindly swapping) keeps a typed portrait size portrait
// when "Hochformat" is checked while it was already so.
void TNew_Image_Form::orient() {
  // With Hochformat checked 1181 x 787 becomes 787 x 1181, and unchecking turns it back.
  const QSize s = Oriented(QSize(Width_AdvSpinEdit->Value(), Height_AdvSpinEdit->Value()),
                           HF_AdvOfficeCheckBox->Checked());
  setSize(s.width(), s.height());
  showMMOfPixels();
  refreshMemory();
  setExampleShape();
}

void TNew_Image_Form::setExampleShape() {
  // A square picture gets the wide example.
  const bool portrait = Height_AdvSpinEdit->Value() > Width_AdvSpinEdit->Value();
  ImageEnView1->SetBitmap(portrait ? MakeExamplePicture(90, 150) : MakeExamplePicture(150, 90));
}

void TNew_Image_Form::sizeTyped() {
  // The change came from setSize, whose callers bring millimetres, memory and list up to date
  // themselves.
  if (updating_) return;
  showMMOfPixels();
  refreshMemory();
  // A typed size belongs to no paper format and no preset any more.
  DruckerFormat->SetItemIndex(-1);
  setSizeListIndex(0, kTypedText);
  // Row 0 in Main makes the next FormActivate keep the typed pixels instead of applying a preset.
  Main->new_sizefilterindex = 0;
}

void TNew_Image_Form::printerDpiClicked() {
  // Unchecking the box keeps the resolution last shown.
  if (!DPI_AdvOfficeCheckBox->Checked()) return;
  const int before = DPI_AdvSpinEdit->Value();
  takePrinterDpi();
  // setDpi silences dpiChanged, so the pixels have to be adjusted from here, and just when the
  // resolution really differs.
  if (DPI_AdvSpinEdit->Value() != before) followDpi();
}

void TNew_Image_Form::dpiChanged() {
  if (updating_) return;
  // A resolution the user set is not the printer's any more.
  DPI_AdvOfficeCheckBox->SetChecked(false);
  followDpi();
}

// The millimetres stay; the pixels follow the new resolution.
void TNew_Image_Form::followDpi() {
  const int dpi = DPI_AdvSpinEdit->Value();
  if (dpi <= 0) return;
  // 150 x 100 mm going from 200 to 300 dpi become 1772 x 1181 pixels.
  const int w = MMToPixels(widthMM_, dpi), h = MMToPixels(heightMM_, dpi);
  // If rounding gives the same pixels, a chosen preset stays selected.
  if (w == Width_AdvSpinEdit->Value() && h == Height_AdvSpinEdit->Value()) return;
  setSize(w, h);
  refreshMemory();
  // New pixels are no preset any more; a paper format stays what it is.
  if (DruckerFormat->ItemIndex() < 0 && Size_ComboBox->ItemIndex() != 0) {
    setSizeListIndex(0, kTypedText);
    Main->new_sizefilterindex = 0;
  }
}

// ---------------------------------------------------------------------------
// Colours and style

void TNew_Image_Form::styleShown(int index) {
  // The combo box reports -1 when nothing is selected.
  if (index < 0) return;
  gradientcolor_AdvColorSelector1->setEnabled(index == iebsGradient);
  refreshExample();
}

void TNew_Image_Form::styleChosen(int index) {
  // Stored at the moment of choice, like the colours below, and not on OK; Cancel does not take it
  // back.
  if (index >= 0) Main->new_image_BackStyle = index;
}

void TNew_Image_Form::backColorsChosen() {
  // Both selectors share this handler, so both colours are stored whichever one changed.
  Main->New_image_color = Backcolor_AdvColorSelector->SelectedColor();
  Main->New_image_color2 = BackColor2_AdvColorSelector->SelectedColor();
  refreshExample();
}

void TNew_Image_Form::gradientColorChosen() {
  Main->new_image_Gradient_color = gradientcolor_AdvColorSelector1->SelectedColor();
  refreshExample();
}

void TNew_Image_Form::refreshExample() {
  // Starts from the view's present background, so fields without a control here, such as
  // ChessboardCell, keep their values.
  layers::TViewBackground b = ImageEnView1->Back();
  b.Background = Backcolor_AdvColorSelector->SelectedColor();
  b.BackgroundColor2 = BackColor2_AdvColorSelector->SelectedColor();
  b.GradientEndColor = gradientcolor_AdvColorSelector1->SelectedColor();
  b.Style = layers::BackgroundStyleFromInt(Style_ComboBox->ItemIndex());
  // Has to be worked out before SetBack, after which old and new colours would be equal.
  const bool coloursChanged = b.Background != ImageEnView1->Background() ||
                              b.BackgroundColor2 != ImageEnView1->BackgroundColor2() ||
                              b.GradientEndColor != ImageEnView1->GradientEndColor();
  ImageEnView1->SetBack(b);
  // The icons depend on the colours but not on the selected row, so a change of style alone does
  // not redraw them. The test for a missing icon covers the first call.
  if (coloursChanged || Style_ComboBox->itemIcon(0).isNull()) refreshStyleIcons();
}

// Each style item shows a small sample of itself in the current colours.
void TNew_Image_Form::refreshStyleIcons() {
  const QSize sz = Style_ComboBox->iconSize();
  // The sample picture takes the middle half of the icon: for 40 x 24 it is 20 x 12 at (10, 6).
  const QRect pic(sz.width() / 4, sz.height() / 4, sz.width() / 2, sz.height() / 2);
  layers::TViewBackground b = ImageEnView1->Back();
  // Sets a cell size to suit the small icon; b is a copy, so the example view keeps its own.
  b.ChessboardCell = 4;
  for (int i = 0; i < layers::BackgroundStyleCount; ++i) {
    // List rows and style values share one numbering, so i serves for both.
    b.Style = static_cast<TIEBackgroundStyle>(i);
    TIEBitmap sample(sz.width(), sz.height());
    layers::RenderViewBackground(sample, b, pic);
    // The sample picture is white; the photo style shows its board instead.
    if (i != iebsPhotoLike) sample.FillRect(pic, TRGB{255, 255, 255});
    Style_ComboBox->setItemIcon(i, QIcon(QPixmap::fromImage(sample.ToQImage())));
  }
}
