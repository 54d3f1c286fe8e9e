#include "imagepack/view/LayerTextEditor.h"

#include <QKeyEvent>
#include <QTimer>

#include "imagepack/IEVectorRender.h"
#include "imagepack/view/TImageEnView.h"

namespace {
const char* const kEditorName = "LayerText_Editor";
}

TLayerTextEditor* TLayerTextEditor::Of(TImageEnView* view) {
  if (!view) return nullptr;
  for (auto* e : view->viewport()->findChildren<TLayerTextEditor*>(QString::fromLatin1(kEditorName)))
    if (!e->closed_) return e;
  return nullptr;
}

void TLayerTextEditor::CloseOn(TImageEnView* view) {
  if (TLayerTextEditor* e = Of(view)) e->Close();
}

TLayerTextEditor* TLayerTextEditor::Open(TImageEnView* view, int layer, TImageEnProc* proc, const QString& caption) {
  if (!view || layer < 0 || layer >= view->LayerList().LayersCount()) return nullptr;
  const TIELayerKind k = view->LayerList()[layer].Kind();
  if (k != ielkText && k != ielkLine) return nullptr;
  CloseOn(view);
  auto* e = new TLayerTextEditor(view, layer, proc, caption);
  e->show();
  e->setFocus();
  return e;
}

TLayerTextEditor::TLayerTextEditor(TImageEnView* view, int layer, TImageEnProc* proc, const QString& caption)
    : QTextEdit(view->viewport()), view_(view), layer_(layer) {
  setObjectName(QString::fromLatin1(kEditorName));
  if (proc) step_ = TIEEditScope(*proc, caption);
  const TIELayer& l = view->LayerList()[layer];
  const TIEVectorData& v = l.Vector();
  // Labels are plain text; a text layer says which it holds.
  rich_ = l.Kind() == ielkText && v.IsRichText;
  setAcceptRichText(rich_);
  before_ = v.Text;
  // The letters at the size the canvas shows them.
  QFont f(v.FontName);
  f.setPixelSize(std::max(1, int(IEFontPixelSize(v.FontSize) * view->Zoom() / 100.0)));
  f.setBold(v.Bold);
  f.setItalic(v.Italic);
  f.setUnderline(v.Underline);
  setFont(f);
  if (rich_) setHtml(v.Text);
  else setPlainText(v.Text);
  setAlignment(v.Alignment == iejRight ? Qt::AlignRight : v.Alignment == iejCenter ? Qt::AlignHCenter : Qt::AlignLeft);
  setStyleSheet(QStringLiteral("QTextEdit { background: rgba(255, 255, 255, 230); color: black; }"));
  const QRectF r = view->Geometry().Bmp2Scr(QRectF(l.PosX, l.PosY, std::max(1, l.Width), std::max(1, l.Height)));
  QRect box = r.toAlignedRect();
  box.setSize(box.size().expandedTo(QSize(60, 24)));  // room to type into a tiny layer
  setGeometry(box);
}

QString TLayerTextEditor::textOfLayer() const { return rich_ ? toHtml() : toPlainText(); }

void TLayerTextEditor::Close() {
  if (closed_) return;
  closed_ = true;
  bool changed = false;
  TIELayerList& list = view_->LayerList();
  if (layer_ < list.LayersCount()) {
    const QString text = textOfLayer();
    // A rich text that was not edited keeps its own markup, not the editor's rewrite of it.
    changed = rich_ ? document()->isModified() : text != before_;
    if (changed) list[layer_].Vector().Text = text;
  }
  if (changed) step_.Commit();
  else step_.Fold();  // nothing changed: no step, and nothing to put back
  hide();
  view_->Update();
  if (OnClosed) OnClosed(changed);
  deleteLater();
}

void TLayerTextEditor::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  QTextEdit::keyPressEvent(e);
}

void TLayerTextEditor::focusOutEvent(QFocusEvent* e) {
  QTextEdit::focusOutEvent(e);
  // A pop-up of the editor itself (its context menu) is no leaving.
  if (e->reason() == Qt::PopupFocusReason) return;
  Close();
}
