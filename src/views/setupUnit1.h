#pragma once
// "Capture Setup": the capture options, kept for the whole run and shown
// without blocking. Every control writes its value to the main window at
// once. Its timer, on the third tick, hides the window, puts up the tray icon
// and (when the start asked for it) enters capture mode; the tray icon's
// menu captures and leads back to the editor.
#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>

#include "forms/DialogForm.h"
#include "vcl/Timers.h"

// What the window edits of the main window, and what it asks of it.
struct TSetupTarget {
  bool *f_s = nullptr, *s_a = nullptr, *a_c = nullptr, *a_s = nullptr, *a_p = nullptr, *snap = nullptr;
  bool *m_p = nullptr, *h_p = nullptr, *q_p = nullptr;
  int* VKIndex = nullptr;
  int* quality = nullptr;  // the JPEG quality of automatic saving
  QString *ext = nullptr, *dir = nullptr;
  std::function<QString()> ProgDir;
  std::function<void()> RestoreFolder;  // back to the main window's picture folder
  std::function<void(int choice)> HotKeyChanged;
  std::function<void(QWidget*, const QString& section, bool read)> FormPos;
  std::function<bool()> German;
};

class TSetup_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TSetup_Form(QWidget* parent = nullptr);
  ~TSetup_Form() override;
  // Creation: the controls take the main window's values, the position is read.
  void SetTarget(TSetupTarget target);

  // Starts the 250-ms timer; at the program start its third tick also enters capture mode.
  void StartTimer(bool atProgramStart);
  void Timer1Timer();
  vcl::TTimer* Timer1;
  // Set by the main window: whether the start asked for capture mode, and how to enter it.
  std::function<bool()> SnapWanted;
  std::function<void()> EnterCaptureMode;
  // The tray menu's commands.
  std::function<void()> CaptureNow;   // "Bildschirm einfangen" (Capture_Click)
  std::function<void()> CaptureArea;  // "Bereich einfangen"
  std::function<void()> ShowEditor;   // "Mervalo aufrufen" and a double click
  // Without a tray there is no way back to a hidden editor, so capture mode is not entered.
  std::function<bool()> TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  // Whether this desktop offers global hot keys (else the list is disabled, with a note).
  std::function<bool()> HotKeysAvailable;

  // ---- the tray icon ----
  QSystemTrayIcon* TrayIcon = nullptr;
  QMenu* PopupMenu1;
  QAction *TNA_Capture, *TNA_Area, *TNA_Setup, *TNA_Show, *TNA_End;
  void TaskBarAddIcon();
  void TaskBarRemoveIcon();
  bool TrayShown() const { return TrayIcon && TrayIcon->isVisible(); }
  // What a tray message does (double click: show the editor).
  void WMTASKBAREVENT(QSystemTrayIcon::ActivationReason reason);

  // ---- page "Capture" ----
  vcl::TPageControl* PageControl1;
  vcl::TRadioButton *FS_Button, *SA_Button;
  vcl::TCheckBox *ac_CheckBox, *Snap_CheckBox;
  vcl::TLabel* CaptureStart_Label;
  vcl::TComboBox* Capture_box;
  vcl::TLabel* HotKey_Note;
  // ---- page "Datei" ----
  vcl::TCheckBox* AS_CheckBox;
  vcl::TLabel* Quality_Label;
  vcl::TEdit* JPEGQuality;
  vcl::TComboBox* auto_Save_Type;
  vcl::TEdit* CaptureBild_AdvDirectory;
  vcl::TAdvGlowButton* Browse_Button;
  vcl::TLabel* Snap_dir_Label;
  vcl::TRadioButton *hoch_Button, *quer_Button;
  vcl::TCheckBox *FP_CheckBox, *AP_CheckBox;
  vcl::TAdvGlowButton *Button1, *Ok_AdvGlowButton;

  void FormActivate() override;
  void Button1Click();           // "O.K."
  void Ok_AdvGlowButtonClick();  // "Übernehmen"
  void Capture_boxChange();
  void JPEGQualityChange();
  void auto_Save_TypeChange();

protected:
  void FormClosing() override;

private:
  void fill();
  void showFolder(const QString& dir);
  void writeBack();
  void closeSetup();
  TSetupTarget target_;
  int ticks_ = 0;
  bool filling_ = false;
  bool enterOnThirdTick_ = false;
};

extern TSetup_Form* Setup_Form;
