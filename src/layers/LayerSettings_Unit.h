#pragma once
// The layer settings editor ("Einstellungs Ebenen"): the modal window in
// which an object layer of the current document (text, shape, polygon,
// label or image layer, new or present) is shaped before it is kept. It
// works on a copy: the preview holds the document's background as layer 0,
// drawn at reduced opacity, and the edited layer as layer 1. Every control
// writes into the preview layer at once; the caller copies preview layer 1
// back on OK. A new layer starts from the window's [EinstEbenen_Form]
// defaults, an edited one fills the controls.
//
// The layout aids (grid with snapping, help lines, rulers, zoom, fit and
// centre, the move page, arrow keys, status bar, undo of deleted layers)
// live in LayerSettings_Unit_layout.cpp; their routines are LayoutAids.h.
// Grid and help lines are drawn into the preview's copy of the background
// only, so they never reach the document.
#include <QString>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIELayer.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QMenu;
class QStackedWidget;
class QToolBar;
class TImageEnView;

namespace layersettings {

// What the editor needs of the program around it.
struct TLayerSettingsTarget {
  std::function<void(QWidget* window)> Translate;  // the language walk of the new window
  std::function<void(const QString& topic)> Help;   // F1
  std::function<void(const QString& topic)> SetHelpTopic;
  // The open-picture dialog of "Bild wechseln": a chosen picture, false on cancel.
  std::function<bool(TIEBitmap& picture)> ChoosePicture;
};

// A ruler along one edge of the preview, in picture pixels.
class TRuler : public QWidget {
  Q_OBJECT
public:
  TRuler(QWidget* parent, TImageEnView* view, Qt::Orientation o);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TImageEnView* view_;
  Qt::Orientation o_;
};

}  // namespace layersettings

class TLayerSettings_Form : public TDialogForm {
  Q_OBJECT
public:
  // A window on a copy of the document's background and current layer.
  // layerchange: the layer exists already (its values fill the controls);
  // otherwise the controls' values are given to it.
  TLayerSettings_Form(QWidget* owner, const TIELayerList& document, bool layerchange,
                      layersettings::TLayerSettingsTarget target = {});
  ~TLayerSettings_Form() override;

  TImageEnView* ImageEnView1;
  // The edited layer as it stands (preview layer 1; the background while the preview has one layer).
  const TIELayer& EditedLayer() const;

  // ---- common controls ----
  vcl::TCheckBox *LayLocked_CheckBox, *AntiAlias_CheckBox, *AspectRatio_CheckBox, *LayCrop_CheckBox,
      *SolidFill_CheckBox;
  vcl::TAdvTrackBar* Transparenz_AdvTrackBar;
  vcl::TAdvSpinEdit* EdgeFeather_SpinEdit;
  vcl::TAdvOfficeCheckBox *Mask_AdvOfficeCheckBox, *Shadow_AdvOfficeCheckBox, *Glow_AdvOfficeCheckBox;
  vcl::TAdvGlowButton *Layerrotate_AdvGlowButton, *Operation_AdvGlowButton;
  QMenu* Operation_AdvPopupMenu;
  vcl::TColorSelector *FillColor_Selector, *Gradient_ColorSelector, *Border_Color, *ShadowColor_AdvOfficeColorSelector,
      *InnerGlow_AdvOfficeColorSelector;
  vcl::TComboBox* Gradient_ComboBox;
  vcl::TAdvSpinEdit *Border_Width, *Angle_AdvSpinEdit, *Distance_AdvSpinEdit, *Itensity_AdvSpinEdit,
      *GlowAngle_AdvSpinEdit, *GlowDistance_AdvSpinEdit;
  vcl::TAdvFloatSpinEdit *Soft_AdvSpinEdit, *GlowRadius_AdvSpinEdit;

  // ---- pages ----
  vcl::TPageControl* PageControl1;
  vcl::TTabSheet *TextLayerProperties1, *ShapeLayerProperties1, *PolyLineLayerProperties1, *LineLayerProperties1,
      *ImageLayerProperties, *RichTextLayerProperties1, *LayerMove_Properties;
  // Text page.
  vcl::TFontSelector* TextLayerTextFont;
  vcl::TAdvSpinEdit* TextLayerFontsize;
  vcl::TColorSelector *TextLayerFontColor, *TextBorder_ColorSelector;
  vcl::TAdvGlowButton *Bold_AdvGlowButton, *Italic_AdvGlowButton, *Underline_AdvGlowButton, *TextEditor_GlowButton;
  vcl::TCheckBox *TextLayerAutoSize, *WordWrap_CheckBox, *OnlyTextBorder_CheckBox;
  vcl::TComboBox *cmbTextLayout, *cmbAlignment, *cmbTextOverflow, *cmbTextShape;
  vcl::TAdvSpinEdit* TextBorder_AdvSpinEdit;
  // Shape page.
  vcl::TComboBox* cmbShape;
  vcl::TAdvSpinEdit* edtModifier;
  // Polygon page.
  vcl::TComboBox* PolyLineShape;
  vcl::TAdvGlowButton *PolyLine_Edit, *ReducePoints;
  // Label page.
  vcl::TAdvSpinEdit *LineLayerWidth, *LineShapeWidth_AdvSpinEdit, *Line_FontSizeSelector;
  vcl::TColorSelector *Line_AdvOfficeColorSelector, *LineShapeColor_AdvOfficeColorSelector,
      *LineTextColor_AdvOfficeColorSelector;
  vcl::TComboBox *LineShape_AdvComboBox, *LineEndShape_AdvComboBox, *LineTxtPos_AdvComboBox, *LineText_Shape,
      *LineAlignment, *LineOverflow, *cmbRuler;
  vcl::TFontSelector* Line_FontSelector;
  vcl::TAdvGlowButton *LBold_AdvGlowButton, *LItalic_AdvGlowButton, *LUnderline_AdvGlowButton, *AdvGlowButton1;
  vcl::TCheckBox* chkRulerMode;
  // Image page.
  vcl::TAdvGlowButton* AddImageLayer_AdvGlowButton;

