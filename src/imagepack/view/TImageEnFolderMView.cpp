/*
 * Lists files on a worker thread and shows them as tiles, a strip or lines, with thumbnails
 * decoded by a second pool. entries_ holds a slot per file, and each cell names its slot by index,
 * so filtering and sorting rearrange cells while the slots stay put. The workers never touch the
 * slots: batches and pictures return as queued calls on the interface thread and are dropped when
 * gen_ has moved on. pump() feeds the decoders, cells in sight first, and evict() drops pictures
 * out of sight once a byte budget is passed.
 */
#include "imagepack/view/TImageEnFolderMView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStaticText>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <stdexcept>

#include "imagepack/IEParallel.h"
#include "imagepack/io/Thumbnails.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"

namespace {

constexpr int kBatchEntries = 200;   // entries per batch handed to the interface thread
constexpr int kBatchMillis = 60;     // ... or after this long, whichever comes first
constexpr qint64 kExifHeadBytes = 128 * 1024;
constexpr int kListRowHeight = 56;   // list style: the line of one picture

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

bool isJpegName(const QString& suffix) {
  static const QStringList jpeg = {"jpg", "jpeg", "jpe", "jif", "jfif"};
  return jpeg.contains(suffix, Qt::CaseInsensitive);
}

// An EXIF date "yyyy:MM:dd hh:mm:ss"; "0000:00:00 00:00:00" or garbage is none.
QDateTime exifDate(const QString& s) {
  // The pattern is 19 characters long; anything after it would make the parse fail, so it is cut
  // off.
  QDateTime d = QDateTime::fromString(s.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
  return d.isValid() && d.date().year() > 0 ? d : QDateTime();
}

// Runs on the listing thread for a folder and on the caller's thread for AppendFile(). The created
// date is the EXIF time of the shot if there is one, else the file system's birth time, else the
// modification time. Pixel size and type name stay unset here; markMade() fills them in.
TIEFolderEntry readEntry(const QFileInfo& fi) {
  TIEFolderEntry e;
  e.path = fi.filePath();
  e.isFolder = fi.isDir();
  e.size = e.isFolder ? 0 : fi.size();
  e.modified = fi.lastModified();
  const QDateTime birth = fi.birthTime();
  e.created = birth.isValid() ? birth : e.modified;
  // Other suffixes are not opened at all while listing, which keeps the walk quick.
  if (!e.isFolder && isJpegName(fi.suffix())) {
    QByteArray head;
    if (vcl::ReadFileHead(e.path, kExifHeadBytes, &head)) {
      const TIEExifHead x = IEReadExifHead(head);
      e.hasExif = x.hasExif;
      const QDateTime taken = exifDate(x.dateTimeOriginal);
      if (taken.isValid()) e.created = taken;
    }
  }
  return e;
}

// The pool's threads give way to the interface thread: on a busy machine the
// scheduler would otherwise let a paint wait for their time slices.
constexpr int kPoolNice = 5;
// On Linux a thread id passed with PRIO_PROCESS changes that thread alone. The flag is per thread,
// so each pool thread asks once; if the call fails, the thread works on at its normal priority.
void yieldToInterface() {
  thread_local bool done = false;
  if (done) return;
  done = true;
  (void)::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), kPoolNice);
}

// Whole kilobytes, rounded down: 2047 bytes show as 1 KB and 1023 bytes as 0 KB.
QString kb(qint64 bytes) { return QStringLiteral("%1 KB").arg(bytes / 1024); }

}  // namespace

QString TIEFolderEntry::FileName() const { return QFileInfo(path).fileName(); }

TImageEnFolderMView::TImageEnFolderMView(QWidget* parent) : TImageEnMView(parent) {
  const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
  decodePool_.setMaxThreadCount(threads);
  // Twice as many jobs as threads, 8 for 4 threads, so that a thread finds its next job waiting
  // while a finished picture is still on its way to the interface thread.
  maxInFlight_ = threads * 2;
  // With a single thread, a new listing begins only after the cancelled one before it has
  // returned.
  listPool_.setMaxThreadCount(1);
  SetHorizontal(false);
  SetThumbnailSize(150);
  viewport()->setMouseTracking(false);
}

// The jobs hold this pointer, so both pools must be idle before the members go. The cancel flag is
// set first, or the wait would last for the whole folder walk; clear() drops the decodes not
// started yet.
TImageEnFolderMView::~TImageEnFolderMView() {
  if (cancel_) cancel_->store(true);
  decodePool_.clear();
  listPool_.waitForDone();
  decodePool_.waitForDone();
}

// ---- listing ------------------------------------------------------------------------------

void TImageEnFolderMView::Clear() {
  // Nothing is waited for: a walk or decode still running finishes by itself, and its queued
  // result is ignored because gen_ is raised below. A listing cut off here does not call
  // OnListingDone.
  if (cancel_) cancel_->store(true);
  decodePool_.clear();
  cancel_.reset();
  ++gen_;
  listing_running_ = false;
  entries_.clear();
  order_.clear();
  inMemory_.clear();
  bytes_ = 0;
  inFlight_ = 0;
  cursor_ = 0;
  madeShown_ = 0;
  lastPercent_ = -1;
  stopped_ = false;
  TImageEnMView::Clear();
}

