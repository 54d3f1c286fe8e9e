#pragma once
// Image calculation: a source picture of the document, reduced to one of its
// channels (RGB, CMYK or Lab) and perhaps inverted, blended onto the current
// layer's picture with a blend operation and an opacity, optionally through a
// mask made from a channel of another picture. The dialog previews and
// applies the same routine.
//
// Pictures are 24-bit; the source lies at the target's top-left corner and
// blends only where it lies (its alpha counts); the mask's grey values
// (0 keeps the target, 255 lets the blend through) cover the target.
// Lab channels need the Lab tables (mytools::EnsureLabTables); without them
// a Lab channel leaves the picture as it is.
#include <QString>
#include <QStringList>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"

class TIELayerList;

namespace calc {

// The source channels, in the order of the dialog's list.
enum TSourceChannel { scRGB, scRed, scGreen, scBlue, scCMYK, scCyan, scMagenta, scYellow, scBlack, scLab, scL, scA, scB };
// The mask channels, in the order of the dialog's list.
enum TMaskChannel { mcGrey, mcRed, mcGreen, mcBlue, mcCyan, mcMagenta, mcYellow, mcBlack, mcL, mcA, mcB };

QStringList SourceChannelNames();
QStringList MaskChannelNames();

// The picture as the channel makes it: one channel as grey (all three
// channels take its values), CMYK as C, M, Y in red, green, blue, Lab as L, a, b.
TIEBitmap ChannelPicture(const TIEBitmap& pic, TSourceChannel c);
TIEBitmap MaskPicture(const TIEBitmap& pic, TMaskChannel c);

// target with layer on top: the operation at opacity (0..255), through the
// mask's grey values when mask is not null (of the target's size).
TIEBitmap Compose(const TIEBitmap& target, const TIEBitmap& layer, TIERenderOperation op, int opacity,
                  const TIEBitmap* mask);

// The document merged onto base: base, then every layer from index 1 up
// except the action layer and layers named "temp", each as a plain copy of
// its picture at its place.
TIEBitmap MergedPicture(const TIEBitmap& base, const TIELayerList& layers);

// The layers a calculation may take as a source, in list order: -1 stands for
// the merged picture, then layer indexes. Names as the lists show them.
struct TSourceItem {
  QString Name;
  int Layer;  // -1: the merged picture
};
std::vector<TSourceItem> SourceItems(const TIELayerList& layers, bool withMerged);

// ---- the channel calculation ----
enum class TCalcModel { RGB, Lab, CMYK };
struct TChannelLists {
  QStringList Target, Source, Mask;
};
// The lists of a model; start: the RGB lists the dialog opens with.
TChannelLists ChannelLists(TCalcModel m, bool start = false);
// The picture as a channel of a list makes it ("RGB" and "Lab" all channels,
// "Grau" the grey conversion, any other name of the lists that channel as grey).
TIEBitmap ModelChannel(const TIEBitmap& pic, const QString& name);
// The result written back into the unprocessed target: RGB "R", "G", "B"
// keep only that channel of the result, "RGB" the whole; Lab and CMYK take
// the target apart and replace the chosen channel (all of Lab for "Lab") by
// the result's red, green, blue (grey) values.
TIEBitmap WriteBack(const TIEBitmap& unprocessed, const TIEBitmap& result, TCalcModel m, const QString& channel);

}  // namespace calc
