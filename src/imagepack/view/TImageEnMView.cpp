/*
 * Keeps an ordered list of entries and draws them as a scrolling grid, or as a single row, of
 * thumbnails with a line of text above and below. An entry's index shifts as the list changes
 * while its id stays, so the thumbnail cache and the running decodes go by id; the selection goes
 * by index and is renumbered whenever entries move. Painting draws only what the cache holds and
 * starts a timer when a visible thumbnail is missing. The timer's loadVisible then decodes files
 * on the thread pool and makes the others at once, and the repaint that follows finds them in the
 * cache. Changes to the entry count or the cell size end in syncScroll, which brings the scroll
 * bars in line.
 */
#include "imagepack/view/TImageEnMView.h"

#include "imagepack/io/TImageEnIO.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <stdexcept>

namespace {

// Fits a picture into w x h keeping its proportions (never enlarges).
QImage fitInto(const QImage& img, int w, int h) {
  // A null picture passes through unchanged, so a failed decode stays null. A 400 x 300 picture
  // fitted into 150 x 112 becomes 149 x 112, the height being the tighter limit.
  if (img.isNull() || (img.width() <= w && img.height() <= h)) return img;
  return img.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

TImageEnMView::TImageEnMView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Thumbnails load after the paint that first shows their cells, a few at a
  // time, so that scrolling through a long strip stays responsive.
  loadTimer_.setSingleShot(true);
  loadTimer_.setInterval(0);
  connect(&loadTimer_, &QTimer::timeout, this, [this] { loadVisible(); });
}

// The range check shared by the accessors: a bad index throws before the caller has changed
// anything.
TImageEnMView::Item& TImageEnMView::item(int i) {
  if (i < 0 || i >= int(items_.size())) throw std::out_of_range("thumbnail index out of range");
  return items_[size_t(i)];
}
const TImageEnMView::Item& TImageEnMView::item(int i) const { return const_cast<TImageEnMView*>(this)->item(i); }

int TImageEnMView::AppendImage() {
  InsertImage(ImageCount());
  return ImageCount() - 1;
}

// Adds a batch with one scroll bar update at the end instead of one per entry. Returns the index
// of the first new entry; with n of zero or less nothing is added and that is the current count.
int TImageEnMView::AppendImages(int n) {
  const int first = ImageCount();
  items_.reserve(items_.size() + size_t(std::max(0, n)));
  for (int k = 0; k < n; ++k) {
    Item it;
    it.id = nextId_++;
    items_.push_back(it);
  }
  syncScroll();
  return first;
}

// order[k] is the present index of the entry that shall stand at k. For {2, 0, 1} newIndexOf
// becomes {1, 2, 0}: old entry 0 now stands at 1, old 1 at 2 and old 2 at 0.
void TImageEnMView::ReorderImages(const std::vector<int>& order) {
  const int n = ImageCount();
  if (int(order.size()) != n) throw std::invalid_argument("a new order names every entry once");
  std::vector<int> newIndexOf(size_t(n), -1);
  for (int k = 0; k < n; ++k) {
    const int old = order[size_t(k)];
    // With the length already checked, refusing out-of-range and repeated indexes proves that
    // every entry is named once. This runs before the first move, so a refused order leaves the
    // list as it was.
    if (old < 0 || old >= n || newIndexOf[size_t(old)] >= 0) throw std::invalid_argument("a new order names every entry once");
    newIndexOf[size_t(old)] = k;
  }
  std::vector<Item> moved;
  moved.reserve(size_t(n));
  for (int old : order) moved.push_back(std::move(items_[size_t(old)]));
  items_ = std::move(moved);
  // The cache needs no such translation because the ids travel with the entries.
  if (selected_ >= 0) selected_ = newIndexOf[size_t(selected_)];
  for (int& m : multi_) m = newIndexOf[size_t(m)];
  viewport()->update();
}

void TImageEnMView::InsertImage(int index) {
  index = std::clamp(index, 0, ImageCount());
  Item it;
  it.id = nextId_++;
  items_.insert(items_.begin() + index, it);
  // Entries at or after the insertion point move up by one, and the selection has to follow them.
  if (selected_ >= index) ++selected_;
  for (int& m : multi_)
    if (m >= index) ++m;
  syncScroll();
}

void TImageEnMView::DeleteImage(int index) {
  // Comes first because item() throws on a bad index, and because the id is gone once the entry is
  // erased.
  dropCache(item(index).id);
  items_.erase(items_.begin() + index);
  // The deleted index must leave the selection before the later ones are lowered; otherwise its
  // successor would take on the same number and be removed too.
  multi_.erase(std::remove(multi_.begin(), multi_.end(), index), multi_.end());
  for (int& m : multi_)
    if (m > index) --m;
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
  syncScroll();
}

// `to` is the index the entry has afterwards, not a gap between entries. Moving 1 to 3 turns old 2
// into 1 and old 3 into 2, which is what remap repeats for the selection.
void TImageEnMView::MoveImage(int from, int to) {
  Item it = item(from);
  to = std::clamp(to, 0, ImageCount() - 1);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, it);
  auto remap = [from, to](int i) {
    if (i == from) return to;
    if (from < to && i > from && i <= to) return i - 1;
    if (to < from && i >= to && i < from) return i + 1;
    return i;
  };
  if (selected_ >= 0) selected_ = remap(selected_);
  for (int& m : multi_) m = remap(m);
  viewport()->update();
}