void TImageEnFolderMView::StopListing() {
  stopped_ = true;
  if (cancel_) cancel_->store(true);
  decodePool_.clear();
  // Work that was running ends without effect; what is there stays, and the
  // thumbnails not made yet come only when they are scrolled into sight.
  ++gen_;
  // Results of the old generation return early in thumbnailMade() without lowering this count, so
  // it starts from zero here.
  inFlight_ = 0;
  for (Slot& s : entries_)
    if (s.state == Slot::Queued) s.state = Slot::None;
  viewport()->update();
  if (listing_running_) {
    // Lowered before the handler runs: a handler may start a new listing, whose own flag must not
    // be overwritten.
    listing_running_ = false;
    if (OnListingDone) OnListingDone(true);
  }
}

void TImageEnFolderMView::ListFolder(const TIEFolderListing& what) {
  Clear();
  listing_ = what;
  listing_running_ = true;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancel_ = cancel;
  const int gen = gen_;
  // Copied for the worker, so AllowFile is called on the listing thread and must not touch
  // widgets.
  auto allow = AllowFile;
  QSet<QString> exts;
  for (const QString& x : what.extensions) {
    // Brings the extensions to one form: " .JPG " and "jpg" both become "jpg". Blank ones are
    // skipped.
    const QString t = x.trimmed().toLower();
    if (!t.isEmpty()) exts.insert(t.startsWith(QLatin1Char('.')) ? t.mid(1) : t);
  }
  listPool_.start([this, what, exts, allow, cancel, gen] {
    std::vector<TIEFolderEntry> batch;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    // Passes the batch to the interface thread and starts an empty one. An empty batch is sent
    // only as the last, because that call also ends the listing.
    auto hand = [&](bool last) {
      if (batch.empty() && !last) return;
      QMetaObject::invokeMethod(
          this,
          [this, gen, last, b = std::move(batch)]() mutable {
            // A batch queued before the view was cleared or stopped belongs to an older generation
            // and must not reach the slots.
            if (gen != gen_) return;
            addEntries(std::move(b));
            if (last && listing_running_) {
              listing_running_ = false;
              if (OnListingDone) OnListingDone(false);
              viewport()->update();
            }
          },
          Qt::QueuedConnection);
      batch = {};
      sinceBatch.restart();
    };
    // Folders in name order, each one's files before its subfolders.
    std::vector<QString> folders{what.folder};
    int walked = 0;
    const QDir::Filters fileFilter = QDir::Files | QDir::NoDotAndDotDot | QDir::Readable;
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
    while (!folders.empty() && !cancel->load()) {
      const QString folder = folders.back();
      folders.pop_back();
      // The folder about to be read is counted already, so a limit of 1 reads just the start
      // folder; 0 or less counts as 1.
      if (++walked > std::max(1, what.maxFolders)) break;
      QDir dir(folder);
      // Folders become entries only when the walk does not go into them.
      if (what.showFolders && !what.subfolders) {
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, order)) batch.push_back(readEntry(fi));
      }
      for (const QFileInfo& fi : dir.entryInfoList(fileFilter, order)) {
        if (cancel->load()) break;
        // An empty set lets every suffix through. suffix() is the part after the last dot, so
        // "a.tar.gz" is tested as "gz".
        if (!exts.isEmpty() && !exts.contains(fi.suffix().toLower())) continue;
        TIEFolderEntry e = readEntry(fi);
        if (allow && !allow(e)) continue;
        batch.push_back(std::move(e));
        // The clock is looked at only after a file was taken; whatever is left at the end goes
        // with the last batch.
        if (int(batch.size()) >= kBatchEntries || sinceBatch.elapsed() >= kBatchMillis) hand(false);
      }
      if (what.subfolders) {
        // Symbolic links to folders are not followed: a link back up would never end.
        const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, order);
        // The vector is used as a stack, so pushing in reverse makes the first name come off
        // first. With subfolders A and B, A and everything below it are read before B.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) folders.push_back(it->filePath());
      }
    }
    // Also sent after a cancel, but then gen_ has moved on and the call has no effect.
    hand(true);
  });
}

int TImageEnFolderMView::AppendFile(const QString& path) {
  std::vector<TIEFolderEntry> one{readEntry(QFileInfo(path))};
  addEntries(std::move(one));
  return ImageCount() - 1;
}

// A slot's index stays the same until Clear(), since cells and running jobs refer to it. Entries
// that the filter hides get a slot too, so a later filter can show them without reading the folder
// again.
void TImageEnFolderMView::addEntries(std::vector<TIEFolderEntry>&& batch) {
  std::vector<int> shown;
  for (TIEFolderEntry& e : batch) {
    Slot s;
    s.e = std::move(e);
    entries_.push_back(std::move(s));
    const int k = int(entries_.size()) - 1;
    order_.push_back(k);
    if (passesFilter(entries_.back().e)) shown.push_back(k);
  }
  showEntries(shown);
  if (OnListingProgress) OnListingProgress(EntryCount());
  pump();
}

