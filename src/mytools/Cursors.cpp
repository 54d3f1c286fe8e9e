/*
 * Supplies the mouse pointers of the tools by number. cursorFor tries the system shapes first,
 * then CursorPicture, which looks in the stamp index or the table of tool pointers. The first
 * stamp number is special: SetFirstStampCursor can replace its picture with one from a cursor
 * file, kept in one shared record that CursorPicture and ShowPointer read. A view set earlier does
 * not follow such a change until ShowPointer is called again.
 */
#include "mytools/Cursors.h"

#include <QFile>
#include <QHash>
#include <QPixmap>
#include <vector>

#include "imagepack/io/CursorFiles.h"
#include "imagepack/view/TImageEnView.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands before mytools opens.
static void initCursorResource() {
  Q_INIT_RESOURCE(cursors);
  Q_INIT_RESOURCE(stampcursors);
}

namespace mytools {

namespace {
struct TCursorRow {
  int number;
  int hotX, hotY;
};
// Where each picture points (tools/make_cursors.py draws them).
const std::vector<TCursorRow> kCursors = {
    {1, 1, 1},   {3, 5, 5},   {4, 5, 5},   {5, 5, 5},   {6, 5, 5},   {7, 5, 5},       {9, 15, 15},
    {12, 1, 30}, {13, 5, 5},  {14, 5, 5},  {15, 5, 5},  {16, 5, 5},  {1779, 12, 12}, {1781, 5, 5},    {1785, 8, 8},
};
// The stamp pointers by number: their picture names and hot spots, from the
// index that ships with them (tools/make_stamp_cursors.py writes both).
struct TStampRow {
  QString name;
  QPoint hot;
};
// Read once, at the first call, and kept. The resources must be registered by then, which
// CursorPicture sees to; if the index cannot be opened, the empty table stays.
const QHash<int, TStampRow>& stampRows() {
  static const QHash<int, TStampRow> rows = [] {
    QHash<int, TStampRow> r;
    QFile index(QStringLiteral(":/mervalo/stampcursors/index.txt"));
    if (!index.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& line : index.readAll().split('\n')) {
      const QList<QByteArray> f = line.simplified().split(' ');
      // A row is number, picture name, x and y. Blank lines and rows with another count of fields
      // are passed over.
      if (f.size() != 4) continue;
      r.insert(f[0].toInt(), TStampRow{QString::fromLatin1(f[1]), QPoint(f[2].toInt(), f[3].toInt())});
    }
    return r;
  }();
  return rows;
}
struct TLoaded {
  QImage picture;  // the first step's
  QPoint hot;
  std::vector<QCursor> steps;  // an animated file's, in showing order
  std::vector<int> durationsMs;
};
TLoaded& loadedFirst() {
  static TLoaded l;
  return l;
}
}  // namespace

void SetFirstStampCursor(const ieio::TCursorFile& file) {
  TLoaded l;
  if (!file.frames.empty() && !file.sequence.empty()) {
    // The sequence holds frame indexes, so the first picture shown need not be frame 0: with 2, 0,
    // 1 it is frame 2.
    const ieio::TCursorFrame& first = file.frames[size_t(file.sequence.front())];
    l.picture = first.picture;
    l.hot = first.hotSpot;
  }
  if (file.Animated()) {
    // One pointer per frame, shared by every step that shows it.
    std::vector<QCursor> perFrame;
    for (const ieio::TCursorFrame& f : file.frames)
      perFrame.emplace_back(QPixmap::fromImage(f.picture), f.hotSpot.x(), f.hotSpot.y());
    // A sequence 0, 1, 0 gives three steps from two pointers. A step without a duration of its own
    // lasts 100 ms.
    for (size_t s = 0; s < file.sequence.size(); ++s) {
      l.steps.push_back(perFrame[size_t(file.sequence[s])]);
      l.durationsMs.push_back(s < file.durationsMs.size() ? file.durationsMs[s] : 100);
    }
  }
  // Replaces the whole record, so nothing of the previous file remains. A file without frames
  // leaves the picture null, and CursorPicture goes back to the shipped one.
  loadedFirst() = std::move(l);
}

void ShowPointer(TImageEnView* view, int number) {
  if (!view) return;
  const TLoaded& l = loadedFirst();
  // Only an animated file fills steps; a still one goes through cursorFor, which finds its picture
  // in CursorPicture.
  if (number == kFirstStampCursor && !l.steps.empty()) view->SetViewCursorAnimation(l.steps, l.durationsMs);
  else view->SetViewCursor(cursorFor(number));
}

// Lists the tool pointers only; the stamp numbers are not among them.
const std::vector<int>& CursorNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> n;
    for (const TCursorRow& r : kCursors) n.push_back(r.number);
    return n;
  }();
  return numbers;
}

QImage CursorPicture(int number, QPoint* hotSpot) {
  initCursorResource();
  if (IsStampCursor(number)) {
    if (number == kFirstStampCursor && !loadedFirst().picture.isNull()) {
      if (hotSpot) *hotSpot = loadedFirst().hot;
      return loadedFirst().picture;
    }
    // An unknown number yields a default row, whose empty name leads to a null image below.
    const TStampRow row = stampRows().value(number);
    if (hotSpot) *hotSpot = row.hot;
    return row.name.isEmpty() ? QImage() : QImage(QStringLiteral(":/mervalo/stampcursors/%1.png").arg(row.name));
  }
  for (const TCursorRow& r : kCursors) {
    if (r.number != number) continue;
    if (hotSpot) *hotSpot = QPoint(r.hotX, r.hotY);
    return QImage(QStringLiteral(":/mervalo/cursors/%1.png").arg(number));
  }
  if (hotSpot) *hotSpot = QPoint();
  return QImage();
}

QCursor cursorFor(int number) {
  switch (number) {
    case -3: return QCursor(Qt::CrossCursor);
    case -11: return QCursor(Qt::WaitCursor);
    case -21: return QCursor(Qt::OpenHandCursor);
    default: break;
  }
  QPoint hot;
  const QImage pic = CursorPicture(number, &hot);
  // A number without a picture shows the arrow.
  if (pic.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(pic), hot.x(), hot.y());
}

}  // namespace mytools
