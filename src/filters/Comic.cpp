/*
 * Turns a picture into its outlines in place: the library passes run on the 24-bit picture itself,
 * then a 32-bit copy is pixelated and drawn back over it.
 */
#include "filters/Comic.h"

#include "filters/Effects.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IESobel.h"

namespace filters {

int ComicCellSide(int pictureWidth) { return pictureWidth > 1500 ? 3 : 2; }

bool ComicPicture(TIEBitmap& picture) {
  if (picture.IsEmpty()) return false;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  IEEdgeDetectSobel(picture);
  IENegative(picture);
  IEBlur(picture, 1.0);
  IECastColorRange(picture, CreateRGB(0, 0, 0), CreateRGB(245, 245, 245), CreateRGB(0, 0, 0));
  effects::TEffecte fx;
  fx.RangeType = effects::rtRect;
  fx.TransparentRange = false;
  effects::TBitmap bitmap;
  effects::CopyToTBitmap(picture, bitmap, vcl::pf32bit);
  const int side = ComicCellSide(picture.Width());
  // On failure the picture keeps the unpixelated outlines, so false does not mean it is unchanged.
  if (!fx.Pixelate(bitmap, effects::kAllChannels, effects::MakeSize(side, side))) return false;
  effects::DrawToPicture(bitmap, picture, 0, 0);
  return true;
}

}  // namespace filters
