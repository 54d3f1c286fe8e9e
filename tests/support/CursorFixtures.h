#pragma once
// Pointer files made in memory: a cursor of one colour with its hot spot, and
// an animated cursor whose header, rates, step order and frames a test can
// set (or damage) one by one.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <vector>

#include "imagepack/io/Codecs.h"

namespace mvtest {

// An icon file of Qt's writer, turned into a cursor (type 2) with a hot spot.
inline QByteArray Cursor(int side, QRgb colour, int hotX, int hotY) {
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  QImageWriter w(&b, "ico");
  EXPECT_TRUE(w.write(img));
  bytes[2] = 2;
  bytes[6 + 4] = char(hotX), bytes[6 + 5] = 0;
  bytes[6 + 6] = char(hotY), bytes[6 + 7] = 0;
  return bytes;
}

inline QByteArray Chunk(const char* id, const QByteArray& data) {
  QByteArray c(id, 4);
  ieio::PutLe32(c, uint32_t(data.size()));
  c += data;
  if (data.size() & 1) c += '\0';
  return c;
}

struct TAni {
  int frames = 2, steps = 3, rate = 6;
  std::vector<QByteArray> icons;
  std::vector<uint32_t> rates{6, 12, 30}, sequence{1, 0, 1};
  QByteArray Bytes() const {
    QByteArray head;
    for (uint32_t v : {36u, uint32_t(frames), uint32_t(steps), 0u, 0u, 0u, 0u, uint32_t(rate), 3u})
      ieio::PutLe32(head, v);
    QByteArray body = Chunk("anih", head);
    QByteArray r, s;
    for (uint32_t v : rates) ieio::PutLe32(r, v);
    for (uint32_t v : sequence) ieio::PutLe32(s, v);
    if (!rates.empty()) body += Chunk("rate", r);
    if (!sequence.empty()) body += Chunk("seq ", s);
    QByteArray fram("fram");
    for (const QByteArray& i : icons) fram += Chunk("icon", i);
    body += Chunk("LIST", fram);
    QByteArray riff("RIFF");
    ieio::PutLe32(riff, uint32_t(body.size() + 4));
    return riff + "ACON" + body;
  }
};

inline TAni TwoFrames() {
  TAni a;
  a.icons = {Cursor(32, qRgba(255, 0, 0, 255), 3, 4), Cursor(32, qRgba(0, 0, 255, 255), 3, 4)};
  return a;
}

}  // namespace mvtest
