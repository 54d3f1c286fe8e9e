#pragma once
// The keys of the dialog dispatcher (TForm1::Show_Form), as one table: for
// every key the dialog class it opens, whether it refuses a mask layer, the
// undo step it records and when, whether it works on an action layer, and
// the branch pattern that decides what OK and Cancel do. The dialogs belong
// to their subsystems and register their factories here when they arrive; a
// key whose dialog is not registered runs only the opening and closing steps.
//
// A subsystem registers its dialog once, when the program starts:
//   dispatch::Register("Sepia", [](QWidget* owner) { return new TSepia_Form(owner); });
// and, where the key's OK path is its own (TPattern::Owned), the apply:
//   dispatch::Register("Blurform", factory, {{}, [](dispatch::TBranchContext& c) { ... }});
// A dialog derived from EffectDialog also gets the repeat without dialog
// (FormActivate with DialogRepeatApply), copy back (ResultPicture) and the
// document picture for its view (ReceiveDocumentPicture).
//
// The row's undo step is an edit scope of the branch (TIEEditScope): it is
// kept once the branch has done its work after OK (or the modeless dialog is
// shown), and put back with the picture on Cancel or an error. An apply that
// records a step of its own (TUndo::ByApply) makes it with a TIEEditScope
// and commits it when its change is done.
#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QObject;
class QWidget;
class TMDIChild;
class TIEEditScope;

