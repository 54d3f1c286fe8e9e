// A pixel ruler along the top or the left edge of a picture view: silver,
// with a tick step that follows the zoom and numbers at the major ticks.
#pragma once

#include <QWidget>

class TImageEnView;

namespace collage {

class TCanvasRuler : public QWidget {
  Q_OBJECT
public:
  TCanvasRuler(TImageEnView* view, Qt::Orientation orientation, QWidget* parent = nullptr);
  static constexpr int kThickness = 22;
  // Bitmap pixels between two numbered ticks at the given zoom (percent):
  // the smallest of 1, 2, 5, 10, 20, 50 … that lies at least 50 screen
  // pixels apart.
  static int MajorStep(double zoomPercent);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TImageEnView* view_;
  Qt::Orientation orientation_;
};

}  // namespace collage
