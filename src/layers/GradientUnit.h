#pragma once
// The gradient editor window: up to nine colour stops on a strip, one of
// fourteen styles, a rotation (shear), an opacity and a transparency ramp,
// shown over the picture the gradient is made for; gradients are kept as
// files in the program's Gradients folder. A caption that begins with
// "Verlaufsumsetzung" puts the window into gradient-map mode: its preview
// then shows the picture recoloured through the gradient.
//
// Callers create the window, set its caption and gradientname, hand it the
// picture (PreparePicture) and run it modally; "Anwenden" ends with OK, Esc
// with Cancel. What each caller reads afterwards: the preview's current
// layer and Alpha_CheckBox (gradient fill), GradientImage (gradient map,
// text editor), the preview's layer 0 (gradient-map layer).
//
// A window that the layer palette keeps for its current settings slot
// previews live into the document's current layer (Hooks().IsSlotWindow);
// every other window never touches the document.
#include <QPointer>
#include <QToolButton>
#include <array>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TImageEnProc.h"
#include "layers/GradientFiles.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/GradientMap.h"
#include "layers/GradientModel.h"
#include "layers/LyrSettingSlots.h"
#include "vcl/RangeSlider.h"
#include "vcl/Timers.h"

class TImageEnMView;
class TImageEnView;
class TGradientForm;

namespace gradient {

// What the program gives the editor windows.
struct THooks {
  // The window is the settings window of the palette's current slot.
  std::function<bool(const TGradientForm* form)> IsSlotWindow;
  // Where a slot's gradient is drawn into its layer (the palette's fill
  // rectangle); default: the whole current layer.
  std::function<QRect()> FillRect;
  // The interface language is German (the instruction text follows it).
  std::function<bool()> GermanInterface;
  // Applies the interface language to a window just made (the colour picker).
  std::function<void(QWidget* window)> ApplyLanguage;
};
THooks& Hooks();

// A stop's marker: a button whose glyph is a pentagon pointing down, filled
// with the stop's colour; its Tag is the colour.
class TGradientMarker : public QToolButton {
  Q_OBJECT
public:
  TGradientMarker(QWidget* parent, int index);
  int Index() const { return index_; }
  vcl::TColor Color() const { return color_; }
  void SetColor(vcl::TColor c);
  // The glyph as drawn: outline colour 1, white filled as 0xFFFFFE.
  QImage Glyph() const;

signals:
  void Pressed(int index);
  void Dragged(int index, QPoint windowPos);
  void Dropped(int index, QPoint windowPos);
  void ColorRequested(int index);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;

private:
  int index_;
  vcl::TColor color_ = vcl::clBlack;
  bool pressed_ = false;
};

// The editor strip: shows its picture and tells the column under the mouse.
class TGradientStrip : public QWidget {
  Q_OBJECT
public:
  explicit TGradientStrip(QWidget* parent);
  TIEBitmap Picture;

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
};

}  // namespace gradient

class TGradientForm : public TDialogForm, public TLyrSettingWindow {
  Q_OBJECT
public:
  explicit TGradientForm(QWidget* owner = nullptr);
  ~TGradientForm() override;

  // The layout the markers and the gradient files count in.
  static constexpr int kStripLeft = 8, kStripTop = 64, kStripWidth = 580, kStripHeight = 12;
  static constexpr int kMarkerWidth = 17, kMarkerHeight = 26, kMarkerTop = 36;
  static constexpr int kDragMinX = 9, kDragMaxX = 585;

  // ---- what callers set and read ----
  QString gradientname;                        // in the Gradients folder; "Mervalo_Vl.grd" when empty
  TImageEnView* Source_ImageEnView() override { return SourceView_; }  // hidden: the picture the gradient is made for
  TImageEnView* Gradient_ImageEnView() override { return GradientView_; }  // the preview
  TIEBitmap GradientImage;                     // the square render of the current style
  vcl::TCheckBox* Alpha_CheckBox = nullptr;
  vcl::TAdvTrackBar* Deckung_Gradient = nullptr;  // opacity %
  vcl::TComboBox* Gradient_Style_combobox = nullptr;
  vcl::TAdvGlowButton* Load_gr = nullptr;
  // Gives the window its picture: the source, the preview's layer 0 and, in
  // gradient mode, a second layer holding the same copy, which is the render
  // target and current.
  void PreparePicture(const TIEBitmap& picture, bool gradientMode);

  // ---- as the settings window of a layer-palette slot ----
  QDialog* Dialog() override { return this; }
  void BeginRun(const TLyrSlotRun& run) override;
  bool AlphaChecked() const override { return Alpha_CheckBox->Checked(); }
  void SetAlphaEnabled(bool enabled) override;
  int DeckungGradient() const override { return Deckung_Gradient->Position(); }

