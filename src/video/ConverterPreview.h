#pragma once
// What the converter's editing view shows of a frame, and the own text the
// encoder lays over the output: the same colour, turn and overlay rules as
// the option texts of EncoderOptions.h, on a picture. No widgets.
#include <QImage>
#include <QPoint>
#include <QString>

namespace video {

// An own text: columns 16 to 24 of a parameter row.
struct TOwnText {
  QString text;
  QString font = QStringLiteral("Arial");
  int size = 35;  // points at 96 dots an inch
  bool bold = false, italic = false, underline = false;
  int color = 65535;  // packed, red in the low byte
  int position = 0;   // 0 none, 1 top left ... 5 bottom right, 6 free
  QPoint free{350, 350};
};
// The text as a picture of its measured size, the letters on transparency.
QImage RenderOwnText(const TOwnText& t);
// The preview's places: 1 left at y 20, 2 right at y 20, 3 centred, 4 and 5
// at the frame's height less the text's less 20, 6 the free place.
QPoint PreviewTextPlace(const TOwnText& t, QSize frame, QSize text);
// The watermark's place for positions 1 to 5 (10 pixels from the edges).
QPoint WatermarkPlace(int position, QSize frame, QSize mark);

struct TPreviewParams {
  int hue = 0, saturation = 0, brightness = 0;  // -100..100
  int contrast = 0;                              // -100..100
  int gamma = 0;                                 // -90..90
  bool negative = false;
  int turn = 0;  // 0 none, 1 "-90°", 2 "90°", 3 "180°"
  bool flip = false;
  QImage watermark;
  int watermarkPosition = 0;
  TOwnText text;
};
// The frame with the corrections in the editing view's order: hue (x 1.8
// degrees), saturation and brightness; contrast; gamma; negative; the
// watermark and the text; the turn; the vertical flip.
QImage PreviewFrame(const QImage& frame, const TPreviewParams& p);
// The gamma of a slider position: p / 30 + 1 above 0, p / 200 + 1 below.
double GammaOf(int position);
// "Gamma = 1.0", one decimal.
QString GammaText(int position);

}  // namespace video
