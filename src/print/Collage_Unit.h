#pragma once
// "Collage mit Ebenen": composes a picture from layers above a background
// on one layered canvas of the picture model: pictures, text boxes, filled
// shapes, polylines, labelled lines and colour panels, each moved, sized,
// rotated, shadowed and blended. Layer 0 is the background and is never an
// element. The property controls are written into the current layer
// (ApplyControlsToLayer) and read back from it (LoadControlsFromLayer);
// automatic placement puts up to 20 pictures of the browser's selection;
// "Übernehmen" flattens the layers for the caller. Collages are saved as
// layered ".ien" files or exported flattened (CollageRules.h), and the
// window's settings are the [Collage_Form] section of Mervalo.ini.
#include <QPoint>
#include <QStringList>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TIEMask.h"
#include "imagepack/TImageEnProc.h"
#include "vcl/Timers.h"

class QGridLayout;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;
class TImageEnView;
namespace collage {
class TCanvasRuler;
}

// What the window takes from the main window and the browser.
struct TCollageTarget {
  std::function<QStringList()> SelectionPaths;  // the browser's selection list (Memo2)
  std::function<bool()> FromBrowser;            // the browser's tncollage
  std::function<void()> ClearFromBrowser;       // tncollage := false
  std::function<uint32_t()> NewPictureBackground;  // the new-picture dialog's background colour
  std::function<void(QWidget*)> Translate;      // the interface language
  std::function<void(const QString& topic)> SetHelpTopic;
};

// Set by "Übernehmen", cleared when a collage window is made; the main
// window's collage command reads it.
extern bool CollageAccepted;

class TCollage_Form : public TDialogForm {
  Q_OBJECT
public:
  // The background: the picture of the document's current layer; the clean
  // copy: the document's bottom layer. Without a document the window is
  // made empty and does nothing (callers make a document first).
  TCollage_Form(QWidget* owner, const TIELayerList* document);
  ~TCollage_Form() override;
  void SetTarget(TCollageTarget target);

  // ---- what callers read ----
  TImageEnView* ImageEnView1 = nullptr;  // the canvas, the result after "Übernehmen"
  bool nochild = false;                  // a collage file was opened here
  TIELayerList& Layers();
  TImageEnProc& Proc() { return proc_; }
  const TIEBitmap& CleanBackground() const { return clean_; }  // ImageEnView3

  // ---- state ----
  bool LoadingControls = false;
  bool CollageModified = false;
  int GridSpacing = 12;
  int ImgWidth = 320, ImgHeight = 240;
  int TextStyle = 0, LabelStyle = 0;  // bold 1, italic 2, underline 4
  int CornerDiameter = 20;
  int SnapCountdown = 0;
  bool ShowRuler = false;  // "Lineal einblenden" as written; reading it does not show the rulers
  QString CollagePath;

  // ---- tool bar ----
  vcl::TAdvGlowButton *AddImage_Button, *AddText_Button, *AddShape_Button, *AddPolyline_Button, *AddLabel_Button,
      *ColorPanel_Button;
  vcl::TAdvGlowButton *Up_Button, *Down_Button, *Rotate_Button, *Undo_Button, *Delete_Button, *DeleteAll_Button;
  vcl::TAdvGlowButton *Exchange_Button, *TextEditor_Button, *ParameterEditor_Button, *Restore_Button;
  vcl::TAdvGlowButton *Save_Button, *Open_Button, *Accept_Button, *Fit_Button, *Center_Button;
  vcl::TAdvGlowButton *Raster_Button;  // "Raster E/A"
  vcl::TAdvSpinEdit* RasterSize_SpinEdit;  // "Abstand"
  vcl::TColorSelector* RasterColor_Selector;
  vcl::TComboBox* Helpline_ComboBox;  // "Hilfslinien"
  vcl::TCheckBox *Frame_CheckBox, *Ruler_CheckBox;  // "Rahmen", "Lineal einblenden"
  // The pixel rulers above and left of the canvas, shown by "Lineal einblenden".
  collage::TCanvasRuler *TopRuler, *LeftRuler;
  QWidget* RulerCorner;
  void ShowRulers(bool show);
  vcl::TAdvTrackBar *Zoom_TrackBar, *Transparency_TrackBar;
  vcl::TAdvSpinEdit* MaxPicture_SpinEdit;  // "Max. Bildgroesse "

