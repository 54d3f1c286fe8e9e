#pragma once
// "Markierungen": the user drags rectangular or elliptical markings over a
// copy of the picture. Outside them the picture shows darkened to the
// background brightness (layer 0 at that opacity over the view's black);
// inside each marking it keeps its full brightness and gets a frame of the
// chosen colour, width and pen style. The markings are image layers of the
// view (1 and up) that the view leaves to this dialog to paint: the region of
// layer 0 under the marking, clipped to the inscribed ellipse at 100 %, then
// the frame. "Übernehmen" flattens exactly that into one picture (what the
// view shows at 100 %), which the dispatcher copies into the action layer
// (undo step "LyrCustomDraw").
#include <QImage>

#include "forms/EffectDialog.h"
#include "vcl/Controls.h"

class TLyrCustomDraw_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TLyrCustomDraw_Form(QWidget* owner = nullptr);

  // The first showing takes the document's current layer (the action layer).
  void FormActivate() override;
  // The picture as layer 0 at the background brightness, and one first
  // marking at (Round(0.4 w), Round(0.5 h)), square with side
  // min(Round(0.2 w), Round(0.2 h)); earlier markings go.
  void SetPicture(const TIEBitmap& picture);
  // A marking of that rectangle (picture pixels); its index.
  int AddMarking(const QRect& r);
  int MarkingCount() const;            // layers above layer 0
  QRect Marking(int index) const;      // index 1 and up
  // What the view shows at 100 %, as one picture of layer 0's size.
  TIEBitmap Flattened() const;

  // Handlers of the controls.
  void Zoom_AdvTrackBarChange();
  void Opacity_AdvTrackBarChange();
  void No_ZoomClick();
  void chkLockARClick();
  void ImageEnView1ViewChange();
  // Removes the selected markings when the current layer is one.
  void Test_AdvGlowButtonClick();
  // "Übernehmen": zoom 100, the flattened picture becomes the view's only layer, OK.
  void OK_AdvGlowButtonClick() override;

  const TIEBitmap* ResultPicture(const QString& viewName) const override;

  vcl::TLabel* Label1 = nullptr;
  vcl::TCheckBox* chkElliptical = nullptr;
  vcl::TCheckBox* No_Zoom = nullptr;
  vcl::TCheckBox* chkLockAR = nullptr;
  vcl::TAdvTrackBar* Zoom_AdvTrackBar = nullptr;
  vcl::TLabel* Zoom_Label = nullptr;
  vcl::TAdvTrackBar* Opacity_AdvTrackBar = nullptr;
  vcl::TLabel* Opacity_Label = nullptr;
  vcl::TColorSelector* AdvColorSelector1 = nullptr;
  vcl::TAdvSpinEdit* PenWidth_AdvSpinEdit = nullptr;
  vcl::TComboBox* AdvPenStyleSelector = nullptr;
  vcl::TAdvGlowButton* Picture_AdvGlowButton = nullptr;  // the OK button
  vcl::TAdvGlowButton* Test_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;

private:
  // One marking over the canvas: layer 0's region `source` into `box`
  // (unscaled and limited to the ellipse at 100 %, else scaled), then its frame.
  void paintMarking(QPainter& p, const QRect& source, const QRectF& box, bool fullSize) const;
  bool elliptic() const;
  void showLabels();
  QImage layer0_;  // layer 0's pixels, as the painter takes them
  bool syncing_ = false;
};
