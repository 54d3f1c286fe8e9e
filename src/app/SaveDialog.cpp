/*
 * Puts a pane of format settings with a preview into the save dialog and hands the chosen settings
 * back to the caller. Both Execute functions build a pane, tell it the format through ShowFormatOf
 * and copy the controls into the parameters only once the dialog is accepted. Inside the pane, a
 * change of format or control starts a timer, whose tick encodes the picture or a part of it into
 * a temporary folder to show its look and size. The preview works on its own copy of the
 * parameters, so a cancelled dialog leaves the caller's as they were.
 */
#include "app/SaveDialog.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "imagepack/io/TImageEnIO.h"
#include "vcl/Dialogs.h"

namespace savepic {

namespace {

bool german(int langOffset) { return langOffset >= 10000; }

// The combo box lists these rows in table order, so its index is also the index into the table.
// Moving the LZW row means changing the default index in the constructor too.
struct TTiffChoice {
  TIOTIFFCompression compression;
  const char* english;
  const char* german;
};
// The compressions a picture of any pixel format can be written with (the
// fax codings take only black-and-white pictures).
const TTiffChoice kTiffChoices[] = {
    {ioTIFF_UNCOMPRESSED, "None", "Keine"},
    {ioTIFF_LZW, "LZW", "LZW"},
    {ioTIFF_PACKBITS, "PackBits", "PackBits"},
    {ioTIFF_ZIP, "ZIP (Deflate)", "ZIP (Deflate)"},
    {ioTIFF_JPEG, "JPEG", "JPEG"},
};

// The settings keep JPEG 2000 as the percentage saved; the writer takes a rate.
int j2000PercentOfRate(double rate) { return rate > 1.0 ? int(std::lround(100.0 - 100.0 / rate)) : 100; }

// The preview shows this much of the picture's middle at its own size, so
// that what the format does to the pixels can be seen.
constexpr int kPreviewSide = 192;
// Pictures up to this many pixels are encoded whole for the size; larger
// ones through a part of this side, scaled up by area.
constexpr long long kWholeSizePixels = 4LL * 1000 * 1000;
constexpr int kSizeSampleSide = 1024;

// The centred part of at most side x side pixels, cut to the picture where that is smaller: 1000 x
// 100 with side 192 gives 192 x 100 at (404, 0).
QRect middle(const TIEBitmap& pic, int side) {
  const int w = std::min(side, pic.Width()), h = std::min(side, pic.Height());
  return QRect((pic.Width() - w) / 2, (pic.Height() - h) / 2, w, h);
}

// For these types the preview decodes the written file again; for the others it shows the source
// pixels.
bool reencodes(TIOFileType t) { return t == ioJPEG || t == ioJP2 || t == ioJ2K || t == ioGIF; }

}  // namespace

// The picture may be null, which hides the preview group. Otherwise it is read again at each timer
// tick, so it must outlive the pane.
TSaveOptionsPane::TSaveOptionsPane(const TIOParams& params, const TIEBitmap* picture, int langOffset, QWidget* parent)
    : QWidget(parent), base_(params), picture_(picture), langOffset_(langOffset) {
  setObjectName(QStringLiteral("SaveOptions_Pane"));
  const bool de = german(langOffset);
  auto* column = new QVBoxLayout(this);
  auto group = [&](const char* name, const QString& title) {
    auto* g = new vcl::TGroupBox(this, title);
    g->setObjectName(QString::fromLatin1(name));
    column->addWidget(g);
    return g;
  };
  auto form = [](QGroupBox* g) { return new QFormLayout(g); };

  jpeg_ = group("Jpeg_GroupBox", QStringLiteral("JPEG"));
  // Values outside the control's range are clamped first, and the clamped value is what
  // ControlsToParams later writes back.
  JpegQuality_SpinEdit = new vcl::TAdvSpinEdit(jpeg_, 1, 100, std::clamp(params.JPEG_Quality, 1, 100));
  JpegQuality_SpinEdit->setObjectName(QStringLiteral("JpegQuality_SpinEdit"));
  JpegProgressive_CheckBox = new vcl::TCheckBox(jpeg_, de ? QStringLiteral("Progressiv") : QStringLiteral("Progressive"));
  JpegProgressive_CheckBox->setObjectName(QStringLiteral("JpegProgressive_CheckBox"));
  JpegProgressive_CheckBox->SetChecked(params.JPEG_Progressive);
  QFormLayout* f = form(jpeg_);
  f->addRow(de ? QStringLiteral("Qualität") : QStringLiteral("Quality"), JpegQuality_SpinEdit);
  f->addRow(JpegProgressive_CheckBox);

  j2000_ = group("J2000_GroupBox", QStringLiteral("JPEG 2000"));
  // The control shows a percentage made from the stored rate: 20 becomes 100 - 100 / 20 = 95, and
  // a rate of 1 or less becomes 100, the lossless end.
  J2000Compression_SpinEdit = new vcl::TAdvSpinEdit(j2000_, 1, 100, j2000PercentOfRate(params.J2000_Rate));
  J2000Compression_SpinEdit->setObjectName(QStringLiteral("J2000Compression_SpinEdit"));
  J2000Compression_SpinEdit->setSuffix(QStringLiteral(" %"));
  J2000Compression_SpinEdit->SetHint(de ? QStringLiteral("100 % = verlustfrei") : QStringLiteral("100 % = lossless"));
  form(j2000_)->addRow(de ? QStringLiteral("Kompression") : QStringLiteral("Compression"), J2000Compression_SpinEdit);

  png_ = group("Png_GroupBox", QStringLiteral("PNG"));
  PngCompression_SpinEdit = new vcl::TAdvSpinEdit(png_, 0, 9, std::clamp(params.PNG_Compression, 0, 9));
  PngCompression_SpinEdit->setObjectName(QStringLiteral("PngCompression_SpinEdit"));
  PngBackground_ColorSelector = new vcl::TColorSelector(png_, params.PNG_Background);
  PngBackground_ColorSelector->setObjectName(QStringLiteral("PngBackground_ColorSelector"));
  f = form(png_);
  f->addRow(de ? QStringLiteral("Kompression") : QStringLiteral("Compression"), PngCompression_SpinEdit);
  f->addRow(de ? QStringLiteral("Hintergrund") : QStringLiteral("Background"), PngBackground_ColorSelector);

  tiff_ = group("Tiff_GroupBox", QStringLiteral("TIFF"));
  TiffCompression_ComboBox = new vcl::TComboBox(tiff_);
  TiffCompression_ComboBox->setObjectName(QStringLiteral("TiffCompression_ComboBox"));
  QStringList names;
  int current = 1;  // LZW when the parameters hold a compression not offered here
  for (int i = 0; i < int(std::size(kTiffChoices)); ++i) {
    names << QString::fromUtf8(de ? kTiffChoices[i].german : kTiffChoices[i].english);
    if (kTiffChoices[i].compression == params.TIFF_Compression) current = i;
  }
  TiffCompression_ComboBox->SetItems(names);
  TiffCompression_ComboBox->SetItemIndex(current);
  form(tiff_)->addRow(de ? QStringLiteral("Kompression") : QStringLiteral("Compression"), TiffCompression_ComboBox);

  NoOptions_Label = new vcl::TLabel(this, de ? QStringLiteral("Dieses Format hat keine Einstellungen.")
                                             : QStringLiteral("This format has no settings."));
  NoOptions_Label->setObjectName(QStringLiteral("NoOptions_Label"));
  column->addWidget(NoOptions_Label);

  auto* preview = group("Preview_GroupBox", de ? QStringLiteral("Vorschau") : QStringLiteral("Preview"));
  auto* pv = new QVBoxLayout(preview);
  Preview_Label = new vcl::TLabel(preview);
  Preview_Label->setObjectName(QStringLiteral("Preview_Label"));
  Preview_Label->setFixedSize(kPreviewSide, kPreviewSide);
  Preview_Label->setAlignment(Qt::AlignCenter);
  Size_Label = new vcl::TLabel(preview);
  Size_Label->setObjectName(QStringLiteral("Size_Label"));
  pv->addWidget(Preview_Label);
  pv->addWidget(Size_Label);
  preview->setVisible(picture_ && !picture_->IsEmpty());
  column->addStretch(1);

  Preview_Timer = new vcl::TTimer(this, 300, false);
  Preview_Timer->setObjectName(QStringLiteral("Preview_Timer"));
  // The tick switches the timer off before it draws, so several quick changes share one preview
  // and it does not repeat by itself.
  Preview_Timer->OnTimer = [this] {
    Preview_Timer->SetEnabled(false);
    UpdatePreview();
  };
  // The signals are connected after the controls have their starting values, so filling them in
  // does not call changed(), which needs the timer made just above.
  connect(JpegQuality_SpinEdit, &QSpinBox::valueChanged, this, [this] { changed(); });
  connect(JpegProgressive_CheckBox, &QCheckBox::toggled, this, [this] { changed(); });
  connect(J2000Compression_SpinEdit, &QSpinBox::valueChanged, this, [this] { changed(); });
  connect(PngCompression_SpinEdit, &QSpinBox::valueChanged, this, [this] { changed(); });
  connect(PngBackground_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { changed(); });
  connect(TiffCompression_ComboBox, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  // Settles which group is visible before the caller names its own format; it has to stay behind
  // the creation of the groups, the label and the timer.
  ShowFormatOf(1, QString());
}

// The extension of file decides first; the 1-based filter index counts only when the name matches
// no format. With neither, the format is null and the label about missing settings appears.
void TSaveOptionsPane::ShowFormatOf(int filterIndex, const QString& file) {
  const TSaveFilter* f = FilterOfPath(file);
  const auto& table = SaveFilterTable();
  if (!f && filterIndex >= 1 && filterIndex <= int(table.size())) f = &table[size_t(filterIndex - 1)];
  // An unchanged format needs no new preview. A null one still passes, so that the groups are
  // hidden even if format_ was null before.
  if (f == format_ && f) return;
  format_ = f;
  // Formats not written by the Picture writer count as unknown here, which hides the four settings
  // groups and shows the label.
  const TIOFileType t = f && f->writer == TSaveWriter::Picture ? f->type : ioUnknown;
  jpeg_->setVisible(t == ioJPEG);
  j2000_->setVisible(t == ioJP2 || t == ioJ2K);
  png_->setVisible(t == ioPNG);
  tiff_->setVisible(t == ioTIFF);
  NoOptions_Label->setVisible(t != ioJPEG && t != ioJP2 && t != ioJ2K && t != ioPNG && t != ioTIFF);
  changed();
}

// Writes the settings of all the formats, not just the visible group, and leaves fields without a
// control alone. It serves both the preview's copy and the caller's parameters after OK.
void TSaveOptionsPane::ControlsToParams(TIOParams& p) const {
  p.JPEG_Quality = JpegQuality_SpinEdit->Value();
  p.JPEG_Progressive = JpegProgressive_CheckBox->Checked();
  p.J2000_Rate = J2000RateOfSetting(QString::number(J2000Compression_SpinEdit->Value()));
  p.PNG_Compression = PngCompression_SpinEdit->Value();
  p.PNG_Background = PngBackground_ColorSelector->SelectedColor();
  // The clamp keeps the table access in range when the combo box has no selection; an index of -1
  // is then taken as row 0, uncompressed.
  const int i = std::clamp(TiffCompression_ComboBox->ItemIndex(), 0, int(std::size(kTiffChoices)) - 1);
  p.TIFF_Compression = kTiffChoices[i].compression;
}

void TSaveOptionsPane::changed() {
  if (picture_ && !picture_->IsEmpty()) Preview_Timer->SetEnabled(true);
}

// Runs in two steps: the middle of the picture is encoded for its look, then the whole picture or
// a larger sample for the file size. A format that cannot be written ends early with the plain
// pixels and a message.
void TSaveOptionsPane::UpdatePreview() {
  if (!picture_ || picture_->IsEmpty()) return;
  const bool de = german(langOffset_);
  if (!format_ || format_->writer == TSaveWriter::Missing) {
    Preview_Label->setPixmap(QPixmap::fromImage(picture_->Copy(middle(*picture_, kPreviewSide)).ToQImage()));
    Size_Label->setText(de ? QStringLiteral("In diesem Format kann nicht gespeichert werden.")
                           : QStringLiteral("Pictures cannot be saved in this format."));
    return;
  }
  // The folder is made at the first preview and kept for the later ones, which reuse the names
  // "preview" and "size" in it; QTemporaryDir deletes it with its files when it is destroyed.
  if (!scratch_) scratch_ = std::make_unique<QTemporaryDir>();
  TIOParams p = base_;
  ControlsToParams(p);
  p.ResetEXIF();  // the preview has no use for the metadata
  // Takes the first pattern without its star, so "*.jpg;*.jpeg" gives ".jpg".
  const QString ext = QString::fromLatin1(format_->patterns).section(';', 0, 0).mid(1);
  // Returns the path written, or an empty text on failure, in which case bytes keeps its value.
  // Each call hands the writer a fresh copy of the parameters, so nothing it changes there reaches
  // the second encoding.
  auto encode = [&](const TIEBitmap& part, const QString& name, qint64* bytes) {
    const QString path = scratch_->filePath(name + ext);
    TIOParams q = p;
    TSaveSource src;
    src.picture = &part;
    QString err;
    if (!WritePicture(src, q, path, &err)) return QString();
    if (bytes) *bytes = QFileInfo(path).size();
    return path;
  };

  // The part shown, as the format gives it back.
  const TIEBitmap shown = picture_->Copy(middle(*picture_, kPreviewSide));
  TIEBitmap back = shown;
  const QString shownPath = encode(shown, QStringLiteral("preview"), nullptr);
  if (!shownPath.isEmpty() && reencodes(format_->type)) {
    TImageEnIO io(&back);
    // A failed load may have altered back, so the source pixels are put in again.
    if (!io.LoadFromFile(shownPath)) back = shown;
  }
  Preview_Label->setPixmap(QPixmap::fromImage(back.ToQImage()));

  // The cast comes before the multiplication because a product such as 50000 x 50000 =
  // 2,500,000,000 does not fit a 32-bit int.
  const long long pixels = (long long)picture_->Width() * picture_->Height();
  qint64 bytes = -1;
  bool estimated = false;
  if (pixels <= kWholeSizePixels) {
    encode(*picture_, QStringLiteral("size"), &bytes);
  } else {
    const TIEBitmap sample = picture_->Copy(middle(*picture_, kSizeSampleSide));
    // Scales by area: 6000 x 4000 has 24,000,000 pixels, the sample 1024 x 1024 = 1,048,576, so
    // 100,000 bytes become about 2,289,000. A failed encoding leaves -1, which must not be scaled.
    if (!encode(sample, QStringLiteral("size"), &bytes).isEmpty())
      bytes = qint64(double(bytes) * double(pixels) / (double(sample.Width()) * sample.Height()));
    estimated = true;
  }
  // Still -1 means that the encoding for the size failed.
  if (bytes < 0) {
    Size_Label->setText(de ? QStringLiteral("Dateigröße unbekannt") : QStringLiteral("File size unknown"));
    return;
  }
  const QString kb = QString::number(double(bytes) / 1024.0, 'f', 1);
  Size_Label->setText(estimated ? (de ? QStringLiteral("Dateigröße ca. %1 KB") : QStringLiteral("File size about %1 KB")).arg(kb)
                                : (de ? QStringLiteral("Dateigröße %1 KB") : QStringLiteral("File size %1 KB")).arg(kb));
}

// Returns false on cancel with params untouched. A null filterIndex starts the pane at the first
// filter row, unless the extension of fileName names a format.
bool ExecuteSaveDialog(const QString& title, QString& fileName, int* filterIndex, const QString& initialDir,
                       TIOParams& params, const TIEBitmap* picture, int langOffset) {
  TSaveOptionsPane pane(params, picture, langOffset);
  pane.ShowFormatOf(filterIndex ? *filterIndex : 1, fileName);
  vcl::TFileDialogPane hook;
  hook.widget = &pane;
  // The dialog reports each new filter or name here so the visible settings follow it. The lambda
  // holds a reference to pane, which lives until this function returns.
  hook.selectionChanged = [&pane](int index, const QString& file) { pane.ShowFormatOf(index, file); };
  if (!vcl::PromptSaveFile(title, SaveDialogFilter(), fileName, filterIndex, initialDir, hook)) return false;
  pane.ControlsToParams(params);
  return true;
}

// For a dialog with one fixed format: no selectionChanged is set, so the pane keeps the format
// taken from the filter whatever name is typed.
bool ExecuteFormatSaveDialog(const QString& title, const QString& filter, QString& fileName, TIOParams& params,
                             const TIEBitmap* picture, int langOffset) {
  TSaveOptionsPane pane(params, picture, langOffset);
  const QString formatName = QStringLiteral("picture") + filter.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0).mid(1);
  pane.ShowFormatOf(0, formatName);
  vcl::TFileDialogPane hook;
  hook.widget = &pane;
  if (!vcl::PromptSaveFile(title, filter, fileName, nullptr, QString(), hook)) return false;
  pane.ControlsToParams(params);
  return true;
}

}  // namespace savepic
