/*
 * Reduces pictures to colour channels, blends one picture onto another through an optional mask,
 * and merges a layer list into one bitmap. The picture made by ChannelPicture or ModelChannel can
 * go into Compose as the layer, with one from MaskPicture as the mask, and WriteBack then puts a
 * result back into one channel of the target. No state is kept between calls, and the inputs stay
 * untouched because each step works on a copy. ChannelPicture, Compose and MergedPicture answer a
 * main picture that is not ie24RGB with an unchanged copy instead of an error.
 */
#include "layers/ImageCalculation.h"

#include <algorithm>
#include <vector>

#include "imagepack/IEColorOps.h"
#include "imagepack/TIELayer.h"
#include "mytools/MyTools.h"

namespace calc {

namespace {

// Each pixel's byte i (0 blue, 1 green, 2 red) in all three channels.
TIEBitmap greyOfByte(const TIEBitmap& pic, int i) {
  TIEBitmap out(pic.Width(), pic.Height());
  for (int y = 0; y < pic.Height(); ++y) {
    const uint8_t* s = pic.ScanLine(y);
    uint8_t* o = out.ScanLine(y);
    // Both pointers move three bytes a pixel while i stays fixed: bytes 10, 20, 30 with i = 2
    // become 30, 30, 30. The step holds only for 24-bit rows, which ChannelPicture checks before
    // it calls.
    for (int x = 0; x < pic.Width(); ++x, s += 3, o += 3) o[0] = o[1] = o[2] = s[i];
  }
  return out;
}

TIEBitmap split(const TIEBitmap& pic, bool lab, QChar channel) {
  TIEBitmap out;
  const bool ok = lab ? mytools::SplitLab(pic, out, channel, true) : mytools::SplitCMYK(pic, out, channel, true);
  // A failed split drops out and hands back pic, so the caller goes on with the full colours.
  return ok ? out : pic;
}

// The two names match differently: "TempLayer" only in this spelling, "temp" in any case. "TEMP"
// is an action layer, "templayer" is not.
bool isActionLayer(const TIELayer& l) {
  return l.Name == QLatin1String("TempLayer") || l.Name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The position in the list is the number of the TSourceChannel, so "Cyan" at 5 is scCyan; list and
// enum must change together.
QStringList SourceChannelNames() {
  return {"RGB", "Rot", "Gruen", "Blau", "CMYK", "Cyan", "Magenta", "Gelb", "K-Helligkeit", "Lab", "L-Helligkeit",
          "a", "b"};
}

QStringList MaskChannelNames() {
  return {"Grauwert", "Rot", "Gruen", "Blau", "Cyan", "Magenta", "Gelb", "K-Kelligkeit", "L-Helligkeit", "a-Kanal",
          "b-Kanal"};
}

TIEBitmap ChannelPicture(const TIEBitmap& pic, TSourceChannel c) {
  if (pic.PixelFormat() != ie24RGB || pic.IsEmpty()) return pic;
  switch (c) {
    case scRGB: return pic;
    case scRed: return greyOfByte(pic, 2);
    case scGreen: return greyOfByte(pic, 1);
    case scBlue: return greyOfByte(pic, 0);
    case scCMYK: return split(pic, false, QLatin1Char('-'));
    case scCyan: return split(pic, false, QLatin1Char('C'));
    case scMagenta: return split(pic, false, QLatin1Char('M'));
    case scYellow: return split(pic, false, QLatin1Char('Y'));
    case scBlack: return split(pic, false, QLatin1Char('K'));
    case scLab: return split(pic, true, QLatin1Char('-'));
    case scL: return split(pic, true, QLatin1Char('L'));
    case scA: return split(pic, true, QLatin1Char('a'));
    case scB: return split(pic, true, QLatin1Char('b'));
  }
  return pic;
}

TIEBitmap MaskPicture(const TIEBitmap& pic, TMaskChannel c) {
  if (c == mcGrey) {
    TIEBitmap g = pic;
    IEConvertToGray(g);
    return g;
  }
  // The mask channels have no whole CMYK or Lab entry, so a plain cast would pick the wrong
  // channel: mcCyan is 4 but scCyan 5, mcL is 8 but scL 10. Entry 0 only holds the place of
  // mcGrey, which has returned above.
  static const TSourceChannel same[] = {scRGB, scRed, scGreen, scBlue, scCyan, scMagenta, scYellow, scBlack, scL, scA, scB};
  return ChannelPicture(pic, same[std::clamp(int(c), 0, 10)]);
}

TIEBitmap Compose(const TIEBitmap& target, const TIEBitmap& layer, TIERenderOperation op, int opacity,
                  const TIEBitmap* mask) {
  TIEBitmap out = target;
  if (out.PixelFormat() != ie24RGB || layer.PixelFormat() != ie24RGB) return out;
  // Only the overlap from the top-left corner is blended; the rest of out keeps the target's
  // pixels.
  const int w = std::min(out.Width(), layer.Width()), h = std::min(out.Height(), layer.Height());
  // A mask that is smaller than the overlap or not 24-bit is passed over, and the blend then runs
  // unmasked.
  const bool masked = mask && mask->Width() >= w && mask->Height() >= h && mask->PixelFormat() == ie24RGB;
  const bool alpha = out.HasAlphaChannel();
  std::vector<uint8_t> coverage(size_t(std::max(w, 0)));
  for (int y = 0; y < h; ++y) {
    if (masked) {
      const uint8_t* m = mask->ScanLine(y);
      // One byte a pixel is enough, as a grey mask holds the same value in all three; the red one
      // is taken.
      for (int x = 0; x < w; ++x) coverage[size_t(x)] = m[x * 3 + 2];
    }
    IEBlendRow(op, layer.PPixels_ie24RGB(0, y), layer.AlphaScanLine(y), std::clamp(opacity, 0, 255),
               masked ? coverage.data() : nullptr, out.PPixels_ie24RGB(0, y), alpha ? out.AlphaScanLine(y) : nullptr,
               w, y);
  }
  return out;
}

TIEBitmap MergedPicture(const TIEBitmap& base, const TIELayerList& layers) {
  TIEBitmap out = base;
  if (out.PixelFormat() != ie24RGB) return out;
  // Starts at 1 because base already stands for layer 0.
  for (int i = 1; i < layers.LayersCount(); ++i) {
    const TIELayer& l = layers[i];
    if (isActionLayer(l) || !l.IsImageLayer() || l.Bitmap().PixelFormat() != ie24RGB) continue;
    const TIEBitmap& b = l.Bitmap();
    // The layer at its place, cut to the picture.
    const QRect r = QRect(l.PosX, l.PosY, b.Width(), b.Height()).intersected(out.Rect());
    // QRect's bottom() is the last row itself, hence <=; a layer wholly outside gives an empty
    // rectangle and no rows. The offsets turn picture places into layer places: a layer 100 wide
    // at PosX -20 on a picture 50 wide gives r.left() 0, so reading starts at its column 20 and
    // runs for 50 pixels.
    for (int y = r.top(); y <= r.bottom(); ++y)
      IEBlendRow(ielNormal, b.PPixels_ie24RGB(r.left() - l.PosX, y - l.PosY),
                 b.HasAlphaChannel() ? b.AlphaScanLine(y - l.PosY) + (r.left() - l.PosX) : nullptr, 255, nullptr,
                 out.PPixels_ie24RGB(r.left(), y), out.HasAlphaChannel() ? out.AlphaScanLine(y) + r.left() : nullptr,
                 r.width(), y);
  }
  return out;
}

std::vector<TSourceItem> SourceItems(const TIELayerList& layers, bool withMerged) {
  std::vector<TSourceItem> items;
  // Action layers don't count, so a background with just a "TempLayer" above it still has own = 1
  // and gets the single entry.
  int own = 0;
  for (int i = 0; i < layers.LayersCount(); ++i)
    if (!isActionLayer(layers[i])) ++own;
  // On a one-layer picture the merged picture is the background.
  if (own <= 1) return {{QStringLiteral("Hintergrund"), -1}};
  if (withMerged) items.push_back({QStringLiteral("Zusammengefügt"), -1});
  items.push_back({QStringLiteral("Hintergrund"), 0});
  for (int i = 1; i < layers.LayersCount(); ++i) {
    const TIELayer& l = layers[i];
    // A layer named "Mask" is left out of the list although it was counted in own above.
    if (isActionLayer(l) || l.Name == QLatin1String("Mask")) continue;
    items.push_back({l.Name, i});
  }
  return items;
}

// The names are also the keys that ModelChannel and WriteBack compare with, so a name changed here
// must be changed there too. The start lists differ only in the long RGB names, which both
// functions know as well.
TChannelLists ChannelLists(TCalcModel m, bool start) {
  switch (m) {
    case TCalcModel::Lab: return {{"Lab", "L", "a", "b"}, {"L", "a", "b"}, {"L", "a", "b"}};
    case TCalcModel::CMYK: return {{"C", "M", "Y", "K"}, {"C", "M", "Y", "K"}, {"C", "M", "Y", "K"}};
    case TCalcModel::RGB: break;
  }
  if (start) return {{"RGB", "Red", "Green", "Blue"}, {"RGB", "Red", "Green", "Blue"}, {"Grau", "R", "G", "B"}};
  return {{"RGB", "R", "G", "B"}, {"RGB", "R", "G", "B"}, {"Grau", "R", "G", "B"}};
}

TIEBitmap ModelChannel(const TIEBitmap& pic, const QString& name) {
  static const struct {
    const char* name;
    int channel;  // a TSourceChannel; -1 the grey conversion
  } names[] = {{"RGB", scRGB}, {"R", scRed},     {"Red", scRed},      {"G", scGreen},  {"Green", scGreen},
               {"B", scBlue},  {"Blue", scBlue}, {"Lab", scLab},      {"L", scL},      {"a", scA},
               {"b", scB},     {"C", scCyan},    {"M", scMagenta},    {"Y", scYellow}, {"K", scBlack},
               {"Grau", -1}};
  // The comparison must stay case-sensitive: "B" is blue, "b" the Lab channel. A name that is not
  // in the table leaves the picture as it is.
  for (const auto& n : names)
    if (name == QLatin1String(n.name))
      return n.channel < 0 ? MaskPicture(pic, mcGrey) : ChannelPicture(pic, TSourceChannel(n.channel));
  return pic;
}

TIEBitmap WriteBack(const TIEBitmap& unprocessed, const TIEBitmap& result, TCalcModel m, const QString& channel) {
  // The copying below walks both pictures by the same x and y, so they must agree in format and
  // size; otherwise the result is returned whole.
  if (unprocessed.PixelFormat() != ie24RGB || result.PixelFormat() != ie24RGB ||
      unprocessed.Width() != result.Width() || unprocessed.Height() != result.Height())
    return result;
  TIEBitmap out = unprocessed, work;
  switch (m) {
    case TCalcModel::RGB: {
      // The byte of the channel inside a pixel: "Green" gives 1, so only o[x * 3 + 1] is
      // overwritten and blue and red stay the target's. "RGB" gives -1 and takes the whole result.
      const int byte = channel == QLatin1String("R") || channel == QLatin1String("Red")     ? 2
                       : channel == QLatin1String("G") || channel == QLatin1String("Green") ? 1
                       : channel == QLatin1String("B") || channel == QLatin1String("Blue")  ? 0
                                                                                            : -1;
      if (byte < 0) return result;
      for (int y = 0; y < out.Height(); ++y) {
        const uint8_t* r = result.ScanLine(y);
        uint8_t* o = out.ScanLine(y);
        for (int x = 0; x < out.Width(); ++x) o[x * 3 + byte] = r[x * 3 + byte];
      }
      return out;
    }
    case TCalcModel::Lab:
      if (!mytools::SplitLab(unprocessed, work, QLatin1Char('-'), true)) return result;
      // MergeLab is given "m" for the whole of Lab; a single channel goes by its own list name.
      mytools::MergeLab(result, out, channel == QLatin1String("Lab") ? QStringLiteral("m") : channel);
      return out;
    case TCalcModel::CMYK:
      if (!mytools::SplitCMYK(unprocessed, work, QLatin1Char('-'), true)) return result;
      mytools::MergeCMYK(result, out, channel);
      return out;
  }
  return result;
}

}  // namespace calc