// Appends one cell per slot index, in the given order. The tag stored with the cell is the slot
// index, which leads from a cell back to its entry.
void TImageEnFolderMView::showEntries(const std::vector<int>& entryIndexes) {
  if (entryIndexes.empty()) return;
  const int first = AppendImages(int(entryIndexes.size()));
  for (size_t k = 0; k < entryIndexes.size(); ++k) {
    Slot& s = entries_[size_t(entryIndexes[k])];
    s.shown = true;
    // After a change of filter a slot may have been finished earlier, so it counts as made at
    // once.
    if (s.state == Slot::Done) ++madeShown_;
    SetImageTag(first + int(k), entryIndexes[k]);
    SetImageFileName(first + int(k), s.e.path);
  }
  reportProgress();
}

bool TImageEnFolderMView::passesFilter(const TIEFolderEntry& e) const {
  return filter_.isEmpty() || filterRe_.match(e.FileName()).hasMatch();
}

void TImageEnFolderMView::rebuildShown() {
  std::vector<int> keep;
  // Removed entries keep an emptied slot that order_ still lists; the empty path sorts them out.
  // Going through order_ and not entries_ preserves the sorting.
  for (int k : order_)
    if (!entries_[size_t(k)].e.path.isEmpty() && passesFilter(entries_[size_t(k)].e)) keep.push_back(k);
  for (Slot& s : entries_) s.shown = false;
  madeShown_ = 0;
  lastPercent_ = -1;
  TImageEnMView::Clear();
  cursor_ = 0;
  showEntries(keep);
  // showEntries() returns early for an empty list, so a filter that matches nothing gets its
  // report here: no cells count as 100 percent.
  reportProgress();
  pump();
}

void TImageEnFolderMView::SetDisplayFilter(const QString& wildcard) {
  // A blank filter becomes empty, which passesFilter() takes as showing everything.
  filter_ = wildcard.trimmed();
  filterRe_ = QRegularExpression(
      QRegularExpression::wildcardToRegularExpression(filter_, QRegularExpression::UnanchoredWildcardConversion),
      QRegularExpression::CaseInsensitiveOption);
  // An unanchored pattern would let "*.bmp" match "a.bmp.jpg": the whole name must match.
  filterRe_.setPattern(QStringLiteral("^(?:%1)$").arg(filterRe_.pattern()));
  rebuildShown();
}

// The base class moves the cells, then order_ is rebuilt from them so that a later rebuildShown()
// keeps the sorting. With slots 0 to 4, slot 1 hidden and the cells now 4, 0, 3, 2, order_ becomes
// 4, 0, 3, 2, 1.
void TImageEnFolderMView::ReorderShown(const std::vector<int>& order) {
  ReorderImages(order);
  // The entries the filter hides keep their places relative to each other, after the shown ones.
  std::vector<int> next;
  next.reserve(order_.size());
  for (int i = 0; i < ImageCount(); ++i) next.push_back(entryOf(i));
  for (int k : order_)
    if (!entries_[size_t(k)].shown) next.push_back(k);
  order_ = std::move(next);
  // Cells not loaded yet may now lie before the cursor, so the background pass begins again.
  cursor_ = 0;
  pump();
}

// Deletes from the highest index down, because each deletion shifts the cells after it. Duplicates
// go first, or the second one would remove a neighbour: {2, 5, 2} deletes cell 5, then cell 2.
// Indexes out of range are skipped.
void TImageEnFolderMView::RemoveEntries(std::vector<int> viewIndexes) {
  std::sort(viewIndexes.begin(), viewIndexes.end());
  viewIndexes.erase(std::unique(viewIndexes.begin(), viewIndexes.end()), viewIndexes.end());
  for (auto it = viewIndexes.rbegin(); it != viewIndexes.rend(); ++it) {
    if (*it < 0 || *it >= ImageCount()) continue;
    Slot& s = entries_[size_t(entryOf(*it))];
    if (s.state == Slot::Done) --madeShown_;
    if (!s.thumb.isNull()) {
      bytes_ -= s.thumb.sizeInBytes();
      s.thumb = QImage();
    }
    // The slot stays (running work names slots by number), emptied.
    s.e = TIEFolderEntry();
    // The empty path now marks the slot as removed: markMade() ignores a picture that still
    // arrives for it, and rebuildShown() leaves it out.
    s.shown = false;
    DeleteImage(*it);
  }
  cursor_ = 0;
  reportProgress();
  viewport()->update();
}

// The reference holds only until slots are added or cleared, since entries_ may then move its
// contents.
const TIEFolderEntry& TImageEnFolderMView::Entry(int viewIndex) const {
  if (viewIndex < 0 || viewIndex >= ImageCount()) throw std::out_of_range("thumbnail index out of range");
  return entries_[size_t(entryOf(viewIndex))].e;
}

// Repaint and new text layout are requested before the caller writes. That works because update()
// only queues the paint, so a change made right away is in place when it runs. Do not keep the
// reference across addEntries().
TIEFolderEntry& TImageEnFolderMView::EditEntry(int viewIndex) {
  if (viewIndex < 0 || viewIndex >= ImageCount()) throw std::out_of_range("thumbnail index out of range");
  viewport()->update();
  Slot& s = entries_[size_t(entryOf(viewIndex))];
  s.textKey = -1;
  return s.e;
}

