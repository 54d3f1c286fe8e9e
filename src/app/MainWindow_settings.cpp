// The main window's settings: one table of every key of its sections of
// Mervalo.ini, read at creation and written at close by one loop each.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPalette>
#include <QScreen>
#include <algorithm>

#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/MainWindow_settings.h"
#include "forms/FormSettings.h"
#include "mytools/StringTable.h"
#include "platform/Version.h"
#include "tools/SecretStore.h"
#include "vcl/IniFiles.h"
#include "vcl/Themes.h"

Q_LOGGING_CATEGORY(lcSettings, "mervalo.settings")

namespace {

using T = TIniType;
using F = TForm1;

// Below 1 the result is 2, not 1: -5 and 0 give 2, 1 stays 1.
QVariant clampAtLeast1Else2(const QVariant& v) { return v.toInt() < 1 ? 2 : v.toInt(); }
// Replaces exactly 0; negative numbers pass unchanged, as in clampZeroTo10.
QVariant clampZeroTo25(const QVariant& v) { return v.toInt() == 0 ? 25 : v.toInt(); }
// Used for the wand's tolerance: the view is given the value minus 1, which stays at 0 or more
// when 1 is the lowest value read.
QVariant clampAtLeast1(const QVariant& v) { return std::max(1, v.toInt()); }
QVariant clampZeroTo10(const QVariant& v) { return v.toInt() == 0 ? 10 : v.toInt(); }
QVariant clamp0To9(const QVariant& v) { return std::clamp(v.toInt(), 0, 9); }
QVariant clampRotateQuality(const QVariant& v) { return std::clamp(v.toInt(), 0, 3); }

// A row holds section, key, type, default, flags, target and optionally a clamp. The target says
// where the live value is kept: a field, a control or a plain variable; {} means that IniStore
// alone holds it. One new row is enough for a key to be read, written and found by IniCurrent, as
// far as its flags allow. The Leading rows have to stay together at the top, because the writer's
// first loop stops at the first row without that flag.
std::vector<TIniKey> buildTable() {
  // Order matters: reading and writing walk the sections in this order, and
  // the writer puts [Main] first because the reader treats any other first
  // line as a damaged file.
  return {
      // [Main]: normal-state bounds of the window, its state
      {"Main", "Form_Top", T::I, 0, Leading | NormalStateOnly, {}},
      {"Main", "Form_Left", T::I, 0, Leading | NormalStateOnly, {}},
      {"Main", "Form_Height", T::I, 768, Leading | NormalStateOnly, {}},
      {"Main", "Form_Width", T::I, 1024, Leading | NormalStateOnly, {}},
      {"Main", "Form_WinState", T::I, 2, Leading, &F::WinState},
      // [Ver]
      {"Ver", "Version", T::S, platform::kVersion, RunningVersion, &F::old_sn_ver},
      {"Ver", "Windows", T::S, "Win", 0, &F::OS},
      {"Ver", "SaveChanges", T::B, true, 0, &F::SaveChanges},
      {"Ver", "RunAdmin", T::B, false, 0, &F::RunAdmin},
      {"Ver", "Link", T::B, true, 0, TControlTarget{"ProgrammLink"}},
      {"Ver", "NoVideo", T::B, true, 0, &F::NoVideo},
      {"Ver", "VideoLink", T::B, false, 0, &F::VideoLink},
      {"Ver", "german", T::B, true, 0, &F::german},
      {"Ver", "english", T::B, false, 0, &F::english},
      {"Ver", "sprache", T::S, "deutsch", 0, &F::sprache},
      {"Ver", "About", T::B, false, 0, &F::about_checkbox},
      {"Ver", "Aboutpicture", T::B, false, 0, &F::aboutpicture_checkbox},
      {"Ver", "Aboutpicturename", T::S, "", 0, &F::aboutpicture_name},
      {"Ver", "BigIcon", T::I, 1, ReadOnly, &F::BigIconSize},
      {"Ver", "BigIcons", T::B, true, WriteOnly, &BigIcons},
      {"Ver", "ColorIcon", T::B, false, 0, &F::ColorIcon},
      {"Ver", "Beta", T::B, false, 0, &F::betaversion},
      {"Ver", "NewIni", T::B, true, 0, &F::NewIni},
      {"Ver", "ProgStyle", T::B, true, 0, &F::ProgStyle},
      {"Ver", "OS64bit", T::B, false, WriteOnly, {}},
      // [Update]
      {"Update", "ByStart", T::B, true, 0, &F::UpdateCheckbyStart},
      // Where downloads come from; empty: nothing is ever downloaded.
      {"Update", "Server", T::S, "", 0, &F::DownloadServer},
      // The maker's pages and mail address; empty: the commands say none is set.
      {"Update", "Homepage", T::S, "", 0, &F::HomepageAddress},
      {"Update", "Examples", T::S, "", 0, &F::ExamplesAddress},
      {"Update", "PluginExamples", T::S, "", 0, &F::PluginExamplesAddress},
      {"Update", "Mail", T::S, "", 0, &F::MailAddress},
      // [Capture]
      {"Capture", "VKIndex", T::I, 0, 0, &F::VKIndex},
      {"Capture", "full_Screen", T::B, true, 0, &F::f_s},
      {"Capture", "auto_Clipboard", T::B, false, 0, &F::a_c},
      {"Capture", "auto_Print", T::B, false, 0, &F::a_p},
      {"Capture", "auto_Save", T::B, false, 0, &F::a_s},
      {"Capture", "auto_Save_Ext", T::S, "JPG", 0, &F::auto_save_ext},
      {"Capture", "auto_Save_JPG_Quality", T::I, 80, 0, &F::auto_save_jpeg_quality},
      {"Capture", "auto_save_Dir", T::S, "@progdir", 0, &F::auto_save_dir},
      {"Capture", "snap_by_Start", T::B, false, 0, &F::snap},
      {"Capture", "HideForm", T::B, false, 0, TControlTarget{"Hide_CheckBox"}},
      // [Thumbnail]
      {"Thumbnail", "Ab_Date", T::S, "@now-3650", 0, &F::tn_ab_date},
      {"Thumbnail", "Bis_Date", T::S, "@now", 0, &F::tn_bis_date},
      {"Thumbnail", "Last_Listxxx", T::B, false, ReadOnly, {}},
      {"Thumbnail", "Exif", T::B, false, WriteOnly, {}},
      // [Print]
      {"Print", "max_Page", T::B, false, 0, &F::m_p},
      {"Print", "hoch_Print", T::B, true, 0, &F::h_p},
      {"Print", "quer_Print", T::B, false, 0, &F::q_p},
      {"Print", "Photo", T::B, false, 0, &F::photo},
      {"Print", "Kind", T::I, 0, 0, &F::PrintKind},
      {"Print", "ppp_height", T::D, "15", 0, &F::ppp_height},
      {"Print", "ppp_width", T::D, "11", 0, &F::ppp_width},
      {"Print", "ppp_margtop", T::D, "1", 0, {}},
      {"Print", "ppp_margbottom", T::D, "1", 0, {}},
      {"Print", "ppp_margleft", T::D, "1", 0, {}},
      {"Print", "ppp_margright", T::D, "1", 0, {}},
      {"Print", "ppp_position", T::I, 0, 0, &F::ppp_position},
      {"Print", "ppp_size", T::I, 0, 0, &F::ppp_size},
      // [Save]
      {"Save", "Drive", T::S, "C", 0, &F::save_drive},
      {"Save", "Save_Dir", T::S, "@progdir", 0, &F::save_dir},
      {"Save", "Save_Ext", T::S, ".jpg", 0, &F::save_ext},
      {"Save", "jpeg_quality", T::I, 85, 0, &F::jpeg_quality},
      {"Save", "jpg2_compression", T::D, "90", 0, &F::jpg2_compr},
      {"Save", "PNG_Background", T::I, 16777215, 0, &F::PNG_Background},
      {"Save", "PNG_Auality", T::I, 3, 0, &F::PNG_Quality},
      {"Save", "AVI_File", T::S, "@avi", 0, &F::avi_file},
      // [Load]
      {"Load", "Load_Dir", T::S, "@progdir", 0, &F::load_dir},
      {"Load", "open_filterindex", T::I, 1, 0, &F::open_filterindex},
      {"Load", "Vorschau", T::B, false, 0, &F::vorschau},
      {"Load", "History1", T::S, "", 0, {}},
      {"Load", "History2", T::S, "", 0, {}},
      {"Load", "History3", T::S, "", 0, {}},
      {"Load", "History4", T::S, "", 0, {}},
      {"Load", "History5", T::S, "", 0, {}},
      {"Load", "Plugins", T::S, "?", 0, &F::plugin_dir},
      {"Load", "Panorama_Dir", T::S, "@progdir", 0, &F::panorama_dir},
      {"Load", "Panorama_filterindex", T::I, 2, 0, &F::panorama_filterindex},
      // [Scanner]
      {"Scanner", "Index", T::I, -1, 0, &F::ScannerIndex},
      {"Scanner", "ScanName", T::S, "MervScan", 0, &F::ScanName},
      {"Scanner", "Device", T::S, "", 0, &F::ScannerDevice},
      {"Scanner", "ScanCount", T::I, 0, 0, &F::ScanCount},
      // [New]
      {"New", "New_Image_Color", T::I, 16777215, 0, TColorField{[](F& f) { return &f.NewImage.New_image_color; }}},
      {"New", "New_Image_Gradient_Color", T::I, 16711680, 0,
       TColorField{[](F& f) { return &f.NewImage.new_image_Gradient_color; }}},
      {"New", "New_Image_BackStyle", T::I, 7, 0, TIntField{[](F& f) { return &f.NewImage.new_image_BackStyle; }}},
      {"New", "New_SizeFilterindex", T::I, 8, 0, TIntField{[](F& f) { return &f.NewImage.new_sizefilterindex; }}},
      {"New", "Pic_max", T::B, false, 0, &F::bildmax},
      {"New", "CornerSize", T::I, 20, 0, &F::CornerDiameter},
      // [Window]
      {"Window", "Screen_Ram", T::B, false, 0, &F::warnung},
      // [View]
      {"View", "DateiToolbar", T::B, true, 0, TControlTarget{"DateiToolbar"}},
      {"View", "FilterToolbar", T::B, true, 0, TControlTarget{"Filtertoolbar1"}},
      {"View", "SnapToolbar", T::B, true, 0, TControlTarget{"Snaptoolbar1"}},
      {"View", "UndoToolbar", T::B, true, 0, TControlTarget{"UndoToolbar1"}},
      {"View", "FormatToolbar", T::B, false, 0, TControlTarget{"FormatToolbar1"}},
      {"View", "PictureToolbarxx", T::B, true, ReadOnly, TControlTarget{"PictureToolbar1"}},
      {"View", "ObjectToolbar", T::B, true, 0, TControlTarget{"Objecttoolbar1"}},
      {"View", "WerkzeugToolbar", T::B, true, 0, TControlTarget{"WerkzeugToolbar1"}},
      {"View", "ColorToolbar", T::B, true, 0, TControlTarget{"ColorToolbar"}},
      {"View", "Thumbnailpanel", T::B, true, 0, TControlTarget{"TN_onOff_AdvGlowButton"}},
      {"View", "FixToolbars", T::B, false, 0, TControlTarget{"Symbolleistenfixieren1"}},
      {"View", "DeskColor", T::I, "@deskcolor", 0, {}},
      {"View", "AlphaChannel", T::B, true, 0, TControlTarget{"Alpha_AdvOfficeCheckBox"}},
      {"View", "Zentriert", T::B, true, 0, TControlTarget{"zentriert1"}},
      {"View", "Layer_Einstellung", T::B, false, 0, &F::Layer_Options},
      {"View", "Objekt_Einstellung", T::B, true, 0, &F::Objekt_options},
      {"View", "HistPageindex", T::I, 0, 0, TControlTarget{"Hist_AdvPageControl"}},
      {"View", "Mervalo_Light", T::B, false, 0, TControlTarget{"MervaloLight"}},
      {"View", "HSV_Lab", T::B, false, 0, TControlTarget{"HSV_Lab_AdvOfficeCheckBox"}},
      {"View", "StyleName", T::S, "Auric", 0, &StyleName},
      {"View", "GridWidth", T::I, 15, 0, &F::GridWidth},
      // [Tonwert]
      {"Tonwert", "Spitzlicht", T::B, false, 0, &F::spitzl},
      {"Tonwert", "automwert", T::D, "0.1", 0, &F::automtwert},
      {"Tonwert", "UsebyPrint", T::B, false, 0, &F::tw_usbyprint},
      // [Draw]: every tool's radius, opacity and transition
      {"Draw", "Pen_Width", T::I, 1, 0, &F::ra_pen},
      {"Draw", "Pen_Color", T::I, 16777215, 0, &F::Pen_color},
      {"Draw", "Pen_Style", T::I, 1, 0, &F::pen_Style},
      {"Draw", "PenBrush_Color", T::I, 16777215, 0, &F::PenBrush_color},
      {"Draw", "PenBrush_Style", T::I, 1, 0, &F::penbrush_style},
      {"Draw", "Brush_Radius", T::I, 25, 0, &F::ra_brush, clampAtLeast1Else2},
      {"Draw", "Brush_Color", T::I, 255, 0, &F::brush_color},
      {"Draw", "Brush_Transparenz", T::I, 50, 0, &F::brush_tr},
      {"Draw", "Brush_Uebergang", T::I, 10, 0, &F::ueberg_brush},
      {"Draw", "Quick_Uebergang", T::I, 10, 0, &F::quick_uebergang},
      {"Draw", "Dodging_Radius", T::I, 25, 0, &F::ra_dodging},
      {"Draw", "Dodging_Transparenz", T::I, 30, 0, &F::dodging_tr},
      {"Draw", "Dodging_Uebergang", T::I, 10, 0, &F::ueberg_dodging},
      {"Draw", "Brush_Stärke", T::I, 50, 0, &F::Deckung},
      {"Draw", "BrushColor_Stärke", T::I, 20, 0, &F::Farbst, clampZeroTo25},
      {"Draw", "Brush_Step", T::I, 5, 0, &F::STEP},
      {"Draw", "AutoStep", T::B, true, 0, TControlTarget{"BrushStep_AdvOfficeCheckBox"}},
      {"Draw", "Daub_Step", T::I, 3, 0, &F::Daub_Step},
      {"Draw", "Daub_Transparenz", T::I, 50, 0, &F::daub_tr},
      // The smudge radius has a key of its own; older files kept it in
      // Daub_Transparenz, where the opacity now stays.
      {"Draw", "Daub_Radius", T::I, 50, 0, &F::ra_daub},
      {"Draw", "Daub_Uebergang", T::I, 15, 0, &F::ueberg_daub},
      {"Draw", "Clone_Transparenz", T::I, 50, 0, &F::clone_tr},
      {"Draw", "CloneLabel_FontColor", T::I, 128, 0, {}},
      {"Draw", "BrushDm_Color", T::I, 10789024, 0, &F::brushdm_color},
      {"Draw", "BrushDm_Transparenz", T::I, 150, 0, &F::Brushdm_Transp},
      {"Draw", "BrushDm_PenStyle", T::I, 2, 0, &F::brushdm_penstyle},
      {"Draw", "Fill_Differenz", T::I, 1, 0, &F::fill_dif},
      {"Draw", "Fill_Color", T::I, 16777215, 0, &F::fill_color},
      {"Draw", "Transparenz_Differenz", T::I, 1, 0, &F::transp_dif},
      {"Draw", "Back_Color", T::I, 0, 0, &F::back_color},
      {"Draw", "Spray_Color", T::I, 16777215, 0, &F::spray_color},
      {"Draw", "Spray_Width", T::I, 30, 0, &F::ra_spray},
      {"Draw", "Spray_Transparenz", T::I, 50, 0, &F::spray_tr},
      {"Draw", "Spray_Uebergang", T::I, 20, 0, &F::ueberg_spray},
      {"Draw", "Rubber_Width", T::I, 10, 0, &F::ra_rub},
      {"Draw", "Rubber_Transparenz", T::I, 50, 0, &F::rub_tr},
      {"Draw", "Rubber_Uebergang", T::I, 10, 0, &F::ueberg_rub},
      {"Draw", "Sponge_Width", T::I, 25, 0, &F::ra_sponge},
      {"Draw", "Sponge_Transparenz", T::I, 50, 0, &F::sponge_tr},
      {"Draw", "Sponge_Uebergang", T::I, 10, 0, &F::ueberg_sponge},
      {"Draw", "Pinselspitze", T::I, 1, 0, TIntField{[](F& f) { return &f.Prefs.Pinselspitze; }}},
      {"Draw", "Werkzeugspitze", T::I, 1, 0, TIntField{[](F& f) { return &f.Prefs.Werkzeugspitze; }}},
      {"Draw", "CursorStyle", T::I, 0, 0, TIntField{[](F& f) { return &f.Prefs.CursorStyle; }}},
      {"Draw", "Rundheit", T::I, 100, 0, &F::Rundheit},
      {"Draw", "RundheitEllipse", T::I, 75, 0, &F::RundheitEllipse},
      {"Draw", "WinkelEllipse", T::I, 0, 0, &F::WinkelEllipse},
      {"Draw", "MagicBrushStartPoint", T::B, false, 0,
       TBoolField{[](F& f) { return &f.Prefs.magicbrushstartpoint; }}},
      {"Draw", "GradBrush_Color", T::I, 255, 0, &F::gradbrush_color},
      {"Draw", "Gradient_Color", T::I, 65535, 0, TControlTarget{"Gradient_ColorSelector"}},
      // [MaskDraw]
      {"MaskDraw", "Quick_Color", T::I, 255, 0, &F::quick_color},
      {"MaskDraw", "Deckung", T::I, 50, 0, TControlTarget{"QMTransparenz_AdvTrackBar"}},
      // [Toolbar]
      {"Toolbar", "Style", T::I, 8, 0, &SavedToolBarLook},
      // [Cursor]
      {"Cursor", "Crcursor", T::I, 21, 0, &F::crcursor},
      {"Cursor", "Showkoord", T::B, false, 0, TControlTarget{"CursorKoordanzeigen2"}},
      // [Selektion]
      {"Selektion", "Toleranz", T::I, 20, 0, &F::Magic_toleranz, clampAtLeast1},
      {"Selektion", "weicheKante", T::I, 10, 0, &F::SoftFactor},
      {"Selektion", "Transparenz", T::I, 128, 0, &F::transparenz_quickmask},
      {"Selektion", "Animate", T::B, true, 0, {}},
      {"Selektion", "Rundeck", T::I, 20, 0, {}},
      {"Selektion", "Magicwandmode", T::I, 2, ReadOnly, {}},
      {"Selektion", "Magicwandsize", T::I, 1, ReadOnly, {}},
      // [Copyright]
      {"Copyright", "Transparent", T::I, 128, 0, &F::object_tr},
      {"Copyright", "CrPen_Color", T::I, 16777215, 0, &F::cr_pen_color},
      // [Layer]: new-layer preferences, written by the preferences window
      {"Layer", "Transparent", T::I, 128, 0, &F::layer_tr},
      {"Layer", "Frame", T::B, false, ReadOnly, {}},
      {"Layer", "AspectRatio", T::B, true, ReadOnly, {}},
      {"Layer", "DrawOuter", T::B, false, ReadOnly, {}},
      {"Layer", "notVisible", T::B, false, ReadOnly, {}},
      {"Layer", "allVisible", T::B, true, ReadOnly, {}},
      {"Layer", "Lock", T::B, true, ReadOnly, {}},
      {"Layer", "AlphaChannel", T::B, true, ReadOnly, {}},
      {"Layer", "Cropped", T::B, false, ReadOnly, {}},
      {"Layer", "Rotate", T::B, true, ReadOnly, TControlTarget{"Ebenendrehbar1"}},
      {"Layer", "DefLayText", T::S, "Doppelklick zum bearbeiten!", ReadOnly, &F::DefLayText},
      // [ObjSoftShadow]
      {"ObjSoftShadow", "Radius", T::I, 3, 0, &F::ra_softshadow},
      {"ObjSoftShadow", "OffsX", T::I, 0, 0, &F::offsx_softshadow},
      {"ObjSoftShadow", "OffsY", T::I, 0, 0, &F::offsy_softshadow},
      // [Encrypt]: the key is a secret (keyring), the factor is not
      {"Encrypt", "Schluessel", T::S, app::kDefaultEncryptKey, Secret, &F::encrypttext},
      {"Encrypt", "Faktor", T::S, "128", 0, &F::encryptfaktor},
      // [Undo]
      {"Undo", "Limit", T::I, 10, 0, &UndoLimit, clampZeroTo10},
      {"Undo", "LocationMemory", T::B, true, 0, {}},
      // [Zoom]
      {"Zoom", "Filter", T::B, false, 0, {}},
      {"Zoom", "Index", T::I, 9, 0, &F::ZoomIndex, clamp0To9},
      // [Filter]
      {"Filter", "Kantenschutz", T::I, 25, 0, &F::Kantenschutz},
      {"Filter", "Strong", T::D, "1.2", 0, {}},
      {"Filter", "Blur", T::D, "3", 0, {}},
      {"Filter", "Sharp", T::I, 1, 0, {}},
      {"Filter", "Raster", T::I, 1, 0, &F::RasterWidth},
      // [Rotate]
      {"Rotate", "Antialiasing", T::B, true, 0, &F::rotate_antialiasing},
      {"Rotate", "Antialiasmode", T::I, 1, 0, TIntField{[](F& f) { return &f.Prefs.RotateQuality; }}, clampRotateQuality},
      {"Rotate", "Crop", T::B, true, 0, TBoolField{[](F& f) { return &f.Prefs.ClearAfterRotation; }}},
      // tool panels
      {"Col_ToolPanel", "Locked", T::B, true, 0, TControlTarget{"Color_AdvToolPanelPin"}},
      {"Korr_ToolPanel", "Locked", T::B, false, 0, TControlTarget{"Korrektur_AdvToolPanelPin"}},
      {"Korr_ToolPanel", "Messages", T::B, true, 0, TControlTarget{"Message_CheckBox"}},
      {"Sharp_ToolPanel", "Locked", T::B, false, 0, TControlTarget{"Sharp_AdvToolPanelPin"}},
      {"Kontrast_ToolPanel", "Locked", T::B, false, 0, TControlTarget{"Kurve_AdvToolPanelPin"}},
      // [ShortCut]
      {"ShortCut", "Visible", T::B, false, ReadOnly, {}},
      // [Slideshow]
      {"Slideshow", "Time", T::I, 15000, 0, &F::SlideshowTime},
      // [Histogram]
      {"Histogram", "Line", T::B, true, 0, TControlTarget{"Bar_AdvOfficeCheckBox"}},
      {"Histogram", "LinLog", T::B, true, 0, TControlTarget{"LinLog_AdvOfficeCheckBox"}},
      // [Exception]
      {"Exception", "Count", T::I, 5, 0, {}},
      // [Selection]: selection outline colours
      {"Selection", "Color1", T::I, 32768, 0, {}},
      {"Selection", "Color2", T::I, 65280, 0, {}},
      {"Selection", "Color3", T::I, 128, 0, {}},
      {"Selection", "Color4", T::I, 16777215, 0, {}},
      {"Selection", "GripSize", T::I, 4, ReadOnly, {}},
      // [Compression]
      {"Compression", "PDF", T::I, 4, 0, {}},
      // [Text]
      {"Text", "ol_text", T::S, "Picture Text", 0, &F::ol_text},
      {"Text", "Text_All", T::I, 16777215, ReadOnly, {}},
      {"Text", "Buttonbordercolor", T::I, 16711680, ReadOnly, {}},
      {"Text", "Buttonborderdowncolor", T::I, 255, ReadOnly, {}},
      {"Text", "Textfeldcolor", T::I, 12632256, ReadOnly, {}},
      {"Text", "copyright", T::S, "Arial", ReadOnly, {}},
      {"Text", "copyrightsize", T::I, 28, ReadOnly, {}},
      {"Text", "RootFont", T::S, "Arial", ReadOnly, {}},
      {"Text", "SubMenuFont", T::S, "Arial", ReadOnly, {}},
      {"Text", "Normal", T::B, true, 0, {}},
      {"Text", "DrawText", T::B, false, 0, {}},
      {"Text", "FxGlow", T::B, false, 0, {}},
      {"Text", "FxLayer", T::B, false, 0, {}},
      {"Text", "AntialiasTxt", T::B, false, 0, {}},
      {"Text", "TxtLyr", T::B, false, 0, {}},
      {"Text", "FxText", T::B, false, 0, {}},
      {"Text", "FancyText", T::B, false, 0, {}},
      {"Text", "MzTxtLyr", T::B, false, 0, {}},
      {"Text", "TxtBorderOnly", T::B, false, 0, TControlTarget{"OnlyTextBorder_CheckBox"}},
      {"Text", "TxtBorderSize", T::I, 0, 0, TControlTarget{"TextBorder_AdvSpinEdit"}},
      {"Text", "TxtBorderColor", T::I, 0, 0, TControlTarget{"TextBorder_ColorSelector"}},
      {"Text", "TxtAutoSize", T::B, false, 0, TControlTarget{"AutoSize_CheckBox"}},
      {"Text", "TxtWordWrap", T::B, true, 0, TControlTarget{"WordWrap_CheckBox"}},
      {"Text", "TxtLyrFont", T::S, "Arial", 0, {}},
      {"Text", "TxtLyrFontsize", T::I, 25, 0, TControlTarget{"TextLayer_Fontsize"}},
      {"Text", "TxtLyrFontcolor", T::I, 0, 0, TControlTarget{"TextLayer_FontColor"}},
      {"Text", "TxtLyrBackcolor", T::I, 255, 0, TControlTarget{"TextBack_Color"}},
      {"Text", "TxtLyrGradientcolor", T::I, 65535, 0, TControlTarget{"TextGradient_Color"}},
      {"Text", "TxtGradientTyp", T::I, 0, 0, TControlTarget{"Gradient_ComboBox"}},
      {"Text", "TxtTranzp1", T::I, 100, 0, TControlTarget{"TextTranzp1_AdvSpinedit"}},
      {"Text", "TxtTranzp2", T::I, 100, 0, TControlTarget{"TextTranzp2_AdvSpinedit"}},
      {"Text", "TxtTranzpTyp", T::I, 0, 0, TControlTarget{"TextGradient_ComboBox"}},
      {"Text", "TxtTranzpColor", T::I, 255, 0, TControlTarget{"TranzParColor_ColorSelector"}},
      {"Text", "TxtLyrBorder", T::B, false, 0, TControlTarget{"Border_CheckBox"}},
      {"Text", "TxtLyrBorderwidth", T::I, 2, 0, TControlTarget{"BorderWidth_AdvSpinEdit"}},
      {"Text", "TxtLyrBordercolor", T::I, 0, 0, TControlTarget{"Border_ColorSelector"}},
      {"Text", "TxtLyrShadowradius", T::I, 3, 0, TControlTarget{"ShadowRadius_AdvSpinEdit"}},
      {"Text", "TxtLyrShadowcolor", T::I, 8421504, 0, TControlTarget{"Shadow_ColorSelector"}},
      {"Text", "TxtLyrShadowintensity", T::I, 100, 0, TControlTarget{"ShadowStrong_AdvSpinEdit"}},
      {"Text", "TxtLyrShadow", T::B, false, 0, TControlTarget{"Shadow_CheckBox"}},
      {"Text", "TxtLyrShadowDistance", T::I, 0, 0, TControlTarget{"SoftshadowDistance_AdvSpinEdit"}},
      {"Text", "TxtLyrShadowAngle", T::I, 45, 0, TControlTarget{"ShadowAngle_AdvSpinEdit"}},
      {"Text", "TxtLyrGlowradius", T::I, 3, 0, TControlTarget{"GlowRadius_AdvSpinEdit"}},
      {"Text", "TxtLyrGlowcolor", T::I, 65535, 0, TControlTarget{"Glow_AdvOfficeColorSelector"}},
      {"Text", "TxtLyrGlow", T::B, false, 0, TControlTarget{"Glow_AdvOfficeCheckBox"}},
      {"Text", "TxtLyrGlowDistance", T::I, 0, 0, TControlTarget{"GlowDistance_AdvSpinEdit"}},
      {"Text", "TxtLyrGlowAngle", T::I, 45, 0, TControlTarget{"GlowAngle_AdvSpinEdit"}},
      {"Text", "TxtLyrShape", T::I, 5, 0, TControlTarget{"cmbTextShape"}},
      {"Text", "TxtLyrAntialias", T::B, true, 0, {}},
      // [RAW]
      {"RAW", "AutoWB", T::B, false, 0, {}},
      {"RAW", "CameraWB", T::B, false, 0, {}},
      {"RAW", "Quickinterpol", T::B, true, 0, {}},
      {"RAW", "AutoAdjustColors", T::B, false, 0, {}},
      {"RAW", "AutoBright", T::B, true, 0, {}},
      {"RAW", "OutputColor", T::I, 1, 0, {}},
      {"RAW", "Brightness", T::D, "0.97", ReadOnly, {}},
      {"RAW", "Gamma", T::D, "3.2", ReadOnly, {}},
      // [Warp]
      {"Warp", "Warp_Radius", T::I, 50, 0, &F::ra_warp},
      // [Pipette]
      {"Pipette", "Pipsize", T::I, 1, 0, &F::Pipsize},
  };
}

// Reads one value from the file; a value that exists but does not parse is
// logged and gives nothing, so the default stays.
// Window bounds kept on the primary screen's work area: a forged or stale
// 32767 x 32767 would cost gigabytes of window surface.
QRect onWorkArea(const QRect& r, const QSize& minimum) {
  // With no screen to ask, a 1024 x 768 area at the origin stands in, so the bounds are limited in
  // that case too.
  const QScreen* s = QGuiApplication::primaryScreen();
  return app::ClampToWorkArea(r, s ? s->availableGeometry() : QRect(0, 0, 1024, 768), minimum);
}

// The part of the normal bounds a [Main] key stores.
int normalBound(const QRect& r, const char* key) {
  // Anything but the three names tested gives the width, so only the four bounds keys may be
  // passed.
  const QLatin1String k(key);
  return k == QLatin1String("Form_Top") ? r.top() : k == QLatin1String("Form_Left") ? r.left()
       : k == QLatin1String("Form_Height") ? r.height() : r.width();
}

// Three outcomes: a missing key gives the default, a good value is returned, and a value that does
// not parse gives nullopt after a warning. The caller holds the default already and keeps it on
// nullopt.
std::optional<QVariant> readValue(const vcl::TIniFile& ini, const TIniKey& k, const QVariant& def) {
  const QString sec = QString::fromUtf8(k.section), key = QString::fromUtf8(k.key);
  if (!ini.ValueExists(sec, key)) return def;
  const QString raw = ini.ReadString(sec, key, QString()).trimmed();
  bool ok = true;
  switch (k.type) {
    // Read again because raw is trimmed; a string keeps its text as the file object gives it.
    case TIniType::S: return ini.ReadString(sec, key, def.toString());
    case TIniType::D: {
      // Parsed as a test only. The text itself is returned, so the store keeps the file's notation
      // and no digits are lost by converting.
      raw.toDouble(&ok);
      if (!ok) break;
      return raw;
    }
    case TIniType::I: {
      // Parsed wider than int so that an overflow is seen: 3000000000 parses here but lies above
      // INT_MAX and counts as a bad value. Base 10 is fixed, so 010 is ten.
      const long long v = raw.toLongLong(&ok, 10);
      if (!ok || v < INT_MIN || v > INT_MAX) { ok = false; break; }
      return int(v);
    }
    case TIniType::B: {
      const long long v = raw.toLongLong(&ok, 10);
      if (!ok) break;
      // Any whole number but 0 is true; a word such as true does not parse and is reported.
      return v != 0;
    }
  }
  qCWarning(lcSettings).noquote() << QStringLiteral("[%1] %2: bad value \"%3\", default kept").arg(sec, key, raw);
  return std::nullopt;
}

// Searches all descendants by object name, not only direct children; null when there is none.
// Renaming a control therefore cuts it off from its key without a compile error.
QObject* findTarget(const TForm1* f, const char* name) {
  return f->findChild<QObject*>(QString::fromLatin1(name));
}

}  // namespace

