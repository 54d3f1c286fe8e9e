#pragma once
// TImageEnFolderMView: the thumbnail grid of a folder. It lists a folder (and
// optionally its subfolders) on a worker thread, feeding the grid in batches,
// and makes the thumbnail of every listed picture on a pool of its own,
// those in view first; the interface thread only paints. A per-file hook
// decides on the worker which files are listed.
//
// Every listed file is an entry; the grid shows the entries that pass the
// display filter, in the order of the last sort. Entries of the grid are the
// entries of the TImageEnMView underneath (its tag is the entry's number), so
// its selection, keys and scrolling work unchanged.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStaticText>
#include <QRegularExpression>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "imagepack/view/TImageEnMView.h"

// One listed file or folder.
struct TIEFolderEntry {
  QString path;             // as the file system names it (never case-folded)
  bool isFolder = false;
  qint64 size = 0;          // bytes
  QDateTime created;        // the picture date: EXIF original date of a JPEG, else birth time, else modification time
  QDateTime modified;
  bool hasExif = false;     // a JPEG with an EXIF block
  // Known once the thumbnail is made (0 before).
  int width = 0, height = 0, bitsPerPixel = 0;
  QString typeName;         // picture format found in the file ("JPEG", ...); empty until read
  // Texts of its own in place of the view's text kinds (ownTexts set).
  bool ownTexts = false;
  QString top, info, bottom;

  QString FileName() const;  // without folder
};

// What to list.
struct TIEFolderListing {
  QString folder;
  QStringList extensions;  // lower case, without dots; empty: every file
  bool subfolders = false;
  int maxFolders = 5000;   // folders walked at most, the first one included
  bool showFolders = false;  // the folder's own subfolders become entries (not with subfolders)
};

// The kinds of text a thumbnail can show above, beside and below itself.
enum TIEMTextKind {
  tkNone, tkFileName, tkFileNameNoExt, tkFilePath, tkDimensions, tkDimensionsAndSize, tkFileSize,
  tkCreateDate, tkCreateDateTime, tkCreateDateAndSize, tkEditDate, tkEditDateTime, tkEditDateAndSize,
  tkFileType, tkFileExt,
  tkCount
};

// Looks of the grid.
enum TIEMStyle {
  msTiles = 0,      // a grid with texts
  msBanner = 2,     // one row that scrolls sideways
  msList = 3,       // one line per picture: small thumbnail and its texts
  msFileNames = 4,  // a grid whose bottom text is always the file name
};

class TImageEnFolderMView : public TImageEnMView {
  Q_OBJECT
public:
  explicit TImageEnFolderMView(QWidget* parent = nullptr);
  ~TImageEnFolderMView() override;

  // ---- listing ----
  // Empties the view and starts listing; returns at once.
  void ListFolder(const TIEFolderListing& what);
  const TIEFolderListing& Listing() const { return listing_; }
  QString Folder() const { return listing_.folder; }
  bool IsListing() const { return listing_running_; }
  // Stops the listing and the thumbnails being made: what is there stays, and
  // the thumbnails not made yet come only when they are scrolled into sight.
  void StopListing();
  bool Stopped() const { return stopped_; }
  // Called on the listing worker once per file (never for folders); false
  // leaves the file out. It may fill fields of the entry. Set it before a listing.
  std::function<bool(TIEFolderEntry& entry)> AllowFile;
  // An entry added by hand (read at once); returns its index in the view.
  int AppendFile(const QString& path);
  void Clear();

  // ---- entries ----
  int EntryCount() const { return int(entries_.size()); }  // listed, before the display filter
  const TIEFolderEntry& Entry(int viewIndex) const;
  TIEFolderEntry& EditEntry(int viewIndex);
  const TIEFolderEntry& ListedEntry(int entryIndex) const { return entries_.at(size_t(entryIndex)).e; }
  // Takes entries out of the view (not off the disk), by view index.
  void RemoveEntries(std::vector<int> viewIndexes);
  // The files of the selected entries in display order.
  QStringList SelectedFiles() const;

  // ---- display filter: a wildcard pattern on file names ("*210620*", "*.bmp"); empty: all ----
  void SetDisplayFilter(const QString& wildcard);
  QString DisplayFilter() const { return filter_; }
  // A new order of the shown entries (view indexes), as a sort gives it.
  void ReorderShown(const std::vector<int>& order);

  // ---- thumbnails ----
  // Width = size, height = Trunc(size x 0.75); every thumbnail is made again.
  void SetThumbnailSize(int size);
  int ThumbnailSize() const { return size_; }
  bool ThumbnailReady(int viewIndex) const;     // made (it may have left memory since)
  bool IsUnknown(int viewIndex) const;          // could not be read: the unknown-format icon
  QImage ThumbnailImage(int viewIndex) const;   // null while not in memory
  int ThumbnailsMade() const;                   // of the shown entries
  int PendingThumbnails() const { return inFlight_; }
  // Thumbnails kept in memory at most (bytes); the oldest out of view go first.
  void SetMemoryBudget(qint64 bytes) { budget_ = std::max<qint64>(1 << 20, bytes); }

