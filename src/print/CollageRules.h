#pragma once
// The collage editor's rules that need no window: where the automatic
// placement puts the browser's pictures, how the angle field counts, how a
// collage is saved (layered or flattened) and opened, and the names the
// editor's lists show. Grid, help lines, zoom slider and arrow keys are the
// layer editors' layout aids (layers/LayoutAids.h). The window
// (Collage_Unit.h) only calls these.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"

namespace collage {

// At most this many pictures are placed from the browser's selection.
constexpr int kMaxPlacedPictures = 20;
// Pictures placed automatically are resampled to this width.
constexpr int kPlacementWidth = 1024;
// A collage file with more layers than this is refused before its layers
// are made (the canvas keeps at most 99 undo steps of them as well).
constexpr int kMaxCollageLayers = 1000;

// Videos and PDF files are not placed (extension compared in upper case).
bool SkippedByPlacement(const QString& path);

// Positions of the first `count` pictures on a background of W x H: within a
// row they cascade 100 pixels right and 50 down, a row starts at x 8 and 30
// below its top, rows are H div (P - 1) apart with P = 9 for a landscape or
// square background (8 a row) and 7 for a portrait one (6 a row); the first
// row's top is 7.
std::vector<QPoint> CascadePositions(int W, int H, int count);

// The shadow-angle field runs from -361 to 1 and wraps: 1 becomes -359,
// -361 becomes 0; other values stay.
int WrapAngle(int v);

// The undo captions of adding and deleting, with the layer count before the step.
QString AddPictureCaption(int layerCount);   // "Add Bild Ebenen " + (count - 2)
QString RemoveLayerCaption(int layerCount);  // "Entfernte Ebene " + (count - 2)

// Where a new element goes: the start point when only the background was
// there before, else below the top layer (its PosX, its PosY + height + 10).
// A label goes right of it instead (PosX + width div 3 + 10).
QPoint BelowPrevious(const TIELayerList& layers, QPoint start, bool label = false);

// Corners of a picture made round with that diameter (2..500) in both
// directions: outside the rounded rectangle the alpha becomes 0, the edge
// is anti-aliased.
void RoundCorners(TIEBitmap& picture, int diameter);

// The 38 blend operations the operation list offers, in the pack's order
// (the list index is the layer operation).
const QStringList& OperationNames();
// The fill gradients of the gradient list ("None", "Horizontal", ...).
const QStringList& GradientNames();
// The start and end forms of labels ("ohne", "Pfeil", ...), label positions,
// overflow, text alignment and layout lists.
const QStringList& LineEndNames();
const QStringList& LabelPositionNames();
const QStringList& OverflowNames();
const QStringList& AlignmentNames();
const QStringList& LayoutNames();
// Shapes that use the "Modifier" field.
bool ModifierEnabled(int shape);

// A collage file in the layered format: the name ends in exactly ".ien".
// ".IEN" and every other extension export flattened.
bool IsLayeredName(const QString& path);

// Saves the collage: layered (every layer, the background's shadow off) for
// ".ien", else the composite made in memory, written in the format of the
// extension (".IEN" and other cases: a layered file of that one picture). The layers are never changed. False with *error on failure
// (the target is then untouched: writes go through a temporary file).
bool SaveCollage(const TIELayerList& layers, const QString& path, QString* error);

// Opens a layered collage file into layers: false with *error (one message:
// "<file>: not a Mervalo layered file" and the reason) for anything that is
// not a readable collage, layers left as they were.
bool OpenCollage(const QString& path, TIELayerList& layers, QString* error);

}  // namespace collage
