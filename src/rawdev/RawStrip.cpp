/*
 * Shows raw files as thumbnails with a check box each and reports which are checked. The file
 * names are kept in files_, parallel to the entries of the base view, and the check mark is the
 * lowest bit of an entry's tag. Painting and clicking both take the box from CheckRect, so what is
 * drawn is what reacts.
 */
#include "rawdev/RawStrip.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "imagepack/io/RawParams.h"

namespace rawdev {

TRawStrip::TRawStrip(QWidget* parent) : TImageEnMView(parent) {
  SetHorizontal(true);
  setToolTip(QStringLiteral("Anzeige mit Doppelklick "));
  // Entries carry no file for the view's own decoder (it reads no raw
  // files): the thumbnails come from here.
  OnImageRequest = [this](int index) { return ieio::IERawThumbnail(File(index), ThumbWidth(), ThumbHeight()); };
}

// The names are stored before the entries are added, because a thumbnail request looks its file up
// by index.
void TRawStrip::SetFiles(const QStringList& files) {
  Clear();
  files_ = files;
  if (!files.isEmpty()) AppendImages(int(files.size()));
  for (int i = 0; i < ImageCount(); ++i) SetImageBottomText(i, QFileInfo(files[i]).fileName());
  viewport()->update();
}

QString TRawStrip::File(int index) const { return index >= 0 && index < files_.size() ? files_[index] : QString(); }

bool TRawStrip::Checked(int index) const { return index >= 0 && index < ImageCount() && (ImageTag(index) & 1); }

// Returns early when nothing changes, so OnCheckChange reports real changes only. The other bits
// of the tag are kept: 4 becomes 5 and back.
void TRawStrip::SetChecked(int index, bool checked) {
  if (index < 0 || index >= ImageCount() || Checked(index) == checked) return;
  SetImageTag(index, checked ? ImageTag(index) | 1 : ImageTag(index) & ~1);
  viewport()->update(CheckRect(index));
  if (OnCheckChange) OnCheckChange();
}

// Reports once for the whole strip, and also when no mark changed.
void TRawStrip::SetAllChecked(bool checked) {
  for (int i = 0; i < ImageCount(); ++i) SetImageTag(i, checked ? ImageTag(i) | 1 : ImageTag(i) & ~1);
  viewport()->update();
  if (OnCheckChange) OnCheckChange();
}

QStringList TRawStrip::CheckedFiles() const {
  QStringList out;
  for (int i = 0; i < ImageCount(); ++i)
    if (Checked(i)) out << files_[i];
  return out;
}

QRect TRawStrip::CheckRect(int index) const {
  const QRect cell = CellRect(index);
  return QRect(cell.left() + 3, cell.top() + 3, 14, 14);
}

void TRawStrip::paintEvent(QPaintEvent* e) {
  // The base view paints first; otherwise the thumbnails would cover the boxes.
  TImageEnMView::paintEvent(e);
  QPainter p(viewport());
  for (int i = 0; i < ImageCount(); ++i) {
    const QRect r = CheckRect(i);
    if (!r.intersects(viewport()->rect())) continue;
    QStyleOptionButton opt;
    opt.rect = r;
    opt.state = QStyle::State_Enabled | (Checked(i) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
  }
}

void TRawStrip::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const int i = ImageAtPos(at);
  // A click on the box only toggles the mark; it is not passed to the base view. Anything else,
  // including the right button on the box, is.
  if (i >= 0 && e->button() == Qt::LeftButton && CheckRect(i).contains(at)) {
    SetChecked(i, !Checked(i));
    return;
  }
  TImageEnMView::mousePressEvent(e);
}

}  // namespace rawdev
