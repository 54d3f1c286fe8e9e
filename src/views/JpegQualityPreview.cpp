/*
 * Measures a picture's sizes and shows how it looks after repeated JPEG saving. SetPicture must
 * come before the window is activated, since FormActivate cancels without a picture; otherwise it
 * fills in the bitmap and PNG sizes and runs the first JPEG pass. Later changes of quality, grey
 * or count end in jpg_size, which runs Generations from the stored picture again. Losses therefore
 * add up within one pass but not from one pass to the next.
 */
#include "views/JpegQualityPreview.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"

namespace jpegpreview {

// Built once at the first call and returned by reference. Both functions report failure through
// their result, an empty array or false, which is what Generations tests.
const TCodec& StandardCodec() {
  static const TCodec codec{
      [](const TIEBitmap& picture, int quality, bool grey) {
        QImage img = picture.ToQImage();
        if (grey) img = img.convertToFormat(QImage::Format_Grayscale8);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // Values outside the range are pulled in, so 0 encodes as 1 and 120 as 100.
        writer.setQuality(std::clamp(quality, 1, 100));
        return writer.write(img) ? bytes : QByteArray();
      },
      [](const QByteArray& jpeg, TIEBitmap& picture) {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        const QImage img = reader.read();
        if (img.isNull()) return false;
        // A grey JPEG is brought back to three channels too, so the next round and the view get
        // the same pixel layout either way.
        picture = TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_RGB888));
        return true;
      }};
  return codec;
}

// Each round encodes the picture the last one decoded. The count is clamped: 0 still runs one
// round, 80 runs 50. On failure ok stays false, and picture and bytes hold the last round that
// worked, or the source and 0 if the first one failed.
TGenerations Generations(const TIEBitmap& source, int quality, bool grey, int count, const TCodec& codec) {
  TGenerations g;
  g.picture = source;
  for (int i = 0; i < std::clamp(count, 1, 50); ++i) {
    const QByteArray jpeg = codec.Encode(g.picture, quality, grey);
    // Decoded into a bitmap of its own, so a failed decode cannot spoil the last good picture in
    // g.
    TIEBitmap decoded;
    if (jpeg.isEmpty() || !codec.Decode(jpeg, decoded)) return g;
    g.picture = std::move(decoded);
    g.bytes = jpeg.size();
  }
  g.ok = true;
  return g;
}

qint64 PngFileSize(const TIEBitmap& picture) {
  // A private folder: nothing of the measuring stays behind, and nothing in
  // the program folder is written over.
  QTemporaryDir dir;
  if (!dir.isValid()) return -1;
  const QString file = dir.filePath(QStringLiteral("tmp.png"));
  // TImageEnIO is given a pointer to a bitmap that is not const, so it works on a copy. The copy
  // must be declared before io to outlive it.
  TIEBitmap copy = picture;
  TImageEnIO io(&copy);
  io.Params().PNG_Compression = 3;
  if (!io.SaveToFile(file)) return -1;
  return QFileInfo(file).size();
}

// The default locale decides the separators: 1234.5 reads "1.234,50" in German and "1,234.50" in
// US English.
QString SizeText(const QString& prefix, double value, const QString& unit) {
  return prefix + QLocale().toString(value, 'f', 2) + unit;
}

}  // namespace jpegpreview