namespace app {
QStringList KnownWriteFolders(const TForm1& f) {
  // progdir is joined without a separator, here and in the defaults, so it must end with one.
  // Repeated folders are not filtered out.
  QStringList folders = {f.progdir, f.progdir + QStringLiteral("temp"), f.save_dir, f.load_dir, f.auto_save_dir,
                         f.panorama_dir};
  for (const QString& recent : f.RecentFiles()) folders << QFileInfo(recent).absolutePath();
  return folders;
}

QRect ClampToWorkArea(const QRect& r, const QRect& area, const QSize& minimum) {
  // Size first, as the position depends on it. The upper limit is never below the minimum, which
  // std::clamp requires. On an area of 1920 x 1040 at the origin with a minimum of 800 x 600, a
  // stored 32767 x 32767 becomes 1920 x 1040 and its position 0, 0.
  const int w = std::clamp(r.width(), minimum.width(), std::max(minimum.width(), area.width()));
  const int h = std::clamp(r.height(), minimum.height(), std::max(minimum.height(), area.height()));
  // A window that fits goes inside the area; one larger than it (its
  // smallest size is) keeps at least its top-left 100 pixels on the screen.
  auto place = [](int pos, int size, int start, int length) {
    // An 800 wide window on a 640 wide area starting at 0 may stand from 0 to 540, so a stored 700
    // becomes 540. A 400 wide one may stand from 0 to 240.
    return size <= length ? std::clamp(pos, start, start + length - size)
                          : std::clamp(pos, start, std::max(start, start + length - 100));
  };
  return QRect(place(r.left(), w, area.left(), area.width()), place(r.top(), h, area.top(), area.height()), w, h);
}
}  // namespace app

