// Undo and Redo of the main window: the commands, the caption refresh of the
// menu items and buttons, and the stack work they share.
#include "app/MainWindow_undo.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "imagepack/TImageEnProc.h"
#include "vcl/Dialogs.h"
#include "views/Lupe_Unit.h"

namespace undomenu {

TUndoRedoState MenuState(const TImageEnProc* proc) {
  const int undoCount = proc ? proc->UndoCount() : 0, redoCount = proc ? proc->RedoCount() : 0;
  const QString u = proc ? proc->UndoCaptions(0) : QString(), r = proc ? proc->RedoCaptions(0) : QString();
  TUndoRedoState s;
  s.undo.caption = undoCount > 0 ? QStringLiteral("&verwerfen ") + u : QStringLiteral("&Undo");
  s.undo.enabled = proc && proc->CanUndo();
  // An empty stack names the command itself rather than a bare "verwerfen ".
  s.undo.hint = undoCount > 0 ? QStringLiteral("verwerfen ") + u : QStringLiteral("Action verwerfen/undo");
  s.undo.buttonEnabled = undoCount > 0;
  s.redo.caption = redoCount > 0 ? QStringLiteral("&rückgängig ") + r : QStringLiteral("&Redo ");
  s.redo.enabled = redoCount > 0;
  s.redo.hint = QStringLiteral("rückgängig ") + r;
  s.redo.buttonEnabled = redoCount > 0;
  return s;
}

TUndoRedoState ChildState(const TImageEnProc* proc) {
  TUndoRedoState s;
  s.undo.enabled = proc && proc->CanUndo();
  s.undo.caption = s.undo.enabled ? QStringLiteral("Undo ") + proc->UndoCaptions(0) : QStringLiteral("Undo");
  s.undo.hint = s.undo.caption;
  s.redo.enabled = proc && proc->CanRedo();
  s.redo.caption = s.redo.enabled ? QStringLiteral("Redo ") + proc->RedoCaptions(0) : QStringLiteral("Redo");
  s.redo.hint = s.redo.caption;
  return s;
}

bool IsToolLayerName(const QString& name) {
  for (const char* n : {"RepStamp", "RepStamp1", "BrushLayer", "RepBrush", "FXText"})
    if (name == QLatin1String(n)) return true;
  return false;
}

int RemoveToolLayers(TIELayerList& layers, bool& magnifierShown, const std::function<void()>& closeMagnifier,
                     const std::function<void()>& afterEach) {
  int removed = 0;
  for (int i = layers.LayersCount() - 1; i >= 1; --i) {
    const QString name = layers[i].Name;
    if (magnifierShown) {
      // The magnifier's layer is always the top one; below it nothing else is tested.
      if (name == QLatin1String("Lupe") && layers.LayersRemove(i)) ++removed;
      magnifierShown = false;
      if (closeMagnifier) closeMagnifier();
    } else if (IsToolLayerName(name) && layers.LayersRemove(i)) {
      ++removed;
    }
    if (afterEach) afterEach();
  }
  return removed;
}

bool UndoOnce(TImageEnProc& proc, bool redoChange) {
  if (!proc.CanUndo()) return false;
  if (redoChange) {
    proc.UndoAndSaveRedo();
  } else {
    proc.Undo();
    proc.ClearUndo();
  }
  return true;
}

bool RedoOnce(TImageEnProc& proc) {
  if (!proc.CanRedo()) return false;
  proc.RedoAndSaveUndo();
  return true;
}

}  // namespace undomenu

// ---- the main window's commands ------------------------------------------------------

namespace {

template <class T>
T* found(TForm1* f, const char* name) {
  return f->findChild<T*>(QString::fromLatin1(name));
}

vcl::TMenuItem* menuItem(TForm1* f, QMenu* menu, const char* name, const QString& caption, int tag) {
  if (auto* a = found<vcl::TMenuItem>(f, name)) return a;
  auto* a = new vcl::TMenuItem(f, caption, tag);
  a->setObjectName(QString::fromLatin1(name));
  a->setEnabled(false);
  if (menu) menu->addAction(a);
  return a;
}

void apply(vcl::TMenuItem* item, vcl::TAdvGlowButton* button, const undomenu::TItemState& s, bool buttonState) {
  if (item) {
    item->SetCaption(s.caption);
    item->setEnabled(s.enabled);
  }
  if (button) {
    button->SetHint(s.hint);
    if (buttonState) button->setEnabled(s.buttonEnabled);
  }
}

}  // namespace