void TImageEnMView::Clear() {
  items_.clear();
  cache_.clear();
  // Decodes still running carry the old number, so their results are thrown away when they arrive.
  ++generation_;
  multi_.clear();
  selected_ = -1;
  syncScroll();
}

void TImageEnMView::SetImageFileName(int index, const QString& f, int page) {
  Item& it = item(index);
  it.file = f;
  it.page = std::max(0, page);
  dropCache(it.id);
  viewport()->update();
}
QString TImageEnMView::ImageFileName(int index) const { return item(index).file; }
int TImageEnMView::ImagePage(int index) const { return item(index).page; }

void TImageEnMView::SetImage(int index, const TIEBitmap& picture) {
  Item& it = item(index);
  it.picture = picture;
  dropCache(it.id);
  viewport()->update();
}

QString TImageEnMView::ImageTopText(int i) const { return item(i).top; }
void TImageEnMView::SetImageTopText(int i, const QString& t) { item(i).top = t; viewport()->update(); }
QString TImageEnMView::ImageBottomText(int i) const { return item(i).bottom; }
void TImageEnMView::SetImageBottomText(int i, const QString& t) { item(i).bottom = t; viewport()->update(); }
int TImageEnMView::ImageTag(int i) const { return item(i).tag; }
void TImageEnMView::SetImageTag(int i, int tag) { item(i).tag = tag; }

int TImageEnMView::AppendPagesOf(const QString& fileName) {
  QImageReader r(fileName);
  // A format that reports no image count still gives one page here; a file that neither reader can
  // open gives 0 and adds nothing.
  int n = r.canRead() ? std::max(1, r.imageCount()) : 0;
  // Files Qt has no reader for (PDF and the like) are counted by ours.
  TImageEnIO io;
  if (n == 0 && io.ParamsFromFile(fileName)) n = std::max(1, io.Params().ImageCount);
  for (int p = 0; p < n; ++p) {
    const int i = AppendImage();
    SetImageFileName(i, fileName, p);
  }
  return n;
}

// ---- Cache ---------------------------------------------------------------------------

const TIEBitmap* TImageEnMView::cached(quint64 id) const {
  for (const Cached& c : cache_)
    if (c.id == id) return &c.thumb;
  return nullptr;
}

// The front is the most recent thumbnail and the excess falls off the back. Dropping the id first
// keeps at most one thumbnail per entry.
void TImageEnMView::putCache(quint64 id, const TIEBitmap& t) {
  dropCache(id);
  cache_.push_front(Cached{id, t});
  while (int(cache_.size()) > cacheSize_) cache_.pop_back();
}

void TImageEnMView::dropCache(quint64 id) {
  cache_.remove_if([id](const Cached& c) { return c.id == id; });
}

void TImageEnMView::SetCacheSize(int n) {
  cacheSize_ = std::max(1, n);
  while (int(cache_.size()) > cacheSize_) cache_.pop_back();
}

bool TImageEnMView::IsCached(int index) const { return cached(item(index).id) != nullptr; }