namespace app {

// The one spelling for IniStore: reads and inserts here go through it, which makes them
// independent of case. Main and Form_Top give main\form_top.
QString IniStoreKey(const QString& section, const QString& key) {
  return (section + QLatin1Char('\\') + key).toLower();
}

// Date plus blank take the first 11 characters, the length NormaliseThumbnailDate cuts at.
QString DateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// Turns the @ markers of the table into values that are known only at run time. It is evaluated
// anew on each call, so @now is the moment of the call. Other types pass through, and so does an @
// text that matches none of the names.
QVariant ResolveIniDefault(const TIniKey& k, const QString& progdir) {
  if (k.def.typeId() != QMetaType::QString && k.def.typeId() != QMetaType::QByteArray) return k.def;
  const QString s = k.def.toString();
  if (!s.startsWith(QLatin1Char('@'))) return k.def;
  if (s == QLatin1String("@progdir")) return progdir;
  if (s == QLatin1String("@avi")) return progdir + QStringLiteral("Mervalo.avi");
  if (s == QLatin1String("@now")) return DateTimeText(QDateTime::currentDateTime());
  if (s == QLatin1String("@now-3650")) return DateTimeText(QDateTime::currentDateTime().addDays(-3650));
  if (s == QLatin1String("@deskcolor")) {
    const QColor c = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return int(vcl::RGBColor(c.red(), c.green(), c.blue()));
  }
  return k.def;
}

// The result is date, blank and timeOfDay, whatever time the text had. With dateSep '.' and
// 00:00:01, 05-03-2019 14:22:10 becomes 05.03.2019 00:00:01. 2019-03-05 has a digit at index 2,
// where now has the separator, and so gives today's date.
QString NormaliseThumbnailDate(const QString& text, const QString& nowText, QChar dateSep,
                               const QString& timeOfDay) {
  auto separators = [dateSep](QString t) {
    // The first eight characters hold both separators of a day-first date. The size limit keeps
    // short texts in range.
    for (int i = 0; i < std::min<int>(8, t.size()); ++i)
      if (t[i] == '-' || t[i] == '.' || t[i] == '/') t[i] = dateSep;
    return t;
  };
  QString t = separators(text);
  // Goes through the same replacement, so that the two separators compared at index 2 are alike
  // for any dateSep.
  const QString now = separators(nowText);
  // A text of another layout (year first, say) is not trusted: today stands in for it.
  if (t.size() < 3 || now.size() < 3 || t.at(2) != now.at(2)) t = now;
  t = t.left(11);
  // A date without the blank, 10 characters long, gets one; a shorter one such as 05.03.19 is
  // first padded to 10, so the time starts at index 11 in every case.
  if (t.size() < 11) t = t.leftJustified(10).left(10) + QLatin1Char(' ');
  return t + timeOfDay;
}

}  // namespace app

