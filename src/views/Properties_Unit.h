#pragma once
// The preferences window "Voreinstellungen": undo, desktop entries, fitting
// on open, icon sets, rotation, the painting cursors and brush outline, the
// layer defaults, the camera-raw defaults and the form colours.
//
// Most controls edit a main-window setting at once (through the target's
// Get/Set, by section and key of the main settings table); the layer
// defaults, the rotation options, the pointer groups and the start-point
// boxes edit the live preferences (TPreferences), which the layer palette,
// the rotation commands and the tool engine read. There is no
// Cancel: a change applies as it is made, and "Übernehmen", Esc and the
// close box all close the same way, so no edit is left half applied.
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "forms/FormSettings.h"
#include "views/Preferences.h"
#include "vcl/Controls.h"
#include "vcl/RangeSlider.h"

// What the window reaches of the main window.
struct TPreferencesTarget {
  std::function<QVariant(const QString& section, const QString& key)> Get;
  std::function<void(const QString& section, const QString& key, const QVariant& v)> Set;
  std::function<void()> LinksChanged;   // the desktop entries follow the two boxes
  std::function<void()> IconsChanged;   // the icon set follows size and colour
  std::function<void(double gamma, double brightness)> RawFactors;
  std::function<void()> ApplyLook;      // language and colours to every window
  std::function<void()> Closed;         // the layer palette's buttons and the menu follow
  std::function<int()> ScreenHeight;    // the screen the window opens on
  std::function<bool()> German;
};

class TProperties_Form : public QWidget {
  Q_OBJECT
public:
  // prefs: the live preferences it edits (the main window's); none: its own.
  explicit TProperties_Form(TPreferences* prefs = nullptr, QWidget* parent = nullptr);
  TPreferencesTarget Target;
  TPreferences& Prefs() { return *prefs_; }

  vcl::TPageControl* PageControl1;
  // "Allgemein"
  vcl::TAdvSpinEdit* UndoLimit_AdvSpinEdit;
  vcl::TCheckBox *ProgrammLink_CheckBox, *VideoLink_CheckBox, *BildMax_CheckBox, *UndoLocation_CheckBox,
      *ColorIcons_CheckBox;
  vcl::TCheckBox* CursorKoord_CheckBox;     // show cursor coordinates
  vcl::TCheckBox* SaveChanges_CheckBox;     // "Änderungen speichern"
  vcl::TCheckBox* UpdateByStart_CheckBox;   // look for an update at start
  vcl::TRadioGroup* Icons_RadioGroup;       // small, big, very big
  vcl::TAdvSpinEdit* ECM_AdvSpinEdit;       // errors before the program asks to restart
  vcl::TCheckBox* ShortCut_CheckBox;        // kept hidden, its key is kept
  // Rotations and straightening: the quality (antialias mode) and cropping the transparent corners.
  vcl::TRadioGroup* RotateQuality_AdvRadioGroup;
  vcl::TCheckBox* clearRotTranz_CheckBox;
  // "Werkzeuge": the pointers of painting tools and other tools (0 standard,
  // 1 with the diameter's outline, 2 cross-hair, 3 cross-hair with the outline).
  vcl::TCheckBox *CloneDownStart_AdvOfficeCheckBox, *MagicBrushStart_AdvOfficeCheckBox;
  vcl::TRadioGroup *Malwerkzeug_Groupbox, *Werkzeug_Groupbox;
  vcl::TRadioGroup* CursorStyle_Groupbox;  // round or square footprint
  vcl::TAdvTrackBar *Rundheit_TrackBar, *WinkelEllipse_TrackBar;
  vcl::TLabel *Rundheit_Label, *WinkelEllipse_Label;
  vcl::TColorSelector* BrushDm_ColorSelector;
  vcl::TComboBox* BrushDm_PenStyle_ComboBox;
  vcl::TAdvTrackBar* BrushDm_Transparenz_TrackBar;
  vcl::TColorSelector* Clonelabel_AdvOfficeColorSelector;
  // "Layer": the defaults of new layers.
  vcl::TCheckBox *LayerLocked_CheckBox, *AspectRatio_CheckBox, *LayerNotVisible_CheckBox, *DrawOuter_CheckBox,
      *Frame_CheckBox, *CroppedLayer_AdvOfficeCheckBox, *RotateLayer_AdvOfficeCheckBox, *VisibleAll_CheckBox,
      *AllFrame_checkbox, *AlphaChannel_CheckBox;
  // "RAW.Param."
  vcl::TCheckBox *RawAutoWB_CheckBox, *RawCameraWB_CheckBox, *RawQuickInterpol_CheckBox, *RawAutoColors_CheckBox,
      *RawAutoBright_CheckBox;
  vcl::TAdvRangeSlider* BrightAdvRangeSlider;  // left: shadows (gamma), right: lights (brightness)
  vcl::TComboBox* RAWOutputColor_ADVCombobox;
  vcl::TAdvGlowButton* RawReset_Button;
  // "Textfarbe"
  vcl::TColorSelector *TextColor_AdvOfficeColorSelector, *TextFeld_AdvOfficeColorSelector,
      *BorderColor_AdvOfficeColorSelector, *BorderDownColor_AdvOfficeColorSelector;
  vcl::TRadioGroup* ColorChema_RadioGroup;  // "Farbwürfel", "Standard", "Spectrum"
  vcl::TCheckBox* EditColorFromBackground_CheckBox;
  vcl::TAdvGlowButton* Test_AdvGlowButton;  // "BeispielButton"
  vcl::TAdvGlowButton* Picture_AdvGlowButton;  // "Übernehmen"

