#pragma once
// The LED lamp (17 x 17): one of eight colours, lit or dark. Drawn as a
// round lamp with a radial gradient; the centre holds the lamp's colour
// exactly, lit or dark as the table says.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace vcl {

enum class TLEDFarbeType { Rot, Blau, Gruen, Gelb, Mangenta, Grau, Cyan, Weiss };
enum class TLEDEinAusType { Ein, Aus };

class TLED : public QWidget {
public:
  explicit TLED(QWidget* parent = nullptr);

  TLEDFarbeType LEDFarbe() const { return farbe_; }
  void SetLEDFarbe(TLEDFarbeType f);
  TLEDEinAusType LEDEinAus() const { return einAus_; }
  void SetLEDEinAus(TLEDEinAusType e);

  // The colour at the lamp's centre for a colour and state: lit, or the dark
  // variant (35 % of the lit colour; grey goes black, white dark grey).
  static QColor LampColour(TLEDFarbeType f, TLEDEinAusType e);
  // The lamp as painted, 17 x 17 with a transparent surround.
  QImage Render() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TLEDFarbeType farbe_ = TLEDFarbeType::Rot;
  TLEDEinAusType einAus_ = TLEDEinAusType::Ein;
};

}  // namespace vcl
