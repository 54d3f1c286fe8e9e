#pragma once
// The open-picture dialog of layers (a new image layer, a layer from a file,
// exchanging a layer's picture): the file dialog with the readers' filter
// and a preview pane beside the list, which shows a small picture, the pixel
// size, the bit depth and the format of the file under the cursor, or the
// reader's error for a file that cannot be read (then the dialog's Open
// button is disabled). The preview never decodes a large picture whole: it
// takes the embedded thumbnail, a JPEG decoded at an eighth of its size, or
// nothing beyond the file's parameters.
//
// It runs through the dialog seam (vcl::PromptOpenFile with the pane), so a
// test answers it like any other file dialog and may drive the pane.
#include <QSize>
#include <QString>
#include <QWidget>

#include "imagepack/TIEBitmap.h"

class QLabel;

class TPicturePreviewPane : public QWidget {
  Q_OBJECT
public:
  explicit TPicturePreviewPane(QWidget* parent = nullptr, bool german = true);
  // Shows what the file holds; an empty path clears the pane.
  void ShowFile(const QString& path);
  // The file shown can be read.
  bool Acceptable() const { return acceptable_; }
  QString InfoText() const;  // size, depth and format, or the reader's error
  // Size of the picture decoded for the thumbnail (empty when none was).
  QSize LastDecodedSize() const { return decoded_; }
  bool HasThumbnail() const;

  // Pictures up to this many pixels are decoded whole for their thumbnail.
  static constexpr long long kWholeDecodeLimit = 4LL * 1000 * 1000;

private:
  void allowOpen(bool allow);
  QLabel* picture_;
  QLabel* info_;
  bool german_;
  bool acceptable_ = false;
  QSize decoded_;
};

// Shows the dialog; true with *file set when a file was chosen.
bool IEOpenPictureDialog(const QString& title, QString& file, const QString& initialDir = QString(),
                         bool german = true);

// Reads a picture file for a layer (first page, turned upright); false with
// the reader's message in *error.
bool IELoadPictureFile(const QString& path, TIEBitmap& picture, QString* error);
