#pragma once
// The state of the canvas tools, in one place.
//
// There is no tool identifier: the active tool is the set of mode flags
// below (a tool button sets its own after the neutral tool has cleared them
// all), together with the view's interaction sets. The mouse handlers of the
// document canvas branch on them; the engine's own fields record the press
// point, the stroke and the clone source. The main window owns the state;
// document windows and dialogs only read it.
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>

class TMDIChild;

// The pen tool's shapes.
enum TDrawingTool { dtNone = 0, dtLine = 1, dtRectangle = 2, dtEllipse = 3, dtRoundRect = 4, dtPoint = 5 };

struct TToolState {
  // ---- modes: which tool is on ----
  bool pendraw = false;            // pen; drawingtool chooses the shape, skew the straightening line
  TDrawingTool drawingtool = dtNone;
  bool skew = false;
  bool brushdraw = false;          // brush (colourise with gray2color, quick mask with quickmaskdraw)
  bool gray2color = false;
  bool quickmaskdraw = false;
  bool dodgingdraw = false, magicbrushdraw = false, layerbrushdraw = false, gradbrushdraw = false,
       protocolbrushdraw = false;
  bool softdraw = false, sharpdraw = false, graydraw = false, spraydraw = false;  // blur, sharpen, grey, spray
  bool imgrubber = false, TrImgrubber = false;  // eraser (to transparency)
  bool filldraw = false, transparent_color = false, pipcolor = false;
  bool clone = false, reptool = false, warp = false;
  bool copyreg = false, myobj = false, mybmpobj = false;  // selection, vector object, picture object
  bool newwork = true;   // the next press opens a new undo step for the tool
  bool Drawing = false;  // a stroke or pen shape is in progress
  QPoint Origin, MovePt; // start and current point of a shape
  bool undoaktiv = false;  // a single-channel edit is being prepared: the mouse is ignored
  bool clone_change = false;
  // Further modes the neutral tool clears.
  bool lasso = false, copyc = false, fillcolor = false, imgredeye = false, aufhellen = false, imgcopy = false,
       imgpaste = false, cut = false, freistellen = false, o_l = false, zoomen = false, cr = false,
       RepairPending = false, protocolbrush = false, PanoramaMode = false, RoundSelectionMode = false;

  // ---- modes kept beside them by the main window's unit ----
  bool DaubMode = false, SpongeMode = false, CursorStampMode = false, RedEyeMode = false, RedEyeGreenMode = false,
       CloneBrushMode = false, CloneFromLayerMode = false;
  bool CloneLabelFixed = false, RepairToolMode = false, OutlineVisible = false, PipetteColorTaken = false;
  bool ColorChangePickActive = false, GreyPointMode = false, ParamMoveMode = false;

  // ---- the engine's own ----
  bool ToolMouseDown = false;        // a button is held on the canvas (also the 3D label's)
  int PressButton = 0;               // the button held (Qt::MouseButton)
  int ParamMoveStartY = 0;           // the brightness drag's last row
  bool StrokeCopyValid = false;      // the scratch view holds this tool's stroke-start copy
  bool BlackFormPickActive = false;  // the black/white point dialog waits for picks
  bool CropToolUsed = false;         // the press came while the crop interaction was on
  bool WandDragMode = false;         // the magic wand follows the drag (chosen with the right button)
  bool WandActive = false;           // the view's own wand interaction is on
  int CloneSourceX = 0, CloneSourceY = 0;  // the clone source in bitmap coordinates
  int CloneOffsetX = 0, CloneOffsetY = 0;  // source minus stroke start
  int CloneLayerIndex = -1;                // clone from layer: the source layer (-1 unset)
  int pox = 0, poy = 0;                    // clone from layer: the source layer's offset
  bool CloneUndoPending = false;
  int LastDabX = 0, LastDabY = 0;          // layer point of the last dab
  int StrokeStartX = 0, StrokeStartY = 0;  // press point of the stroke
  int PressX = 0, PressY = 0;              // bitmap point of the press
  int PressLayerX = 0, PressLayerY = 0;    // the same in the current layer
  QPoint PressView;                        // the press in view coordinates
  QPoint LayerBrushThrottle;               // the layer brush's last view point
  QRect ImageBounds;                       // 0, 0, width, height of the current layer's bitmap
  bool MaskLayerTool = false;              // the current layer is a mask: tools write its 8-bit plane
  uint32_t MagicBrushColor = 0;            // the magic brush's colour (0x00BBGGRR)
  uint32_t WandReferenceColor = 0;         // the wand drag's colour (0x00BBGGRR)
  QPointF WarpLast;                        // warp: the layer point the last push ended at

  // A point lies in the picture the tools paint on.
  bool InsideImage(int x, int y) const { return ImageBounds.contains(x, y); }
};
