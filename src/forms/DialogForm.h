#pragma once
// The life cycle every dialog of the editor shares, built once:
//  - its settings table (forms::TSettings), read by Init() when the dialog is
//    made and written once per showing when it closes; a failed write is told
//    to the user;
//  - OK gives mrOk, Cancel, Esc and the window's close box give CancelResult;
//    with EnterIsOK set, Enter is OK as well;
//  - F1 and the help button open the help page of HelpTopic (or ask OnHelp),
//    and every showing announces the topic (HelpTopicChanged);
//  - FormActivate runs at every showing; FirstActivation() tells the first
//    one apart (the caller may ask for the set-up again);
//  - sliders (vcl::TAdvTrackBar) reset themselves on a right click.
// A dialog fills in only its own parts: its controls and their table rows,
// what FormActivate and FormClosing do, and what OK does before it closes.
//
//   class TBlur_Form : public TDialogForm {
//   public:
//     explicit TBlur_Form(QWidget* owner) : TDialogForm(owner, "Blur_Form", "Blur") {
//       Radius = new vcl::TAdvSpinEdit(this, 1, 100, 3);
//       auto* buttons = new QHBoxLayout;
//       buttons->addWidget(MakeOkButton());
//       buttons->addWidget(MakeCancelButton());
//       ...layout...
//       HelpTopic = "effekte.htm";
//       Settings().Add({
//           {"Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
//           {"Left", forms::TKeyType::Int, 100, {}, forms::FormLeft(this)},
//           {"Radius", forms::TKeyType::Int, 3, forms::Clamped(1, 100), forms::Bind(Radius)},
//       });
//       Init();
//     }
//     vcl::TAdvSpinEdit* Radius;
//   };
//
// Tool dialogs that preview on the picture derive from EffectDialog, which
// adds the preview countdown and the work layer on top of this.
#include <QDialog>
#include <QString>
#include <functional>

#include "forms/FormSettings.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"

class TDialogForm : public QDialog {
  Q_OBJECT
public:
  // section: the dialog's settings section in Mervalo.ini ("" for none).
  TDialogForm(QWidget* owner, const QString& objectName, const QString& section);
  ~TDialogForm() override;

  // ---- settings ----
  forms::TSettings& Settings() { return settings_; }
  const forms::TSettings& Settings() const { return settings_; }
  QString Section() const { return settings_.Section(); }
  // Reads the settings; call once at the end of the constructor, when the
  // controls and the table exist.
  virtual void Init();
  // Reads (true) or writes (false) the table against the settings file.
  // Writing gives false, after telling the user, when the file could not be written.
  bool RW_Ini(bool read);

  // ---- help ----
  QString HelpTopic;
  // F1 and the help button; without it they open the topic's help page.
  std::function<void(const QString& topic)> OnHelp;
  vcl::TAdvGlowButton* Help_AdvGlowButton = nullptr;
  virtual void Help_AdvGlowButtonClick();
  static constexpr int kHelpButtonTag = 361;  // "Hilfe" / "Help"

  // ---- OK and Cancel ----
  vcl::TAdvGlowButton* OK_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Cancel_AdvGlowButton = nullptr;
  // Their clicks; OK closes with mrOk, Cancel with CancelResult.
  virtual void OK_AdvGlowButtonClick();
  virtual void Cancel_AdvGlowButtonClick();
  int CancelResult = vcl::mrCancel;
  bool EnterIsOK = false;

  // ---- showing and closing ----
  // Every showing; FirstActivation() is true until the dialog clears it.
  virtual void FormActivate() {}
  bool FirstActivation() const { return firstActivation_; }
  void SetFirstActivation(bool pending) { firstActivation_ = pending; }
  // Ends a showing once: FormClosing, then the settings are written. Runs on
  // done(), or when the caller ends a run that the dialog seam answered.
  void FormClose();
  void done(int r) override;
  // Esc and the close box are Cancel, accept is OK.
  void reject() override;
  void accept() override;

signals:
  void HelpTopicChanged(const QString& topic);

protected:
  // OK_AdvGlowButton and Cancel_AdvGlowButton, made where the dialog places
  // them (the order of making is the order of the Tab key).
  vcl::TAdvGlowButton* MakeOkButton();
  vcl::TAdvGlowButton* MakeCancelButton();
  vcl::TAdvGlowButton* MakeHelpButton();
  // The dialog's own end of a showing, before its settings are written.
  virtual void FormClosing() {}
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  forms::TSettings settings_;
  bool firstActivation_ = true;
  bool closed_ = false;
};
