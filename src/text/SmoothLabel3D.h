#pragma once
// TSmoothLabel3D: a label that paints its caption as 3D smooth text. A Qt
// child cannot read its parent's pixels, so a transparent label composes its
// text over a picture of what lies beneath, given by Beneath. The 3D look is
// shared (Font3D): an owner that hands its own object in keeps it alive and
// keeps hearing its changes; the label repaints by itself only on changes
// of the look it made at creation.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "imagepack/TIEBitmap.h"
#include "text/Font3D.h"

class TImageEnView;

class TSmoothLabel3D : public QWidget {
public:
  explicit TSmoothLabel3D(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);  // an auto-sized label takes the new text's size
  vcl::TFont Font;  // the label's font (name "Arial" at creation)
  std::shared_ptr<TFont3D> Font3D() const { return font3d_; }
  void SetFont3D(std::shared_ptr<TFont3D> f);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w);  // on with AutoSize on switches AutoSize off
  bool AutoSize = false;
  int Alignment = 0;  // 0 left, 1 right, 2 centre
  bool Transparent = true;
  vcl::TColor Color = vcl::clBtnFace;
  bool ShowAccelChar = true;
  // What lies under the label, in its own coordinates (transparent labels).
  std::function<QImage(const QRect&)> Beneath;

  // AutoSize wins over WordWrap; with AutoSize the label takes its text's size.
  void AdjustBounds3D();
  // The picture Paint draws: background, then (only when enabled) the text.
  QImage Render();
  void Aktualisieren();

  // The mouse, in the label's own coordinates (the component library's events).
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  std::function<void()> OnDblClick;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
  void drawLine(QImage& canvas, int x, int y, const QString& line);
  QString caption_;
  bool wordWrap_ = false;
  std::shared_ptr<TFont3D> font3d_;
};

namespace font3d {

// A label floating over a picture view composes over the view's own frame.
void ShowOverView(TSmoothLabel3D& label, TImageEnView& view);
// The picture pixel under the top-left corner of a child of the view.
QPoint PicturePointOf(const QWidget& label, const TImageEnView& view);
// Drags the label so that its centre follows the pointer at (x, y), given
// in the label's own coordinates, and keeps it in front.
void FollowPointer(QWidget& label, int x, int y);
// The picture with the text stamped at `at` with a clear brush and
// alignment 0; the picture keeps or lacks its alpha plane as before.
TIEBitmap StampText3D(const TIEBitmap& picture, QPoint at, const QString& text, const vcl::TFont& font,
                      TFont3D& look);

}  // namespace font3d
