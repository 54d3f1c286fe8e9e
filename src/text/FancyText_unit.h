#pragma once
// "FancyStyle curved": one line of text along an editable curve of three
// Bezier points (text/CurveTextLabel.h) over a copy of the current picture,
// with an outline or a soft edge and an optional soft shadow; the curve and
// text settings go to and come from ".ftl" files. The dispatcher's
// "FancyForm" apply puts the view's text layer into the action layer.
// Its settings are [FancyText] of Mervalo.ini.
#include "forms/EffectDialog.h"
#include "forms/TextDialogFields.h"
#include "text/CurveTextLabel.h"

namespace ftl {
// What an .ftl file holds.
struct TFtlSettings {
  QString Text;
  vcl::TColor Color = 65280;
  QString FontName = QStringLiteral("Arial");
  vcl::TColor FontColor = 65280;
  int Size = 50;
  bool Bold = false, Italic = false;
  QVector<TCurvePoint> Points;
};
constexpr qint64 kMaxFileBytes = 64 * 1024;
constexpr double kMaxCoordinate = 100000;
constexpr int kMaxPoints = 3;
// Written atomically, decimals with ".".
bool Save(const QString& path, const TFtlSettings& s, QString* error);
// A file beyond 64 KiB, not text, or with a missing or damaged point gives
// false and the reason, and leaves s as it was; Count is held to 0..3.
bool Load(const QString& path, TFtlSettings& s, QString* error);
}  // namespace ftl

extern int FancyTextCountdown;

class TFancyText_Form : public EffectDialog, public dispatch::TPictureViewFields {
  Q_OBJECT
public:
  explicit TFancyText_Form(QWidget* owner = nullptr);

  // Draws the text layer (unless the curve is being edited).
  void DrawTextLayer();
  void SetEditCurve(bool on);
  ftl::TFtlSettings Current() const;
  void Take(const ftl::TFtlSettings& s);
  bool SaveSettings(const QString& path);
  bool LoadSettings(const QString& path);
  void FormActivate() override;
  void Preview() override { DrawTextLayer(); }

  TImageEnView* ImageEnView1 = nullptr;
  CurveTextLabel* AdvFancyLabel1 = nullptr;
  QVector<TCurvePoint> PicturePoints;  // the curve in picture pixels
  double Scale = 1.0;
  vcl::TEdit* Text_Edit = nullptr;
  vcl::TAdvGlowMenuButton* AdvOfficeCharacterSelector1 = nullptr;
  vcl::TFontSelector* AdvOfficeFontSelector1 = nullptr;
  vcl::TAdvSpinEdit *Size_AdvSpinEdit = nullptr, *Border_AdvSpinEdit = nullptr, *Shadow_AdvSpinEdit = nullptr;
  vcl::TAdvGlowButton *Bold_AdvGlowButton = nullptr, *Italic_AdvGlowButton = nullptr,
                      *Underline_AdvGlowButton = nullptr, *EditCurve_AdvGlowButton = nullptr,
                      *Autofit_AdvGlowButton = nullptr, *LoadSettings_AdvGlowButton = nullptr,
                      *SaveSettings_AdvGlowButton = nullptr, *SaveAs_AdvGlowButton = nullptr;
  vcl::TColorSelector *FontColor_AdvOfficeTextColorSelector = nullptr, *Border_AdvOfficeTextColorSelector = nullptr,
                      *Shadow_AdvOfficeTextColorSelector = nullptr;
  vcl::TAdvOfficeCheckBox *Softborder_AdvOfficeCheckBox = nullptr, *Shadow_AdvOfficeCheckBox = nullptr;
  vcl::TAdvTrackBar *AdvTrackBar1 = nullptr, *AdvTrackBar2 = nullptr;

private:
  void buildControls();
  void addSettings();
  void toLabel();
  void placeLabel();
  TIEBitmap source_;
};