TShowJPG_Form::TShowJPG_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("ShowJPG_Form"), QString()) {
  setWindowTitle(QStringLiteral("Vorschau auf die Qualität bei der Komprimierung von JPG"));
  resize(760, 560);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  // The tuples carry the addresses of the label members, so the loop creates each label and stores
  // its pointer in one step.
  for (const auto& [label, name, text] : {std::tuple{&BMP_Size, "BMP_Size", "Dateigröße ="},
                                         std::tuple{&PNG_size, "PNG_size", "Dateigröße ="},
                                         std::tuple{&jpegsize, "jpegsize", "Dateigröße ="},
                                         std::tuple{&lblquality, "lblquality", "Qualität ="}}) {
    *label = vcl::Named(new vcl::TLabel(this, QString::fromUtf8(text)), name);
    top->addWidget(*label);
  }
  v->addLayout(top);

  auto* middle = new QHBoxLayout;
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setToolTip(QStringLiteral(
      "So wirkt sich die Komprimierung von 50% nach dem Speichern und erneuten Öffnen auf das Bild aus !"));
  middle->addWidget(ImageEnView1, 1);
  auto* scale = new QGridLayout;
  quality = new QScrollBar(Qt::Vertical, this);
  quality->setObjectName(QStringLiteral("quality"));
  quality->setRange(1, 100);
  quality->setValue(75);
  scale->addWidget(quality, 0, 0, 5, 1);
  // A vertical scroll bar has its minimum at the top, so the marks run downward from 1% to 100%
  // beside its five grid rows.
  const char* marks[] = {"1%", "25%", "50%", "75%", "100%"};
  for (int i = 0; i < 5; ++i) scale->addWidget(new vcl::TLabel(this, QString::fromLatin1(marks[i])), i, 1);
  middle->addLayout(scale);
  v->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout;
  jpgGray = new vcl::TCheckBox(this, QStringLiteral("Grau"));
  jpgGray->setObjectName(QStringLiteral("jpgGray"));
  bottom->addWidget(jpgGray);
  Count_Label = new vcl::TLabel(this);
  bottom->addWidget(Count_Label);
  Count_AdvTrackBar = new vcl::TAdvTrackBar(this, 1, 50, 1);
  Count_AdvTrackBar->setObjectName(QStringLiteral("Count_AdvTrackBar"));
  Count_AdvTrackBar->setOrientation(Qt::Horizontal);
  Count_AdvTrackBar->SetHint(QStringLiteral("Anzahl der Speicherungen als JPG"));
  bottom->addWidget(Count_AdvTrackBar, 1);
  bottom->addWidget(MakeCancelButton());
  v->addLayout(bottom);
  Count_Label->setText(QStringLiteral("Anzahl Speicherungen: %1").arg(Count_AdvTrackBar->Position()));

  // Connected after the start values are set, so building the window does not set off a JPEG pass.
  connect(quality, &QScrollBar::valueChanged, this, [this] { qualityChange(); });
  connect(jpgGray, &QCheckBox::clicked, this, [this] { jpg_size(); });
  connect(Count_AdvTrackBar, &QSlider::valueChanged, this, [this](int n) {
    Count_Label->setText(QStringLiteral("Anzahl Speicherungen: %1").arg(n));
    // A drag counts once, at the release; keys and clicks at once.
    if (!Count_AdvTrackBar->isSliderDown()) jpg_size();
  });
  // The value handler skips the pass while the slider is held down. Without this connection a drag
  // would change the count label but leave picture and size as they were.
  connect(Count_AdvTrackBar, &QSlider::sliderReleased, this, [this] { jpg_size(); });
  HelpTopic = QStringLiteral("jpgqualität.htm");
  // The key must stay the same as in FormClosing, which makes this call with false.
  forms::RW_FormPos(this, QStringLiteral("JPGQuali"), true);
  Init();
}

// Keeps a copy of its own, so converting it to 24 bit does not touch the caller's bitmap.
// FormActivate's size sum of three bytes per pixel relies on this format.
void TShowJPG_Form::SetPicture(const TIEBitmap& picture) {
  picture_ = picture;
  if (!picture_.IsEmpty() && picture_.PixelFormat() != ie24RGB) picture_.ConvertTo(ie24RGB);
}

void TShowJPG_Form::FormActivate() {
  if (picture_.IsEmpty()) {
    done(CancelResult);
    return;
  }
  // Measuring and the first pass take a moment on a large picture.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Override cursors are stacked, so the one set above needs exactly one restore; the destructor
  // gives it on leaving the function, by an exception too.
  const struct TRestore {
    ~TRestore() { QGuiApplication::restoreOverrideCursor(); }
  } restore;
  // Pixel data alone, without header or row padding: 4000 x 3000 x 3 bytes give 34.33 MB. The cast
  // to double comes first so that the product cannot overflow int.
  const double mb = double(picture_.Width()) * picture_.Height() * 3 / 1024 / 1024;
  BMP_Size->setText(jpegpreview::SizeText(QStringLiteral("BMP Dateigröße = "), mb, QStringLiteral(" MB")));
  const qint64 png = jpegpreview::PngFileSize(picture_);
  PNG_size->setText(png < 0 ? QStringLiteral("PNG Dateigröße = -")
                            : jpegpreview::SizeText(QStringLiteral("PNG Dateigröße = "), double(png / 1024),
                                                    QStringLiteral(" KB")));
  jpg_size();
}

// Runs on each value change, also during a drag, unlike the count slider, which waits for the
// release.
void TShowJPG_Form::qualityChange() {
  ImageEnView1->setToolTip(QStringLiteral("So wirkt sich die Komprimierung von %1% nach dem Speichern und erneuten "
                                          "Öffnen auf das Bild aus !")
                               .arg(quality->value()));
  jpg_size();
}

// Starts from picture_, not from the bitmap on show, so moving the quality back up brings the
// detail back. When a generation fails, the size shows "-" and the view keeps its former picture.
void TShowJPG_Form::jpg_size() {
  if (picture_.IsEmpty()) return;
  const jpegpreview::TGenerations g = jpegpreview::Generations(
      picture_, quality->value(), jpgGray->isChecked(), Count_AdvTrackBar->Position(), Codec);
  lblquality->setText(QStringLiteral("JPG Qualität = %1%").arg(quality->value()));
  if (!g.ok) {
    jpegsize->setText(QStringLiteral("JPG Dateigröße = -"));
    return;
  }
  jpegsize->setText(
      jpegpreview::SizeText(QStringLiteral("JPG Dateigröße = "), double(g.bytes / 1024), QStringLiteral(" KB")));
  ImageEnView1->IEBitmap() = g.picture;
  ImageEnView1->Update();
}

void TShowJPG_Form::FormClosing() { forms::RW_FormPos(this, QStringLiteral("JPGQuali"), false); }
