#pragma once
// Layers of a picture and their composition.
//
// A picture is a TIELayerList: layer 0 is the background and sets the picture
// size; higher indexes lie above. Each TIELayer has a kind; image layers carry
// a TIEBitmap, the vector kinds (shape, line, polyline, text, angle) carry
// their description in TIEVectorData and are drawn by the vector renderer
// (IEVectorRender.h). Every kind may carry effects (TIELayerEffects: shadow,
// glow, feathering, border, fill). A mask layer (IsMask) is not drawn itself:
// its grey values limit the coverage of the layer directly below it.
//
// Layers are values: copying a list copies the layer records and shares their
// pixel buffers (TIEBitmap is copy-on-write), which is what makes undo steps
// cheap. A vector layer is its description: its pixels are only the drawing
// kept with it, which layer copies share.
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

constexpr uint32_t IEColorNone = 0x1FFFFFFF;  // "no colour" of fills, borders and labels

// Fill gradients of layers, from the fill colour to the second fill colour.
// The kinds from 7 on: both diagonals with the second colour in the middle, the second colour at
// one edge (left, right, top, bottom) or spreading round from one corner.
enum TIEGradientDir {
  gpgNone = 0, gpgHorizontal, gpgVertical, gpgHorzCenter, gpgVertCenter, gpgDiagonal, gpgDiagonal2,
  gpgDiagCenter, gpgDiagCenter2, gpgLeft, gpgRight, gpgTop, gpgBottom,
  gpgTopLeft, gpgTopRight, gpgBottomLeft, gpgBottomRight, gpgCount
};
// Text alignment, in the order of the alignment lists ("Left", "Right", "Center").
enum TIEAlignment { iejLeft = 0, iejRight, iejCenter, iejJustify };
enum TIETextLayout { ietlTop = 0, ietlBottom, ietlCenter };
enum TIETextOverflow { ieoTruncate = 0, ieoShrink, ieoHide };
enum TIELineJoin { ieljMiter = 0, ieljBevel, ieljRound };
// Start and end shapes of line layers.
enum TIELineEndShape { ieesNone = 0, ieesArrow, ieesCircle, ieesDiamond, ieesOpenArrow, ieesBackArrow, ieesBar, ieesDot };
// Where the label of a line layer sits; the "auto" places turn the text along the line.
enum TIELabelPos { ielpNone = 0, ielpStart, ielpEnd, ielpAbove, ielpBelow, ielpAutoAbove, ielpAutoBelow };
enum TIERulerUnit {
  ieruPixels = 0, ieruInches, ieruKilometers, ieruMeters, ieruCentimeters, ieruMillimeters,
  ieruMicrons, ieruNanometers, ieruFeet, ieruYards, ieruMiles, ieruCount
};

// What the vector kinds draw. Colours are 0x00BBGGRR, IEColorNone for none.
// Points are shares of the layer's box (0..1 of Width and Height), so that
// resizing a layer reshapes its drawing: a line has 2, an angle 3, a
// polyline any number.
struct TIEVectorData {
  // Shape layers (and the polygon a polyline was made from).
  int Shape = 14;  // a TIEShape number, 0..118
  int ShapeModifier = 8;  // 2..30, used by the shapes that take one

  // Lines of line, polyline and angle layers.
  uint32_t LineColor = 0x000000;
  int LineWidth = 1;  // 0..1000; 0 draws no line
  int LineStyle = 0;  // a Qt::PenStyle less one: 0 solid, 1 dash, 2 dot, ...
  int StartShape = ieesNone, EndShape = ieesNone;
  int LineEndSize = 25;  // 1..100 pixels
  uint32_t LineEndColor = 0x00FFFF;
  QVector<QPointF> Points;
  bool Closed = false;  // polyline

  // Text of text layers, label of line layers.
  QString Text;
  bool IsRichText = false;  // Text holds HTML
  QString FontName = QStringLiteral("Arial");
  int FontSize = 12;  // points at 96 pixels per inch
  uint32_t FontColor = 0x000000;
  bool Bold = false, Italic = false, Underline = false;
  int Alignment = iejLeft;
  int TextLayout = ietlTop;
  int TextOverflow = ieoTruncate;
  bool WordWrap = true, AutoSize = false;
  int BorderShape = 4;  // shape drawn behind the text (fill and border of the layer's effects)
  int TextOutlineWidth = 0;  // 0..250
  uint32_t TextOutlineColor = 0x000000;
  int TextOutlineJoin = ieljMiter;
  int TextFillTransparency = 255, TextFillTransparency2 = 255;  // 0 clear .. 255 opaque
  int TextFillGradient = gpgNone;  // from FontColor to TextFillColor2
  uint32_t TextFillColor2 = 0xFF0000;
  double TextOffsetX = 0, TextOffsetY = 0;  // shares of the box, -1..1

