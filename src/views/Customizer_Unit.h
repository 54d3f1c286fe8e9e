#pragma once
// "Toolbar Anpassung": the designer of the own tool-bar and menu look
// (look 8). Its pages are built from the look tables (views/ToolbarLook.h),
// a preview shows the look as it is edited, looks are saved and loaded as
// ".sty" + ".mty" pairs in the program folder's cfg, and "apply" writes
// cfg/Mervalotmp.sty and .mty and hands the look to the main window.
#include <QColor>
#include <QPoint>
#include <functional>
#include <vector>

#include "forms/DialogForm.h"
#include "views/ToolbarLook.h"

class QFrame;
class QLineEdit;
class QTimer;
class QToolBar;

// What the customiser needs of the main window.
struct TCustomizerTarget {
  QString CfgFolder;                      // the program folder's cfg, with a trailing '/'
  int ToolBarLook = 8;                    // the main window's current look number
  bool PlainStyle = true;                 // no visual style is active ("Windows")
  // The colours of a base look (0..15) as an own look to start from.
  std::function<looks::TToolbarLook(int)> BaseLook;
  // After "apply" wrote the files: the main window takes look 8 and the fonts.
  std::function<void(const QString& rootFont, const QString& subMenuFont)> Applied;
  // The colours of the forms (StyleColors): read and written by the third page.
  vcl::TColor* FieldColor = nullptr;
  vcl::TColor* TextColor = nullptr;
  vcl::TColor* ButtonBorderColor = nullptr;
  vcl::TColor* ButtonBorderDownColor = nullptr;
  vcl::TColor SystemFieldColor = 0xC0C0C0, SystemTextColor = 0x000000;
};

class TCustomizer_Form : public TDialogForm {
  Q_OBJECT
public:
  TCustomizer_Form(QWidget* owner, TCustomizerTarget target);
  ~TCustomizer_Form() override;

  looks::TToolbarLook Toolbar;
  looks::TMenuLook Menu;

  // Shows the two looks in every control and the preview.
  void SetValue();
  // The open dialog alone: loads the chosen ".sty" into look; false when
  // none was chosen or it could not be read. The file chosen stays in OpenFileName.
  bool LoadCustom(looks::TToolbarLook& look);
  QString OpenFileName;

  void SaveClick();   // "Einstellungen speichern"
  void LoadClick();   // "Einstellungen laden"
  void ApplyClick();  // "Einstellung anwenden"
  void StyleSelectorSelect(int index);

  // Screen-pixel picking for a colour selector ("Automatic"): every 250 ms
  // the colour under the pointer goes into the selector; a left click ends it.
  void StartAutomatic(vcl::TColorSelector* target);
  bool AutomaticRunning() const;
  void AutomaticTick();
  static bool AutomaticAvailable();
  // The screen pixel at a global position; tests replace it.
  static std::function<QColor(QPoint)>& PixelSource();

  vcl::TPageControl* AdvPageControl = nullptr;
  vcl::TComboBox* StyleSelector = nullptr;
  vcl::TLabel* Automatic_Label = nullptr;
  vcl::TColorSelector *Textfeldcolor = nullptr, *TextColor_Selector = nullptr, *Buttonbordercolor = nullptr,
                      *Btnbordercolordown = nullptr;
  QLineEdit* Sample_Edit = nullptr;
  vcl::TAdvGlowButton* Down_Button = nullptr;
  vcl::TCheckBox* SystemColors_CheckBox = nullptr;
  vcl::TRadioGroup* ColorStyle_RadioGroup = nullptr;
  vcl::TColorSelector* SubMenFontCol = nullptr;
  QFrame* Preview_Panel = nullptr;
  QToolBar* Preview_ToolBar = nullptr;
  QTimer* Automatic_Timer = nullptr;
  vcl::TAdvGlowButton *Save_Button = nullptr, *Load_Button = nullptr, *Apply_Button = nullptr, *Close_Button = nullptr;

  // The control of a look property (by its key), null when there is none.
  QWidget* PropertyControl(const QString& key) const;

protected:
  void FormActivate() override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  struct TRow {
    looks::TLookProperty property;
    QWidget* control;
    bool menu;
  };
  void buildPage(const QString& title, std::vector<looks::TLookProperty> props, bool menu);
  void buildFormColoursPage();
  void controlChanged(const TRow& row);
  void formColoursChanged();
  void useSystemColours();
  void refreshPreview();
  void endAutomatic();
  void rebindRows();
  vcl::TColorSelector* colourSelector(QWidget* parent, vcl::TColor c);

  TCustomizerTarget target_;
  std::vector<TRow> rows_;
  vcl::TColorSelector* picking_ = nullptr;
  bool filling_ = false;
  bool shownOnce_ = false;
};
