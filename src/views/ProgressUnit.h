#pragma once
// The borderless progress window.
#include <QWidget>

#include "vcl/Controls.h"

class TProgressForm : public QWidget {
  Q_OBJECT
public:
  explicit TProgressForm(QWidget* parent = nullptr);
  // Range 0..total at position done; only paints are processed meanwhile.
  void DoProgress(int done, int total);
  vcl::TLabel* lblProgress;
  vcl::TProgressBar* ProgressBar;
};

extern TProgressForm* ProgressForm;