namespace dispatch {

// When the key's undo step is recorded through the operation runner.
enum class TUndo {
  None,
  Before,       // before the dialog opens
  AfterOk,      // after OK (or a repeat), before the apply
  AfterOkRule,  // after OK, running the runner's pixel rule of the same name
  ByApply,      // the apply of the key's subsystem records its own (e.g. by colour space)
};

// When the key's action layer is made.
enum class TAction {
  None,
  Before,            // before the dialog opens
  BeforeUnlessPaste, // before the dialog, but none while a pasted selection floats
  AfterOk,           // after OK, after the undo step
};

enum class TPattern {
  Nothing,        // no dialog: opening and closing steps only
  FadeDialog,     // "MergeActionLayer": handled by the opening steps
  Plain,          // created, language, modal, released; result unused
  Effect,         // undo step and action layer before; Cancel rolls back
  EffectRestore,  // as Effect; Cancel first puts the picture of the undo step back
  CopyBack,       // as Effect; OK copies the dialog's result view into the current layer
  Owned,          // the OK path belongs to the dialog's subsystem (its apply hook)
  Modeless,       // shown without a modal run; the dialog finishes on its own
  Companion,      // no dialog: the radial-blur companion program
};

// How the language is applied after the dialog is created.
enum class TLanguage {
  App,     // akt_sprache
  Dialog,  // akt_sprache, then Set_Akt_Sprache(dialog)
  None,
};

enum TKeyFlag : unsigned {
  kfNone = 0,
  kfRepeat = 1u << 0,          // right click on the document repeats without showing the dialog
  kfChannelTest = 1u << 1,     // refused while one colour channel is edited
  kfAssignImage = 1u << 2,     // copy back by picture (else the whole bitmap)
  kfProgressReset = 1u << 3,   // Set_Progressbar1(0) after the branch
  kfFreed = 1u << 4,           // freed instead of released (no difference here, kept for the record)
  kfColorSelRect = 1u << 5,    // the selection's bounds go to ColorSelRect first
  kfDocPicture = 1u << 6,      // the dialog's picture view receives the document picture before the run
  kfHideAfterOk = 1u << 7,     // the dialog is hidden after OK before its result is taken
  kfProcessEvents = 1u << 8,   // pending messages are processed after OK
  kfRepaint = 1u << 9,         // the document view is repainted after OK
  kfSelCaption = 1u << 10,     // with a selection the undo caption is captionSel
  kfTextCaption = 1u << 11,    // the undo caption is a string-table text (number in textNumber)
  kfNeedsDocument = 1u << 12,  // works on the current document: not opened without one
  kfAbout = 1u << 13,          // about window: warning off, its timer stopped, progress hidden
  kfFirstActivation = 1u << 14,// the dialog's first-activation set-up runs again
  kfIptc = 1u << 15,           // the dialog works on the current document, not the browser selection
  kfSepiaOp = 1u << 16,        // after OK LastLayerOperation := the dialog's op
  kfJpegOnly = 1u << 17,       // only for JPEG documents unless the picture browser asks
  kfMergeView = 1u << 18,      // the result view's layers are merged, taken, then the view cleared
  kfSwallowErrors = 1u << 19,  // errors while the branch runs are ignored
  kfConvertFormat = 1u << 20,  // the copied picture takes the layer's pixel format
  kfReleasePause = 1u << 21,   // the dialog is hidden and released 500 ms later (its own last repaints run)
};

struct TDialogKey {
  const char* key;
  const char* dialogClass;  // null: the key opens no dialog
  bool maskTest;            // does nothing while the current layer is a mask
  TUndo undo;
  const char* caption;      // undo caption (TUndo::Before / AfterOk / AfterOkRule)
  TAction action;
  TPattern pattern;
  TLanguage language;
  unsigned flags;
  const char* view;         // the dialog's result view for copy back / document picture
  const char* help;         // hhTopic set before the modal run; "" empties it; null leaves it
  const char* captionSel;   // kfSelCaption: the caption with a selection
  int textNumber;           // kfTextCaption: the string-table text of the caption
};

// The 75 keys in the order in which they are tried.
const std::vector<TDialogKey>& DialogKeys();
// Whole, case-sensitive comparison; the first equal key wins. Null: no key.
const TDialogKey* FindDialogKey(const QString& key);
// The key records an undo step or makes an action layer, or reads the current document.
bool NeedsDocument(const TDialogKey& k);
// The key changes the picture while its dialog is open (Cancel must put it back).
bool ChangesPicture(const TDialogKey& k);

// What a branch hands to the hooks of the key's subsystem.
struct TBranchContext {
  const TDialogKey* key = nullptr;
  QObject* Sender = nullptr;
  QDialog* dialog = nullptr;
  TMDIChild* doc = nullptr;
  bool repeat = false;  // applied without showing the dialog
  // The row's undo step, still open: an apply that records a step of its own
  // instead rolls this one back first.
  TIEEditScope* step = nullptr;
};

// A dialog's factory: creates the window for one call (owner: the main window).
using TDialogFactory = std::function<QDialog*(QWidget* owner)>;

// What a key's subsystem adds to the dispatcher's steps.
struct TBranchHooks {
  // Replaces the modal run (e.g. the filter dialog run by menu item); returns the modal result.
  std::function<int(TBranchContext&)> Run;
  // Applies the result after OK or a repeat. The undo step of the row is
  // recorded and still open: when the apply throws, the picture goes back.
  std::function<void(TBranchContext&)> AfterOk;
  // Hands the dialog what it works on, after it is created and before the
  // modal run or the repeat without dialog (DialogRepeatApply is set then).
  std::function<void(TBranchContext&)> Prepare;
};

// Registers (or replaces) the dialog of a key. False for a key that is not in the table.
bool Register(const QString& key, TDialogFactory factory, TBranchHooks hooks = {});
// The two halves apart, for a key whose apply comes before its dialog: the
// main window registers the apply, the dialog's subsystem later its factory;
// each keeps what the other registered.
bool RegisterApply(const QString& key, TBranchHooks hooks);
bool RegisterDialog(const QString& key, TDialogFactory factory);
void Unregister(const QString& key);
// Drops every registration (tests).
void ClearRegistrations();
bool IsRegistered(const QString& key);
const TDialogFactory* FactoryOf(const QString& key);
const TBranchHooks* HooksOf(const QString& key);

// Main-window steps of the closing that belong to other parts of the window;
// empty until those parts fill them in.
struct TDispatcherHooks {
  // The layer-move button's mouse-up handler (left button, no shift keys, at 0, 0).
  std::function<void(QObject* Sender)> LyrsMoveMouseUp;
};
TDispatcherHooks& DispatcherHooks();

// The command comes from the picture browser (the sender or one of its owners is it).
bool FromPictureBrowser(const QObject* sender);

// The caption of the undo step of a row (selection and language taken into account).
QString UndoCaption(const TDialogKey& k, bool hasSelection);

}  // namespace dispatch

// Set before a dialog is activated without being shown (its activate handler
// reads it), or from the modal result; cleared before the result is applied.
// It belongs to the dialog pattern (forms/EffectDialog.h).
extern bool DialogRepeatApply;
// The selection's bounds, stored before the colour-replace and colour-range dialogs open.
struct TColorSelRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern TColorSelRect ColorSelRect;
// The blend operation the sepia dialog chose last (read by the glow-text layers).
extern int GlowTextOperation;
// The same value under the name the tone and colour dialogs know it by.
inline int& LastLayerOperation = GlowTextOperation;
