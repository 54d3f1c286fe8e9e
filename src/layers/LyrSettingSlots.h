#pragma once
// Adjustment and fill layers: layers whose content a settings window makes,
// and that window stays alive after the layer is made, so that a double click
// on the layer opens the same window again with the values the user left.
//
// The program keeps ten settings slots. A layer made for slot n carries Tag n
// (1 to 10); the slot remembers the kind, the window's name and the document
// the layer belongs to. A slot is bound to its document: a layer of another
// document with the same Tag never reaches that slot's window, and a slot
// whose document closed (or whose layer is gone) is freed.
//
// The settings windows belong to their own subsystems. Each registers a
// factory under its window class; until a kind's window is registered, the
// commands that make layers of that kind are disabled.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QDialog;
class QWidget;
class TImageEnView;

// One slot.
struct TLyrSettingSlot {
  int Used = 0;        // 0 = free, otherwise the slot's own number
  int LayerIndex = 0;  // low byte of the layer's index when the slot was taken
  QString FormName;    // kind + "LyrFrm" + slot number
  QString Kind;        // "Muster", "Vollton", "Verlauf", ...
  QPointer<TImageEnView> Document;  // the canvas of the document the layer belongs to
};

constexpr int kLyrSlotCount = 10;
constexpr int kNoFreeLyrSlot = 16;  // CurLyrSlot when every slot is taken

// Slots 1 to 10 (entry 0 is not used).
extern TLyrSettingSlot LyrSettingSlots[kLyrSlotCount + 1];

// What the palette gives a settings window before it runs it.
struct TLyrSlotRun {
  TImageEnView* Canvas = nullptr;  // the document; its current layer is the slot's layer
  int Slot = 0;
  QString Kind;
  int Change = 0;  // 0: the layer was just made; 1: an existing layer is reopened
};

// A settings window of a slot kind. The window class derives from QDialog
// (usually through the dialog base) and from this interface. The palette
// gives it its caption and object name, prepares the views below that the
// kind uses, runs it modally through the dialog seam and, on OK, takes from
// it what the kind's table says. Views and controls a kind does not use stay
// null / default.
class TLyrSettingWindow {
public:
  virtual ~TLyrSettingWindow() = default;
  virtual QDialog* Dialog() = 0;
  // Called right before every modal run.
  virtual void BeginRun(const TLyrSlotRun& run) { (void)run; }
  // Pattern and curves: the window's result picture.
  virtual TImageEnView* ImageEnView1() { return nullptr; }
  // Gradient and gradient map: the source picture and the gradient picture.
  virtual TImageEnView* Source_ImageEnView() { return nullptr; }
  virtual TImageEnView* Gradient_ImageEnView() { return nullptr; }
  // Gradient: the gradient goes into the layer's alpha channel.
  virtual bool AlphaChecked() const { return false; }
  virtual void SetAlphaEnabled(bool enabled) { (void)enabled; }
  // Gradient: the layer's opacity in percent.
  virtual int DeckungGradient() const { return 100; }
};

using TLyrSettingFactory = std::function<TLyrSettingWindow*(QWidget* owner)>;

namespace lyrslots {

// One row per slot kind.
struct TSlotKind {
  const char* Kind;           // the kind word
  const char* WindowClass;    // the factory's registration name
  int FormOffset;             // place of the kind's windows in their array (slot + offset)
  const char* CaptionPrefix;  // window caption = prefix + slot number
  const char* NamePrefix;     // window object name = prefix + slot number
  bool CopyLayer;             // the new layer is a copy of the current layer
  const char* LayerPrefix;    // layer name = prefix + its index
};

// The seven kinds, in the order they are tested.
const std::vector<TSlotKind>& Kinds();
// The row of a kind word, null for any other word (an object kind).
const TSlotKind* KindOf(const QString& word);

// Registers (or, with an empty factory, removes) the window factory of a class.
void RegisterWindow(const QString& windowClass, TLyrSettingFactory factory);
// Whether the kind's window can be made.
bool Available(const QString& kind);
// Called whenever a factory is registered or removed (the palette's menus follow).
void SetAvailabilityChanged(std::function<void()> notify);

// The slot's window of this kind: the existing one, or null.
TLyrSettingWindow* Window(const QString& kind, int slot);
// The existing one or a new one owned by owner; null when no factory is registered.
TLyrSettingWindow* TakeWindow(const QString& kind, int slot, QWidget* owner);

// The first free slot, kNoFreeLyrSlot when none.
int FirstFree();
// Takes slot for the current layer of canvas.
void Take(int slot, const QString& kind, TImageEnView* canvas, int layerIndex);
void Release(int slot);
// The kind a layer's Tag reaches on this canvas: empty when the Tag names no
// taken slot, or the slot belongs to another document.
QString BoundKind(int tag, const TImageEnView* canvas);
// Frees the slots whose document is gone or has no layer (from index 1 up)
// with the slot's Tag. The window stays for the next layer of that slot.
void FreeUnused();
// The listing lines, one per slot: FormName + "  - " + Kind + " - " + Used.
QStringList Listing();
// Frees every slot and forgets every window (program end, tests).
void Reset();

}  // namespace lyrslots
