#pragma once
// TImageEnMView: a strip (or grid) of thumbnails with captions. Pictures are
// loaded only when their cell comes into view, scaled to thumbnail size, and
// kept in a small cache of recently shown thumbnails; an entry is a file (a
// page of a multi-page file) or a page of an on-demand source that the owner
// supplies (a page set, a video, a channel list).
#include "imagepack/TIEBitmap.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <functional>
#include <list>
#include <vector>

class TImageEnMView : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TImageEnMView(QWidget* parent = nullptr);

  // Entries.
  int ImageCount() const { return int(items_.size()); }
  int AppendImage();                    // an empty entry at the end; returns its index
  int AppendImages(int n);              // n empty entries at the end; returns the first index
  void InsertImage(int index);          // an empty entry before index (0..count)
  void DeleteImage(int index);
  void MoveImage(int from, int to);     // to is the index the entry has afterwards
  // A new order of all entries: entry k afterwards is the one at order[k]
  // before (order holds every index once); the selection goes with its entries.
  void ReorderImages(const std::vector<int>& order);
  void Clear();
  void SetImageFileName(int index, const QString& fileName, int page = 0);
  QString ImageFileName(int index) const;
  int ImagePage(int index) const;
  void SetImage(int index, const TIEBitmap& picture);  // a picture given directly (scaled to a thumbnail)
  QString ImageTopText(int index) const;
  void SetImageTopText(int index, const QString& t);
  QString ImageBottomText(int index) const;
  void SetImageBottomText(int index, const QString& t);
  int ImageTag(int index) const;
  void SetImageTag(int index, int tag);
  // Appends one entry per page of a multi-page file, loaded on demand; returns the page count.
  int AppendPagesOf(const QString& fileName);

  // On-demand source: called with the entry index for entries without a file
  // or picture when their thumbnail is first needed.
  std::function<TIEBitmap(int index)> OnImageRequest;

  // The thumbnail shown (loads it now when it is not cached). Empty when there is no picture.
  TIEBitmap Thumbnail(int index);
  bool IsCached(int index) const;
  int CacheSize() const { return cacheSize_; }
  void SetCacheSize(int n);  // number of thumbnails kept (at least 1)
  int LoadCount() const { return loads_; }  // pictures loaded so far (lazy loading shows in tests)
  int PendingLoads() const { return int(pending_.size()); }  // file thumbnails being decoded in the background

  // Layout.
  int ThumbWidth() const { return thumbW_; }
  int ThumbHeight() const { return thumbH_; }
  void SetThumbSize(int w, int h);
  bool Horizontal() const { return horizontal_; }  // one row that scrolls sideways
  void SetHorizontal(bool h);
  QRect CellRect(int index) const;  // client coordinates at the current scroll position
  int ImageAtPos(QPoint client) const;
  void EnsureVisible(int index);

  // Selection.
  int SelectedImage() const { return selected_; }  // -1 none
  void SetSelectedImage(int index);                // fires OnImageSelect
  // In the order the entries were selected; SelectedInDisplayOrder sorts them.
  const std::vector<int>& MultiSelectedImages() const { return multi_; }
  std::vector<int> SelectedInDisplayOrder() const;
  bool IsSelected(int index) const;
  void DeselectNone();
  void SelectAll();
  // Exactly these entries (out-of-range indexes are left out); current = the last one.
  void SetMultiSelected(const std::vector<int>& indexes);

  std::function<void(int index)> OnImageSelect;    // an entry became selected by the user
  std::function<void(int index)> OnImageDeselect;  // the user took one entry out (Ctrl+click)
  std::function<void(int index)> OnImageDblClick;
  std::function<void()> OnSelectionChange;         // the set of selected entries changed

protected:
  // The layout of the cells; a view of another look overrides them.
  virtual int columns() const;
  virtual int cellW() const { return thumbW_ + 2 * spacing_; }
  virtual int cellH() const;
  void syncScroll();
  void selectionChanged();  // tells OnSelectionChange
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void scrollContentsBy(int, int) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

private:
  struct Item {
    QString file;
    int page = 0;
    TIEBitmap picture;  // given directly
    QString top, bottom;
    int tag = 0;
    quint64 id = 0;  // identity in the cache, survives moves
  };
  struct Cached {
    quint64 id;
    TIEBitmap thumb;
  };
  void loadVisible();
  TIEBitmap makeThumb(const Item& it, int index);
  static QImage decodeFile(const QString& file, int page, int w, int h);
  const TIEBitmap* cached(quint64 id) const;
  void putCache(quint64 id, const TIEBitmap& t);
  void dropCache(quint64 id);
  Item& item(int index);
  const Item& item(int index) const;

  std::vector<Item> items_;
  std::list<Cached> cache_;  // most recently used first
  int cacheSize_ = 20;
  int loads_ = 0;
  quint64 nextId_ = 1;

protected:
  int thumbW_ = 100, thumbH_ = 80, spacing_ = 6;
  bool horizontal_ = true;
  int selected_ = -1;
  std::vector<int> multi_;

private:
  QTimer loadTimer_;
  std::vector<quint64> pending_;  // ids whose file is being decoded
  int generation_ = 0;            // thumbnail size changes make older decodes stale
};