  void ShowFootprintLabels();
  // Every control from the main window's current settings and the live preferences.
  void FormShow();
  // The controls of the live preferences from the object.
  void ShowPreferences();
  // The raw slider's rule: the right thumb stays at 10 or more, the left at
  // -10 or less; gamma = sqrt(|left|) / 3, brightness = sqrt(right) / 10.
  static int SnapLeft(int left) { return std::min(left, -10); }
  static int SnapRight(int right) { return std::max(right, 10); }
  static double GammaOf(int left);
  static double BrightnessOf(int right);
  void RawReset();
  // Text and field colours from the system: the field takes the page colour,
  // the text the menu's text colour.
  void EditColorFromBackground_CheckBoxClick();
  void RW_Ini(bool read);

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  // The window is built page by page, then wired and bound to its settings.
  void buildGeneralPage();
  void buildToolsPage();
  void buildLayerPage();
  void buildRawPage();
  void buildTextColourPage();
  void buildCapturePage();
  void wireControls();
  void buildSettings();
  // A control that edits one main-window setting.
  struct TMainBinding {
    QWidget* control;
    const char* section;
    const char* key;
  };
  // A control that edits one field of the live preferences.
  struct TLiveBinding {
    QWidget* control;
    bool TPreferences::*flag;
    int TPreferences::*number;
  };
  void bind(QWidget* control, const char* section, const char* key);
  void live(QWidget* control, bool TPreferences::*flag, int TPreferences::*number = nullptr);
  void onChange(QWidget* control, const std::function<void()>& changed);
  void setMain(const TMainBinding& b);
  void undoLimitChanged(int value);
  void iconsChanged();
  void rawSliderChanged();
  void whiteBalanceClicked(vcl::TCheckBox* clicked);
  void colourSelected();
  void colourPickStyleChanged();
  bool german() const { return Target.German ? Target.German() : true; }

  TPreferences own_;
  TPreferences* prefs_;
  std::vector<TMainBinding> bindings_;
  std::vector<TLiveBinding> live_;
  bool loading_ = false;
  double gamma_ = 2.222, brightness_ = 0.97;  // the raw factors last set
  int lastUndoLimit_ = 0;
  forms::TSettings properties_{QStringLiteral("Properties")}, layer_{QStringLiteral("Layer")},
      ver_{QStringLiteral("Ver")}, raw_{QStringLiteral("RAW")}, shortcut_{QStringLiteral("ShortCut")};
};

extern TProperties_Form* Properties_Form;
