// The blur dialog's Gaussian blur by colour representation: through the
// channel routines' work pictures, so that what is not named keeps its value.
#include "mytools/MyTools.h"
#include "imagepack/IEGaussian.h"

namespace mytools {

void ChannelBlur(TIEBitmap& picture, int space, const QString& channels, double radius) {
  if (picture.IsEmpty() || !(radius > 0) || channels == QLatin1String("X")) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  auto named = [&](char c) { return channels.contains(QLatin1Char(c)); };
  switch (space) {
    case 1: {
      // C, M, Y travel in the red, green and blue bytes of the work picture.
      TIEBitmap work;
      if (!SplitCMYK(picture, work, QChar(u'f'), true)) return;
      if (named('K')) {
        // K is blurred as its own plane and written back first, so that the
        // box does what its caption says.
        TIEBitmap k;
        SplitCMYK(picture, k, QChar(u'K'), false);
        IEGaussianBlur(k, radius);
        MergeCMYK(k, picture, QStringLiteral("K"));
      }
      QString inks;
      for (char c : {'C', 'M', 'Y'})
        if (named(c)) inks += QLatin1Char(c);
      if (inks.isEmpty()) return;
      IEGaussianBlur(work, radius);
      MergeCMYK(work, picture, inks);
      return;
    }
    case 2: {
      TIEBitmap work;
      if (!SplitLab(picture, work, QChar(u'f'), true)) return;
      IEGaussianBlur(work, radius);
      QString letters;
      for (char c : {'L', 'a', 'b'})
        if (named(c)) letters += QLatin1Char(c);
      MergeLab(work, picture, letters);
      return;
    }
    default:
      BackupRGB(picture, true);
      IEGaussianBlur(picture, radius);
      RestoreOtherChannels(picture, picture, channels);
      return;
  }
}

}  // namespace mytools
