#pragma once
// "Korrektur stürzende Linien": corrects converging lines and skewed pictures
// by moving the picture's four corners (round handles in the preview, or
// the two-thumb sliders along its edges) and drawing the picture into the
// quadrilateral they form. Converging lines ("Stürzende Linien") move the
// corners only sideways and leave the outside transparent; align mode
// ("Ausrichten vert/horiz") moves them up and down too and may let the
// picture grow beyond its frame ("Ränder nicht beschneiden").
//
// The preview works on a copy reduced to at most 800 pixels a side; the
// corners are kept at full size, and OK draws the picture at full size into
// a layer as large as the corners' bounding box, cropped to what it covers.
#include <QElapsedTimer>
#include <QPointF>
#include <array>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/view/TImageEnView.h"
#include "text/TransformDialog.h"

class TIELayerList;
namespace vcl {
class TAdvRangeSlider;
class TTimer;
}  // namespace vcl

using TTransformCorners = std::array<QPointF, 4>;  // top left, top right, bottom right, bottom left

// The picture drawn into the corners (source coordinates; the box may reach
// beyond the source), on a layer as large as their bounding box (cut to the
// source's frame when clip is set): outside the picture transparent, or the
// background colour. origin: where the layer's top-left lies.
TIEBitmap TransformWarp(const TIEBitmap& source, const TTransformCorners& corners, bool transparent, TRGB background,
                        bool clip, QPoint* origin);

// The preview with the four corner handles drawn over it; a drag of one
// reports the mouse offset in screen pixels.
class TTransformView : public TImageEnView {
  Q_OBJECT
public:
  explicit TTransformView(QWidget* parent = nullptr) : TImageEnView(parent) {}
  TTransformCorners Handles;  // in the view's picture coordinates
  std::function<void(int corner, QPoint start, QPoint now)> OnHandleDrag;
  int HandleAt(QPoint screen) const;  // -1: none

protected:
  void paintOverlays(QPainter& p) override;
  bool overlayMousePress(QMouseEvent* e) override;
  bool overlayMouseMove(QMouseEvent* e) override;
  bool overlayMouseRelease(QMouseEvent* e) override;

private:
  int dragging_ = -1;
  QPoint last_;
};

class TTransform_Form : public TDialogForm, public TTransformFields {
  Q_OBJECT
public:
  explicit TTransform_Form(QWidget* owner = nullptr);

  TTransformView* View = nullptr;  // ImageEnView1
  vcl::TAdvRangeSlider *TrOpen_Trackbar = nullptr, *TrUnten_Trackbar = nullptr, *TrLeft_Trackbar = nullptr,
                       *TrRight_Trackbar = nullptr;
  QWidget *Panel1 = nullptr, *Panel4 = nullptr;  // the side sliders' panels
  vcl::TAdvTrackBar* GBZoom_AdvTrackBar = nullptr;
  vcl::TAdvOfficeRadioGroup* AdvOfficeRadioGroup1 = nullptr;
  vcl::TAdvSpinEdit *Grid_AdvSpinEdit = nullptr, *GridCount_AdvSpinEdit = nullptr;
  vcl::TCheckBox *Transparent_CheckBox = nullptr, *BigPic_CheckBox = nullptr, *MarkOuter_CheckBox = nullptr,
                 *DblChange_CheckBox = nullptr;
  vcl::TColorSelector* Back_ColorSelector = nullptr;
  vcl::TAdvGlowButton* AdvGlowButton1 = nullptr;  // "Abbrechen"
  vcl::TTimer *Timer1 = nullptr, *Timer2 = nullptr;

  // The corners at full size, in the source picture's coordinates.
  TTransformCorners Vertices;
  // The layers of the document whose current layer is corrected; null
  // without one. Set by the window that opens the dialog.
  std::function<TIELayerList*()> DocumentLayers;
  bool Changed() const { return changed_; }
  int Countdown() const { return countdown_; }
  // Grid colour of the radio group's item; "Keine" keeps the last.
  static vcl::TColor GridColor(int item, vcl::TColor last);

  void FormActivate() override;  // the set-up
  void Setup();
  void DoTransform();            // the preview's recompute
  void InitVertices();           // the grid
  void OK_AdvGlowButtonClick() override;

protected:
  void FormClosing() override;

private:
  void sliderChanged(vcl::TAdvRangeSlider* s);
  void sliderPressed(vcl::TAdvRangeSlider* s);
  void handleDrag(int corner, QPoint start, QPoint now);
  void arm();
  void placeHandles();
  bool converging() const;
  TIEBitmap source_, preview_;  // the layer's picture and its reduced copy
  QPoint layerPos_;             // the document layer's position
  bool above_ = false;          // the layer is not the bottom one
  double scale_ = 1;            // preview / full size
  bool rebuild_ = true, changed_ = false;
  bool moved_ = false;  // the user changed something since the set-up
  int countdown_ = 0;
  vcl::TColor gridColor_ = 0x808080;
  std::array<int, 4> lastLeft_{}, lastRight_{};
  QElapsedTimer lastDrag_;
};