const std::vector<TIniKey>& TForm1::IniTable() {
  // Built on the first call and kept for the program's life, so references to rows stay valid and
  // every pass sees the same order.
  static const std::vector<TIniKey> table = buildTable();
  return table;
}

void TForm1::applyIniValue(const TIniKey& k, const QVariant& v) {
  // Stored for every key, those with a target too. For these the target is the one that counts
  // later: currentIniValue asks it first, and the store is the fallback for a control that gives
  // no value.
  IniStore.insert(app::IniStoreKey(k.section, k.key), v);
  std::visit(
      [&](auto&& t) {
        using X = std::decay_t<decltype(t)>;
        // The branch is chosen at compile time from the target's type. monostate matches none of
        // them, so such a key lives in IniStore alone. A new target type needs a branch here and
        // one in currentIniValue; without them it compiles and does nothing.
        if constexpr (std::is_same_v<X, bool TForm1::*>) this->*t = v.toBool();
        else if constexpr (std::is_same_v<X, int TForm1::*>) this->*t = v.toInt();
        else if constexpr (std::is_same_v<X, double TForm1::*>) this->*t = v.toDouble();
        else if constexpr (std::is_same_v<X, QString TForm1::*>) this->*t = v.toString();
        else if constexpr (std::is_same_v<X, bool*>) *t = v.toBool();
        else if constexpr (std::is_same_v<X, int*>) *t = v.toInt();
        else if constexpr (std::is_same_v<X, QString*>) *t = v.toString();
        else if constexpr (std::is_same_v<X, TIntField>) *t.at(*this) = v.toInt();
        else if constexpr (std::is_same_v<X, TBoolField>) *t.at(*this) = v.toBool();
        else if constexpr (std::is_same_v<X, TColorField>) *t.at(*this) = uint32_t(v.toLongLong());
        else if constexpr (std::is_same_v<X, TControlTarget>) forms::SetControlValue(findTarget(this, t.name), v);
      },
      k.target);
}

