#pragma once
// "Banner  Editor": puts a coloured band with a line of text above and/or
// below a picture (BannerCompose.h draws it), for the main window's
// document or for a list of pictures. The list shows the pictures with
// check boxes; the ticked ones take the current banners, and the batch
// saves them as "Ba_" + name into a folder. Changes compose after a short
// countdown; the settings are the section [Banner] of Mervalo.ini.
#include <QStringList>
#include <vector>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/view/TImageEnMView.h"
#include "print/BannerCompose.h"
#include "vcl/Timers.h"

class QMenu;
class TImageEnView;

// The picture list: thumbnails 100 x 88 with a check box each, and the info
// text (the lower banner text last applied) beside the top text.
class TBannerList : public TImageEnMView {
  Q_OBJECT
public:
  explicit TBannerList(QWidget* parent = nullptr);
  int Append(const QString& file, const QString& bottomText);
  void Delete(int index);
  void ClearAll();
  bool Checked(int index) const;
  void SetChecked(int index, bool on, bool notify = true);  // fires OnCheck when notify
  QString InfoText(int index) const;
  void SetInfoText(int index, const QString& t);
  std::function<void(int index, bool on)> OnCheck;
  static QRect CheckRect(const QRect& cell);

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

private:
  struct TExtra {
    bool checked = false;
    QString info;
  };
  std::vector<TExtra> extra_;
};

class TBanner_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TBanner_Form(QWidget* owner = nullptr);

  // ---- the source and the result ----
  TIEBitmap ieSource;              // the current source picture
  TImageEnView* iedest = nullptr;  // shows the result
  const TIEBitmap& Result() const { return result_; }
  // The caller's document picture, before the window is shown.
  void SetSourcePicture(const TIEBitmap& picture);
  bool BannerSourceIsDocument = false;
  bool BannerLoading = false;
  int SelectedIndex = -1;
  bool StopRequested = false;
  int BannerHeight = 0;  // B of the last recompute
  QString LoadDir, SaveDir;
  int Skin = 0;

  // ---- controls ----
  vcl::TAdvTrackBar* Banner_AdvTrackBar;
  vcl::TLabel* Banner_Label;
  vcl::TAdvGlowButton *Top_AdvGlowButton, *Down_AdvGlowButton;
  vcl::TColorSelector *BannerTop_ColorSelector, *BannerDown_ColorSelector;
  vcl::TAdvTrackBar* BannerShadow_AdvTrackBar;
  vcl::TColorSelector* BannerShadowColor_Selector;
  vcl::TAdvGlowButton* BannerSoft_AdvGlowButton;
  vcl::TAdvTrackBar* PicFrame_AdvTrackBar;
  vcl::TColorSelector* PicFrame_ColorSelector;
  vcl::TAdvGlowButton* SoftFrame_AdvGlowButton;
  struct TTextControls {
    vcl::TAdvEdit* Text;
    vcl::TFontSelector* Font;
    vcl::TAdvSpinEdit* Size;
    vcl::TAdvGlowButton *Bold, *Italic, *Underline;
    vcl::TColorSelector* Color;
    vcl::TAdvTrackBar *Shadow, *ShadowOffs;
    vcl::TColorSelector* ShadowColor;
    vcl::TAdvGlowMenuButton* Orientation;
    QMenu* OrientationMenu;
    int Direction = banner::sdSouthEast;
    vcl::TRadioGroup *Horiz, *Verti;
  };
  TTextControls TopCtl, DownCtl;
  vcl::TPanel* TextPanel;  // "Text Eigenschaften", Tag 864
  bool TextPanelLocked = false;
  vcl::TRadioGroup* size_RadioGroup;
  vcl::TEdit* Size_edit;
  vcl::TAdvGlowButton *Rotate_Button, *Cancel_Banner_Button, *Swap_Button, *Autofit_Button, *Print_Button, *Full_Button;
  vcl::TAdvGlowMenuButton *Open_Button, *Save_Button;
  vcl::TAdvGlowButton *SelectAll_Button, *Delete_Button, *DeleteTicked_Button;
  TBannerList* ImageEnMView1;
  vcl::TStatusBar* StatusBar1;  // folder, file name, output width
  vcl::TTimer Timer1;  // the apply countdown, 75 ms
  vcl::TTimer Timer2;  // 6 s after creation: "select picture !"
  vcl::TTimer Timer3;  // 200 ms: "~" into an empty panel 1
  vcl::TTimer Timer5;  // 2 s after a folder or a drop: index 0
  int Countdown = 0;

  // ---- commands ----
  void FormActivate() override;
  void Arm(int countdown);             // the apply countdown
  void Timer1Tick();
  void RecomputeHeight();              // B and the slider label; composes after the countdown
  void ComposeBanner();                // the composition with the current controls
  banner::TBannerParams Params() const;
  void SelectPicture(int index);
  bool OpenPicture(const QString& file);  // "Bild oeffnen" with the chosen file
  void LoadFolder(const QString& dir);    // "Ges. Verzeichnis laden"
  void DropFiles(const QStringList& files);
  int AppendFile(const QString& file);    // an entry with its size as the bottom text
  void TickChanged(int index, bool on);
  void SelectAllClick();
  void DeletePicture();                // "lösche Bild"
  void DeleteTicked();                 // "lösche alle selektierten Bilder"
  void SaveOne();                      // "speichern unter"
  bool SaveResultTo(const QString& file);
  // "speichern aller selektierten Bilder" (ask false) and the variant with a question.
  void SaveBatch(bool ask);
  int BatchSaved = 0, BatchFailed = 0;
  void Rotate90();
  void CancelBanners();                // "zurück"
  void SwapTexts();
  void AutofitClick();
  void PrintClick();
  void ShowFullView();
  int OutputWidth() const;             // 0 original, 800, 1024 or the typed width
  void OutputSizeChanged();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void reject() override;

private:
  void buildControls();
  void buildTextControls(TTextControls& c, bool top, QWidget* parent);
  void buildSettings();
  void showResult();
  void updateListButtons();
  TIEBitmap result_;
};

// The full view of a banner: borderless over the work area, closed by Esc or a click.
class TBannerView_Form : public QDialog {
  Q_OBJECT
public:
  TBannerView_Form(QWidget* owner, const TIEBitmap& picture);
  TImageEnView* ImageEnView1;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};
