/*
 * Binds layers to the settings windows that made them, using a fixed table of slots and a map of
 * living windows. Window classes register factories first; a new layer then asks for a free slot,
 * gets or creates the window for it and takes the slot. Later the layer's Tag leads back through
 * the slot to its kind, and from kind and slot number to the window. Slots and windows live
 * separately: releasing a slot leaves its window in the map for the next layer. All of this is
 * shared program-wide state without locking.
 */
#include "layers/LyrSettingSlots.h"

#include <QDialog>
#include <map>
#include <utility>

#include "imagepack/view/TImageEnView.h"

TLyrSettingSlot LyrSettingSlots[kLyrSlotCount + 1];

namespace lyrslots {

namespace {

// The window pointer is usable only while dialog is not null, because the map does not own the
// windows and learns of their deletion through dialog alone.
struct TWindowRef {
  TLyrSettingWindow* window = nullptr;
  QPointer<QDialog> dialog;  // goes null when the owner deleted the window
};

// Built on first use, so a registration that runs during static initialisation already finds a
// constructed map.
std::map<QString, TLyrSettingFactory>& factories() {
  static std::map<QString, TLyrSettingFactory> f;
  return f;
}

// (window class, slot) -> window. "Verlauf" and "Verlaufsumsetzung" share one class, hence one window per slot.
std::map<std::pair<QString, int>, TWindowRef>& windows() {
  static std::map<std::pair<QString, int>, TWindowRef> w;
  return w;
}

std::function<void()>& availabilityChanged() {
  static std::function<void()> f;
  return f;
}

// Shuts out Tag 0 as well as kNoFreeLyrSlot (16), so neither can index the table.
bool validSlot(int slot) { return slot >= 1 && slot <= kLyrSlotCount; }

}  // namespace

const std::vector<TSlotKind>& Kinds() {
  static const std::vector<TSlotKind> kinds = {
      {"Muster", "TMusterForm", 0, "Muster LayerNr. ", "MusterLyrFrm", true, "Muster"},
      {"Vollton", "TVollTonFarbeForm", 0, "VolltonFarbe LayerNr. ", "VolltonLyrFrm", false, "VollTon"},
      {"Verlauf", "TGradientForm", 0, "Verlauf LayerNr. ", "VerlaufLyrFrm", true, "Verlauf"},
      {"Verlaufsumsetzung", "TGradientForm", 0, "Verlaufsumsetzung LayerNr. ", "VerlaufLyrFrm", true,
       "Verlaufsumsetzung"},
      {"FarbKorr", "TFarbKorr_Form", 10, "FarbKorrFarbe LayerNr. ", "FarbKorrLyrFrm", true, "FarbKorr"},
      {"SelColorKorr", "TSelColorKorr_Form", 20, "Selektive Farbkorrektur LayerNr. ", "SelColorKorrLyrFrm", true,
       "SelColorKorr"},
      {"Curves", "TCurves_Form", 30, "Gradationskurven LayerNr. ", "CurvesLyrFrm", true, "Gradationskurve"},
  };
  return kinds;
}

// Compares the whole word, case included. The row belongs to a static table, so the pointer stays
// valid.
const TSlotKind* KindOf(const QString& word) {
  for (const TSlotKind& k : Kinds())
    if (word == QLatin1String(k.Kind)) return &k;
  return nullptr;
}

void RegisterWindow(const QString& windowClass, TLyrSettingFactory factory) {
  if (factory) factories()[windowClass] = std::move(factory);
  else factories().erase(windowClass);
  // Notifies after the map has changed, so a listener that calls Available() sees the new state.
  if (availabilityChanged()) availabilityChanged()();
}

bool Available(const QString& kind) {
  const TSlotKind* k = KindOf(kind);
  return k && factories().count(QString::fromLatin1(k->WindowClass));
}

void SetAvailabilityChanged(std::function<void()> notify) { availabilityChanged() = std::move(notify); }

// The key is the class plus slot and offset, so Curves in slot 3 is found under 33. Both gradient
// kinds reach the same window for a given slot.
TLyrSettingWindow* Window(const QString& kind, int slot) {
  const TSlotKind* k = KindOf(kind);
  if (!k || !validSlot(slot)) return nullptr;
  auto it = windows().find({QString::fromLatin1(k->WindowClass), slot + k->FormOffset});
  if (it == windows().end() || !it->second.dialog) return nullptr;
  return it->second.window;
}

TLyrSettingWindow* TakeWindow(const QString& kind, int slot, QWidget* owner) {
  // An existing window wins, which keeps its earlier values; owner then has no effect.
  if (TLyrSettingWindow* w = Window(kind, slot)) return w;
  const TSlotKind* k = KindOf(kind);
  if (!k || !validSlot(slot)) return nullptr;
  const QString cls = QString::fromLatin1(k->WindowClass);
  auto f = factories().find(cls);
  if (f == factories().end()) return nullptr;
  TLyrSettingWindow* w = f->second(owner);
  if (!w || !w->Dialog()) return nullptr;
  // Also replaces an entry whose dialog has been deleted.
  windows()[{cls, slot + k->FormOffset}] = TWindowRef{w, w->Dialog()};
  return w;
}

// Frees the slots of closed documents first, then returns the lowest free number, so the search
// itself can change the table.
int FirstFree() {
  // A slot of a closed document is free.
  for (int i = 1; i <= kLyrSlotCount; ++i)
    if (LyrSettingSlots[i].Used != 0 && !LyrSettingSlots[i].Document) Release(i);
  for (int i = 1; i <= kLyrSlotCount; ++i)
    if (LyrSettingSlots[i].Used == 0) return i;
  return kNoFreeLyrSlot;
}

// Overwrites whatever the slot held; the caller picks a free one beforehand. The caller also sets
// the layer's Tag, without which FreeUnused() would release the slot again.
void Take(int slot, const QString& kind, TImageEnView* canvas, int layerIndex) {
  if (!validSlot(slot)) return;
  TLyrSettingSlot& s = LyrSettingSlots[slot];
  s.Used = slot;
  s.FormName = kind + QStringLiteral("LyrFrm") + QString::number(slot);
  s.Kind = kind;
  // Only the low byte is kept: index 300 is stored as 44.
  s.LayerIndex = layerIndex & 0xFF;
  s.Document = canvas;
}

void Release(int slot) {
  if (validSlot(slot)) LyrSettingSlots[slot] = TLyrSettingSlot();
}

QString BoundKind(int tag, const TImageEnView* canvas) {
  if (!validSlot(tag) || !canvas) return QString();
  const TLyrSettingSlot& s = LyrSettingSlots[tag];
  // A copied or loaded Tag may name a slot of another document, so the number alone is not enough.
  if (s.Used != tag || s.Document != canvas) return QString();
  return s.Kind;
}

void FreeUnused() {
  for (int i = 1; i <= kLyrSlotCount; ++i) {
    TLyrSettingSlot& s = LyrSettingSlots[i];
    if (s.Used == 0) continue;
    bool found = false;
    if (TImageEnView* doc = s.Document.data()) {
      const TIELayerList& layers = doc->LayerList();
      // Looks for the Tag and not the stored LayerIndex, so a layer that has moved in the list
      // still holds its slot.
      for (int l = 1; l < layers.LayersCount() && !found; ++l) found = layers[l].Tag == s.Used;
    }
    if (!found) Release(i);
  }
}

QStringList Listing() {
  QStringList lines;
  for (int i = 1; i <= kLyrSlotCount; ++i) {
    const TLyrSettingSlot& s = LyrSettingSlots[i];
    // A free slot still gets a line, with empty names and a 0 at the end, so line n - 1 always
    // stands for slot n.
    lines << s.FormName + QStringLiteral("  - ") + s.Kind + QStringLiteral(" - ") + QString::number(s.Used);
  }
  return lines;
}

// Forgetting a window does not delete its dialog, which stays with its owner. Registered factories
// and the notification remain in place.
void Reset() {
  for (int i = 1; i <= kLyrSlotCount; ++i) Release(i);
  windows().clear();
}

}  // namespace lyrslots
