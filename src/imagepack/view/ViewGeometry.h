#pragma once
// Zoom and scroll maths of a canvas: where a picture pixel lands on the
// screen and back. Screen coordinates are those of the view's client area;
// picture coordinates are pixels of the background layer.
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace view {

// Where the picture lands in a target image: target = Origin + picture * Scale,
// and the target pixels that show the picture.
struct ViewMapping {
  double Scale = 1;
  double OriginX = 0, OriginY = 0;
  QRect PictureRect;
  double ToPictureY(double ty) const { return (ty - OriginY) / Scale; }
};

class ViewGeometry {
public:
  static constexpr double MinZoom = 0.01, MaxZoom = 6400.0;

  void SetBitmapSize(QSize s);
  void SetClientSize(QSize s);
  QSize BitmapSize() const { return bmp_; }
  QSize ClientSize() const { return client_; }

  double Zoom() const { return zoom_; }  // percent
  void SetZoom(double percent);          // keeps the client centre's picture point where possible
  // Zooms so that picture point under screen point (sx, sy) stays under it.
  void ZoomAt(double sx, double sy, double percent);
  double FitZoom() const;  // largest zoom showing the whole picture
  void Fit() { SetZoom(FitZoom()); }

  bool Center() const { return center_; }
  void SetCenter(bool c) { center_ = c; clampView(); }

  // Scroll position: screen pixels of the zoomed picture left of / above the client area.
  int ViewX() const { return viewX_; }
  int ViewY() const { return viewY_; }
  void SetViewXY(int x, int y);
  int MaxViewX() const;
  int MaxViewY() const;

  // Zoomed picture size and its offset when it is smaller than the client (centred).
  int ExtentX() const;
  int ExtentY() const;
  int OffsetX() const;
  int OffsetY() const;

  double XBmp2Scr(double x) const { return OffsetX() + x * scale() - viewX_; }
  double YBmp2Scr(double y) const { return OffsetY() + y * scale() - viewY_; }
  double XScr2Bmp(double x) const { return (x - OffsetX() + viewX_) / scale(); }
  double YScr2Bmp(double y) const { return (y - OffsetY() + viewY_) / scale(); }
  QPointF Scr2Bmp(QPointF p) const { return {XScr2Bmp(p.x()), YScr2Bmp(p.y())}; }
  QPointF Bmp2Scr(QPointF p) const { return {XBmp2Scr(p.x()), YBmp2Scr(p.y())}; }
  QRectF Bmp2Scr(const QRectF& r) const;
  // Client area covered by the picture (clipped to the client).
  QRect PictureScreenRect() const;

  double scale() const { return zoom_ / 100.0; }
  // The view in device pixels of a screen with the given pixel ratio.
  ViewMapping Mapping(double devicePixelRatio = 1.0) const;

private:
  void clampView();
  QSize bmp_{0, 0}, client_{0, 0};
  double zoom_ = 100.0;
  int viewX_ = 0, viewY_ = 0;
  bool center_ = true;
};

}  // namespace view