// Reads from where the value lives now and not from the file, so fields and controls changed
// during the run reach IniCurrent and the next save without a call of SetIniCurrent.
QVariant TForm1::currentIniValue(const TIniKey& k) const {
  QVariant v;
  std::visit(
      [&](auto&& t) {
        using X = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<X, std::monostate>) {
          // A key never stored gets its default here, with the markers resolved.
          v = IniStore.value(app::IniStoreKey(k.section, k.key), app::ResolveIniDefault(k, progdir));
        } else if constexpr (std::is_same_v<X, bool TForm1::*> || std::is_same_v<X, int TForm1::*> ||
                             std::is_same_v<X, double TForm1::*> || std::is_same_v<X, QString TForm1::*>) {
          v = QVariant::fromValue(this->*t);
        } else if constexpr (std::is_same_v<X, bool*> || std::is_same_v<X, int*> || std::is_same_v<X, QString*>) {
          v = QVariant::fromValue(*t);
        } else if constexpr (std::is_same_v<X, TIntField>) {
          v = *t.at(const_cast<TForm1&>(*this));
        } else if constexpr (std::is_same_v<X, TBoolField>) {
          v = *t.at(const_cast<TForm1&>(*this));
        } else if constexpr (std::is_same_v<X, TColorField>) {
          // Handed on as int and turned back by applyIniValue through toLongLong: 4294967295 is
          // written as -1 and read back as the same 32 bits, where the unsigned number would fail
          // the int range test of readValue.
          v = int(*t.at(const_cast<TForm1&>(*this)));
        } else if constexpr (std::is_same_v<X, TControlTarget>) {
          v = forms::ControlValue(findTarget(this, t.name));
          // When the control yields nothing, the last stored value is used, so a save does not
          // replace it by an empty one.
          if (!v.isValid()) v = IniStore.value(app::IniStoreKey(k.section, k.key), app::ResolveIniDefault(k, progdir));
        }
      },
      k.target);
  // Fractions are handed on as text, from a double field through FloatToIniText and from the store
  // as they stand, so the writer can treat type D like a string.
  if (k.type == TIniType::D) return QVariant(v.typeId() == QMetaType::Double ? vcl::FloatToIniText(v.toDouble()) : v.toString());
  return v;
}

