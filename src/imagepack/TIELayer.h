#pragma once
// Layers of a picture and their composition.
//
// A picture is a TIELayerList: layer 0 is the background and sets the picture
// size; higher indexes lie above. Each TIELayer has a kind; image layers carry
// a TIEBitmap, the vector kinds (shape, line, polyline, text, angle) carry
// their description in TIEVectorData and are drawn by the vector renderer once
// it exists (until then they draw nothing). A mask layer (IsMask) is not drawn
// itself: its grey values limit the coverage of the layer directly below it.
//
// Layers are values: copying a list copies the layer records and shares their
// pixel buffers (TIEBitmap is copy-on-write), which is what makes undo steps
// cheap.
#include <QByteArray>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imagepack/IEGeometry.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"

#include "imagepack/TIEMask.h"

enum TIELayerKind { ielkImage = 0, ielkShape, ielkLine, ielkPolyline, ielkText, ielkAngle };

// What the vector kinds draw. Points are in layer coordinates (0..Width,
// 0..Height); colours are 0x00BBGGRR, clNone (0x1FFFFFFF) for "none".
struct TIEVectorData {
  int Shape = 0;  // shape layers: the shape's number
  uint32_t LineColor = 0x000000;
  int LineWidth = 1;
  int LineStyle = 0;
  uint32_t FillColor = 0x1FFFFFFF;
  uint32_t FillColor2 = 0x1FFFFFFF;
  int FillGradient = 0;
  uint32_t BorderColor = 0x1FFFFFFF;
  int BorderWidth = 0;
  int StartShape = 0, EndShape = 0;  // line ends (arrows)
  QVector<QPointF> Points;            // line: 2, angle: 3, polyline: any
  bool Closed = false;                // polyline
  QString Text;                       // text layers; label of lines and angles
  QString FontName = QStringLiteral("Arial");
  int FontSize = 12;
  uint32_t FontColor = 0x000000;
  bool Bold = false, Italic = false, Underline = false;
  int Alignment = 0;  // 0 left, 1 centre, 2 right
  bool WordWrap = true, AutoSize = false;
  bool operator==(const TIEVectorData&) const = default;
};

class TIELayer {
public:
  explicit TIELayer(TIELayerKind kind = ielkImage) : kind_(kind) {}
  TIELayer(const TIEBitmap& bmp);  // image layer of that picture, size = its size

  TIELayerKind Kind() const { return kind_; }
  void SetKind(TIELayerKind k) { kind_ = k; }
  bool IsImageLayer() const { return kind_ == ielkImage; }

  // Image layers: the pixels. Width/Height below are the size the layer is
  // drawn at; a bitmap of another size is stretched with ResampleFilter.
  TIEBitmap& Bitmap() { return bitmap_; }
  const TIEBitmap& Bitmap() const { return bitmap_; }
  void SetBitmap(const TIEBitmap& b, bool fitSize = true);

  TIEVectorData& Vector() { return vector_; }
  const TIEVectorData& Vector() const { return vector_; }

  // Properties.
  QString Name;
  int Tag = 0;
  int PosX = 0, PosY = 0;
  int Width = 0, Height = 0;
  int Transparency = 255;  // layer opacity: 0 clear .. 255 opaque
  TIERenderOperation Operation = ielNormal;
  bool Locked = false;
  bool Visible = true;
  bool VisibleBox = false;  // frame with grips shown
  bool Selectable = true;
  bool Selected = false;
  bool IsMask = false;
  bool Cropped = false;    // drawn only inside the background
  bool DrawOuter = false;  // area outside the layer drawn marked
  double Rotate = 0.0;     // degrees, counter-clockwise, about the layer centre
  bool AspectRatioLocked = false;
  TResampleFilter ResampleFilter = rfNone;
  QByteArray UserData;

  QRect Rect() const { return QRect(PosX, PosY, Width, Height); }
  void Assign(const TIELayer& o) { *this = o; }
  // Same description and pixels (buffers may differ).
  bool SameContent(const TIELayer& o) const;

private:
  friend class TIELayerList;
  // The last drawn form of a stretched, rotated or vector layer, so that
  // moving such a layer redraws without resampling it again. Never changed
  // once made (a new one replaces it), so layer copies may share it. It holds
  // the bitmap it was made from: that keeps the buffer alive, so a changed
  // layer always has another buffer and misses the cache.
  struct DrawCache;
  mutable std::shared_ptr<const DrawCache> drawCache_;

  TIELayerKind kind_ = ielkImage;
  TIEBitmap bitmap_;
  TIEVectorData vector_;
};

