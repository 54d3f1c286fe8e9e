#pragma once
// The in-place editor of a text layer's text or a line layer's label: a
// text edit laid over the layer's rectangle at the canvas's zoom, holding
// formatted (rich) text or plain text as the layer's flag says. Esc, the
// loss of focus or Close() end it and keep the text; the whole session is
// one undo step (none when the text did not change).
#include <QTextEdit>
#include <functional>

#include "imagepack/TIEEditScope.h"

class TImageEnView;

class TLayerTextEditor : public QTextEdit {
  Q_OBJECT
public:
  // Opens the editor on a text or line layer of the view's own layers (an
  // editor already open there is closed first); null for other kinds. With
  // proc the session records its undo step there.
  static TLayerTextEditor* Open(TImageEnView* view, int layer, TImageEnProc* proc = nullptr,
                                const QString& caption = QStringLiteral("Text"));
  // The editor open on the view, or null.
  static TLayerTextEditor* Of(TImageEnView* view);
  // Closes the editor open on the view, keeping its text.
  static void CloseOn(TImageEnView* view);

  int Layer() const { return layer_; }
  // Writes the text into the layer and ends the session (the editor goes
  // away when the event loop next runs).
  void Close();
  // After the text went into the layer (and was kept or found unchanged).
  std::function<void(bool changed)> OnClosed;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

private:
  TLayerTextEditor(TImageEnView* view, int layer, TImageEnProc* proc, const QString& caption);
  QString textOfLayer() const;
  TImageEnView* view_;
  int layer_;
  bool rich_ = false, closed_ = false;
  QString before_;
  TIEEditScope step_;
};
