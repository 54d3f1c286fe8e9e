#pragma once
// The frame player.
#include <QWidget>

class Tffplay : public QWidget {
  Q_OBJECT
public:
  explicit Tffplay(QWidget* parent = nullptr);
};

extern Tffplay* ffplay;