  // ---- layout aids ----
  vcl::TAdvSpinEdit* Raster_AdvSpinEdit;
  vcl::TColorSelector* RasterColor_AdvOfficeColorSelector;
  vcl::TAdvGlowButton *Raster_AdvGlowButton, *Fit_GlowButton, *Center_GlowButton, *Undo_AdvGlowButton;
  vcl::TAdvOfficeRadioGroup* HelpLine_AdvOfficeRadioGroup;
  vcl::TAdvOfficeCheckBox* Ruler_AdvOfficeCheckBox;
  vcl::TAdvTrackBar* Zoom_AdvTrackBar;
  vcl::TAdvGlowButton *XPosLeft_AdvGlowButton, *XPosRight_AdvGlowButton, *YPosUp_AdvGlowButton,
      *YPosDown_AdvGlowButton, *XPosLeftOne_AdvGlowButton, *XPosRightOne_AdvGlowButton, *YPosUpOne_AdvGlowButton,
      *YPosDownOne_AdvGlowButton, *DecLyrwidth_AdvGlowButton, *IncLyrwidth_AdvGlowButton, *IncLyrHeight_AdvGlowButton,
      *DecLyrHeight_AdvGlowButton;
  vcl::TStatusBar* StatusBar1;
  layersettings::TRuler *HorzRuler, *VertRuler;
  vcl::TTimer* Timer1;      // shadow debounce, 200 ms
  vcl::TTimer* Grid_Timer;  // snap, 25 ms

  // ---- routines ----
  void Controls2Layer();
  void Layer2Controls();
  void SetMenuitemModus();
  void ShadowApply();  // Shadow_AdvOfficeCheckBoxClick
  void StartGridSnap();
  void ShowLayerInfo();
  void Grid_TimerTimer();
  void HelpLine_AdvOfficeRadioGroupClick();
  void Raster_AdvSpinEditChange();
  void Zoom_AdvTrackBarChange();
  void Fit_GlowButtonClick();
  void Center_GlowButtonClick();
  void Ruler_AdvOfficeCheckBoxClick();
  // The move page: dx, dy in grid steps (-1, 0, 1).
  void MoveAll(int dx, int dy);
  void MoveOne(int dx, int dy);
  void SizeOne(int dw, int dh);  // in half grid steps
  bool ImageEnView1SpecialKey(int key, Qt::KeyboardModifiers m);
  void DeleteSelectedLayer();  // Delete in the preview, with its undo step
  void Undo_AdvGlowButtonClick();
  void SolidFill_CheckBoxClick();
  void FillColor_SelectorSelectColor();
  void ReducePointsClick();
  void TextEditor_GlowButtonClick();
  void AddImageLayerClick();
  void Operation(int op);  // a blend item clicked
  // The text and label styles the apply gives the fonts (bold, italic, underline bits 1, 2, 4).
  int TextStyle() const;
  int LabelStyle() const;

  // The hint of the opacity slider after its last change ("Deckung = 127%").
  QString OpacityHint() const { return Transparenz_AdvTrackBar->toolTip(); }

  // Program-run state (shared by every editor).
  static int GridSpacing;  // G: 12 at start
  static int ShadowCountdown;

protected:
  void FormActivate() override;
  void FormClosing() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildToolbars(QWidget* host);
  void buildPages();
  void buildLayoutAids(QWidget* host);
  void buildSettings();
  void showKindPage();
  void applyShadowDebounce();
  void angleWrap();
  void textShapeChanged(vcl::TComboBox* list);
  void redrawBackground();
  void restoreScroll();
  void movedByButton();
  TIELayer* current();  // null while layer 0 is current
  bool reading_ = false;
  layersettings::TLayerSettingsTarget target_;
  TIEBitmap startBitmap_;   // the edited layer's starting picture (ImageEnView2)
  TIEBitmap cleanBackground_;  // ImageEnView3
  TIELayer startLayer_;        // the edited layer as it came, for "Modifiziert"
  int transparenzKey_ = 255;   // read, never changed by the editor
  QString textFont_, labelFont_;  // faces as chosen (a face missing here keeps its name)
  QString einstEbenenPath_;
  int imgHeight_ = 240, imgWidth_ = 320;
  bool showRuler_ = false;
  // The opacity as Layer2Controls showed it: written back only when the slider moved since.
  bool opacityRead_ = false;
  int opacityShown_ = 0;
  int snapCountdown_ = 0;
  int rememberedScrollY_ = 0;
  // One undo step of the preview: its layers before the last Delete.
  bool hasUndo_ = false;
  TIELayerList undoLayers_;
  QString undoCaption_;
};