void TForm1::EnsureActionControls() {
  if (Undo2 && Redo2 && Aktionabschwaechen && Action_End && Action_Abschwaechen && Auswahlausblenden) return;
  // The edit menu holds undo, redo and the action commands; placed before the
  // selection menu when the frame has one.
  QMenu* edit = found<QMenu>(this, "Bearbeiten1");
  if (!edit) {
    edit = new QMenu(QStringLiteral("&Bearbeiten"), this);
    edit->setObjectName(QStringLiteral("Bearbeiten1"));
    vcl::SetTag(edit, 1471);
    vcl::SetTag(edit->menuAction(), 1471);
    QAction* before = Auswahl ? Auswahl->menuAction() : nullptr;
    menuBar()->insertMenu(before, edit);
  }
  Undo2 = menuItem(this, edit, "Undo2", QStringLiteral("Action verwerfen "), 24);
  Undo2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo2 = menuItem(this, edit, "Redo2", QStringLiteral("Action verwerfen rückgängig"), 25);
  Aktionabschwaechen = menuItem(this, edit, "Aktionabschwaechen", QStringLiteral("Aktion abschwächen"), 700);
  Action_End = menuItem(this, edit, "Action_End", QStringLiteral("Aktion abschliessen"), 701);
  Action_End->setEnabled(true);
  Auswahlausblenden = menuItem(this, Auswahl, "Auswahlausblenden", QStringLiteral("Auswahl Anzeige ausblenden"), 0);
  Auswahlausblenden->setCheckable(true);
  Auswahlausblenden->setEnabled(true);
  Action_Abschwaechen = found<vcl::TAdvGlowButton>(this, "Action_Abschwaechen");
  if (!Action_Abschwaechen) {
    Action_Abschwaechen = new vcl::TAdvGlowButton(Undo_AdvToolBar, QStringLiteral("Abschwächen"));
    Action_Abschwaechen->setObjectName(QStringLiteral("Action_Abschwaechen"));
    Action_Abschwaechen->SetTag(1472);
    Action_Abschwaechen->SetHint(QStringLiteral("Aktion abschwächen/anpassen"));
    Action_Abschwaechen->setEnabled(false);
    if (Undo_AdvToolBar) Undo_AdvToolBar->addWidget(Action_Abschwaechen);
  }
  connect(Undo2, &QAction::triggered, this, [this] { Guarded("UndoClick", [this] { UndoClick(Undo2); }); });
  connect(Redo2, &QAction::triggered, this,
          [this] { Guarded("Redo_ToolButtonClick", [this] { Redo_ToolButtonClick(Redo2); }); });
  connect(Aktionabschwaechen, &QAction::triggered, this,
          [this] { Guarded("AktionabschwaechenClick", [this] { AktionabschwaechenClick(Aktionabschwaechen); }); });
  connect(Action_End, &QAction::triggered, this,
          [this] { Guarded("Action_EndClick", [this] { Action_EndClick(Action_End); }); });
  connect(Action_Abschwaechen, &QToolButton::clicked, this,
          [this] { Guarded("AktionabschwaechenClick", [this] { AktionabschwaechenClick(Action_Abschwaechen); }); });
}

// The short form (after a document switch) leaves the buttons' enabled states alone.
static void showUndoRedo(TForm1* f, bool shortForm) {
  f->EnsureActionControls();
  const TImageEnProc* proc = f->Active_Child(true) ? &ActiveChild->Proc() : nullptr;
  const undomenu::TUndoRedoState s = shortForm ? undomenu::ChildState(proc) : undomenu::MenuState(proc);
  apply(f->Undo2, f->Undo_AdvGlowButton, s.undo, !shortForm);
  apply(f->Redo2, f->Redo_AdvGlowButton, s.redo, !shortForm);
}

void TForm1::UpdateUndoRedoMenu() { showUndoRedo(this, false); }
void TForm1::UpdateChildUndoRedo() { showUndoRedo(this, true); }

void TForm1::UndoClick(QObject* Sender) {
  TMDIChild* c = CommandDocument();
  if (!c) return;
  if (c->Layers().CurrentLayer().Name == QLatin1String("Mask")) return;
  if (QuickCorrectionPending) {
    RawReset_AdvGlowButtonClick();
    return;
  }
  if (EditChannel != QLatin1Char('A')) {
    vcl::MessageDlg(QStringLiteral("Undo nur im RGB Kanal möglich! Undo only possible in RGB Channel !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  if (!c->Proc().CanUndo()) {
    vcl::MessageDlg(QStringLiteral("Nothing to Undo!"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  if (c->templayer) {
    MergeTemplayer(Sender, true);
    UpdateUndoRedoMenu();
  }
  TIELayerList& layers = c->Layers();
  TIELayer& cur = layers.CurrentLayer();
  if (cur.PosX < 0 || cur.PosY < 0) cur.PosX = cur.PosY = 0;
  c->brushlayernr = -1;
  undomenu::RemoveToolLayers(layers, LupeActive, [] {
    if (Lupe_Form) Lupe_Form->close();
  });
  undomenu::UndoOnce(c->Proc(), c->redochange);
  QuickCorrectionPending = false;
  if (Sender == Undo_AdvGlowButton) {
    Move_AdvGlowButtonClick(Move_AdvGlowButton);
    hhTopic = QStringLiteral("undo.htm");
  }
  if (softdraw || sharpdraw || imgrubber) newwork = true;
  c->redochange = true;
  if (c->templayer) ReSetTemplayer(Sender, LastNewTmpLayer, LastLeer);
  c->PictureChanged();
  info(c, c->PixelFormat());
  UpdateUndoRedoMenu();
  Refresh_Channel(EditChannel.unicode());
  Active_Child(false);
}

void TForm1::Redo_ToolButtonClick(QObject* Sender) {
  EnsureActionControls();
  if (Active_Child(true) && DocumentBusy(ActiveChild)) return;
  // A channel view shows a grey picture; restoring a colour step into it would mix the two.
  if (EditChannel != QLatin1Char('A')) {
    if (!Active_Child(true)) return;
    vcl::MessageDlg(QStringLiteral("Undo nur im RGB Kanal möglich! Undo only possible in RGB Channel !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  RemoveTemplayer(Sender);
  if (!Active_Child(false)) return;
  TMDIChild* c = ActiveChild;
  if (!undomenu::RedoOnce(c->Proc())) {
    UpdateUndoRedoMenu();
    return;
  }
  if (softdraw || sharpdraw) newwork = true;
  if (c->templayer) ReSetTemplayer(Sender, LastNewTmpLayer, LastLeer);
  c->PictureChanged();
  info(c, c->PixelFormat());
  UpdateUndoRedoMenu();
  hhTopic = QStringLiteral("redo.htm");
  Refresh_Channel(EditChannel.unicode());
  Active_Child(false);
}
