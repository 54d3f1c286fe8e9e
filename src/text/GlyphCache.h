#pragma once
// The process-wide cache of 3D glyph cells: up to 1000 font slots (one per
// font and shadow/edge setting), bounded by a memory budget with
// round-robin eviction, and a folder on disk to which evicted slots go and
// from which they come back when the same setting is asked for again.
//
// Disk files are named by a hash of the slot's full identity, never by the
// font name, and are hostile input: every size is checked before anything
// is allocated, and a damaged or foreign pair is deleted and treated as a
// miss (the glyphs are then rendered afresh). No cache error reaches a
// drawing call. Main thread only.
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

#include "text/Font3D.h"

// One slot: its own copies of the font and the 3D settings, and the cells
// rendered so far, by code point.
struct TSmoothZeichensatz {
  vcl::TFont Font;
  TFont3D Font3D;
  std::unordered_map<char32_t, TGlyphCell> Glyphs;

  // The cell of code; a -1/-1 cell when it is not rendered.
  const TGlyphCell& Glyph(char32_t code) const;
  long long MemoryBytes() const;
};

class TGlyphCache {
public:
  static constexpr int kSlots = 1000;
  static constexpr uint32_t kFormatVersion = 1;

  long long MemoryCacheSizeMax = 1000000;
  long long DiskCacheSizeMax = 5000000;
  QString DiskCacheDirectory = QStringLiteral("FontCache3D");
  bool UseDiskCache = false;

  // True when an occupied slot matches; copies its GlyphOffset into font3D.
  bool FindFontSlot(const vcl::TFont& font, TFont3D& font3D);
  // The first occupied slot (1..1000) that matches; 0 when none.
  int FontSlotIndex(const vcl::TFont& font, const TFont3D& font3D) const;
  // Takes a new slot (evicting one when the budget is exceeded or the table
  // is full), loads it from disk when a pair for it is there; its number.
  int AddFontSlot(const vcl::TFont& font, const TFont3D& font3D);
  // Find, else add: the slot's number.
  int EnsureFontSlot(const vcl::TFont& font, TFont3D& font3D);
  // Frees the next occupied slot after the cursor (saving it first when the
  // disk is used); its number.
  int EvictFontSlot();
  bool SaveSlotToDisk(int slot, QString* error = nullptr);
  bool LoadSlotFromDisk(int slot);
  // Deletes the oldest pairs until the folder holds at most DiskCacheSizeMax.
  void TrimDiskCache();

  TSmoothZeichensatz* Slot(int slot);  // nullptr when empty or out of range
  int OccupiedSlots() const;
  long long MemoryInUse() const;
  int EvictionCursor() const { return cursor_; }
  bool Initialised() const { return initialised_; }
  // Forgets every slot and setting (tests start from an empty cache).
  void Reset();

  // The readable identity of a slot, and the file name it is stored under.
  static QString Identity(const vcl::TFont& font, const TFont3D& font3D);
  static QString DiskKey(const vcl::TFont& font, const TFont3D& font3D);
  QString PairPath(const QString& key, const char* ending) const;

private:
  std::vector<std::unique_ptr<TSmoothZeichensatz>> slots_ = std::vector<std::unique_ptr<TSmoothZeichensatz>>(kSlots);
  int cursor_ = 0;
  bool initialised_ = false;
};

TGlyphCache& GlyphCache();

// Renders code into the slot (with the slot's font and the caller's 3D
// settings) and writes the glyph offset into both 3D settings.
void RenderGlyph3D(TFont3D& font3D, TSmoothZeichensatz& slot, char32_t code);

// The published face of the cache: its budgets, folder and disk switch.
// Creating one switches the disk on; destroying one, with the disk on,
// saves every slot and trims the folder.
class TSmoothFontManager3D {
public:
  TSmoothFontManager3D();
  ~TSmoothFontManager3D();
  TSmoothFontManager3D(const TSmoothFontManager3D&) = delete;
  TSmoothFontManager3D& operator=(const TSmoothFontManager3D&) = delete;

  long long MemoryCacheSizeMax() const { return GlyphCache().MemoryCacheSizeMax; }
  void SetMemoryCacheSizeMax(long long v) { GlyphCache().MemoryCacheSizeMax = v; }
  long long DiskCacheSizeMax() const { return GlyphCache().DiskCacheSizeMax; }
  void SetDiskCacheSizeMax(long long v) { GlyphCache().DiskCacheSizeMax = v; }
  QString DiskCacheDirectory() const { return GlyphCache().DiskCacheDirectory; }
  void SetDiskCacheDirectory(const QString& dir);
  bool UseDiskCache() const { return GlyphCache().UseDiskCache; }
  void SetUseDiskCache(bool on) { GlyphCache().UseDiskCache = on; }

  void FillMemoryCacheChar(const vcl::TFont& font, TFont3D& font3D, char32_t code);
  void FillMemoryCacheString(const vcl::TFont& font, TFont3D& font3D, const QString& text);
  void FillMemoryCacheAlphaNumeric(const vcl::TFont& font, TFont3D& font3D);  // codes 32 to 122
  // Saves every occupied slot, whatever UseDiskCache says; no trimming.
  void WriteMemoryCacheToDiskCache();
};
