/*
 * Computes placement, angle, caption and rounding results for a collage, supplies the texts of its
 * lists, and writes and reads collage files. The functions share no changing state: they work from
 * their arguments, and the name lists are built once and handed out by reference. Saving chooses
 * between layered and flattened output by the file name and works on copies, while opening fills a
 * separate list and hands it over only on success.
 */
#include "print/CollageRules.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "imagepack/IENFormat.h"
#include "imagepack/IEShapes.h"
#include "imagepack/io/TImageEnIO.h"

namespace collage {

// The suffix is what follows the last dot, so "clip.old.Mp4" is skipped; a name without a suffix
// yields "." and is kept.
bool SkippedByPlacement(const QString& path) {
  const QString ext = QStringLiteral(".") + QFileInfo(path).suffix().toUpper();
  return ext == QLatin1String(".PDF") || ext == QLatin1String(".MPG") || ext == QLatin1String(".MP4") ||
         ext == QLatin1String(".AVI");
}

// For 1600 x 900, P is 9 and S is 900 / 8 = 112. The first row runs (8, 37), (108, 107), (208,
// 157) up to the eighth at (708, 407); the ninth picture opens the second row at (8, 142). An
// empty background or a count of zero or less gives no positions.
std::vector<QPoint> CascadePositions(int W, int H, int count) {
  std::vector<QPoint> out;
  if (W <= 0 || H <= 0) return out;
  const bool landscape = double(W) / double(H) >= 1.0;
  const int P = landscape ? 9 : 7;
  const int S = H / (P - 1);
  int c = 1, r = 0, y = 7;
  for (int i = 0; i < std::min(count, kMaxPlacedPictures); ++i) {
    // Tested before placing, so c only takes 1 to P - 1 and a row holds P - 1 pictures.
    if (c == P) {
      ++r;
      c = 1;
      y = r * S;
    }
    // A row's first picture sits at a fixed offset; the others take x from the picture before,
    // which is why the positions must be built in order.
    if (c == 1)
      out.emplace_back(8, y + 30);
    else
      out.emplace_back(out.back().x() + 100, c * 50 + y);
    ++c;
  }
  return out;
}

// The result lies in -360..0. Values further out land on the same ends: 45 also gives -359.
int WrapAngle(int v) {
  if (v >= 1) return -359;
  if (v <= -361) return 0;
  return v;
}

// Pass the count from before the step: 3 layers give "Add Bild Ebenen 1".
QString AddPictureCaption(int layerCount) { return QStringLiteral("Add Bild Ebenen ") + QString::number(layerCount - 2); }
QString RemoveLayerCaption(int layerCount) { return QStringLiteral("Entfernte Ebene ") + QString::number(layerCount - 2); }

// Call this before the new element is added, or it would be measured against itself. With a top
// layer at x 100 and width 300, a label goes to x 100 + 100 + 10 = 210, other elements to x 100.
QPoint BelowPrevious(const TIELayerList& layers, QPoint start, bool label) {
  if (layers.LayersCount() < 2) return start;
  const TIELayer& top = layers[layers.LayersCount() - 1];
  const int x = label ? top.PosX + top.Width / 3 + 10 : top.PosX;
  return {x, top.PosY + top.Height + 10};
}

void RoundCorners(TIEBitmap& picture, int diameter) {
  if (picture.IsEmpty()) return;
  const int d = std::clamp(diameter, 2, 500);
  QImage cover(picture.Width(), picture.Height(), QImage::Format_Alpha8);
  // A new QImage holds undefined bytes, and those outside the rounded path are never painted, so
  // they must start at 0.
  cover.fill(0);
  {
    // The inner block ends the painter before the mask is read. Only the alpha of the black fill
    // counts: 255 inside, partial values along the curve.
    QPainter p(&cover);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, picture.Width(), picture.Height()), d / 2.0, d / 2.0);
    p.fillPath(path, Qt::black);
  }
  picture.EnsureAlphaChannel(255);
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* a = picture.AlphaScanLine(y);
    const uchar* c = cover.constScanLine(y);
    // Multiplying keeps transparency the picture already had, and 127 rounds to the nearest value:
    // alpha 200 under cover 128 becomes 100.
    for (int x = 0; x < picture.Width(); ++x) a[x] = uint8_t((a[x] * c[x] + 127) / 255);
  }
}

