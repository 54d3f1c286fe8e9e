#include "vcl/Led.h"

#include <QPainter>
#include <QRadialGradient>

namespace vcl {

namespace {
constexpr int kSize = 17;

struct TLampRow {
  QColor lit, dark;
};

// Lit colours of the eight lamps; a dark lamp keeps 35 % of its brightness,
// except grey (black) and white (dark grey), which would otherwise vanish
// into the lit look of another lamp.
const TLampRow& Row(TLEDFarbeType f) {
  static const auto dim = [](QColor c) { return QColor::fromHsvF(c.hsvHueF(), c.hsvSaturationF(), c.valueF() * 0.35); };
  static const TLampRow rows[] = {
      {QColor(255, 0, 0), dim(QColor(255, 0, 0))},        // Rot
      {QColor(0, 0, 255), dim(QColor(0, 0, 255))},        // Blau
      {QColor(0, 255, 0), dim(QColor(0, 255, 0))},        // Gruen
      {QColor(255, 255, 0), dim(QColor(255, 255, 0))},    // Gelb
      {QColor(255, 0, 255), dim(QColor(255, 0, 255))},    // Mangenta
      {QColor(160, 160, 160), QColor(0, 0, 0)},           // Grau: dark is black
      {QColor(0, 255, 255), dim(QColor(0, 255, 255))},    // Cyan
      {QColor(255, 255, 255), QColor(64, 64, 64)},        // Weiss: dark is dark grey
  };
  return rows[int(f)];
}
}  // namespace

TLED::TLED(QWidget* parent) : QWidget(parent) { setFixedSize(kSize, kSize); }

void TLED::SetLEDFarbe(TLEDFarbeType f) {
  farbe_ = f;
  update();
}

void TLED::SetLEDEinAus(TLEDEinAusType e) {
  einAus_ = e;
  update();
}

QColor TLED::LampColour(TLEDFarbeType f, TLEDEinAusType e) {
  const TLampRow& r = Row(f);
  return e == TLEDEinAusType::Ein ? r.lit : r.dark;
}

QImage TLED::Render() const {
  QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The lamp sits at (1, 1), 15 pixels across; its inner half is flat so
  // that the centre shows the lamp's colour, the rim falls off to a shade.
  const QRectF lamp(1, 1, kSize - 2, kSize - 2);
  const QColor c = LampColour(farbe_, einAus_);
  QRadialGradient g(lamp.center(), lamp.width() / 2);
  g.setColorAt(0.0, c);
  g.setColorAt(0.45, c);
  g.setColorAt(1.0, c.darker(180));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(g);
  p.drawEllipse(lamp.adjusted(0.5, 0.5, -0.5, -0.5));
  // The glint of a lit lamp, up and to the left of the centre.
  if (einAus_ == TLEDEinAusType::Ein) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(4, 4, 4, 3));
  }
  return img;
}

void TLED::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

}  // namespace vcl