// Names are compared without regard to case. An unknown key gives an invalid QVariant, whose
// toInt() is 0, so callers that need a range clamp it themselves, as RundeckRadius does.
QVariant TForm1::IniCurrent(const QString& section, const QString& key) const {
  for (const TIniKey& k : IniTable())
    if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
        key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0)
      return currentIniValue(k);
  return {};
}

// Changes the store and the target, not the file; that happens in RW_Ini(false). The row's clamp
// is not applied, as that is done in RW_Ini(true), so the caller must pass a value in range. An
// unknown key is ignored.
void TForm1::SetIniCurrent(const QString& section, const QString& key, const QVariant& v) {
  for (const TIniKey& k : IniTable())
    if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
        key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0)
      applyIniValue(k, v);
}

// true reads the file, applies it and may delete it; false builds a new one and writes it. Both
// walk IniTable(), so a key's flags decide its part in each pass.
void TForm1::RW_Ini(bool read_ini) {
  const QString path = IniPath;
  if (read_ini) {
    // Step 1: the first-line rule. A byte-order mark is not part of the line.
    bool damaged = false;
    // Asked before anything else, because a missing file is no damaged one: it gives the defaults
    // and the deletion rules skip it.
    const bool existed = QFileInfo::exists(path);
    if (existed) {
      QFile f(path);
      if (QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly)) {
        QByteArray first = f.readLine();
        if (first.startsWith("\xEF\xBB\xBF")) first.remove(0, 3);
        while (first.endsWith('\n') || first.endsWith('\r')) first.chop(1);
        // Exact and with case: an empty file, a blank first line or [main] counts as damaged. The
        // values are read all the same and the file is removed afterwards.
        damaged = first != "[Main]";
      } else {
        damaged = true;  // there, but not readable as a settings file
      }
    }
    vcl::TIniFile ini(path);
    // Steps 2 to 5: every section in table order. A bad value keeps its
    // default; a failure inside a section is logged and the next section is read.
    QString currentSection;
    for (const TIniKey& k : IniTable()) {
      const QVariant def = app::ResolveIniDefault(k, progdir);
      try {
        // Leaves store and target alone, so BigIcons for one keeps its value until
        // applyReadSettings derives it from BigIconSize.
        if (k.flags & WriteOnly) continue;
        QVariant v = def;
        if (k.flags & Secret) {
          // A key found in clear in an old file moves to the keyring.
          if (ini.ValueExists(k.section, k.key)) {
            // The value in the file wins over the one in the keyring and replaces it there. The
            // clear copy leaves the file at the next save, through DeleteKey.
            v = ini.ReadString(k.section, k.key, def.toString());
            tools::WriteSecret(app::kEncryptSecretName, v.toString());
          } else if (auto s = tools::ReadSecret(app::kEncryptSecretName)) {
            v = *s;
          }
        } else if (auto r = readValue(ini, k, def)) {
          v = *r;
        }
        // Defaults pass through the clamp as well. An Undo Limit of 0 in the file thus becomes 10.
        if (k.clamp) v = k.clamp(v);
        applyIniValue(k, v);
      } catch (const std::exception& e) {
        qCWarning(lcSettings) << "reading" << k.section << k.key << "failed:" << e.what();
        // Applied so that the key has a defined value; the loop then goes on with the next row.
        applyIniValue(k, def);
      }
    }
    try {
      // After the loop, because its rules combine several keys. A failure here is caught apart, so
      // the deletion rules below still run.
      applyReadSettings(ini);
    } catch (const std::exception& e) {
      qCWarning(lcSettings) << "applying the settings failed:" << e.what();
    }
    // Step 6: the deletion rules. The window keeps the values it read; every
    // window created later starts from its defaults.
    if (existed && damaged) {
      // IniDamaged ends up true when the damaged file could not be removed, and false once it is
      // gone.
      IniDamaged = !QFile::remove(path);
      qCInfo(lcSettings) << "settings file with a damaged first line removed:" << path;
    } else if (existed && SaveChanges && old_sn_ver != platform::kVersion) {
      // old_sn_ver holds the version found in the file by now. A file without that key takes the
      // running version as default and so stays. With SaveChanges off a file of another version
      // stays as well.
      QFile::remove(path);
      qCInfo(lcSettings) << "settings file of version" << old_sn_ver << "removed";
    }
    return;
  }

  // Writing: one pass in table order into a fresh copy that starts with [Main];
  // the other windows' sections and keys of the old file are kept after it.
  vcl::TIniFile old(path);
  // Two objects on one path: old is the source for what must survive, while ini is filled from
  // empty. The result goes out with UpdateFile at the end.
  vcl::TIniFile ini(path);
  ini.Clear();
  for (const TIniKey& k : IniTable()) {
    // Stops at the first other row, which is why the Leading rows head the table. Written first,
    // they make [Main] the first line that the next read checks for.
    if (!(k.flags & Leading)) break;
    // Outside the normal state the window's bounds say nothing: the stored
    // ones go back, kept on the work area as when they were read.
    if ((k.flags & NormalStateOnly) && WinState != 2) {
      // If the old file lacks the key, none is written and the next read takes the default.
      if (old.ValueExists(k.section, k.key)) ini.WriteInteger(k.section, k.key, normalBound(StoredBounds, k.key));
      continue;
    }
    const QVariant v = currentIniValue(k);
    // All Leading rows are of type I, so no switch on the type is needed; a Leading row of another
    // type would come out as a number too.
    ini.WriteInteger(k.section, k.key, v.toInt());
  }
  // Everything else of the old file is carried over, foreign sections included. [Main] keys
  // written above keep their new values, and the section's further keys join them under the
  // spelling Main.
  for (const QString& sec : old.ReadSections())
    for (const QString& key : old.ReadSection(sec))
      if (sec.compare(QLatin1String("Main"), Qt::CaseInsensitive) != 0 || !ini.ValueExists(sec, key))
        ini.WriteString(sec.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Main") : sec,
                        key, old.ReadString(sec, key, {}));
  for (const TIniKey& k : IniTable()) {
    if (k.flags & Leading) continue;
    // Skipping leaves the value carried over from the old file, so these keys survive a save
    // unchanged, and a key that was missing stays missing.
    if (k.flags & ReadOnly) continue;
    if (k.flags & Secret) {
      tools::WriteSecret(app::kEncryptSecretName, currentIniValue(k).toString());
      // The copying loop may have brought a clear key along from an older file; it is dropped
      // here.
      ini.DeleteKey(k.section, k.key);
      continue;
    }
    QVariant v = currentIniValue(k);
    // The row's target is old_sn_ver, the version of the file that was read. Written back as it
    // is, the new file would count as old at the next start and be removed when SaveChanges is
    // set.
    if (k.flags & RunningVersion) v = platform::kVersion;
    switch (k.type) {
      case TIniType::S:
      case TIniType::D: ini.WriteString(k.section, k.key, v.toString()); break;
      case TIniType::I: ini.WriteInteger(k.section, k.key, v.toInt()); break;
      case TIniType::B: ini.WriteBool(k.section, k.key, v.toBool()); break;
    }
  }
  QString error;
  // A failed write is logged and nothing more; the caller gets no result.
  if (!ini.UpdateFile(&error)) qCWarning(lcSettings) << "writing the settings failed:" << error;
}