// Runs on a pool thread when called for loadVisible, so it works from its arguments alone and
// touches no state of the view. A file that cannot be read gives a null image.
QImage TImageEnMView::decodeFile(const QString& file, int page, int w, int h) {
  QImageReader r(file);
  if (!r.canRead()) {
    TIEBitmap pic;
    TImageEnIO io(&pic);
    return io.LoadFromFile(file, page) ? fitInto(pic.ToQImage(), w, h) : QImage();
  }
  r.setAutoTransform(true);
  if (page > 0) r.jumpToImage(page);
  const QSize s = r.size();
  // Let the decoder scale down where it can (JPEG decodes at a fraction of the size).
  if (s.isValid() && (s.width() > w || s.height() > h)) r.setScaledSize(s.scaled(w, h, Qt::KeepAspectRatio));
  // Still needed after the scaled read, because the size was set before the picture is turned by
  // its orientation. A 4000 x 3000 photo is read as 149 x 112 for a 150 x 112 box; turned upright
  // it is 112 x 149, and this brings it down to 84 x 112.
  return fitInto(r.read(), w, h);
}

// A picture set on the entry wins over its file, and the file over OnImageRequest. With none of
// them the thumbnail is made from a null image, and the attempt still counts in loads_.
TIEBitmap TImageEnMView::makeThumb(const Item& it, int index) {
  QImage img;
  if (!it.picture.IsEmpty()) {
    img = it.picture.ToQImage();
  } else if (!it.file.isEmpty()) {
    img = decodeFile(it.file, it.page, thumbW_, thumbH_);
  } else if (OnImageRequest) {
    img = OnImageRequest(index).ToQImage();
  }
  ++loads_;
  return TIEBitmap::FromQImage(fitInto(img, thumbW_, thumbH_));
}

// Makes a missing thumbnail on the calling thread, even one from a file, so the caller waits for
// the decode.
TIEBitmap TImageEnMView::Thumbnail(int index) {
  const Item& it = item(index);
  if (const TIEBitmap* c = cached(it.id)) {
    // Copied first because putCache drops the old cache node, the very one c points to.
    TIEBitmap t = *c;
    putCache(it.id, t);  // most recently used
    return t;
  }
  TIEBitmap t = makeThumb(it, index);
  putCache(it.id, t);
  return t;
}

void TImageEnMView::loadVisible() {
  bool any = false;
  for (int i = 0; i < ImageCount(); ++i) {
    if (!CellRect(i).intersects(viewport()->rect()) || IsCached(i)) continue;
    const Item& it = items_[size_t(i)];
    if (!it.file.isEmpty() && it.picture.IsEmpty()) {
      // Files decode on the thread pool; the owner's source and given pictures are read here.
      if (std::find(pending_.begin(), pending_.end(), it.id) != pending_.end()) continue;
      pending_.push_back(it.id);
      auto* watcher = new QFutureWatcher<QImage>(this);
      const quint64 id = it.id;
      const int gen = generation_;
      // The watcher lives on the interface thread, so this runs there and may change the cache and
      // pending_ without a lock.
      connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, id, gen] {
        // Done for outdated results too, or the entry would count as pending for good and never be
        // decoded again.
        pending_.erase(std::remove(pending_.begin(), pending_.end(), id), pending_.end());
        // Looked up by id because the entry may have been moved or deleted during the decode,
        // which makes its old index useless.
        const bool stillThere = std::any_of(items_.begin(), items_.end(), [id](const Item& x) { return x.id == id; });
        if (gen == generation_ && stillThere) {
          ++loads_;
          // A null result is cached as well, so an unreadable file is not decoded again at every
          // paint.
          putCache(id, TIEBitmap::FromQImage(watcher->result()));
          viewport()->update();
        }
        watcher->deleteLater();
      });
      watcher->setFuture(QtConcurrent::run(&TImageEnMView::decodeFile, it.file, it.page, thumbW_, thumbH_));
      continue;
    }
    Thumbnail(i);
    any = true;
  }
  if (any) viewport()->update();
}

// ---- Layout ---------------------------------------------------------------------------

void TImageEnMView::SetThumbSize(int w, int h) {
  thumbW_ = std::max(8, w);
  thumbH_ = std::max(8, h);
  // The cached thumbnails were fitted to the old size, and the new generation turns away those
  // still being decoded for it.
  cache_.clear();
  ++generation_;
  syncScroll();
}

void TImageEnMView::SetHorizontal(bool h) {
  horizontal_ = h;
  syncScroll();
}

// Two text lines, above and below, and two spacings around the thumbnail: height 112 with spacing
// 4 and a 16 pixel font gives 112 + 8 + 32 = 152.
int TImageEnMView::cellH() const { return thumbH_ + 2 * spacing_ + 2 * fontMetrics().height(); }

