#pragma once
// The browser's selection list: the full paths of the selected files, one a
// line, in the display order of the thumbnail view. It is the hand-over from
// the browser to every batch tool and to the windows that work on "the
// selected pictures"; they read copies of it and never hold on to it. The
// main window writes it too (the current document's file, marker entries).
// It keeps the published interface of the text list it stands for (Lines,
// SetLines, Add, clear), so readers and writers work unchanged.
#include <QObject>
#include <QStringList>

class SelectionList : public QObject {
  Q_OBJECT
public:
  explicit SelectionList(QObject* parent = nullptr) : QObject(parent) {}

  QStringList Lines() const { return lines_; }  // a copy
  int Count() const { return int(lines_.size()); }
  QString Line(int i) const { return lines_.value(i); }
  bool IsEmpty() const { return lines_.isEmpty(); }
  // Empty lines are dropped and each line loses trailing blanks: the list
  // holds paths only.
  void SetLines(const QStringList& lines);
  void Add(const QString& line);
  void clear();

signals:
  void changed();

private:
  static QString clean(const QString& line);
  QStringList lines_;
};
