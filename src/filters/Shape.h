#pragma once
// TShapePoints: the polygon of one cell shape of the pixel-effect range map.
// The shape fills the rectangle Range less Offset: it moves left and up by
// Offset and its right and lower edges move in by twice Offset (each only
// when the side is longer than twice Offset).
#include <QPoint>
#include <vector>

namespace effects {

using TPoints = std::vector<QPoint>;
struct TRange {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
enum TShapeType { stTriangle0, stTriangle1, stTriangle2, stTriangle3, stRhomb, stCross };

class TShapePoints {
public:
  TShapePoints() = default;
  virtual ~TShapePoints() = default;
  // Rebuilds Points for the shape type (an unknown value leaves them).
  virtual void Update(TShapeType AShapeType);

  int Offset = 2;
  TRange Range;
  const TPoints& Points() const { return points_; }
  TShapeType ShapeType() const { return shapeType_; }
  void SetShapeType(TShapeType t) { shapeType_ = t; Update(t); }

private:
  TPoints points_;
  TShapeType shapeType_ = stTriangle0;
};

}  // namespace effects