  // ---- properties of every element ----
  vcl::TCheckBox *AspectRatio_CheckBox, *Locked_CheckBox, *Crop_CheckBox, *AntiAlias_CheckBox, *Mask_CheckBox;
  vcl::TAdvSpinEdit* Border_SpinEdit;
  vcl::TColorSelector* BorderColor_Selector;
  vcl::TCheckBox* SolidFill_CheckBox;  // "ausfüllen"
  vcl::TColorSelector *FillColor_Selector, *GradientColor_Selector;
  vcl::TComboBox *Gradient_ComboBox, *Operation_ComboBox;
  vcl::TAdvSpinEdit* EdgeFeather_SpinEdit;  // "weiche Kante"
  vcl::TCheckBox* Shadow_CheckBox;          // "mit Schatten"
  vcl::TColorSelector* ShadowColor_Selector;
  vcl::TAdvSpinEdit *ShadowAngle_SpinEdit, *ShadowDistance_SpinEdit, *Softfakt_SpinEdit, *ShadowIntensity_SpinEdit;

  // ---- pages ----
  vcl::TPageControl* Pages;
  enum TPage { pgImage = 0, pgText, pgShape, pgPolyline, pgLabel, pgMove };
  vcl::TComboBox *cmbShape, *cmbTextShape, *LineText_Shape, *PolyLineShape;
  vcl::TAdvSpinEdit* Modifier_SpinEdit;
  vcl::TAdvGlowButton *EditPolyline_Button, *ReducePoints_Button;
  vcl::TFontSelector* TextFont_Selector;
  vcl::TEdit* TextSize_Edit;
  vcl::TColorSelector *FontColor_Selector, *TextEdgeColor_Selector;
  vcl::TAdvGlowButton *Bold_Button, *Italic_Button, *Underline_Button;
  vcl::TCheckBox *AutoSize_CheckBox, *WordWrap_CheckBox, *Fit_CheckBox, *OnlyEdge_CheckBox;  // Fit: "Einpassen"
  vcl::TComboBox *TextAlign_ComboBox, *TextLayout_ComboBox;
  vcl::TAdvSpinEdit* TextEdge_SpinEdit;  // "Textkante"
  vcl::TRadioGroup* EdgeStyle_RadioGroup;  // "Spitz", "Schnitt", "Rund"
  vcl::TFontSelector* LabelFont_Selector;
  vcl::TEdit* LabelSize_Edit;
  vcl::TColorSelector *LabelColor_Selector, *LineColor_Selector, *ShapeColor_Selector;
  vcl::TAdvGlowButton *LabelBold_Button, *LabelItalic_Button, *LabelUnderline_Button;
  vcl::TComboBox *LabelPos_ComboBox, *LabelAlign_ComboBox, *Overflow_ComboBox, *StartForm_ComboBox, *EndForm_ComboBox,
      *RulerUnit_ComboBox;
  vcl::TAdvSpinEdit *FormSize_SpinEdit, *LineWidth_SpinEdit;  // "Breite", "Linienstärke"
  vcl::TCheckBox* RulerMode_CheckBox;
  vcl::TAdvGlowButton *MoveLeft_Button, *MoveRight_Button, *MoveUp_Button, *MoveDown_Button;
  vcl::TAdvGlowButton *MoveAllLeft_Button, *MoveAllRight_Button, *MoveAllUp_Button, *MoveAllDown_Button;
  vcl::TAdvGlowButton *WidthMinus_Button, *WidthPlus_Button, *HeightMinus_Button, *HeightPlus_Button;
  vcl::TStatusBar* StatusBar1;  // 9 panels
  QMenu* LayerMenu = nullptr;
  vcl::TTimer Timer1;      // shadow countdown, 200 ms
  vcl::TTimer Grid_Timer;  // snapping, 25 ms
  int ShadowCountdown = 0;

