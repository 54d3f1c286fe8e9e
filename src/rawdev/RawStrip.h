#pragma once
// The raw developer's thumbnail strip: the raw files of one folder in one
// row, each with a check mark (in the top left corner of its cell) that marks
// it for batch saving. Thumbnails are the cameras' embedded previews.
#include <QStringList>

#include "imagepack/view/TImageEnMView.h"

namespace rawdev {

class TRawStrip : public TImageEnMView {
  Q_OBJECT
public:
  explicit TRawStrip(QWidget* parent = nullptr);

  // Replaces the entries by files (all unchecked).
  void SetFiles(const QStringList& files);
  QString File(int index) const;
  const QStringList& Files() const { return files_; }

  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  void SetAllChecked(bool checked);
  QStringList CheckedFiles() const;  // in strip order
  // The check box of an entry, in client coordinates.
  QRect CheckRect(int index) const;

  std::function<void()> OnCheckChange;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

private:
  QStringList files_;
};

}  // namespace rawdev
