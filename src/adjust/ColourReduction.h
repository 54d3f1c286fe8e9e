#pragma once
// The three colour-reduction dialogs of the picture menu, each previewing
// into its own view from a copy of the current layer:
// - TCustom_Form ("Custom_Form"): 2..256 colours by median cut with ordered
//   dithering; a slider change previews after four ticks of 100 ms;
// - TTwStufen_Form ("TW_Stufen"): posterize, each checked channel through the
//   band table of N levels (IEPosterizeTable); recomputes at once;
// - TDitherForm ("Dithering"): pixel format x palette type x dither type of
//   IEDitherConvert; the lists keep their lines in place, a combination
//   that is not accepted stands as an empty line.
#include <QString>
#include <array>

#include "forms/EffectDialog.h"
#include "forms/FilterDialogFields.h"
#include "imagepack/IEQuantize.h"

class QListWidget;

extern int CustomPreviewCountdown;

class TCustom_Form : public EffectDialog, public dispatch::TCustomColorsFields {
  Q_OBJECT
public:
  explicit TCustom_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  vcl::TAdvTrackBar* Color_TrackBar = nullptr;
};

// The posterize tables of the last recompute (red, green, blue).
extern std::array<std::array<uint8_t, 256>, 3> TwStufenTables;

class TTwStufen_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TTwStufen_Form(QWidget* owner = nullptr);
  void ComputeOn(TIEBitmap& picture) override;
  vcl::TAdvTrackBar* TWSt_TrackBar = nullptr;
  vcl::TLabel* StaticText1 = nullptr;
  vcl::TCheckBox *Red_CheckBox = nullptr, *Green_CheckBox = nullptr, *Blue_CheckBox = nullptr;
};

class TDitherForm : public EffectDialog {
  Q_OBJECT
public:
  explicit TDitherForm(QWidget* owner = nullptr);
  void FormActivate() override;
  void ComputeOn(TIEBitmap& picture) override;
  const TIEBitmap* ResultPicture(const QString& viewName) const override;

  // The list clicks (also for tests).
  void ListBoxPixelFormatClick();
  void ListBoxPaletteTypeClick();
  void ListBoxDitherTypeClick();
  // Applies the three indexes (-1: none) and shows the read-out.
  void Apply(int pixelFormat, int paletteType, int ditherType);

  QListWidget *ListBoxPixelFormat = nullptr, *ListBoxPaletteType = nullptr, *ListBoxDitherType = nullptr;
  vcl::TLabel* LabelPaletteSize = nullptr;
  int dpf = -1, dpt = -1, ddt = -1;

private:
  void fillPalettes();
  void fillDithers();
  TIEBitmap result_;  // what the opener takes (the hidden view ImageEnVect1)
};

// The list lines of the dithering dialog.
extern const std::array<const char*, 3> kDitherFormatNames;
extern const std::array<const char*, kIEPaletteTypes> kPaletteTypeNames;
extern const std::array<const char*, kIEDitherTypes> kDitherTypeNames;
