#pragma once
// The action layer's work on the layer stack, apart from the window: making
// the temporary layer from the current layer or the selection, its fixed look,
// and the merge into its base with the clean-up of tool layers. The main
// window's SetTemplayer, MergeTemplayer, RemoveTemplayer and ReSetTemplayer
// decide when these run and keep the document's bookkeeping.
#include <QChar>
#include <QRect>
#include <QString>

#include "imagepack/TIELayer.h"
#include "imagepack/TIEMask.h"

namespace actionlayer {

inline const char* const kTempLayer = "TempLayer";
inline const char* const kChannelLayer = "ChannelLayer";

// Channels whose edits run on a "ChannelLayer": one colour channel or a tone channel.
bool IsChannelLayerChannel(QChar channel);
QString ActionLayerName(QChar channel);

// A mask layer (or the layer named "Mask") never gets an action layer.
bool IsMaskLayer(const TIELayerList& layers, int index);

// A new top layer holding the selected pixels of the current layer at their
// place (coverage becomes transparency); it becomes current. selRect gets the
// selection's bounds in picture coordinates. Returns the new index, or -1 when
// nothing of the current layer is selected.
int AddLayerFromSelection(TIELayerList& layers, const TIEMask& selection, QRect* selRect = nullptr);
// A new top layer holding a copy of the current layer at its place; it becomes current.
int AddLayerCopy(TIELayerList& layers);

// The action layer's fixed look: normal blend, no outer drawing, opaque,
// locked; its frame shows while the action works on a selection.
void StyleActionLayer(TIELayer& layer, bool frameVisible);
// Fully transparent: the action starts from nothing.
void ClearActionLayer(TIELayer& layer);
// The base layer's picture drawn into the action layer at (0, 0) (a reused
// layer that was made empty gets the base back).
void DrawBaseInto(TIELayerList& layers, int base, int action);

// What the clean-up after a merge found (-1: no such layer).
struct TMergeScan {
  int brushLayer = -1;
  int tempLayer = -1;
};

// Draws the action layer over the base with its opacity and blend operation.
// With removeAction the action layer goes; without, it stays above the merged
// base (an unchanged copy). The merged layer keeps the base's name. Then every
// "BBMask" layer is removed and the tool layers are found again. False (and
// the stack unchanged) when the pair is not mergeable; error says why.
bool MergeInto(TIELayerList& layers, int base, int action, bool removeAction, TMergeScan* scan,
               QString* error = nullptr);
// The clean-up alone: "BBMask" layers removed (top down to layer 1), the
// brush and action layers found.
TMergeScan ScanToolLayers(TIELayerList& layers);

}  // namespace actionlayer
