#pragma once
// The font of the glyph tests: DejaVu Sans, which the program installs
// (fonts-dejavu-core), by its character height in pixels; and the cache
// fixture: an empty cache whose folder is the program folder's FontCache3D.
#include "MervaloTest.h"
#include "text/GlyphCache.h"
#include "vcl/Fonts.h"

namespace glyphtest {

inline vcl::TFont DejaVu(int pixels, bool italic = false, bool underline = false) {
  vcl::TFont f;
  f.Name = QStringLiteral("DejaVu Sans");
  f.Size = 0;
  f.Height = -pixels;
  f.Italic = italic;
  f.Underline = underline;
  return f;
}

class CacheTest : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    FreshCache(false);
  }
  void TearDown() override {
    GlyphCache().Reset();
    MervaloTest::TearDown();
  }
  // Forgets every slot; the folder stays FontCache3D.
  void FreshCache(bool useDisk) {
    GlyphCache().Reset();
    GlyphCache().DiskCacheDirectory = Folder();
    GlyphCache().UseDiskCache = useDisk;
  }
  QString Folder() const { return ProgramDir() + "FontCache3D"; }
};

}  // namespace glyphtest