  // Labels of line layers.
  int LabelPosition = ielpEnd;
  int LabelShape = 4;  // border shape of a label at the start or the end
  bool RulerMode = false;  // the label shows the line's length
  int RulerUnit = ieruPixels;
  int RulerDpi = 96;

  bool operator==(const TIEVectorData&) const = default;
};

// Effects that every kind of layer can carry, drawn with the layer.
struct TIELayerEffects {
  bool AntiAlias = true;
  // Soft shadow cast by the layer's shape: angle (degrees, counter-clockwise
  // from the right, y up) and distance give its offset (IEShadowOffset).
  bool ShadowEnabled = false;
  double ShadowRadius = 10;  // 0..250
  double ShadowAngle = 0, ShadowDistance = 5;  // distance 0..500
  int ShadowIntensity = 100;  // 1..100 percent
  uint32_t ShadowColor = 0x000000;
  // Inner glow: a shadow inside the shape, cast from its edges.
  bool GlowEnabled = false;
  double GlowRadius = 5;  // 1..250
  uint32_t GlowColor = 0x00FFFF;
  double GlowAngle = 0, GlowDistance = 0;
  int EdgeFeather = 0;  // 0..255 pixels of alpha ramp at the shape's edges
  // Border and fill: of the shape, the text's border shape or the label of a
  // line; an image layer gets a frame and a ground below its transparency.
  uint32_t BorderColor = IEColorNone;
  int BorderWidth = 0;
  uint32_t FillColor = IEColorNone, FillColor2 = IEColorNone;
  int FillGradient = gpgNone;

  bool operator==(const TIELayerEffects&) const = default;
  // True when drawing them changes something.
  bool Active(bool imageLayer) const;
};

// A magnifying layer shows, inside its rectangle, what lies under it
// enlarged by Rate about its centre; its own pixels are not drawn.
struct TIELayerMagnify {
  bool Enabled = false;
  double Rate = 2.0;  // 1 shows the picture as it is
  int Style = 0;      // 0 rectangle, 1 ellipse
  bool operator==(const TIELayerMagnify&) const = default;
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
  TIELayerEffects Effects;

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
  TIELayerMagnify Magnify;
  bool AspectRatioLocked = false;
  TResampleFilter ResampleFilter = rfNone;
  QByteArray UserData;

  QRect Rect() const { return QRect(PosX, PosY, Width, Height); }
  void Assign(const TIELayer& o) { *this = o; }
  // Same description and pixels (buffers may differ).
  bool SameContent(const TIELayer& o) const;
  // Would draw the same: kind, size, rotation, filter, description, effects
  // and the very same pixel buffers (cheap: no pixel is compared).
  bool SameDrawing(const TIELayer& o) const;
  // Image layers without effects, rotation or stretching are drawn from
  // their own pixels; everything else is drawn into a bitmap first.
  bool NeedsDrawing() const;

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
  // The current layer takes the position of the layer below it (layer 0: 0, 0).
  void AlignCurrentToBelow();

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

  // The bitmap a layer is drawn with: a vector layer's drawing, an image
  // layer stretched to Width x Height, then its effects and its rotation;
  // the layer's own bitmap (shared) when none of these applies. Offset is
  // added to PosX/Y (effects and rotation may reach beyond the layer's box).
  // The result is kept with the layer until it looks different. Not to be
  // called for the same layer from two threads at once.
  static TIEBitmap DrawnBitmap(const TIELayer& layer, QPoint* offset = nullptr);

  // Turns a layer of any non-image kind into an image layer of what it
  // shows (effects and rotation included): the vector drawing is made at
  // quality times the size and reduced, the result is cropped to its visible
  // bounds and placed where it was drawn. False (nothing changed) for image
  // layers, masks and a drawing too large to make (*error says so).
  bool ConvertToImageLayer(int index, int quality = 2, QString* error = nullptr);
  // Turns a shape, line, text or angle layer into a polyline layer of its
  // outline (IEVectorToPolyline); false for image and polyline layers.
  bool ConvertToPolylineLayer(int index);

private:
  std::vector<std::unique_ptr<TIELayer>> layers_;
  int current_ = 0;
};