class TIELayerList {
public:
  TIELayerList();  // one empty background layer
  TIELayerList(const TIELayerList& o);
  TIELayerList& operator=(const TIELayerList& o);
  TIELayerList(TIELayerList&&) noexcept = default;
  TIELayerList& operator=(TIELayerList&&) noexcept = default;
  void Assign(const TIELayerList& o) { *this = o; }

  // New picture: one background image layer of that size, filled with the colour.
  void Reset(int width, int height, TRGB fill = TRGB{255, 255, 255});
  void Reset(const TIEBitmap& background);

  int LayersCount() const { return int(layers_.size()); }
  // Index checked: out of range gives the current layer.
  TIELayer& operator[](int i);
  const TIELayer& operator[](int i) const;
  TIELayer& Layers(int i) { return (*this)[i]; }
  const TIELayer& Layers(int i) const { return (*this)[i]; }

  int LayersCurrent() const { return current_; }
  void SetLayersCurrent(int i);  // clamped
  TIELayer& CurrentLayer() { return *layers_[size_t(current_)]; }
  const TIELayer& CurrentLayer() const { return *layers_[size_t(current_)]; }

  // Picture size: that of the background layer.
  int Width() const;
  int Height() const;

  // Adds above all others and makes it current; returns its index. An image
  // layer without a bitmap gets a transparent one of the picture size.
  int LayersAdd(TIELayerKind kind = ielkImage);
  int LayersAdd(const TIEBitmap& bmp, int posX = 0, int posY = 0);
  int LayersAdd(const TIELayer& layer);
  // Inserts at index (0..count), making it current.
  int LayersInsert(int index, const TIELayer& layer);
  // Removes a layer; the last one left is never removed. Returns false if refused.
  bool LayersRemove(int index);
  void LayersClear();  // everything above the background
  // Moves layer from -> to (both indexes of the list as it is now).
  void LayersMove(int from, int to);
  int LayersIndexOf(const QString& name) const;  // -1 when none

  // Merges the layer `upper` onto `lower` (indexes, any order is accepted: the
  // higher one is drawn onto the lower). The result takes the lower layer's
  // place, extended to cover both, and keeps its name; the other is removed.
  // A mask directly above the upper layer is applied and removed with it.
  bool LayersMerge(int lower, int upper);
  // Merges every visible layer into one background (hidden ones are dropped).
  void LayersMergeAll();
  // The composite as a single opaque-where-the-background-is layer.
  void Flatten() { LayersMergeAll(); }
  // Crops fully transparent margins of an image layer (all when index < 0),
  // moving it so that nothing changes on screen.
  void LayersFixBorders(int index = -1);
  // Draws a rotated or resized layer into its bitmap (rotation 0, size = bitmap).
  void LayersFixRotations(int index = -1);
  void LayersFixSizes(int index = -1);
  // A new image layer above all others (and current) from the selected part
  // of the current image layer: bounding-box size at its place, the coverage
  // multiplied into the alpha (soft edges stay soft). -1 when the selection is
  // empty or the current layer is not an image layer.
  int LayersCreateFromSelection(const TIEMask& selection);
  // Picture size changes for every layer at once: resampling scales bitmaps,
  // sizes and positions; the canvas change moves the layers with the
  // background's alignment offset.
  void LayersResample(int newWidth, int newHeight, TResampleFilter filter);
  void LayersImageResize(int newWidth, int newHeight, TIEHAlign h, TIEVAlign v, TRGB fill);

  // Composite of the visible layers. out becomes the picture size (or area
  // size), 24-bit; it has an alpha plane when the background has one.
  void Render(TIEBitmap& out) const;
  void RenderRect(TIEBitmap& out, const QRect& area) const;
  // Layers from..to only (inclusive), onto a transparent canvas of the area.
  void RenderLayers(TIEBitmap& out, const QRect& area, int from, int to, bool onlyVisible = true) const;

  // The bitmap a layer is drawn with: stretched to Width x Height and rotated
  // when it is, else the layer's own bitmap (shared). Offset is added to PosX/Y.
  // Not to be called for the same layer from two threads at once.
  static TIEBitmap DrawnBitmap(const TIELayer& layer, QPoint* offset = nullptr);

  // Draws a vector layer (shape, line, polyline, text, angle) at its Width x
  // Height, 24-bit with alpha. Set once by the vector renderer; while unset,
  // vector layers draw nothing and merging them is refused.
  static std::function<TIEBitmap(const TIELayer&)>& VectorRenderer();

private:
  std::vector<std::unique_ptr<TIELayer>> layers_;
  int current_ = 0;
};