  // ---- look ----
  void SetStyle(int style);  // TIEMStyle
  int Style() const { return style_; }
  void SetTextKinds(int top, int info, int bottom);
  int TopTextKind() const { return topKind_; }
  int InfoTextKind() const { return infoKind_; }
  int BottomTextKind() const { return style_ == msFileNames ? tkFileName : bottomKind_; }
  void SetShowTexts(bool on);
  bool ShowTexts() const { return showTexts_; }
  void SetShowHint(bool on) { showHint_ = on; }
  bool ShowHint() const { return showHint_; }
  void SetSelectionFrame(const QColor& c, int width);
  QColor SelectionFrameColor() const { return frameColor_; }
  int SelectionFrameWidth() const { return frameWidth_; }
  void SetThumbnailBackground(const QColor& c);
  // The text of a kind for an entry, as the view shows it.
  QString Text(int viewIndex, int kind) const;
  QString HintText(int viewIndex) const;

  void ScrollToCentre(int viewIndex);

  // ---- reports (on the interface thread) ----
  std::function<void(int listed)> OnListingProgress;  // after every batch
  std::function<void(bool stopped)> OnListingDone;
  std::function<void(int percent)> OnDrawProgress;    // share of the shown thumbnails made
  // After a paint that found every shown thumbnail made and the listing done.
  std::function<void()> OnAllDisplayed;
  std::function<void(int viewIndex)> OnImageClick;    // a left click on an entry
  std::function<void(QPoint global)> OnContextMenu;   // a right click (the entry under it selected first)

protected:
  int columns() const override;
  int cellW() const override;
  int cellH() const override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool viewportEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  struct TCellText {
    QStaticText text;
    QPoint at;  // from the cell's top-left corner
    bool empty = true;
  };
  struct Slot {
    TIEFolderEntry e;
    mutable TCellText texts[3];  // top, info, bottom as laid out for textKey
    mutable int textKey = -1;
    enum State : uint8_t { None, Queued, Done } state = None;
    bool unknown = false;
    bool iconOnly = false;  // shown by an icon by its nature (a video): never a thumbnail to reload
    bool shown = false;
    QImage thumb;
  };
  struct Batch;
  void addEntries(std::vector<TIEFolderEntry>&& batch);
  void showEntries(const std::vector<int>& entryIndexes);
  void rebuildShown();
  bool passesFilter(const TIEFolderEntry& e) const;
  void pump();
  int nextToLoad();
  void thumbnailMade(int entry, int gen, QImage thumb, int w, int h, int bpp, QString type, bool unknown);
  void markMade(int entry, QImage thumb, int w, int h, int bpp, const QString& type, bool unknown);
  void evict();
  void reportProgress();
  void restartThumbnails();
  std::pair<int, int> visibleRange() const;  // [first, end) of view indexes in sight
  int entryOf(int viewIndex) const { return ImageTag(viewIndex); }
  void paintCell(QPainter& p, int viewIndex, const QRect& cell);
  void layoutTexts(const Slot& s, int viewIndex, const QRect& cell) const;
  QPixmap icon(int which, int side) const;
  QRect thumbRect(const QRect& cell) const;
  static bool isVideo(const QString& path);

  TIEFolderListing listing_;
  std::vector<Slot> entries_;
  std::vector<int> order_;  // every entry in display order (listing order, then as sorted)
  QThreadPool decodePool_, listPool_;
  std::shared_ptr<std::atomic<bool>> cancel_;  // of the running listing and its thumbnails
  int gen_ = 0;                // bumped whenever running work becomes stale
  bool listing_running_ = false, stopped_ = false;
  int inFlight_ = 0, maxInFlight_ = 4;
  int cursor_ = 0;             // next view index the sequential load looks at
  int madeShown_ = 0, lastPercent_ = -1;
  qint64 bytes_ = 0, budget_ = 384LL << 20;
  std::deque<int> inMemory_;   // entries holding a thumbnail, oldest first
  bool allDisplayedQueued_ = false;

  QString filter_;
  QRegularExpression filterRe_;
  int size_ = 150;
  int style_ = msTiles;
  int topKind_ = tkFileName, infoKind_ = tkCreateDate, bottomKind_ = tkDimensions;
  bool showTexts_ = true, showHint_ = true;
  QColor frameColor_ = QColor(0, 0, 255);
  int frameWidth_ = 1;
  QColor thumbBack_;
  QPoint bandStart_, bandEnd_;
  int textGen_ = 0;  // bumped when the texts of every cell must be laid out again
  mutable QHash<quint64, QPixmap> icons_;
  bool banding_ = false;
};