// Never below 1, since CellRect and syncScroll divide by it, even with an empty view or one
// narrower than a cell. A viewport of 500 with cells of 160 holds 3 columns.
int TImageEnMView::columns() const {
  if (horizontal_) return std::max(1, ImageCount());
  return std::max(1, viewport()->width() / cellW());
}

// Gives viewport coordinates, scroll position already taken off, so painting and hit testing share
// them. With 3 columns index 7 lies in column 1 of row 2, both counted from 0.
QRect TImageEnMView::CellRect(int index) const {
  const int cols = columns();
  const int c = index % cols, r = index / cols;
  return QRect(c * cellW() - horizontalScrollBar()->value(), r * cellH() - verticalScrollBar()->value(), cellW(), cellH());
}

int TImageEnMView::ImageAtPos(QPoint p) const {
  for (int i = 0; i < ImageCount(); ++i)
    if (CellRect(i).contains(p)) return i;
  return -1;
}

// Scrolls just as far as needed. A cell whose right edge is at 520 in a viewport 500 wide scrolls
// by 21, which puts that edge on 499, the last visible pixel. An index out of range, such as the
// -1 of an empty selection, does nothing.
void TImageEnMView::EnsureVisible(int index) {
  if (index < 0 || index >= ImageCount()) return;
  const QRect r = CellRect(index);
  if (r.left() < 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + r.left());
  else if (r.right() > viewport()->width()) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + r.right() - viewport()->width() + 1);
  if (r.top() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top());
  else if (r.bottom() > viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - viewport()->height() + 1);
}