// The position is the stored operation number, "Normal" being 0 and "MAX (Lighten)" 8, so
// inserting or sorting entries would change what a chosen entry means.
const QStringList& OperationNames() {
  static const QStringList names = {
      "Normal", "Add (Additive)", "Sub (Difference)", "Div", "Mul", "OR", "AND", "XOR", "MAX (Lighten)",
      "MIN (Darken)", "Average", "Screen", "Negation", "Exclusion", "Overlay", "HardLight", "SoftLight", "XFader",
      "ColorEdge", "ColorBurn", "InverseColorDodge", "InverseColorBurn", "SoftDodge", "SoftBurn", "Reflect", "Glow",
      "Freeze", "Eat", "Subtractive", "Interpolation", "Stamp", "Red", "Green", "Blue", "Hue", "Saturation", "Color",
      "Luminosity"};
  return names;
}
const QStringList& GradientNames() {
  static const QStringList names = {"None", "Horizontal", "Vertical", "Horz Center", "Vert Center", "Diagonal  \\",
                                    "Diagonal  /"};
  return names;
}
const QStringList& LineEndNames() {
  static const QStringList names = {QStringLiteral("ohne"), QStringLiteral("Pfeil"), QStringLiteral("Kreis"),
                                    QStringLiteral("Diamand"), QStringLiteral("Pfeil leer"),
                                    QStringLiteral("Pfeil zurück"), QStringLiteral("Linie"), QStringLiteral("Punkt")};
  return names;
}
const QStringList& LabelPositionNames() {
  static const QStringList names = {QStringLiteral("ohne Text"), QStringLiteral("am Anfang"),
                                    QStringLiteral("am Ende"), QStringLiteral("Oberhalb"),
                                    QStringLiteral("Unterhalb"), QStringLiteral("auto Oberhalb"),
                                    QStringLiteral("auto Unterhalb")};
  return names;
}
const QStringList& OverflowNames() {
  static const QStringList names = {"Truncate", "Shrink", "Hide"};
  return names;
}
const QStringList& AlignmentNames() {
  static const QStringList names = {"Left", "Right", "Center"};
  return names;
}
const QStringList& LayoutNames() {
  static const QStringList names = {"Top", "Bottom", "Center"};
  return names;
}

// A shape not listed here, including a newly added one, gets false.
bool ModifierEnabled(int shape) {
  switch (shape) {
    case iesEllipseSegment: case iesCustomShape: case iesCustomStar: case iesCustomExplosion: case iesCustomCog:
    case iesCustomAsterisk: case iesCustomFlower: case iesCustomRadiance: case iesCustomRadiance2:
      return true;
    default:
      return false;
  }
}

bool IsLayeredName(const QString& path) { return path.endsWith(QLatin1String(".ien"), Qt::CaseSensitive); }

bool SaveCollage(const TIELayerList& layers, const QString& path, QString* error) {
  if (IsLayeredName(path)) {
    // The shadow is switched off on a copy, so the background on the canvas keeps its setting.
    // Index 0 must exist: the list needs at least its background.
    TIELayerList copy = layers;
    copy[0].Effects.ShadowEnabled = false;
    return SaveLayersToFile(copy, nullptr, path, error);
  }
  // The flattened copy is made in memory: the canvas keeps its layers.
  TIEBitmap flat;
  layers.Render(flat);
  // A layered extension in another case: the flattened picture as a one-layer file.
  if (QFileInfo(path).suffix().compare(QLatin1String("ien"), Qt::CaseInsensitive) == 0) {
    // Names such as "a.IEN" arrive here because IsLayeredName compares case exactly; they get the
    // layered format, but with the composite as the only layer.
    TIELayerList one;
    one.Reset(flat);
    return SaveLayersToFile(one, nullptr, path, error);
  }
  TImageEnIO io(&flat);
  if (io.SaveToFile(path)) return true;
  if (error) *error = io.LastError();
  return false;
}

// Both ways to fail, an unreadable file and too many layers, end in the same message with their
// own reason on its second line. error may be null.
bool OpenCollage(const QString& path, TIELayerList& layers, QString* error) {
  TIELayerList read;
  QString why;
  bool ok = LoadLayersFromFile(path, read, nullptr, &why);
  if (ok && read.LayersCount() > kMaxCollageLayers) {
    ok = false;
    why = QStringLiteral("more than %1 layers").arg(kMaxCollageLayers);
  }
  if (!ok) {
    if (error) *error = QFileInfo(path).fileName() + QStringLiteral(": not a Mervalo layered file\n") + why;
    return false;
  }
  // Reached only after every check has passed, so a failed open leaves the caller's collage in
  // place.
  layers = std::move(read);
  return true;
}

}  // namespace collage