QStringList TImageEnFolderMView::SelectedFiles() const {
  QStringList out;
  for (int i : SelectedInDisplayOrder()) out << Entry(i).path;
  return out;
}

// ---- thumbnails -------------------------------------------------------------------------

bool TImageEnFolderMView::isVideo(const QString& path) {
  // Decided by the suffix alone; the file's content is not looked at.
  static const QStringList video = {"avi", "flv", "mp4", "mpg", "mpeg", "mov", "wmv", "mkv", "swf"};
  return video.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

// The height is three quarters of the size, rounded down: 150 gives cells for 150 x 112. Pictures
// made for the old size are thrown away and made again.
void TImageEnFolderMView::SetThumbnailSize(int size) {
  ++textGen_;
  size_ = size;
  // Trunc(size x 0.75): whole numbers give the same as the long-double product.
  SetThumbSize(size, size * 3 / 4);
  restartThumbnails();
}

// Forgets all pictures and starts over. Decodes still running are not waited for; their results
// carry the old generation and are dropped, so inFlight_ can start from zero.
void TImageEnFolderMView::restartThumbnails() {
  decodePool_.clear();
  ++gen_;
  inFlight_ = 0;
  for (Slot& s : entries_) {
    s.state = Slot::None;
    s.thumb = QImage();
    s.unknown = false;
  }
  inMemory_.clear();
  bytes_ = 0;
  madeShown_ = 0;
  lastPercent_ = -1;
  cursor_ = 0;
  // Loading covers all cells again, even after StopListing().
  stopped_ = false;
  pump();
  viewport()->update();
}

// The half-open range of cells that may be in sight. The 2 added covers the partly shown rows at
// both edges. Scrolled by 400 with cells 150 high, a viewport 600 high and 4 columns, the first
// row is 2 and 6 rows follow, giving cells 8 to 31. The clamp keeps the range within the cells
// there are.
std::pair<int, int> TImageEnFolderMView::visibleRange() const {
  const int n = ImageCount();
  if (n == 0) return {0, 0};
  const int cols = columns();
  if (style_ == msBanner) {
    const int first = horizontalScrollBar()->value() / std::max(1, cellW());
    const int count = viewport()->width() / std::max(1, cellW()) + 2;
    return {std::clamp(first, 0, n), std::clamp(first + count, 0, n)};
  }
  const int firstRow = verticalScrollBar()->value() / std::max(1, cellH());
  const int rows = viewport()->height() / std::max(1, cellH()) + 2;
  return {std::clamp(firstRow * cols, 0, n), std::clamp((firstRow + rows) * cols, 0, n)};
}

// Picks the next cell to decode, or -1 for none. Cells in sight come first, including finished
// ones whose picture evict() has dropped; after them cursor_ goes through all cells in order.
int TImageEnFolderMView::nextToLoad() {
  auto wants = [this](int viewIndex) {
    const Slot& s = entries_[size_t(entryOf(viewIndex))];
    if (s.e.isFolder || s.state == Slot::Queued) return false;
    // Made once and dropped from memory: only what is in sight comes back.
    return s.state == Slot::None;
  };
  const auto [a, b] = visibleRange();
  for (int i = a; i < b; ++i) {
    const Slot& s = entries_[size_t(entryOf(i))];
    if (wants(i) || (s.state == Slot::Done && s.thumb.isNull() && !s.unknown && !s.iconOnly && !s.e.isFolder)) return i;
  }
  // After a stop only what comes into sight is made.
  if (stopped_) return -1;
  // The cursor steps past the cell it returns, so the pass does not look at it twice. Dropped
  // pictures are not wanted here, or loading and dropping would chase each other for ever.
  for (; cursor_ < ImageCount(); ++cursor_)
    if (wants(cursor_)) return cursor_++;
  return -1;
}

// Starts decodes until the limit is reached or nothing is wanted. It is called after anything that
// frees a place or brings other cells into sight: a finished job, a new batch, scrolling,
// resizing. The size is read once, so all jobs of a round share it.
void TImageEnFolderMView::pump() {
  const int w = ThumbWidth(), h = ThumbHeight();
  while (inFlight_ < maxInFlight_) {
    const int vi = nextToLoad();
    if (vi < 0) break;
    const int k = entryOf(vi);
    Slot& s = entries_[size_t(k)];
    // Marked before the next turn of the loop, or nextToLoad() would hand out the same cell again.
    s.state = Slot::Queued;
    // The job gets its own copy of the path, because entries_ may grow and move while it runs.
    const QString path = s.e.path;
    if (isVideo(path)) {
      // Videos are listed by name; their picture is the video icon.
      s.iconOnly = true;
      markMade(k, QImage(), 0, 0, 0, QString(), false);
      continue;
    }
    ++inFlight_;
    const int gen = gen_;
    decodePool_.start([this, k, gen, path, w, h] {
      ie::TInlineRows oneThread;
      yieldToInterface();
      TIEThumbnail t = IEMakeThumbnail(path, w, h);
      QImage img = t.picture.IsEmpty() ? QImage() : t.picture.ToQImage();
      // Painted as it is: no conversion on the interface thread.
      if (!img.isNull()) img.convertTo(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
      // An unknown type is passed on as an empty name, which leaves the entry's type name as it
      // was.
      const QString type = t.type == ioUnknown ? QString() : TIOParams::FileTypeName(t.type);
      const bool unknown = img.isNull();
      QMetaObject::invokeMethod(
          this,
          [this, k, gen, img = std::move(img), w = t.width, h = t.height, bpp = t.bitsPerPixel, type, unknown]() mutable {
            thumbnailMade(k, gen, std::move(img), w, h, bpp, type, unknown);
          },
          Qt::QueuedConnection);
    });
  }
}

void TImageEnFolderMView::thumbnailMade(int k, int gen, QImage thumb, int w, int h, int bpp, QString type,
                                        bool unknown) {
  // Must come before the count is lowered: inFlight_ was already set to zero when the generation
  // changed.
  if (gen != gen_) return;
  if (inFlight_ > 0) --inFlight_;
  markMade(k, std::move(thumb), w, h, bpp, type, unknown);
  pump();
}

void TImageEnFolderMView::markMade(int k, QImage thumb, int w, int h, int bpp, const QString& type, bool unknown) {
  if (k < 0 || k >= int(entries_.size())) return;
  Slot& s = entries_[size_t(k)];
  if (s.e.path.isEmpty()) return;  // removed meanwhile
  const bool first = s.state != Slot::Done;
  s.state = Slot::Done;
  s.unknown = unknown;
  // Videos and failed decodes may come with width 0; a size known already is then kept.
  if (w > 0) {
    s.e.width = w;
    s.e.height = h;
    s.e.bitsPerPixel = bpp;
  }
  if (!type.isEmpty()) s.e.typeName = type;
  if (!thumb.isNull()) {
    s.thumb = std::move(thumb);
    bytes_ += s.thumb.sizeInBytes();
    // The queue holds slots in the order their pictures were made, so evict() meets the oldest
    // first. It runs after the new bytes are counted.
    inMemory_.push_back(k);
    evict();
  }
  if (first && s.shown) ++madeShown_;
  s.textKey = -1;  // its size is known now
  reportProgress();
  // Only a cell in sight is painted again; the last thumbnail also repaints
  // the whole view, whose paint reports that everything is displayed.
  const auto [a, b] = visibleRange();
  bool inSight = false;
  for (int i = a; i < b && !inSight; ++i) inSight = entryOf(i) == k;
  if (madeShown_ >= ImageCount()) viewport()->update();
  else if (inSight) {
    for (int i = a; i < b; ++i)
      if (entryOf(i) == k) viewport()->update(CellRect(i));
  }
}

// Drops the oldest pictures until the budget holds, sparing those in sight. With a budget of 100
// and A (in sight), B and C at 40 each, A is set aside, B is dropped, and at 80 the loop ends. If
// everything is in sight, the total stays above the budget.
void TImageEnFolderMView::evict() {
  if (bytes_ <= budget_) return;
  const auto [a, b] = visibleRange();
  std::vector<char> inSight(entries_.size(), 0);
  for (int i = a; i < b; ++i) inSight[size_t(entryOf(i))] = 1;
  std::deque<int> keep;
  while (bytes_ > budget_ && !inMemory_.empty()) {
    const int k = inMemory_.front();
    inMemory_.pop_front();
    Slot& s = entries_[size_t(k)];
    // Emptied by RemoveEntries(), whose bytes were subtracted there.
    if (s.thumb.isNull()) continue;
    if (inSight[size_t(k)]) {
      keep.push_back(k);
      continue;
    }
    bytes_ -= s.thumb.sizeInBytes();
    s.thumb = QImage();
  }
  // Pushed back in reverse, so the spared slots return to the front in their old order.
  for (auto it = keep.rbegin(); it != keep.rend(); ++it) inMemory_.push_front(*it);
}

void TImageEnFolderMView::reportProgress() {
  const int n = ImageCount();
  // Rounded down, so 999 of 1000 gives 99 and not 100. The 64-bit product keeps large counts from
  // overflowing. The handler hears only of changes in the whole percentage.
  const int percent = n == 0 ? 100 : int(qint64(madeShown_) * 100 / n);
  if (percent != lastPercent_) {
    lastPercent_ = percent;
    if (OnDrawProgress) OnDrawProgress(percent);
  }
}

int TImageEnFolderMView::ThumbnailsMade() const { return madeShown_; }

// The index must be that of an existing cell; unlike Entry(), this does no range check.
bool TImageEnFolderMView::ThumbnailReady(int vi) const {
  return entries_[size_t(entryOf(vi))].state == Slot::Done;
}

bool TImageEnFolderMView::IsUnknown(int vi) const {
  const Slot& s = entries_[size_t(entryOf(vi))];
  return s.state == Slot::Done && s.unknown;
}

// Null while the picture is not made, and again after evict() has dropped it.
QImage TImageEnFolderMView::ThumbnailImage(int vi) const { return entries_[size_t(entryOf(vi))].thumb; }

// ---- look -------------------------------------------------------------------------------

void TImageEnFolderMView::SetStyle(int style) {
  // Raising textGen_ outdates the text layout of all cells at once; each is laid out again when it
  // is next painted.
  ++textGen_;
  // A value that is not one of the known styles falls back to tiles.
  style_ = (style == msBanner || style == msList || style == msFileNames) ? style : msTiles;
  syncScroll();
  // Another style brings other cells into sight, which may still need their pictures.
  pump();
}

void TImageEnFolderMView::SetTextKinds(int top, int info, int bottom) {
  ++textGen_;
  // Kinds outside the list count as no text.
  auto ok = [](int k) { return k >= 0 && k < tkCount ? k : int(tkNone); };
  topKind_ = ok(top);
  infoKind_ = ok(info);
  bottomKind_ = ok(bottom);
  syncScroll();
}

void TImageEnFolderMView::SetShowTexts(bool on) {
  ++textGen_;
  showTexts_ = on;
  syncScroll();
}

void TImageEnFolderMView::SetSelectionFrame(const QColor& c, int width) {
  frameColor_ = c;
  frameWidth_ = std::clamp(width, 1, 8);
  viewport()->update();
}

// An invalid colour means no fill: the view's base colour shows behind the cells not selected.
void TImageEnFolderMView::SetThumbnailBackground(const QColor& c) {
  thumbBack_ = c;
  viewport()->update();
}

QString TImageEnFolderMView::Text(int vi, int kind) const {
  const TIEFolderEntry& e = Entry(vi);
  const QFileInfo fi(e.path);
  // Empty until the thumbnail is made, since the pixel size comes from decoding.
  const QString dims = e.width > 0 ? QStringLiteral("%1 x %2").arg(e.width).arg(e.height) : QString();
  switch (kind) {
    case tkFileName: return fi.fileName();
    case tkFileNameNoExt: return fi.completeBaseName();
    case tkFilePath: return fi.path();
    case tkDimensions: return dims;
    case tkDimensionsAndSize: return dims.isEmpty() ? kb(e.size) : dims + QStringLiteral(", ") + kb(e.size);
    case tkFileSize: return kb(e.size);
    case tkCreateDate: return e.created.toString(kDateFormat);
    case tkCreateDateTime: return e.created.toString(kDateTimeFormat);
    case tkCreateDateAndSize: return e.created.toString(kDateFormat) + QStringLiteral(", ") + kb(e.size);
    case tkEditDate: return e.modified.toString(kDateFormat);
    case tkEditDateTime: return e.modified.toString(kDateTimeFormat);
    case tkEditDateAndSize: return e.modified.toString(kDateFormat) + QStringLiteral(", ") + kb(e.size);
    case tkFileType:
      // Once the file was decoded its recorded type is used; before that the extension has to do.
      if (e.isFolder) return QString();
      if (!e.typeName.isEmpty()) return e.typeName;
      return TIOParams::FileTypeName(TIOParams::FileTypeFromExtension(e.path));
    case tkFileExt: return fi.suffix();
    default: return QString();
  }
}

QString TImageEnFolderMView::HintText(int vi) const {
  const TIEFolderEntry& e = Entry(vi);
  QStringList lines{e.path};
  if (e.isFolder) return lines.join(QLatin1Char('\n'));
  if (e.width > 0) lines << QStringLiteral("%1 x %2 x %3").arg(e.width).arg(e.height).arg(e.bitsPerPixel);
  lines << kb(e.size) << e.created.toString(kDateTimeFormat) << e.modified.toString(kDateTimeFormat);
  return lines.join(QLatin1Char('\n'));
}

void TImageEnFolderMView::ScrollToCentre(int vi) {
  if (vi < 0 || vi >= ImageCount()) return;
  const QRect r = CellRect(vi);
  // The distance from the viewport's centre to the cell's centre is added to the scroll position:
  // a cell centred at y 700 in a viewport centred at 300 scrolls by 400. The scroll bars limit the
  // value at the ends.
  const QPoint off = r.center() - viewport()->rect().center();
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + off.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + off.y());
  pump();
}

// ---- layout and painting ----------------------------------------------------------------

int TImageEnFolderMView::columns() const {
  // A banner is one row, so all cells count as its columns. The minimum of 1 here and below keeps
  // row calculations from dividing by zero.
  if (style_ == msBanner) return std::max(1, ImageCount());
  if (style_ == msList) return 1;
  return std::max(1, viewport()->width() / std::max(1, cellW()));
}

int TImageEnFolderMView::cellW() const {
  if (style_ == msList) return std::max(200, viewport()->width());
  return ThumbWidth() + 2 * spacing_;
}

int TImageEnFolderMView::cellH() const {
  if (style_ == msList) return kListRowHeight;
  // Each text kind in use adds one line of font height; with texts off no room is kept for them.
  const int lines = showTexts_ ? (topKind_ != tkNone) + (infoKind_ != tkNone) + (BottomTextKind() != tkNone) : 0;
  return ThumbHeight() + 2 * spacing_ + lines * fontMetrics().height() + 2 * frameWidth_;
}

QRect TImageEnFolderMView::thumbRect(const QRect& cell) const {
  if (style_ == msList) {
    // The line of 56 leaves 48 for the height, and at 4:3 a width of 64.
    const int h = kListRowHeight - 8;
    return QRect(cell.left() + 4, cell.top() + 4, h * 4 / 3, h);
  }
  const int top = showTexts_ && topKind_ != tkNone ? fontMetrics().height() : 0;
  return QRect(cell.left() + spacing_, cell.top() + spacing_ + top, ThumbWidth(), ThumbHeight());
}

QPixmap TImageEnFolderMView::icon(int which, int side) const {
  // The upper half of the key is the icon, the lower half its size, so different sizes of one icon
  // do not collide.
  const quint64 key = (quint64(which) << 32) | quint64(side);
  auto it = icons_.find(key);
  if (it == icons_.end()) it = icons_.insert(key, style()->standardIcon(QStyle::StandardPixmap(which)).pixmap(side, side));
  return *it;
}

// The texts of a cell, elided to their place and laid out once: a paint only draws them.
void TImageEnFolderMView::layoutTexts(const Slot& s, int vi, const QRect& cell) const {
  // Writes only to the slot's text cache, which is why it can work on a const slot.
  const int fh = fontMetrics().height();
  const QRect area = thumbRect(cell);
  struct Place { int kind; const QString* own; QRect r; Qt::Alignment a; };
  std::vector<Place> places;
  if (style_ == msList) {
    const int x = area.right() + 8, w = cell.right() - x - 4;
    const QRect r1(x, cell.top() + 4, w, fh), r2(x, r1.bottom() + 1, w, fh), r3(x, r2.bottom() + 1, w, fh);
    // The first line of the list style falls back to the file name, so that a line is not left
    // without one.
    places = {{topKind_ == tkNone ? int(tkFileName) : topKind_, &s.e.top, r1, Qt::AlignLeft},
              {infoKind_, &s.e.info, r2, Qt::AlignLeft},
              {BottomTextKind(), &s.e.bottom, r3, Qt::AlignLeft}};
  } else {
    int y = area.bottom() + 2;
    const QRect top(cell.left() + 2, cell.top() + spacing_ / 2 + frameWidth_, cell.width() - 4, fh);
    places.push_back({topKind_, &s.e.top, top, Qt::AlignHCenter});
    const QRect info(cell.left() + 2, y, cell.width() - 4, fh);
    places.push_back({infoKind_, &s.e.info, info, Qt::AlignHCenter});
    // Without an info text the bottom text moves up into its line.
    if (infoKind_ != tkNone) y += fh;
    places.push_back({BottomTextKind(), &s.e.bottom, QRect(cell.left() + 2, y, cell.width() - 4, fh), Qt::AlignHCenter});
  }
  for (size_t k = 0; k < 3; ++k) {
    TCellText& t = s.texts[k];
    const Place& pl = places[k];
    // An entry with texts of its own shows those whatever the kinds are; otherwise the text is
    // worked out from the kind.
    const QString text = pl.kind == tkNone && !s.e.ownTexts ? QString() : s.e.ownTexts ? *pl.own : Text(vi, pl.kind);
    t.text.setTextFormat(Qt::PlainText);
    t.text.setText(fontMetrics().elidedText(text, Qt::ElideMiddle, pl.r.width()));
    t.text.prepare(QTransform(), font());
    const QSizeF size = t.text.size();
    const int dx = pl.a & Qt::AlignHCenter ? int((pl.r.width() - size.width()) / 2) : 0;
    // Stored relative to the cell's corner, so the layout stays valid when scrolling moves the
    // cell.
    t.at = QPoint(pl.r.left() + dx, pl.r.top() + int((pl.r.height() - size.height()) / 2)) - cell.topLeft();
    t.empty = text.isEmpty();
  }
  s.textKey = textGen_;
}

void TImageEnFolderMView::paintCell(QPainter& p, int vi, const QRect& cell) {
  const Slot& s = entries_[size_t(entryOf(vi))];
  const bool selected = IsSelected(vi);
  const QRect inner = cell.adjusted(1, 1, -1, -1);
  if (selected) p.fillRect(inner, palette().highlight());
  else if (thumbBack_.isValid()) p.fillRect(inner, thumbBack_);
  const QRect area = thumbRect(cell);
  auto drawIcon = [&](QStyle::StandardPixmap which) {
    const QPixmap pm = icon(which, std::min(48, std::min(area.width(), area.height())));
    p.drawPixmap(area.center() - QPoint(pm.width() / 2, pm.height() / 2), pm);
  };
  if (s.e.isFolder) {
    drawIcon(QStyle::SP_DirIcon);
  } else if (!s.thumb.isNull()) {
    // Fits the picture into its place without enlarging it: 150 x 100 in a place of 64 x 48 is
    // drawn as 64 x 42, while a picture smaller than the place keeps its size.
    QRect r(QPoint(0, 0), s.thumb.size().scaled(area.size(), Qt::KeepAspectRatio).boundedTo(s.thumb.size()));
    r.moveCenter(area.center());
    p.drawImage(r, s.thumb);
  } else if (s.state == Slot::Done && s.unknown) {
    drawIcon(QStyle::SP_MessageBoxQuestion);  // unknown or damaged format
  } else if (s.state == Slot::Done && s.iconOnly) {
    drawIcon(QStyle::SP_MediaPlay);
  } else {
    p.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));  // still loading
    p.drawRect(area.adjusted(0, 0, -1, -1));
  }
  if (selected) {
    p.setPen(QPen(frameColor_, frameWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const int w = frameWidth_;
    // A pen paints half its width on each side of the line, so the rectangle is drawn in by that
    // half and the frame stays inside the cell.
    p.drawRect(QRectF(inner).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
  }
  if (!showTexts_) return;
  if (s.textKey != textGen_) layoutTexts(s, vi, cell);
  p.setPen(selected ? palette().highlightedText().color() : palette().text().color());
  for (const TCellText& t : s.texts)
    if (!t.empty) p.drawStaticText(cell.topLeft() + t.at, t.text);
}

void TImageEnFolderMView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const QRect dirty = e->rect();
  p.fillRect(dirty, palette().base());
  const auto [a, b] = visibleRange();
  bool missing = false;
  for (int i = a; i < b; ++i) {
    const QRect cell = CellRect(i);
    if (!cell.intersects(viewport()->rect())) continue;
    if (cell.intersects(dirty)) paintCell(p, i, cell);
    const Slot& s = entries_[size_t(entryOf(i))];
    // Checked for all cells in sight and not just the repainted ones, because the report below
    // speaks of the whole view. Unknown files and videos have no picture to wait for.
    if (!s.e.isFolder && s.thumb.isNull() && !(s.state == Slot::Done && (s.unknown || s.iconOnly))) missing = true;
  }
  if (banding_) {
    p.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
    p.drawRect(QRect(bandStart_, bandEnd_).normalized());
  }
  if (missing) pump();
  // The all-displayed report comes after the paint that completed the view:
  // every thumbnail made, or after a stop every one in sight.
  if (!listing_running_ && !missing && (stopped_ || madeShown_ >= ImageCount()) && OnAllDisplayed &&
      !allDisplayedQueued_) {
    // Queued so that the handler runs outside the paint. The flag merges paints that come before
    // the call is delivered.
    allDisplayedQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          allDisplayedQueued_ = false;
          // Checked once more, as a new listing may have started since the paint.
          if (!listing_running_ && OnAllDisplayed) OnAllDisplayed();
        },
        Qt::QueuedConnection);
  }
}

