#pragma once
// The save dialog: the file dialog with a pane beside its list that shows
// the writing options of the chosen format (JPEG quality and progressive,
// JPEG 2000 compression, PNG compression and background, TIFF compression)
// and a preview of the picture as that format stores it, with the file size
// to expect. The pane works on a copy of a document's writing parameters:
// OK writes the pane's values into them, Cancel leaves them as they were.
// The dialog goes through the dialog seam; a test finds the pane in the
// request and sets its controls as a user would.
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "app/SavePicture.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QGroupBox;

namespace savepic {

class TSaveOptionsPane : public QWidget {
  Q_OBJECT
public:
  // picture: what the preview shows (may be null: no preview).
  TSaveOptionsPane(const TIOParams& params, const TIEBitmap* picture, int langOffset, QWidget* parent = nullptr);

  // The options of the format that the file's extension names, or of the
  // 1-based filter entry when the name has no known extension.
  void ShowFormatOf(int filterIndex, const QString& file);
  const TSaveFilter* Format() const { return format_; }
  // The pane's values into p (the other fields of p stay).
  void ControlsToParams(TIOParams& p) const;
  // Encodes the preview and the size at once (the pane does it by itself a
  // moment after the last change, through Preview_Timer).
  void UpdatePreview();

  vcl::TAdvSpinEdit* JpegQuality_SpinEdit;
  vcl::TCheckBox* JpegProgressive_CheckBox;
  vcl::TAdvSpinEdit* J2000Compression_SpinEdit;  // percent saved; 100 = lossless
  vcl::TAdvSpinEdit* PngCompression_SpinEdit;    // zlib level 0..9
  vcl::TColorSelector* PngBackground_ColorSelector;
  vcl::TComboBox* TiffCompression_ComboBox;
  vcl::TLabel* NoOptions_Label;
  vcl::TLabel* Preview_Label;
  vcl::TLabel* Size_Label;
  vcl::TTimer* Preview_Timer;

private:
  void changed();
  QGroupBox *jpeg_, *j2000_, *png_, *tiff_;
  TIOParams base_;
  const TIEBitmap* picture_;
  int langOffset_;
  const TSaveFilter* format_ = nullptr;
  std::unique_ptr<QTemporaryDir> scratch_;
};

// Runs the save dialog on params. True when the user chose a file: fileName
// and *filterIndex are the choice and params hold the pane's options.
bool ExecuteSaveDialog(const QString& title, QString& fileName, int* filterIndex, const QString& initialDir,
                       TIOParams& params, const TIEBitmap* picture, int langOffset);

// The same dialog for one format only: filter is its one entry
// ("TIFF-Files|*.tif;*.tiff"), and the pane shows the options of the format
// its first pattern names, whatever name the user types.
bool ExecuteFormatSaveDialog(const QString& title, const QString& filter, QString& fileName, TIOParams& params,
                             const TIEBitmap* picture, int langOffset);

}  // namespace savepic