// The rules that apply read values to the window beyond storing them.
void TForm1::applyReadSettings(vcl::TIniFile& ini) {
  // Window state and the normal bounds.
  const QVariant top = IniStore.value(app::IniStoreKey("Main", "Form_Top")),
                 left = IniStore.value(app::IniStoreKey("Main", "Form_Left")),
                 height = IniStore.value(app::IniStoreKey("Main", "Form_Height")),
                 width = IniStore.value(app::IniStoreKey("Main", "Form_Width"));
  // The table loop has filled IniStore, so the four values are there. They become one rectangle
  // before being fitted, as the position's limits depend on the size.
  NormalBounds = onWorkArea(QRect(left.toInt(), top.toInt(), width.toInt(), height.toInt()), minimumSize());
  // The fitted bounds as read. RW_Ini(false) writes these back when WinState is not 2 at that
  // moment.
  StoredBounds = NormalBounds;
  // 0 is maximized, 1 and 2 both start as a normal window; any other number leaves the state
  // alone, but the bounds are still applied.
  if (WinState == 0) {
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(QRect(QPoint(0, 0), s->availableSize()));
    setWindowState(Qt::WindowMaximized);
  } else {
    if (WinState == 1 || WinState == 2) setWindowState(Qt::WindowNoState);
    PlaceNormal(NormalBounds);
  }

  // Administrator rights are never needed here: the program counts as having them.
  RunAdmin = true;
  // The name of a picture that no longer exists is dropped, so it does not get into the next save
  // either.
  if (!aboutpicture_name.isEmpty() && !QFileInfo::exists(aboutpicture_name)) aboutpicture_name.clear();
  VideoLink = false;
  // BigIcon is read but not written, BigIcons is written but not read. The size number 1 therefore
  // sets BigIcons and 2 sets VeryBigIcons; with any other number both are false.
  BigIcons = BigIconSize == 1;
  VeryBigIcons = BigIconSize == 2;
  if (VeryBigIcons) setMinimumHeight(std::max(minimumHeight(), 850));
  ColorIcons = ColorIcon;

  // The browser's date filter.
  const QString now = app::DateTimeText(QDateTime::currentDateTime());
  // The start gets 00:00:01 and the end 23:59:59, so both days lie inside the range.
  tn_ab_date = app::NormaliseThumbnailDate(tn_ab_date, now, FMTSettings.DateSeparator, QStringLiteral("00:00:01"));
  tn_bis_date = app::NormaliseThumbnailDate(tn_bis_date, now, FMTSettings.DateSeparator, QStringLiteral("23:59:59"));

  // The loop stored the number alone; here it also goes through the setter.
  SetPrintKind(PrintKind);

  // Recent files.
  ShowRecentFiles();
  // The question mark is the table's default and stands for no folder chosen. It, an empty text
  // and a path that is no folder all give Plug-Ins below progdir.
  if (plugin_dir.isEmpty() || plugin_dir == QLatin1String("?") || !QFileInfo(plugin_dir).isDir())
    plugin_dir = progdir + QStringLiteral("Plug-Ins");
  // The scanner source is chosen once a run; the stored index and device
  // only preselect it in the source window.
  ScannerStoredIndex = ScannerIndex;
  // Cleared after the copy above, or the stored index would be lost. From here sourceChosen() is
  // false until a source is chosen.
  ScannerIndex = -1;

  // Style menus.
  if (!StyleItems.isEmpty()) StyleItems.first()->setChecked(true);
  // A style that is not plain disables the menu item and hides the button; the loop then marks the
  // item whose text equals the style's name. Without a match the first item's mark stands.
  if (!vcl::TStyleManager::IsPlain(StyleName)) {
    if (Programm_Style2) Programm_Style2->setEnabled(false);
    if (AdvStyleMenu_Button) AdvStyleMenu_Button->hide();
    for (auto* it : StyleItems)
      if (it->text() == StyleName) it->setChecked(true);
  } else if (Programm_Style2) {
    Programm_Style2->setEnabled(true);
  }
  ToolBarLook = SavedToolBarLook;
  // The field still holds the file's version, not the running one, so this takes effect at the
  // first start after a change of version.
  if (old_sn_ver != platform::kVersion) Layer_Options = false;
  if (Objekt_options1) Objekt_options1->setChecked(Objekt_options);
  // The loop set the item's mark alone, so its handler is called here when the mark is on.
  if (Symbolleistenfixieren1 && Symbolleistenfixieren1->isChecked()) Symbolleistenfixieren1Click(nullptr);

  // The text tool button takes the look of the first text kind that is set.
  // (The start looks in the settings' order; the button itself starts the first set kind of its dispatch order.)
  struct Kind { const char* flag; int tag; int text; const char* hint; int image; };
  // Order decides when several flags are set. A tag of -1 leaves the button's Tag as it is; a null
  // hint means the text comes from the resources by its number, so text is not used in rows that
  // have a hint.
  static const Kind kinds[] = {
      {"Normal", 302, 302, nullptr, 17},     {"DrawText", 459, 459, nullptr, 78},
      {"FxGlow", 303, 303, nullptr, 59},     {"FxLayer", 0, 0, "Textebe", 67},
      {"AntialiasTxt", 0, 0, "Antialias Text", 71}, {"TxtLyr", 0, 0, "einfache Textebene", 75},
      {"FxText", 303, 303, nullptr, 43},     {"FancyText", -1, 0, "Curved Text", 70},
      {"MzTxtLyr", 857, 857, nullptr, 77},
  };
  // German texts lie 10000 above the others: Normal loads 10302 in German, 302 otherwise.
  const int langOffset = german ? 10000 : 0;
  for (const Kind& k : kinds) {
    if (!IniStore.value(app::IniStoreKey("Text", k.flag)).toBool()) continue;
    if (Glow_AdvGlowButton) {
      if (k.tag >= 0) Glow_AdvGlowButton->SetTag(k.tag);
      // Takes the part after the last hash sign, or the whole text if there is none.
      Glow_AdvGlowButton->SetHint(k.hint ? QString::fromUtf8(k.hint)
                                         : mytools::LoadResText(k.text + langOffset).section('#', -1));
      Glow_AdvGlowButton->SetImageIndex(k.image);
    }
    // Outside the test for the button, so the search ends at the first set flag in any case. If no
    // flag is set, the button keeps its look.
    break;
  }
  // One of the three is marked for 1, 3 or 5; another size leaves all three unmarked.
  if (N1x11) N1x11->setChecked(Pipsize == 1);
  if (N3x31) N3x31->setChecked(Pipsize == 3);
  if (N5x51) N5x51->setChecked(Pipsize == 5);
  // "ShortCut ausblenden": the next language walk shows menu captions without their marks.
  HideShortCuts = app::ReadHideShortCuts(ini);
}
