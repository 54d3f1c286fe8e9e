#pragma once
// Binds the layer palette to the main window: which canvas is current, what
// happens to the action layer, and the main window's mirrors of the lock state.

namespace app {

// Registers the palette's window class for the start and sets its hooks.
void InstallLayerPalette();
// The palette follows the current document (no-op while there is none).
void RefreshLayerPalette();
// Another document came to the front.
void LayerPaletteDocumentSwitched();
// The current document's layer selection changed.
void LayerPaletteSelect(int layer);
// The palette's double click on the current layer.
void LayerPaletteDoubleClick();
// The canvas made a vector object: the object page gives it its look.
void LayerPaletteNewObject(int hobj);
// An object was selected: the page shows the character format of a memo being typed in.
void LayerPaletteObjectSelected();
// Ctrl+J: the current layer duplicated without the new-layer dialog.
void LayerPaletteDuplicate();
// The layer settings editor on the current document's current layer (a new
// one unless layerchange); on OK the edited layer replaces it. False on Cancel.
bool RunLayerSettingsEditor(bool layerchange);

}  // namespace app
