#pragma once
// "IPTC information ": the 31 text datasets of record 2 of one picture as a
// two-column table, edited and written back: into the JPEG file itself (its
// IPTC segment only), or for a picture without a file into a new JPEG the
// user names. Steps through the browser's selection list (tn) or shows the
// current document.
#include <QString>
#include <QStringList>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/io/TImageEnIO.h"

class QTableWidget;
class TImageEnView;

struct TIptcTarget {
  std::function<QStringList()> Selection;           // the browser's selection list
  std::function<void(QWidget*)> Language;
  std::function<QString()> DocumentFile;            // the current document's caption
  std::function<bool(TIEBitmap&)> DocumentPicture;  // its picture; false without a document
};

namespace iptcinfo {
struct TRow {
  int dataset;
  const char* caption;
};
// The table's rows, all of record 2, in grid order.
const std::vector<TRow>& Rows();
}  // namespace iptcinfo

class TIptc_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TIptc_Form(QWidget* owner = nullptr);
  TIptcTarget Target;
  bool tn = false;

  TImageEnView* ImageEnView1;  // the small preview
  TImageEnIO IO;               // the shown file's parameters (its IPTC list)
  QTableWidget* StringGrid1;
  vcl::TProgressBar* ProgressBar1;
  vcl::TEdit* Edit1;
  vcl::TAdvGlowButton *Save_Button, *Clear_Button, *Button1, *SpeedButton1, *SpeedButton2;

  void iptc_load(const QString& path);
  void Save_ButtonClick();
  void Clear_ButtonClick();
  void Button1Click();
  void SpeedButton1Click();  // next
  void SpeedButton2Click();  // previous
  QString Value(int row) const;  // column 1 of grid row 1..31
  void SetValue(int row, const QString& text);
  const QString& FileName() const { return iptcfilename; }
  int Index() const { return iz; }

protected:
  void FormActivate() override;
  void FormClosing() override;

private:
  void showPreview(const TIEBitmap& picture);
  void step(int delta);
  int iz = 0;
  QString iptcfilename;
  TIOFileType fileType_ = ioUnknown;
};
