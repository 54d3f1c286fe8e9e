#pragma once
// TSmoothLabel3D: a label that paints its caption as 3D smooth text. A Qt
// child cannot read its parent's pixels, so a transparent label composes its
// text over a picture of what lies beneath, given by Beneath. The 3D look is
// shared (Font3D): an owner that hands its own object in keeps it alive.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "text/Font3D.h"

class TSmoothLabel3D : public QWidget {
public:
  explicit TSmoothLabel3D(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  vcl::TFont Font;  // the label's font (name "Arial" at creation)
  std::shared_ptr<TFont3D> Font3D() const { return font3d_; }
  void SetFont3D(std::shared_ptr<TFont3D> f);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w);  // on with AutoSize on switches AutoSize off
  bool AutoSize = false;
  int Alignment = 0;  // 0 left, 1 right, 2 centre
  bool Transparent = true;
  vcl::TColor Color = vcl::clBtnFace;
  bool ShowAccelChar = true;
  // What lies under the label, in its own coordinates (transparent labels).
  std::function<QImage(const QRect&)> Beneath;

  // AutoSize wins over WordWrap; with AutoSize the label takes its text's size.
  void AdjustBounds3D();
  // The picture Paint draws: background, then (only when enabled) the text.
  QImage Render();
  void Aktualisieren() { update(); }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void drawLine(QImage& canvas, int x, int y, const QString& line);
  QString caption_;
  bool wordWrap_ = false;
  std::shared_ptr<TFont3D> font3d_;
};
