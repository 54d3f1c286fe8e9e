#pragma once
// The live preferences: what the layer palette, the rotation commands and
// the tool engine read whenever they need it. The main window owns the one
// object; the preferences window edits it and the settings tables store it
// ([Layer] by the preferences window, [Rotate] and [Draw] by the main
// window). No widget is read for these values.

struct TPreferences {
  // Given to new and current layers by the layer palette, which mirrors
  // them in its buttons; AspectRatio also keeps the view's Alt-key mode.
  bool LayerLocked = false, AspectRatio = true, LayerNotVisible = false, DrawOuter = false, Frame = true,
       Cropped = false, RotateLayer = true, VisibleAll = true, AlphaChannel = true;
  // Rotations and straightening: 0 without antialiasing, 1 good, 2 high;
  // after a free rotation the transparent area outside the picture goes.
  int RotateQuality = 1;
  bool ClearAfterRotation = true;
  bool RotateAntialiased() const { return RotateQuality > 0; }
  // Pointers of painting tools and of the other tools: 0 standard, 1 with the
  // diameter's outline, 2 cross-hair, 3 cross-hair with the outline.
  int Pinselspitze = 1, Werkzeugspitze = 1;
  static bool CrossHair(int pointer) { return pointer > 1; }
  static bool ShowsOutline(int pointer) { return (pointer & 1) != 0; }
  // The brush footprint: 0 round or elliptic, 1 square.
  int CursorStyle = 0;
  // Every clone stroke starts again at the source point; the magic brush
  // keeps the colour of its first press.
  bool clonestartpoint = false, magicbrushstartpoint = false;
};
