#pragma once
// "Panorama": joins a left and a right picture into one. The user marks an
// area of the left picture and a larger area of the right picture holding
// the same scene; the window finds where the left area fits best inside the
// right one (PanoramaSearch.h, on a worker thread), cuts both pictures
// through the middle of the match and puts them side by side. "verbinden an
// Kante" puts them edge to edge instead; the arrows move the right picture
// afterwards, and "Übernehmen" hands the result to the editor as a new
// document "Panorama" + number.
#include <QImage>
#include <QRect>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"

class TImageEnView;

// What the window reaches of the main window and the browser.
struct TPanoramaTarget {
  std::function<QStringList()> SelectionPaths;             // the browser's selection list, when it is visible
  std::function<QString()> PanoramaDir;                    // panorama_dir
  std::function<void(const QString&)> SetPanoramaDir;
  std::function<int()> FilterIndex;                        // panorama_filterindex
  std::function<void(int)> SetFilterIndex;
  std::function<QString()> OpenFilter;                     // the picture open dialog's filter
  std::function<void(const QString&)> SetOpenFileName;     // the current document's open-file name
  // The result as a new document of that name, with the editor's steps around it.
  std::function<void(const QString& name, const TIEBitmap& picture)> MakeDocument;
  std::function<void(QWidget*, bool read)> FormPos;        // RW_FormPos "PanoramaForm"
};

class TPanorama_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TPanorama_Form(QWidget* owner = nullptr);
  ~TPanorama_Form() override;
  void SetTarget(TPanoramaTarget target);

  TImageEnView *linkes_bild, *rechtes_bild, *neues_bild;
  vcl::TLabel *Left_Label, *Right_Label, *Diff_Label;
  vcl::TAdvGlowButton *LoadLeft_Button, *LoadRight_Button, *Join_Button, *Accept_Button;
  vcl::TAdvGlowButton *RotateLeft_Button, *RotateRight_Button;
  vcl::TAdvGlowButton *Left_Arrow, *Right_Arrow, *Up_Arrow, *Down_Arrow;
  vcl::TAdvGlowButton *FitLeft_Button, *FitRight_Button, *FitResult_Button;
  vcl::TCheckBox* Edge_CheckBox;
  vcl::TProgressBar* ProgressBar1;
  vcl::TStatusBar* StatusBar1;  // 0 left file, 1 right file, 2 size, 3 what to do next

  // ---- the commands ----
  void FormActivate() override;
  void LoadLeft_ButtonClick();
  void LoadRight_ButtonClick();
  // Loads a file into one side (what the open dialog and the browser's list do); false after a message.
  bool LoadPicture(bool leftSide, const QString& path);
  // The marked areas, as the mouse leaves them (picture pixels, half-open).
  void SetLeftArea(const QRect& area);
  void SetRightArea(const QRect& area);
  void JoinPictures();                 // "Bilder verbinden"
  void ArrowClick(int dx, int dy, bool shift);  // (-1, 0) "left", (1, 0) "right", (0, -1) "up", (0, 1) "down"
  void Edge_CheckBoxClick();
  void RotateClick(bool leftSide, bool counterClockwise);
  void Accept_ButtonClick();           // "Übernehmen"

  // ---- state ----
  QRect LeftArea() const { return la_; }
  QRect RightArea() const { return ra_; }
  QPoint BestOffset() const { return {bx_, by_}; }
  QPoint EdgeOffset() const { return {ex_, ey_}; }
  const TIEBitmap& Result() const { return result_; }
  bool Searching() const { return worker_.joinable(); }
  int PanoramaCount() const { return count_; }

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void FormClosing() override;

private:
  void buildControls();
  void loadDialog(bool leftSide);
  void wireView(TImageEnView* view, bool leftSide);
  void showArea(bool leftSide);
  void updateJoinEnabled();
  void rebuild();                      // the result again from the offsets, without a search
  void showResult();
  void searchFinished(bool ok, int bx, int by, double diff);
  void stopSearch();
  TIEBitmap& picture(bool leftSide);
  TPanoramaTarget target_;
  QRect la_, ra_;
  int bx_ = 0, by_ = 0, savedBx_ = 0, savedBy_ = 0, ex_ = 0, ey_ = 0;
  TIEBitmap result_;
  QString leftFile_, rightFile_;
  int count_ = 0;
  bool joined_ = false;
  std::thread worker_;
  std::atomic<bool> stop_{false};
};
