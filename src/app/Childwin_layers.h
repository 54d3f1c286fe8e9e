#pragma once
// What the document window does to its layer stack in answer to canvas
// events: masks follow their layers, Alt-drag moves all layers together, the
// grid snap, Del on a selection, and the merge of an action layer left behind
// on a document switch. Plain functions over the picture model, so the
// window only decides when they run.
#include <QPoint>
#include <vector>

#include "imagepack/TIELayer.h"
#include "imagepack/TIEMask.h"

namespace childwin {

// A mask and the layer it masks (the one directly below it) move together:
// when `layer` is current and a mask, its layer takes its position; when the
// layer above the current one is a mask, that mask takes the current position.
void KeepMaskWithLayer(TIELayerList& layers, int layer);

// The position of every layer, recorded when a layer is selected.
std::vector<QPoint> RecordLayerPositions(const TIELayerList& layers);
// Moves every other layer from index 1 up by the distance the current layer
// has moved from its recorded position (the background never moves).
void MoveLayersTogether(TIELayerList& layers, const std::vector<QPoint>& recorded);

// Snaps the current layer's position to the magnetic grid. True when it moved.
bool SnapCurrentLayer(TIELayerList& layers, int gridWidth);

// Makes the selected part of the current layer transparent, as much as the
// selection covers it (soft edges stay soft). The selection is in picture
// coordinates; the layer may lie anywhere and be drawn at another size.
void MakeSelectionTransparent(TIELayerList& layers, const TIEMask& selection);

// Merges the action layer at index `actionLayer` into the layer directly
// below it. False when there is no such pair or the model refuses the merge.
bool MergeActionLayerDown(TIELayerList& layers, int actionLayer);

}  // namespace childwin