void TImageEnFolderMView::resizeEvent(QResizeEvent* e) {
  ++textGen_;  // the list style's lines are as wide as the view
  TImageEnMView::resizeEvent(e);
  pump();
}

void TImageEnFolderMView::scrollContentsBy(int dx, int dy) {
  TImageEnMView::scrollContentsBy(dx, dy);
  // Cells scrolled into sight go to the front of the loading order.
  pump();
}

// ---- mouse --------------------------------------------------------------------------------

void TImageEnFolderMView::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const int i = ImageAtPos(at);
  if (e->button() == Qt::RightButton) {
    setFocus(Qt::MouseFocusReason);
    // A right click also selects (the entry under it, unless it is selected already).
    if (i >= 0 && !IsSelected(i)) SetSelectedImage(i);
    // Called after the selection is settled, so that the menu acts on the entry under the pointer.
    if (OnContextMenu) OnContextMenu(e->globalPosition().toPoint());
    return;
  }
  if (e->button() == Qt::LeftButton && i < 0) {
    // A press beside the pictures starts a region selection.
    setFocus(Qt::MouseFocusReason);
    banding_ = true;
    bandStart_ = bandEnd_ = at;
    if (!(e->modifiers() & Qt::ControlModifier)) DeselectNone();
    return;
  }
  TImageEnMView::mousePressEvent(e);
  if (e->button() == Qt::LeftButton && i >= 0 && OnImageClick) OnImageClick(i);
}

