/*
 * Previews the picture file selected in the open dialog and loads a picture file for a layer.
 * IEOpenPictureDialog hands a pane to vcl::PromptOpenFile and has the selection callback run
 * ShowFile. That reads the file's parameters first and asks thumbnailOf for pixels once they are
 * known, so an unreadable file ends with the reader's error and a disabled Open button.
 * IELoadPictureFile is independent of the pane and decodes the file itself.
 */
#include "imagepack/view/OpenPictureDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/Dialogs.h"

namespace {

constexpr int kThumb = 160;

// The thumbnail of a file without decoding a large picture whole.
TIEBitmap thumbnailOf(const QString& path, const TIOParams& params, QSize* decoded) {
  *decoded = QSize();
  // The embedded thumbnail needs no decoding, so *decoded stays empty although a picture is shown.
  if (!params.EXIF_Bitmap.IsEmpty()) return params.EXIF_Bitmap;
  TImageEnIO io;
  // Widened before multiplying, so that large dimensions do not overflow int.
  const long long pixels = (long long)params.Width * params.Height;
  if (params.FileType == ioJPEG) {
    // A 6000 x 4000 JPEG has 24 million pixels, above the limit of 4 million, and is decoded at an
    // eighth, about 750 x 500.
    io.Params().JPEG_Scale = pixels > TPicturePreviewPane::kWholeDecodeLimit ? 8 : 1;
  } else if (pixels > TPicturePreviewPane::kWholeDecodeLimit || params.FileType == ioPDF) {
    return TIEBitmap();
  }
  if (!io.LoadFromFile(path)) return TIEBitmap();
  *decoded = QSize(io.IEBitmap()->Width(), io.IEBitmap()->Height());
  return *io.IEBitmap();
}

}  // namespace

TPicturePreviewPane::TPicturePreviewPane(QWidget* parent, bool german) : QWidget(parent), german_(german) {
  setObjectName(QStringLiteral("PicturePreview_Pane"));
  auto* col = new QVBoxLayout(this);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("Preview_Picture"));
  picture_->setFixedSize(kThumb, kThumb);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  info_ = new QLabel(this);
  info_->setObjectName(QStringLiteral("Preview_Info"));
  info_->setWordWrap(true);
  info_->setFixedWidth(kThumb);
  col->addWidget(picture_);
  col->addWidget(info_);
  col->addStretch(1);
}

QString TPicturePreviewPane::InfoText() const { return info_->text(); }

bool TPicturePreviewPane::HasThumbnail() const { return !picture_->pixmap().isNull(); }

void TPicturePreviewPane::ShowFile(const QString& path) {
  picture_->clear();
  decoded_ = QSize();
  acceptable_ = false;
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    info_->clear();
    allowOpen(false);
    return;
  }
  TImageEnIO io;
  if (!io.ParamsFromFile(path)) {
    info_->setText(io.LastError());
    allowOpen(false);
    return;
  }
  const TIOParams& p = io.Params();
  acceptable_ = true;
  info_->setText(QStringLiteral("%1 x %2 %3\n%4 %5\n%6")
                     .arg(p.Width)
                     .arg(p.Height)
                     .arg(german_ ? QStringLiteral("Pixel") : QStringLiteral("pixels"))
                     .arg(p.BitsPerSample * p.SamplesPerPixel)
                     .arg(german_ ? QStringLiteral("Bit") : QStringLiteral("bits"))
                     .arg(TIOParams::FileTypeName(p.FileType)));
  const TIEBitmap thumb = thumbnailOf(path, p, &decoded_);
  if (!thumb.IsEmpty()) {
    // Capped at 1 so that small pictures are not enlarged. A 4000 x 10 picture gives k = 0.04 and
    // a height of 0.4, which the max below lifts to 1.
    const double k = std::min(1.0, double(kThumb) / std::max(thumb.Width(), thumb.Height()));
    const TIEBitmap small = k < 1 ? IEResample(thumb, std::max(1, int(thumb.Width() * k)),
                                                std::max(1, int(thumb.Height() * k)), rfTriangle)
                                  : thumb;
    picture_->setPixmap(QPixmap::fromImage(small.ToQImage()));
  }
  allowOpen(true);
}

// The file dialog around the pane opens only what can be read.
void TPicturePreviewPane::allowOpen(bool allow) {
  // Outside a QFileDialog, for instance when the pane stands alone, there is no button to switch
  // and the call does nothing.
  auto* dlg = qobject_cast<QFileDialog*>(window());
  if (!dlg) return;
  if (auto* box = dlg->findChild<QDialogButtonBox*>())
    if (QPushButton* open = box->button(QDialogButtonBox::Open)) open->setEnabled(allow);
}

bool IEOpenPictureDialog(const QString& title, QString& file, const QString& initialDir, bool german) {
  TPicturePreviewPane pane(nullptr, german);
  vcl::TFileDialogPane p;
  p.widget = &pane;
  p.selectionChanged = [&pane](int, const QString& f) { pane.ShowFile(f); };
  QString chosen;
  // The pane lives on this stack frame and the callback refers to it, so both are meant for this
  // call alone. On cancel, file keeps its value.
  if (!vcl::PromptOpenFile(title, TImageEnIO::ReaderFilter(german), chosen, nullptr, initialDir, p)) return false;
  file = chosen;
  return true;
}

bool IELoadPictureFile(const QString& path, TIEBitmap& picture, QString* error) {
  TImageEnIO io;
  // Has to be set before the load, which is when the reader consults it.
  io.Params().EnableAdjustOrientation = true;
  if (!io.LoadFromFile(path)) {
    if (error) *error = io.LastError();
    return false;
  }
  picture = *io.IEBitmap();
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  return true;
}
