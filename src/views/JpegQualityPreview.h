#pragma once
// The JPEG quality preview "Vorschau auf die Qualität bei der Komprimierung
// von JPG": how the current picture looks after being saved as JPEG at a
// chosen quality (optionally in grey, after up to 50 save-and-reopen
// generations), beside the sizes of the picture as bitmap, PNG and JPEG. It
// changes nothing in the document.
//
// The generations run in memory through a codec the caller may replace (a
// test counts the encodes); the PNG size is measured on a file in a private
// temporary folder, removed at once.
#include <QByteArray>
#include <QDialog>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "vcl/Controls.h"

class TImageEnView;

namespace jpegpreview {

struct TCodec {
  // The JPEG bytes of a picture at quality 1..100 (grey: one channel); empty on failure.
  std::function<QByteArray(const TIEBitmap& picture, int quality, bool grey)> Encode;
  // The picture of JPEG bytes; false when they do not decode.
  std::function<bool(const QByteArray& jpeg, TIEBitmap& picture)> Decode;
};
// Qt's JPEG codec, in memory.
const TCodec& StandardCodec();

struct TGenerations {
  TIEBitmap picture;  // the last generation, decoded
  qint64 bytes = 0;   // the size of its JPEG
  bool ok = false;
};
// count (1..50) rounds of encoding and decoding, each taking the last one's picture.
TGenerations Generations(const TIEBitmap& source, int quality, bool grey, int count,
                         const TCodec& codec = StandardCodec());

// The picture as a PNG file at compression level 3, in bytes; -1 when it could not be written.
qint64 PngFileSize(const TIEBitmap& picture);

// "<prefix><value with grouping and 2 decimals><unit>" in the locale's way of writing numbers.
QString SizeText(const QString& prefix, double value, const QString& unit);

}  // namespace jpegpreview

class TShowJPG_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TShowJPG_Form(QWidget* owner = nullptr);
  // The document's picture; a window without one ends its showing with Cancel.
  void SetPicture(const TIEBitmap& picture);
  jpegpreview::TCodec Codec = jpegpreview::StandardCodec();

  vcl::TLabel *BMP_Size, *PNG_size, *jpegsize, *lblquality, *Count_Label;
  QScrollBar* quality;  // 1..100
  vcl::TCheckBox* jpgGray;
  vcl::TAdvTrackBar* Count_AdvTrackBar;  // generations 1..50
  TImageEnView* ImageEnView1;

  // The JPEG pass: encode, decode and show, as many generations as the slider says.
  void jpg_size();
  void qualityChange();

protected:
  void FormActivate() override;
  void FormClosing() override;

private:
  TIEBitmap picture_;
};
