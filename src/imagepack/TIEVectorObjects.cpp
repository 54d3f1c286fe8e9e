#include "imagepack/TIEVectorObjects.h"

bool TIEVObject::SameContent(const TIEVObject& o) const {
  return Kind == o.Kind && Name == o.Name && Left == o.Left && Top == o.Top && Width == o.Width &&
         Height == o.Height && Points == o.Points && PenColor == o.PenColor && PenWidth == o.PenWidth &&
         PenStyle == o.PenStyle && BrushColor == o.BrushColor && BrushStyle == o.BrushStyle &&
         Transparency == o.Transparency && Text == o.Text && FontName == o.FontName && FontHeight == o.FontHeight &&
         Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut &&
         FontAngle == o.FontAngle && TextAlign == o.TextAlign && TextAutoSize == o.TextAutoSize &&
         AntiAlias == o.AntiAlias && CurveShape == o.CurveShape && CurveForward == o.CurveForward &&
         CurvePhase == o.CurvePhase && CharRotation == o.CharRotation && BeginShape == o.BeginShape &&
         EndShape == o.EndShape && LabelBorder == o.LabelBorder && LabelBrushColor == o.LabelBrushColor &&
         LabelBrushStyle == o.LabelBrushStyle && LabelPosition == o.LabelPosition && BoxHighlight == o.BoxHighlight &&
         SoftShadow == o.SoftShadow && ShadowRadius == o.ShadowRadius && ShadowOffsetX == o.ShadowOffsetX &&
         ShadowOffsetY == o.ShadowOffsetY && ShadowColor == o.ShadowColor &&
         AspectRatioLocked == o.AspectRatioLocked && BitmapBorder == o.BitmapBorder && Style == o.Style &&
         Bitmap.SameContent(o.Bitmap);
}
