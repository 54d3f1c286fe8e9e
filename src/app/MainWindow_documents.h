#pragma once
// The rules behind the main window's bookkeeping of the current document:
// the status-bar texts, the zoom slider, the fade reminder, the window-menu
// captions and the one table of document-dependent controls. Kept apart from
// the window so each rule is a plain function that tests can call with
// numbers, and the window code only applies them.
#include <QString>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace docstate {

// ---- status texts ----------------------------------------------------------

// The colour name and bytes per pixel that the size texts use for a pixel
// format. known is false for "no picture" and formats without an entry: the
// caller then leaves the colour name as it was and shows no size.
struct TColorDepth {
  bool known = false;
  QString name;
  long double bytesPerPixel = 0;  // 1/8 for 1-bit pictures
};
TColorDepth ColorDepthOf(TIEPixelFormat pf);

// Two decimals with thousands grouping, '.' as the decimal point ("2.86", "1,024.00").
QString FormatNumber2(long double v);
// One decimal, same grouping ("190.0").
QString FormatNumber1(long double v);

// The words of the status texts in one language: the English column keeps
// the texts the status bar has always shown, the German column says the same.
struct TStatusWords {
  const char* imageSize;      // "Image Size "
  const char* selectionSize;  // "Selection Size "
  const char* zoom;           // "Zoom factor = " (panel 2 after a refresh)
  const char* imageZoom;      // "Image zoom factor = " (panel 2 when a document is resized)
  const char* withExif;       // "  with ExifData"
  const char* multiImage;     // "  MultiImage,  no ExifData"
  const char* noExif;         // "  no ExifData"
  const char* layer;          // "Layer=%1 LCount=%2"
  const char* fadeReminder;   // "Fade the action !"
};
const TStatusWords& StatusWords(bool german);

// "Image Size 1000x1000xTrueColors=2.86MB  no ExifData" (German: "Bildgröße ...").
QString ImageSizeText(int width, int height, const TColorDepth& depth, bool exif, bool multiImagePage, bool german);
// "Selection Size 100x50xTrueColors=14.65KB": three bytes a pixel whatever the
// pixel format, since it estimates what a copy of the selection takes.
QString SelectionSizeText(int selWidth, int selHeight, const QString& colorName, bool german);
// "Zoomfaktor = 190.0%" (English: "Zoom factor = 190.0%").
QString ZoomText(double zoomPercent, bool german);
// What a resized document window writes: "Bild-Zoomfaktor = 190.0%".
QString ImageZoomText(double zoomPercent, bool german);

// Position of the zoom slider for a zoom in percent: above 100 % one step per
// 9 %, at or below one step per percent (both rounded, ties to even).
int ZoomSliderPosition(double zoomPercent);
// The zoom of a slider position (-99 .. 100): below the middle one percent a
// step, above it nine: 1 % .. 100 % .. 1000 %.
double ZoomOfSliderPosition(int position);
// The slider position after one click of the zoom tool: below 100 % it moves
// in 5 % steps and snaps to 100 %, above it by one position (9 %); a step out
// from 109..136 % lands on 100 %.
int ZoomToolStep(int position, bool zoomIn);

// ---- info page ------------------------------------------------------------------

// The read-out labels of the main window's info page with the texts they go
// back to when another document comes to the front.
struct TInfoReadout {
  const char* name;
  const char* text;
};
inline constexpr TInfoReadout kInfoReadout[] = {
    {"red_label", "R: "},  {"green_label", "G: "},   {"blue_label", "B: "},     {"X_Label", "X: "},
    {"Y_Label", "Y: "},    {"Cyan_label", "C: "},    {"Magenta_Label", "M: "},  {"Yellow_label", "Y: "},
    {"luminance_label", "K: "}, {"L_Label", "L: "}, {"A_Label", "a: "},        {"b_Label", "b: "},
};

// ---- status tick --------------------------------------------------------------

// Counts the ticks while fading the last action is possible. Returns true when
// the reminder shows: from the eleventh tick on. A tick without the command
// available starts the count again.
bool FadeReminderTick(int& ticks, bool fadeAvailable);
inline constexpr int kFadeReminderFirstTick = 11;
QString FadeReminderText(bool german);  // "Aktion abschwächen !"

// "Ebene=2 Ebenen=3" (English: "Layer=2 LCount=3").
QString LayerStatusText(int currentLayer, int layerCount, bool german);

// ---- window menu ----------------------------------------------------------------

// The minimise command toggles between minimising all documents and restoring
// them; its caption says what the next click does.
bool MinimizeCaptionMeansRestore(const QString& caption);  // "Min" not in caption
QString MinimizeCaption(bool german);
QString MaximizeCaption(bool german);

// ---- the document-dependent controls ------------------------------------------

// What the open and close of documents, the idle update and the status tick do
// to one control. A control is found by its object name; one that the main
// window does not have (yet) is skipped.
enum TDocControlRule : uint32_t {
  dcEnable = 1u << 0,        // enabled when the first document opens
  dcPasteable = 1u << 1,     // on open: enabled exactly when the clipboard holds a picture
  dcDisable = 1u << 2,       // disabled when the last document closes (and at start)
  dcHideOnClose = 1u << 3,   // hidden when the last document closes
  dcHideUnlaid = 1u << 4,    // also hidden on close while the tool-bar layout is not loaded
  dcDisableOnOpen = 1u << 5, // disabled when the first document opens (page strip: only page sets)
  dcIdleSelection = 1u << 6, // idle: enabled when not blocked by a paste and the canvas has a selection
  dcIdleNotBlocked = 1u << 7,// idle: enabled when not blocked by a paste
  dcIdleTriangle = 1u << 8,  // idle: enabled with a selection or the triangle's turn pending
  dcIdlePasteable = 1u << 9, // idle: enabled exactly when the clipboard holds a picture
  dcIdleObjects = 1u << 10,  // idle: enabled when the canvas has vector objects
  dcTickPasteable = 1u << 11,// status tick, while Clip_AdvGlowButton is disabled: follows the clipboard
  dcExifOnly = 1u << 12,     // refresh: enabled only for pictures with EXIF data
  dcExifDisable = 1u << 13,  // refresh: disabled for pictures without EXIF data
};

struct TDocControl {
  const char* name;
  uint32_t rules;
};

// Every control that depends on a document, with its rules.
const std::vector<TDocControl>& DocControlTable();

// The tool bars that opening a document shows when their View-menu item is ticked.
struct TToolbarToggle {
  const char* toolbar;
  const char* menuItem;
};
const std::vector<TToolbarToggle>& DocToolbarToggles();

}  // namespace docstate
