// Rules of the main window's document bookkeeping (see MainWindow_documents.h).
#include <algorithm>
#include <QLocale>
#include <iterator>

#include "app/CommandTable.h"
#include "app/MainWindow_documents.h"
#include "vcl/Numbers.h"

namespace docstate {

// Turns plain numbers and flags about the current picture into status-bar strings, slider
// positions and tables of control names. Nothing here touches a widget: callers pass values in and
// apply what comes back. The size texts chain together, with the colour depth looked up first, its
// name and bytes per pixel fed into the size calculation, and the result joined to words from one
// language table. The only state kept is constant tables built on first use; the fade counter
// belongs to the caller.
TColorDepth ColorDepthOf(TIEPixelFormat pf) {
  switch (pf) {
    case ie1g: return {true, QStringLiteral("Black&Withe"), 1.0L / 8.0L};
    case ie8g: return {true, QStringLiteral("256Colors"), 1};
    case ie24RGB: return {true, QStringLiteral("TrueColors"), 3};
    case ie48RGB: return {true, QStringLiteral("48bitColors"), 6};
    default: return {};
  }
}

namespace {
QString formatNumber(long double v, int decimals) {
  // The status bar reads like the design's number format: grouped thousands
  // with ',' and '.' as the decimal point, independent of the desktop locale.
  QLocale c = QLocale::c();
  // Without this, 1024 would print as "1024.00" instead of "1,024.00".
  c.setNumberOptions(QLocale::DefaultNumberOptions);  // the C locale omits grouping by default
  return c.toString(double(v), 'f', decimals);
}
}  // namespace

QString FormatNumber2(long double v) { return formatNumber(v, 2); }
QString FormatNumber1(long double v) { return formatNumber(v, 1); }

// The entries are matched to the fields by position, and all are plain strings, so a swapped pair
// still compiles and shows the wrong text. Both layer entries need %1 and %2, because
// LayerStatusText fills them in.
const TStatusWords& StatusWords(bool german) {
  static const TStatusWords english{"Image Size ",        "Selection Size ",  "Zoom factor = ",
                                    "Image zoom factor = ", "  with ExifData", "  MultiImage,  no ExifData",
                                    "  no ExifData",      "Layer=%1 LCount=%2", "Fade the action !"};
  static const TStatusWords deutsch{"Bildgröße ",        "Auswahlgröße ",     "Zoomfaktor = ",
                                    "Bild-Zoomfaktor = ", "  mit Exif-Daten", "  Mehrbilddatei,  ohne Exif-Daten",
                                    "  ohne Exif-Daten", "Ebene=%1 Ebenen=%2", "Aktion abschwächen !"};
  return german ? deutsch : english;
}

namespace {
// The table holds narrow strings with umlauts, so they must be UTF-8 in the compiled program to
// decode properly here.
QString word(const char* w) { return QString::fromUtf8(w); }
}  // namespace

QString ImageSizeText(int width, int height, const TColorDepth& depth, bool exif, bool multiImagePage, bool german) {
  const TStatusWords& w = StatusWords(german);
  // The cast comes first so that the whole product is computed in floating point; width times
  // height as int could overflow for huge pictures. Example: 1000 x 1000 x 3 = 3,000,000 bytes,
  // which divided by 1024 twice gives 2.86. Row padding is not counted.
  const long double bytes = (long double)width * height * depth.bytesPerPixel;
  QString size = FormatNumber2(bytes / 1024.0L / 1024.0L) + QStringLiteral("MB");
  // EXIF wins: the multi-image text appears only for a page without EXIF data.
  size += word(exif ? w.withExif : multiImagePage ? w.multiImage : w.noExif);
  return word(w.imageSize) + QStringLiteral("%1x%2x%3=").arg(width).arg(height).arg(depth.name) + size;
}

QString SelectionSizeText(int selWidth, int selHeight, const QString& colorName, bool german) {
  // 100 x 50 x 3 = 15,000 bytes, or 14.65 KB.
  const long double kb = (long double)selWidth * selHeight * 3 / 1024.0L;
  return word(StatusWords(german).selectionSize) +
         QStringLiteral("%1x%2x%3=").arg(selWidth).arg(selHeight).arg(colorName) + FormatNumber2(kb) +
         QStringLiteral("KB");
}

QString ZoomText(double zoomPercent, bool german) {
  return word(StatusWords(german).zoom) + FormatNumber1(zoomPercent) + QStringLiteral("%");
}

QString ImageZoomText(double zoomPercent, bool german) {
  return word(StatusWords(german).imageZoom) + FormatNumber1(zoomPercent) + QStringLiteral("%");
}

// 190 % gives (190 - 100) / 9 = 10, and 40 % gives -60. The result is not clamped, so a zoom above
// 1000 % yields a position beyond 100.
int ZoomSliderPosition(double zoomPercent) {
  const long double z = zoomPercent;
  if (z > 100) return int(vcl::Round((z - 100) / 9));
  return int(vcl::Round(z - 100));
}

// Inverse of ZoomSliderPosition for whole positions: -60 gives 40 %, 10 gives 190 %.
double ZoomOfSliderPosition(int position) { return position <= 0 ? 100.0 + position : 100.0 + 9.0 * position; }

int ZoomToolStep(int p, bool zoomIn) {
  if (zoomIn) {
    // Positions -4 to -1 are treated as -1, so the single step below lands exactly on 0 (100 %)
    // instead of jumping past it. From -5 the normal step of 5 reaches 0 as well.
    if (-5 < p && p < 0) p = -1;
    p = p < -1 ? p + 5 : p + 1;
  } else {
    // Positions 1 to 4 collapse to 1 and then step to 0. From 5 the click goes to 4, and the next
    // one to 0.
    if (0 < p && p < 5) p = 1;
    // Position 0 takes the second branch, so zooming out from 100 % goes straight to 95 %.
    p = p > 0 ? p - 1 : p - 5;
  }
  // Keeps the ends in range: -97 - 5 = -102 becomes -99, which is 1 %.
  return std::clamp(p, -99, 100);
}

bool FadeReminderTick(int& ticks, bool fadeAvailable) {
  if (!fadeAvailable) {
    ticks = 0;
    return false;
  }
  // The count goes on past the threshold, so the reminder stays on until a tick finds the command
  // unavailable.
  ++ticks;
  return ticks >= kFadeReminderFirstTick;
}

QString FadeReminderText(bool german) { return word(StatusWords(german).fadeReminder); }

QString LayerStatusText(int currentLayer, int layerCount, bool german) {
  return word(StatusWords(german).layer).arg(currentLayer).arg(layerCount);
}

// The match is case-sensitive and relies on the "&" standing before the "M" in both languages; a
// caption such as "M&inimize" would be taken for the restore state.
bool MinimizeCaptionMeansRestore(const QString& caption) { return !caption.contains(QLatin1String("Min")); }
QString MinimizeCaption(bool german) { return german ? QStringLiteral("&Minimieren") : QStringLiteral("&Minimize"); }
QString MaximizeCaption(bool german) { return german ? QStringLiteral("&Maximieren") : QStringLiteral("&Maximize"); }

const std::vector<TDocControl>& DocControlTable() {
  // Open (E, P), close (D, H, L), refresh (X: EXIF), idle (S, N, T, C, O) and
  // status tick (K). Read a row as "what happens to this control when ...".
  // The menus, items, tool bars and buttons of the menu table bring their own
  // rules (commands::CommandDocControls); these are the controls that other
  // windows and later commands add.
  constexpr uint32_t E = dcEnable, P = dcPasteable, D = dcDisable, H = dcHideOnClose, L = dcHideUnlaid,
                     O0 = dcDisableOnOpen, S = dcIdleSelection, N = dcIdleNotBlocked, T = dcIdleTriangle,
                     C = dcIdlePasteable, K = dcTickPasteable;
  // Built once, on the first call, so rows that CommandDocControls might return later are not
  // picked up.
  static const std::vector<TDocControl> table = [&] {
    std::vector<TDocControl> rows = commands::CommandDocControls();
    const TDocControl others[] = {
        // panels
        {"TN_AdvPanel", O0 | H | L},
        {"Color_AdvToolPanel", H},
        {"Korrektur_AdvToolPanel", H},
        {"Sharp_AdvToolPanel", H},
        {"Kurve_AdvToolPanel", H},
        {"Right_AdvToolPanel", E | D},
        {"TestButton", E | D},
        {"Button1", E | D},
        // menus
        {"Selektion_Menu", E | D},
        {"Colors_Menu", E | D},
        {"Bearbeiten_Menu", E | D},
        {"Bild_Menu", E | D},
        {"Objekte_Menu", E | D},
        {"Werkzeuge_Menu", E | D},
        // menu items
        {"Add_TiffMultiImage", E | D},
        {"verschluesseln1", E | D},
        {"load_Object1", E | D},
        {"showSecure2", E | D},
        {"Zoom1", E | D},
        {"Saveas1", E | D},
        {"Speichern2", D},
        {"RGBChannels1", E | D},
        {"showJPGQuality1", E},
        {"Copy_Selektion1", S},
        {"Cut_Selektion1", S},
        {"Save_mask1", S},
        {"Selektioninvertieren2", S},
        {"Paste_Selektion1", P | C | K},
        {"EbenevomClipboard1", P | C | K},
        // buttons
        {"Save_Encrypt_AdvGlowButton", E | D},
        {"JPG_AdvGlowButton", E},
        {"Paste_AdvGlowMenuButton", P | C | K},
        {"Softsel_AdvGlowButton", P | C},
        {"Copy_AdvGlowButton", S},
        {"CutSel_AdvGlowButton", S},
        {"FillSelect_AdvGlowButton", S},
        {"CutTo_AdvGlowButton", N},
        {"Triangel_AdvGlowButton", T},
    };
    // Command rows come first and these follow. Names are not checked for duplicates, so a control
    // listed in both places keeps two rows.
    rows.insert(rows.end(), std::begin(others), std::end(others));
    return rows;
  }();
  return table;
}

// Each pair is tool bar first, then menu item. Both are plain strings, so the compiler does not
// notice a reversed pair.
const std::vector<TToolbarToggle>& DocToolbarToggles() {
  static const std::vector<TToolbarToggle> toggles = {
      {"Snap_AdvToolBar", "Snaptoolbar1"},     {"Filter_AdvToolBar", "Filtertoolbar1"},
      {"Undo_AdvToolBar", "UndoToolbar1"},     {"Object_AdvToolBar", "Objecttoolbar1"},
      {"Zoom_AdvToolBar", "ZoomToolbar1"},     {"Format_AdvToolBar", "FormatToolbar1"},
      {"Werkzeug_AdvToolBar", "WerkzeugToolbar1"},
  };
  return toggles;
}

}  // namespace docstate
