#pragma once
// "GPS_Form": a JPEG picture with a summary of its EXIF and GPS data beside
// a slippy map with a pin at the picture's position. The user pans and zooms
// the map, sets a position with the right mouse button or types it, and
// writes it with camera name, description and comment into the picture's
// EXIF block ("Daten übernehmen") and then into the file ("Speichern", only
// the EXIF segment changes). From the browser it steps through the
// selection list and can go on to the next picture after each save.
#include <QStringList>
#include <functional>
#include <memory>

#include "browser/SlippyMap.h"
#include "forms/DialogForm.h"
#include "imagepack/io/TImageEnIO.h"

class QPlainTextEdit;
class TImageEnView;

struct TGMTarget {
  std::function<QStringList()> Selection;
  std::function<void(QWidget*)> Language;
  std::function<QString()> DocumentFile;        // the current document's file
  std::function<void(const QString&)> Saved;    // a file was written (the document re-reads it)
};

class TGM_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TGM_Form(QWidget* owner = nullptr);
  ~TGM_Form() override;
  TGMTarget Target;
  bool TN = false;
  int tn_counter = 0;

  TImageEnView* ImageEnView1;
  TImageEnIO IO;  // the shown picture's parameters
  QWidget* GPS_ImageEnView;  // the map
  QPlainTextEdit* Memo;
  vcl::TEdit *Camera_Name, *Image_Description, *User_Comment, *leLat, *leLng, *leEle, *Start_TimeEdit;
  vcl::TAdvGlowButton *AdvDataButton, *AdvCenterButton, *Save_AdvGlowButton, *Back_Button, *Next_Button;
  vcl::TAdvGlowButton *ScrollUp, *ScrollLeft, *ScrollDown, *ScrollRight, *ZoomOut, *ZoomIn;
  vcl::TCheckBox *Info_AdvCheckBox, *AutoNext_CheckBox;
  vcl::TComboBox* edtProvider;
  vcl::TLabel *StatusPanel0, *StatusPanel1;
  QString FileName;  // OpenDialog2's file name: the shown picture

  double PinLatitude = 0, PinLongitude = 0;
  static double LastPinLatitude, LastPinLongitude;
  bool GpsPinChanged = false;
  int MapZoomLevel = 10;
  QString Tiles[4];  // [GM] Tiles0..Tiles3: the address template of each map kind ("" = none)

  slippy::TIESlippyMap* Map() const { return map_.get(); }
  void BuildProvider(bool centre);
  void GetEXIFInfo();
  void LoadPicture(const QString& path);
  void Step(int delta);  // "<" / ">"
  void AdvDataButtonClick();
  void AdvCenterButtonClick();
  void Save_AdvGlowButtonClick();
  void SetPinAt(QPoint viewPoint);  // the right mouse button
  void ZoomBy(int delta);
  static QImage PinPicture();  // 64 x 64, its tip at (31, 63)

protected:
  void FormActivate() override;
  void FormClosing() override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void loadPicture(const QString& path, bool tell);
  void refresh();
  void paintMap(QPainter& p);
  friend class TGMMapView;
  std::unique_ptr<slippy::TIESlippyMap> map_;
  QString cacheFolder_;
  int providerIndex_ = 0;
  bool infoOn_ = true, autoNextOn_ = false;
};
