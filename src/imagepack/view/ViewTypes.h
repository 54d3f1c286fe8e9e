#pragma once
// Names shared by the canvas widgets: interaction sets, options, filters,
// background styles and layer events. Values are the ones stored in settings
// and passed between windows, so they must not be renumbered.
#include <cstdint>

// General mouse interaction of a view (a set: values are bits).
enum TIEMouseInteractItem : uint32_t {
  miZoom = 1,
  miScroll = 2,
  miSelectZoom = 4,
  miSelect = 8,
  miSelectPolygon = 16,
  miSelectCircle = 32,
  miMoveSelection = 64,  // dragging inside a selection moves it
  miSelectMagicWand = 128,
  miSelectLasso = 256,
  miCropTool = 512,
  miBrushTool = 1024,
  miCloneTool = 2048,
  miRetouchTool = 4096,
};
using TIEMouseInteract = uint32_t;

// Layer mouse interaction (a set). mlCreateImageLayers: a drag that starts
// on no layer above the background makes a new image layer of the dragged
// rectangle (the view's own layers only).
enum TIEMouseInteractLayersItem : uint32_t { mlMoveLayers = 1, mlResizeLayers = 2, mlRotateLayers = 4, mlCreateImageLayers = 8 };
using TIEMouseInteractLayers = uint32_t;

// Selection options (a set). The settings store animated 1, filled 8, cut
// borders 16, mark outer 32, can scroll 64.
enum TIESelectionOption : uint32_t {
  iesoAnimated = 1,
  iesoSizeable = 2,
  iesoMoveable = 4,
  iesoFilled = 8,
  iesoCutBorders = 16,
  iesoMarkOuter = 32,
  iesoCanScroll = 64,
  iesoCircleSizeable = 128,
  iesoPolygonSizeable = 256,
};
using TIESelectionOptions = uint32_t;

// How a new selection shape combines with the one there is: TIESelOp of the selection mask.
#include "imagepack/TIEMask.h"

// Magic wand modes (TIEMagicWandMode) belong to the wand routine.
#include "imagepack/IEMagicWand.h"


// Look of the area around the picture (the new-picture dialog offers the same
// list). The ordinal is the one stored in settings and the index of the style
// lists. Painted by view::RenderBackground.
enum TIEBackgroundStyle {
  iebsSolid = 0,    // Background only
  iebsHorizontal,   // horizontal hatch lines in Background2
  iebsVertical,     // vertical hatch lines
  iebsFDiagonal,    // "\" hatch lines
  iebsBDiagonal,    // "/" hatch lines
  iebsCross,        // horizontal and vertical
  iebsDiagCross,    // both diagonals
  iebsChessboard,   // cells of the two chessboard colours
  iebsDiagonals,    // pairs of "/" lines
  iebs3DBorder,     // raised bevel around the picture
  iebsShadow,       // hard shadow below right of the picture
  iebsGradient,     // top-to-bottom from Background to the gradient end colour
  iebsSoftShadow,   // blurred shadow below right of the picture
  iebsPhotoLike,    // soft shadow, and the chessboard only under the picture
  iebsStyleCount
};

// What a layer went through. The basic notification reports the first eleven
// and mouse-over; the extended one reports all of them.
enum TIELayerEvent {
  ielSelected = 0,
  ielMoved,
  ielResized,
  ielMoving,
  ielResizing,
  ielRotating,
  ielRotated,
  ielBeginResizing,
  ielBeginRotating,
  ielBeginMoving,
  ielDeselected,
  ielEdited,
  ielBeginCreating,
  ielCreating,
  ielCreated,
  ielAction,
  ielLeftClicked,
  ielRightClicked,
  ielDoubleClicked,
  ielMouseOver,
  ielEditedPoints,
  ielAddedPoint,
  ielMovedPoint,
  ielArranged,
  ielBeforeRemove,
  ielRemoved,
  ielEditedProperties,
  ielTextEditorClick,
  ielTextEditorChange,
  ielNewLayer,
  ielMerged,
  ielGrouped,
  ielEventCount
};

// Grip look of selections and layers.
enum TIEGripShape { iegsBox = 0, iegsCircle };
struct TIEGripStyle {
  uint32_t PenColor = 0x000000;    // packed 0x00BBGGRR
  uint32_t BrushColor = 0x00FFFF;
  TIEGripShape Shape = iegsBox;
  int Size = 5;
  bool Extended = false;  // six grips on selections instead of four corners
};