  // ---- the named routines ----
  void ApplyControlsToLayer();
  void LoadControlsFromLayer();
  void UpdateStatusBar();
  void ArmGridSnap(int countdown = 2);
  void ApplyShadow();
  void ShadowFieldChanged();  // the 600 ms countdown of the shadow fields
  void SnapCurrentLayer();
  void Grid_TimerTick();
  void RedrawHelpLines();  // clean background, help lines and grid marks onto layer 0
  void GridChanged();      // spacing field or grid toggle: redraw, then snap every element once

  // ---- commands ----
  void FormActivate() override;
  void AutoPlace(const QStringList& paths);
  int AddImage(const QString& file = QString());  // "Add Bild"; empty: the picture dialog
  int AddText();
  int AddShape();
  int AddPolyline();
  int AddLabel();
  int AddColorPanel();
  void LayerUp();    // "^"
  void LayerDown();  // "v"
  void DeleteLayer();
  void DeleteAll();
  void UndoClick();
  void DuplicateLayer();
  void RoundLayerCorners();
  void SelectAllLayers();
  void ToggleLayerLocked();
  void ExchangePicture();
  void OpenTextEditor();
  void OpenParameterEditor();
  void ReducePoints();
  void RestoreAspect();
  void EditPolyline();
  void MoveLayer(int dx, int dy);       // one step of the spacing field
  void MoveAllLayers(int dx, int dy);   // layers 2 up
  void SizeLayer(int dw, int dh);       // by spacing div 2
  bool CanvasKey(int key, Qt::KeyboardModifiers m);
  void RotateToggle();
  void ZoomSliderChanged();
  void FitClick();
  void SaveCollageClick();
  void OpenCollageClick();
  bool SaveTo(const QString& file);   // what the save command does with the chosen name
  bool OpenFrom(const QString& file); // what the open command does with the chosen file
  void AcceptClick();                 // "Übernehmen"
  void LayerSelected(int layer);      // the canvas reports a layer selected or deselected
  bool CloseQuestion();               // true: the window may close

  // Hint of the transparency slider for a position.
  static QString TransparencyHint(int p);

  // Esc and the close box: Cancel after the close question.
  void reject() override;
  void done(int r) override;

protected:
  void FormClosing() override;

private:
  // The window is built bar by bar and page by page, then wired.
  void buildControls();
  void buildElementBar(QVBoxLayout* root);
  void buildViewBar(QVBoxLayout* root);
  void buildCanvas(QHBoxLayout* body);
  void buildElementProperties(QVBoxLayout* side);
  void buildPages(QVBoxLayout* side);
  QGridLayout* addPage(const QString& caption);
  void buildImagePage();
  void buildTextPage();
  void buildShapePage();
  void buildPolylinePage();
  void buildLabelPage();
  void buildMovePage();
  void buildLayerMenu();
  void wireButtons();
  void wireViewBar();
  void wireProperties();
  void buildSettings();
  void wireCanvas();
  int addElement(TIELayerKind kind, const QString& name, QPoint start, QSize size, bool label = false);
  int finishAdd(int layer, TPage page);  // the controls into the new layer, its page shown
  void showPage(TPage page);
  void stayOnTop(bool on);
  void pageForLayer();
  TIELayer* element();  // the current layer when it is not the background
  void repaint();
  // One undo step of the canvas around the change.
  void recordUndo(const QString& caption, const std::function<void()>& change);
  void copyCleanBackground();  // the clean background onto layer 0 (lines and marks go)
  TCollageTarget target_;
  TIELayerList docBackup_;
  TIEBitmap clean_;
  TIEMask selection_;
  TImageEnProc proc_;
  bool made_ = false;
  bool closeAnswered_ = false;  // the close question was asked for this closing
  double savedViewY_ = 0;
  QString currentFile_;  // the file the canvas came from or went to
  QString saveName_;     // the save dialog's preset
};