  // ---- the rest of the window ----
  vcl::TLabel* lblRightClick = nullptr;
  vcl::TAdvGlowButton* AddControlPoint = nullptr;
  vcl::TAdvSpinEdit* Colors = nullptr;
  vcl::TAdvGlowButton* AdvGlowButton1 = nullptr;  // "Farben löschen"
  gradient::TGradientStrip* grImage = nullptr;
  std::array<gradient::TGradientMarker*, TFunkyGradient::MaxPoints> ControlPoint{};
  vcl::TAdvGlowButton* RemoveControlPoint = nullptr;
  vcl::TAdvTrackBar* Rotation = nullptr;
  vcl::TLabel* Rotation_Label = nullptr;
  vcl::TLabel* Deckung_Label = nullptr;
  vcl::TAdvOfficeCheckBox* Tr_AdvOfficeCheckBox = nullptr;
  vcl::TAdvOfficeCheckBox* lr_AdvOfficeCheckBox = nullptr;
  vcl::TAdvRangeSlider* Tr_AdvRangeSlider = nullptr;
  TImageEnMView* ImageEnMView1 = nullptr;
  vcl::TAdvGlowButton* Save_gr = nullptr;
  vcl::TAdvGlowButton* Save_Bmp = nullptr;
  vcl::TAdvGlowButton* Beenden = nullptr;  // "Anwenden"
  vcl::TTimer* Timer1 = nullptr;
  vcl::TTimer* Timer3 = nullptr;

  TFunkyGradient& Model() { return model_; }
  const std::vector<vcl::TColor>& SortedColors() const { return sortedColors_; }
  bool MapMode() const;             // the caption begins with "Verlaufsumsetzung"
  bool FixedMapMode() const;        // the caption is exactly "Verlaufsumsetzung"
  bool IsSlotWindow() const;
  bool SourceWasGrey() const { return sourceGrey_; }
  int SelectedThumbnail() const { return selectedThumb_; }

  // ---- commands ----
  void AddControlPointClick();
  void AdvGlowButton1Click();  // "Farben löschen"
  void SetStopColor(int index, vcl::TColor c);
  void ChooseStopColor(int index);  // the colour picker for a marker
  void PlaceMarker(int index);
  void GenerateStrip();             // the strip from the model, markers unchanged
  void new_gradientimage();         // the full render
  void Verlaufsumsetzung(TImageEnProc& proc);  // maps the preview's layer 0 through the strip
  void Load_grClick();
  void Save_grClick();
  void Save_BmpClick();
  void BeendenClick();              // "Anwenden"
  void Tr_AdvOfficeCheckBoxClick();
  void lr_AdvOfficeCheckBoxClick();
  void FillThumbnails();
  void LoadThumbnailGradient(int index);    // double click
  void DeleteThumbnailGradient(int index);  // right click, after the question
  void Timer1Timer();
  void Timer3Timer();

  // ---- marker dragging (window coordinates) ----
  enum class TDragState { Idle, Start, Moving };
  TDragState DragState() const { return drag_; }
  void MarkerDragStart(int index);
  void MarkerDragOver(int index, QPoint windowPos);
  void MarkerDragEnd(int index, QPoint windowPos);

  void FormActivate() override;
  void Init() override;
  bool RW_IniGradient(bool read);

protected:
  void FormClosing() override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void buildControls();
  TGradientSettings currentSettings() const;
  void applySettings(const TGradientSettings& s);
  TIELayer* previewCurrentLayer();
  bool documentHasSelection() const;
  void opacityChanged();
  void rotationChanged();
  void rampChanged(vcl::TAdvRangeSlider::TThumb moved);
  void refreshMapPreview();
  void livePreviewIntoDocument(bool layerZero);
  // The document's current layer the slot window previews into (and its canvas).
  TIELayer* documentLayer(TImageEnView** canvas);
  void reportRead(const layers::TGradientReadResult& r);

  TFunkyGradient model_;
  std::vector<vcl::TColor> sortedColors_;
  TImageEnProc previewProc_;
  TDragState drag_ = TDragState::Idle;
  bool activating_ = false;   // inside the first activation
  bool sourceGrey_ = false;
  int rememberedRotation_ = 0;
  int selectedThumb_ = -1;
  int L0_ = 0, R0_ = 0;
  TImageEnView* SourceView_ = nullptr;
  TImageEnView* GradientView_ = nullptr;
  TLyrSlotRun slotRun_;           // the palette's last run of this window
  QPointer<TImageEnView> slotCanvas_;
  forms::TSettings gradientSettings_{QStringLiteral("Gradient")};  // in the program's own settings file
};