void TImageEnFolderMView::mouseMoveEvent(QMouseEvent* e) {
  if (!banding_) return TImageEnMView::mouseMoveEvent(e);
  bandEnd_ = e->position().toPoint();
  // Normalized, since a drag up or to the left ends before its start point.
  const QRect band = QRect(bandStart_, bandEnd_).normalized();
  const auto [a, b] = visibleRange();
  std::vector<int> hit;
  for (int i = a; i < b; ++i)
    if (CellRect(i).intersects(band)) hit.push_back(i);
  // Set only when the hit cells differ, so that small moves do not select the same pictures again.
  if (hit != SelectedInDisplayOrder()) SetMultiSelected(hit);
  viewport()->update();
}

void TImageEnFolderMView::mouseReleaseEvent(QMouseEvent* e) {
  // The base class was not told of the press that began the region, so it does not get the release
  // either.
  if (banding_) {
    banding_ = false;
    viewport()->update();
    return;
  }
  TImageEnMView::mouseReleaseEvent(e);
}

bool TImageEnFolderMView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    const int i = ImageAtPos(he->pos());
    if (showHint_ && i >= 0) QToolTip::showText(he->globalPos(), HintText(i), viewport());
    else QToolTip::hideText();
    // The event is finished here in both cases and does not reach the base class.
    return true;
  }
  return TImageEnMView::viewportEvent(e);
}