void TImageEnMView::syncScroll() {
  const int cols = columns();
  // Rounds up so that a partly filled last row counts: 7 entries in 3 columns give (7 + 2) / 3 = 3
  // rows.
  const int rows = (ImageCount() + cols - 1) / cols;
  horizontalScrollBar()->setRange(0, std::max(0, cols * cellW() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(cellW());
  verticalScrollBar()->setRange(0, std::max(0, rows * cellH() - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(cellH());
  viewport()->update();
}

void TImageEnMView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The number of columns follows the viewport width, so the rows and scroll ranges have to be
  // worked out again.
  syncScroll();
}

void TImageEnMView::scrollContentsBy(int, int) { viewport()->update(); }

// Decodes nothing itself: a cell without a cached thumbnail gets an empty frame, and one timer
// start covers all of them.
void TImageEnMView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().base());
  const int fh = fontMetrics().height();
  bool missing = false;
  for (int i = 0; i < ImageCount(); ++i) {
    const QRect cell = CellRect(i);
    if (!cell.intersects(viewport()->rect())) continue;
    const Item& it = items_[size_t(i)];
    if (IsSelected(i)) p.fillRect(cell.adjusted(1, 1, -1, -1), palette().highlight());
    const QRect thumbArea(cell.left() + spacing_, cell.top() + spacing_ + fh, thumbW_, thumbH_);
    if (const TIEBitmap* t = cached(it.id)) {
      const QImage img = t->ToQImage();
      QRect r(QPoint(0, 0), img.size());
      r.moveCenter(thumbArea.center());
      p.drawImage(r.topLeft(), img);
    } else {
      p.setPen(palette().mid().color());
      p.drawRect(thumbArea.adjusted(0, 0, -1, -1));
      missing = true;
    }
    p.setPen(IsSelected(i) ? palette().highlightedText().color() : palette().text().color());
    const QRect topR(cell.left() + 2, cell.top() + spacing_ / 2, cell.width() - 4, fh);
    const QRect botR(cell.left() + 2, thumbArea.bottom() + 2, cell.width() - 4, fh);
    p.drawText(topR, Qt::AlignHCenter | Qt::AlignVCenter, fontMetrics().elidedText(it.top, Qt::ElideMiddle, topR.width()));
    p.drawText(botR, Qt::AlignHCenter | Qt::AlignVCenter, fontMetrics().elidedText(it.bottom, Qt::ElideMiddle, botR.width()));
  }
  if (missing && !loadTimer_.isActive()) loadTimer_.start();
}

// ---- Selection ------------------------------------------------------------------------------

bool TImageEnMView::IsSelected(int index) const {
  return std::find(multi_.begin(), multi_.end(), index) != multi_.end();
}

// multi_ keeps the order in which entries were selected, so a sorted copy is returned and the
// original is left alone.
std::vector<int> TImageEnMView::SelectedInDisplayOrder() const {
  std::vector<int> s = multi_;
  std::sort(s.begin(), s.end());
  return s;
}

void TImageEnMView::selectionChanged() {
  viewport()->update();
  if (OnSelectionChange) OnSelectionChange();
}

void TImageEnMView::SelectAll() {
  multi_.resize(size_t(ImageCount()));
  for (int i = 0; i < ImageCount(); ++i) multi_[size_t(i)] = i;
  if (selected_ < 0 && ImageCount() > 0) selected_ = 0;
  selectionChanged();
}

// Out-of-range and repeated indexes are skipped, and the last one kept becomes the current entry:
// {4, 2, 4} selects 4 and 2 with 2 current.
void TImageEnMView::SetMultiSelected(const std::vector<int>& indexes) {
  multi_.clear();
  for (int i : indexes)
    if (i >= 0 && i < ImageCount() && !IsSelected(i)) multi_.push_back(i);
  selected_ = multi_.empty() ? -1 : multi_.back();
  selectionChanged();
}

// -1 clears the selection, while other indexes out of range are ignored. Both callbacks come last,
// when the selection is already complete.
void TImageEnMView::SetSelectedImage(int index) {
  if (index < -1 || index >= ImageCount()) return;
  selected_ = index;
  multi_.clear();
  if (index >= 0) multi_.push_back(index);
  EnsureVisible(index);
  selectionChanged();
  if (index >= 0 && OnImageSelect) OnImageSelect(index);
}

void TImageEnMView::DeselectNone() {
  selected_ = -1;
  const bool had = !multi_.empty();
  multi_.clear();
  viewport()->update();
  // Reported only if something was selected, so clearing twice does not notify twice.
  if (had && OnSelectionChange) OnSelectionChange();
}

void TImageEnMView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  const int i = ImageAtPos(e->position().toPoint());
  // Other buttons and clicks beside the entries take the focus but leave the selection as it is.
  if (i < 0 || e->button() != Qt::LeftButton) return;
  if (e->modifiers() & Qt::ControlModifier) {
    // Ctrl toggles one entry in the multiple selection.
    auto it = std::find(multi_.begin(), multi_.end(), i);
    const bool off = it != multi_.end();
    if (off) multi_.erase(it);
    else multi_.push_back(i);
    // The clicked entry becomes current even when it was just toggled off, so a following Shift
    // click starts its range there.
    selected_ = i;
    selectionChanged();
    if (off) {
      if (OnImageDeselect) OnImageDeselect(i);
    } else if (OnImageSelect) {
      OnImageSelect(i);
    }
  } else if ((e->modifiers() & Qt::ShiftModifier) && selected_ >= 0) {
    // selected_ stays where it is as the fixed end, so further Shift clicks stretch or shrink the
    // same range. With 5 current, a click on 2 selects 2 to 5.
    const int a = std::min(selected_, i), b = std::max(selected_, i);
    multi_.clear();
    for (int k = a; k <= b; ++k) multi_.push_back(k);
    selectionChanged();
    if (OnImageSelect) OnImageSelect(i);
  } else {
    SetSelectedImage(i);
  }
}

void TImageEnMView::mouseDoubleClickEvent(QMouseEvent* e) {
  const int i = ImageAtPos(e->position().toPoint());
  if (i >= 0 && OnImageDblClick) OnImageDblClick(i);
}

void TImageEnMView::keyPressEvent(QKeyEvent* e) {
  // In the single row Up and Down move by one entry like Left and Right; in the grid they move by
  // a whole row.
  const int step = horizontal_ ? 1 : columns();
  int to = selected_;
  switch (e->key()) {
    case Qt::Key_Left: to = selected_ - 1; break;
    case Qt::Key_Right: to = selected_ + 1; break;
    case Qt::Key_Up: to = selected_ - step; break;
    case Qt::Key_Down: to = selected_ + step; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = ImageCount() - 1; break;
    default: QAbstractScrollArea::keyPressEvent(e); return;
  }
  // A step past either end is ignored rather than wrapped, which also covers Home and End in an
  // empty view. Otherwise the new entry replaces the whole multiple selection.
  if (to >= 0 && to < ImageCount() && to != selected_) SetSelectedImage(to);
}
