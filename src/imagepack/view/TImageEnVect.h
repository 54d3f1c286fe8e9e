#pragma once
// TImageEnVect: the document canvas plus vector objects drawn over the
// picture (rectangles, ellipses, lines, text boxes and memos) with pen,
// brush, selection and grips. Objects live in picture coordinates until they
// are merged into the picture (CopyObjectsToBack). Objects are addressed by
// handles that stay valid while the object exists; -1 means none.
#include "imagepack/TIEVectorObjects.h"
#include "imagepack/view/TImageEnView.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QPlainTextEdit>
#include <QString>
#include <vector>

// Vector-object mouse interaction (a set).
enum TIEMouseInteractVtItem : uint32_t {
  miPutLine = 1,
  miPutBox = 2,
  miPutEllipse = 4,
  miPutBitmap = 8,
  miPutText = 16,
  miPutMemo = 32,
  miObjectSelect = 64,
  // Drawn point by point: each click adds a point, a double click ends the
  // polyline, the area and the length; the angle ends at its third point.
  miPutPolyLine = 128,
  miPutAngle = 256,
  miArea = 512,
  miLineLen = 1024,
  miPutRuler = 2048,     // dragged like a line
  miPutLineLabel = 4096, // a click places the label, a drag leads it from the point to where it sits
};
using TIEMouseInteractVt = uint32_t;

class TImageEnVect : public TImageEnView {
  Q_OBJECT
public:
  explicit TImageEnVect(QWidget* parent = nullptr);

  // Objects.
  int AddNewObject(const TIEVObject& o);  // returns the handle
  int AddNewObject(TIEVObjectKind kind, const QRectF& rect);  // with NewObject's look
  int ObjectsCount() const { return int(objects_.size()); }  // overlays included
  int PictureObjectsCount() const;                              // the picture's own: without overlays
  int GetObjFromIndex(int index) const;  // handle of the index-th object (drawing order), -1 outside
  bool IsObject(int hobj) const { return find(hobj) != nullptr; }
  TIEVObject& Object(int hobj);  // throws std::out_of_range for a handle that is not there
  const TIEVObject& Object(int hobj) const;
  TIEVObjectKind ObjKind(int hobj) const;  // iekNONE when there is no such object
  void RemoveObject(int hobj);
  void RemoveAllObjects();
  // Stacking: the object drawn last (front) or first (back).
  void BringToFront(int hobj);
  void SendToBack(int hobj);
  // A quarter turn clockwise about the object's centre.
  void RotateObject90(int hobj);
  // A bitmap object's picture mirrored; other kinds are left alone.
  void FlipObjectBitmap(int hobj, bool horizontal);
  // Draws every object into the current layer's pixels (undo step first), then removes them;
  // overlays are neither drawn nor removed.
  void CopyObjectsToBack(bool antialias = true);
  int FindObjectAt(int x, int y) const;  // client coordinates; the topmost object, -1 none
  // Every object of the picture (no overlay) in drawing order, and putting a
  // stored set back (handles are new; nothing stays selected).
  TIEVObjectList Objects() const;
  void SetObjects(const TIEVObjectList& objects);

  // The look of the next object drawn with the mouse.
  TIEVObject NewObject;
  // The object being drawn point by point (-1: none); ending it fires OnNewObject.
  int BuildingObject() const { return buildObj_; }
  void EndPointObject();
  // Soft shadows and smooth edges for every object (the graphic rendering).
  bool ObjGraphicRender = false;

  // Selection of objects.
  const std::vector<int>& SelObjects() const { return selected_; }
  int SelObjectsCount() const { return int(selected_.size()); }
  bool IsSelObject(int hobj) const;
  void AddSelObject(int hobj);
  void UnSelObject(int hobj);
  void UnSelAllObjects();
  void MoveSelObjects(double dx, double dy);  // picture pixels

  // Typing into text and memo objects: an editor over the object, opened by
  // a double click in object selection (or at once for a new text object with
  // EditOnNewText); Esc leaves it without taking the text.
  void EditObjectText(int hobj);
  void EndTextEdit(bool keepText = true);
  bool IsEditingText() const { return editor_ != nullptr; }
  QPlainTextEdit* TextEditor() const { return editor_; }
  int EditedObject() const { return editor_ ? editObj_ : -1; }  // the object whose text is being edited
  bool EditOnNewText = false;

  TIEMouseInteractVt MouseInteractVt() const { return mouseVt_; }
  void SetMouseInteractVt(TIEMouseInteractVt m);  // an empty set deselects every object

  // Events.
  std::function<void(int hobj)> OnNewObject;
  std::function<void(int hobj)> OnSelectObject;
  std::function<void(int hobj)> OnObjectClick;
  std::function<void(int hobj)> OnObjectDblClick;
  std::function<void(int hobj, int grip)> OnObjectMoveResize;  // grip -1 = moved as a whole
  std::function<void(int hobj)> OnBeforeDrawObject;
  std::function<void(int hobj)> OnObjectTextChange;  // the editor gave the object new text

protected:
  void paintOverlays(QPainter& p) override;
  bool overlayMousePress(QMouseEvent*) override;
  bool overlayMouseMove(QMouseEvent*) override;
  bool overlayMouseRelease(QMouseEvent*) override;
  bool overlayDoubleClick(QMouseEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  struct Entry {
    int handle;
    TIEVObject obj;
  };
  Entry* find(int hobj);
  const Entry* find(int hobj) const;
  void drawObject(QPainter& p, const TIEVObject& o) const;
  int gripAt(QPointF screen, int* hobj) const;
  static TIEVObjectKind kindFor(TIEMouseInteractVt m);

  std::vector<Entry> objects_;
  std::vector<int> selected_;
  int nextHandle_ = 0;
  int buildObj_ = -1;
  QVector<QPointF> startPoints_;
  void drawShadow(QPainter& p, const TIEVObject& o) const;
  void drawMeasure(QPainter& p, const TIEVObject& o) const;
  void drawLabel(QPainter& p, const TIEVObject& o) const;
  bool pointPress(QPointF bmp);
  TIEMouseInteractVt mouseVt_ = 0;
  enum class VDrag { None, Create, Move, Resize, Points } vdrag_ = VDrag::None;
  int dragObj_ = -1, dragGrip_ = -1;
  QPointF pressBmp_, lastBmp_;
  QRectF startRect_;
  bool vmoved_ = false;
  QPlainTextEdit* editor_ = nullptr;
  int editObj_ = -1;
};
