#pragma once
// The picture browser. Its selection list Memo2 doubles as the record of
// what the main window works on: one line is the file of the document just
// opened; two or more lines are a picture list.
#include <QDateTime>
#include <QWidget>

#include "vcl/Controls.h"

class TImageEnFolderMView;
namespace vcl { class TIniFile; }

class TThumbnail_form : public QWidget {
  Q_OBJECT
public:
  explicit TThumbnail_form(QWidget* parent = nullptr);
  // Writes its dock panels into the tool-bar layout file ([TN_Top], [TN_left], [TN_Bottom]).
  void SaveDockLayout(vcl::TIniFile& ini);
  // The folder its thumbnail view shows; empty at start so that nothing loads.
  void SetFolder(const QString& folder) { folder_ = folder; }
  QString Folder() const { return folder_; }

  vcl::TMemo* Memo2;
  QDateTime Ab_Date, Bis_Date;
  TImageEnFolderMView* IEFolderMView1 = nullptr;  // comes with the picture views
  struct TSaveDialog { QString FileName; } SaveDialog1;
  bool StopFlag = false;  // set by the update and reinstall commands

private:
  QString folder_;
};

extern TThumbnail_form* Thumbnail_form;
