#pragma once
// Files of several pictures written by the libraries and by hand, not by the
// code under test: an animated GIF of full frames (with a loop extension)
// and a DCX file of PCX pages.
#include <gif_lib.h>

#include <QByteArray>
#include <QFile>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TImageEnIO.h"

namespace iotest {

// w x h frames, frame i filled with colours[i] and shown for delays[i] / 100 s.
inline bool WriteGifFrames(const QString& path, int w, int h, const std::vector<TRGB>& colours,
                           const std::vector<int>& delays) {
  int err = 0;
  GifFileType* g = EGifOpenFileName(QFile::encodeName(path).constData(), false, &err);
  if (!g) return false;
  std::vector<GifColorType> table(8, GifColorType{0, 0, 0});
  for (size_t i = 0; i < colours.size() && i < table.size(); ++i) table[i] = {colours[i].r, colours[i].g, colours[i].b};
  ColorMapObject* map = GifMakeMapObject(8, table.data());
  EGifSetGifVersion(g, true);
  bool ok = EGifPutScreenDesc(g, w, h, 3, 0, map) != GIF_ERROR;
  // Loop for ever: the application extension that players look for.
  const GifByteType loop[3] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
       EGifPutExtensionBlock(g, 11, "NETSCAPE2.0") != GIF_ERROR && EGifPutExtensionBlock(g, 3, loop) != GIF_ERROR &&
       EGifPutExtensionTrailer(g) != GIF_ERROR;
  for (size_t i = 0; ok && i < colours.size(); ++i) {
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, delays.at(i), NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR &&
         EGifPutImageDesc(g, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    const std::vector<GifPixelType> line(size_t(w), static_cast<GifPixelType>(i));
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(g, const_cast<GifPixelType*>(line.data()), w) != GIF_ERROR;
  }
  ok = EGifCloseFile(g, &err) != GIF_ERROR && ok;
  GifFreeMapObject(map);
  return ok;
}

// A DCX file: the magic number, the page offsets ending in 0, then the pages
// (each a PCX file as the PCX writer makes it).
inline bool WriteDcxPages(const QString& path, const std::vector<TIEBitmap>& pages) {
  std::vector<QByteArray> pcx;
  const QString single = path + ".page.pcx";
  for (TIEBitmap page : pages) {
    TImageEnIO io(&page);
    if (!io.SaveToFile(single, ioPCX)) return false;
    QFile f(single);
    if (!f.open(QIODevice::ReadOnly)) return false;
    pcx.push_back(f.readAll());
  }
  QFile::remove(single);
  auto le32 = [](QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 255));
  };
  QByteArray out;
  le32(out, 987654321u);
  uint32_t at = uint32_t(4 + 4 * pcx.size() + 4);
  for (const QByteArray& p : pcx) {
    le32(out, at);
    at += uint32_t(p.size());
  }
  le32(out, 0);
  for (const QByteArray& p : pcx) out.append(p);
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

}  // namespace iotest
