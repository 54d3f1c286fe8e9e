#pragma once
// The EXIF and IPTC windows of a picture, as the main window opens them:
// the stored fields listed, read only. (Editing them is the picture
// browser's metadata editor's.)
#include <QDialog>
#include <QPair>
#include <QString>
#include <vector>

#include "imagepack/io/TIOParams.h"

class QTreeWidget;

// Name and value of every EXIF field that holds something (GPS included).
std::vector<QPair<QString, QString>> ExifFieldRows(const TIOParams& p);
// "record:dataset" and text of every IPTC dataset, in file order.
std::vector<QPair<QString, QString>> IptcFieldRows(const TIOParams& p);

class TMetadataView_Form : public QDialog {
  Q_OBJECT
public:
  enum class TKind { Exif, Iptc };
  TMetadataView_Form(QWidget* owner, TKind kind, const TIOParams& params, const QString& fileName);
  QTreeWidget* Fields = nullptr;
  // The editor's state as its callers set it (browser list or main window, page index).
  bool tnexif = false;
  int iz = -1;
};
