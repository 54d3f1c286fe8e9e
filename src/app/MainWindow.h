#pragma once
// The main window: the multiple-document frame of the editor. It owns the
// menus, tool bars, status bar, the colour and histogram panels and the tool
// state, and holds the document windows. The class is split over several
// files by concern (MainWindow_*.cpp); this header is the one place that
// declares it.
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <memory>

#include "app/Language.h"
#include "imagepack/TIEBitmap.h"
#include "layers/LayerDialogs.h"
#include "layers/NewPicture_Unit.h"
#include "platform/Download.h"
#include "tools/ToolState.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/Led.h"
#include "vcl/Timers.h"
#include "views/Acquire.h"
#include "views/Capture.h"
#include "views/HelpMenu.h"
#include "views/Preferences.h"
#include "views/ToolbarLook.h"

class QDialog;
class QLabel;
class QMdiArea;
class TCollage_Form;
class THistogramBox;
class TImageEnView;
class TIOParams;
class TPrint_form;
struct TExifTarget;
struct TIptcTarget;
struct TGMTarget;
namespace ieio {
struct TPdfSettings;
}
class TPosterPrint_Form;
class TIENavigator;
class QToolBar;
class QActionGroup;

namespace vcl { class TIniFile; class THSVBox; }
class QAbstractButton;
class TIntensityCurve;
class TIEEditScope;
namespace quickcorr { struct TQuickParams; }
namespace filterhost { class TPSPluginList; class TPIPLManager; }
namespace dispatch { struct TBranchContext; }
namespace dialogcmd { struct TOpener; }
class TSmoothFontManager3D;
class TLayer_Option_Form;
class TTW_Form;
struct TIEChannelTables;
namespace opening { enum class TSource; }

// The picture file that the next open opens.
extern QString LoadFileName;
// Full path of Mervalo.ini.
extern QString IniPath;
// The visual style; "Windows" is the platform's plain look.
extern QString StyleName;
// Undo depth given to every new document.
extern int UndoLimit;
// An update or reinstallation through the launcher has been started.
extern bool UpdatePending;
extern bool FirstActivationDone;
extern bool ShuttingDown;
extern bool DocControlsEnabled;
extern int ScreenWidth;
// Input states recorded by the application-wide event watch.
extern bool LeftShiftDown;
extern bool LeftClickSeen;
// A right press on a document canvas that has no selection: the next mask,
// blur, soft-shadow or high-pass command repeats with its stored settings.
extern bool RightClickOnDocument;
extern int DoubleClickTicks;
extern bool ActionSelActive;
extern bool resize_selektion;
// Icon sets of the tool bars.
extern bool ColorIcons, BigIcons, VeryBigIcons;
// The look of the tool-bar stylers (used while no visual style is active).
extern int ToolBarLook, SavedToolBarLook;
extern QString ToolBarLookName;

// The colours every window applies to its controls (StyleColors) and the
// language state live with the language system.

// Locale format settings of the editor: '.' decimals, fixed day.month.year dates.
struct TFormatSettings {
  QChar DecimalSeparator = '.';
  QChar DateSeparator = '.';
  QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
};

class TForm1;
extern TForm1* Form1;
namespace calc {
// Registers the image and channel calculation dialogs with the dialog
// dispatcher (the main window's start).
void RegisterDialogs(TForm1& form);
}  // namespace calc

// ==== the current document and its companions (MainWindow_documents.cpp) ====
// Guarded pointers: a closed document clears itself from every one of them.
class TMDIChild;
class TImageEnMView;
class TImageEnVect;
extern QPointer<TMDIChild> ActiveChild;       // the frame's active document window
extern QPointer<TMDIChild> LastActiveChild;   // the document the last switch was done for
extern QPointer<TMDIChild> PrevActiveChild;   // the document active before the current one
extern QPointer<TMDIChild> CloneSourceChild;  // holds the clone-stamp source point
extern QPointer<TMDIChild> MultiPageChild;    // its pages fill the page strip
extern bool PasteLayerPending;                // a pasted layer waits for its merge
extern int FadeReminderTicks;                 // status ticks while fading is possible
// ==== end ====

// The tonal range of the current layer: the darkest and brightest grey
// levels that at least 12 pixels have (TForm1::gethist).
extern int TonalRangeMin, TonalRangeMax;

namespace app {
// Gives the tool dialogs (EffectDialog) the current document, the repaint
// report and the style's colours; the main window does it when it is made.
void InstallEffectDialogLink();
// A colour of lightness above 0.7 loses 0.1 of it (same hue and saturation); others stay.
vcl::TColor DarkenStyleColor(vcl::TColor c);
// The tool-bar styler's colours: the docks' background and the glow buttons'
// face, hot and down colours of a look (ToolBarLook); any number beyond the
// looks (8888, the visual style's) gives the style colours.
struct TToolBarLookColours {
  vcl::TColor dock, face, hot, down;
};
TToolBarLookColours ToolBarLookColours(int look);
// A look's colours as an own look to start the customiser from.
looks::TToolbarLook ToolbarLookOf(int look);
looks::TMenuLook MenuLookOf(int look);
}

// Where a settings key's value lives.
struct TIniKey;

// The brush preview's blur radius for a transition in pixels (0: no blur).
double BrushPreviewBlur(int transition);
// The number a value button's caption shows; fallback when it shows no number.
int CaptionValue(const vcl::TAdvGlowButton* b, int fallback = 0);

// The tool state (tools/ToolState.h) is part of the main window; the
// document windows read it through ToolState().
// The selection dialog's two additions to a selection tool's options: cut
// borders and animation.
TIESelectionOptions SelectionDialogOptions();
// The feather width of an area tool's selection of w x h pixels: 2, 5, 8, 12,
// 14 or 18 by the smaller side (below 20, 50, 100, 500, 1500, and above).
int RepairFeatherWidth(int w, int h);
// Paints a colour swatch of the colour panel (VShape, HShape) in colour (0x00BBGGRR).
void SetSwatchColour(QWidget* swatch, uint32_t colour);

class TForm1 : public QMainWindow, public TToolState {
  Q_OBJECT
public:
  // args: the command-line parameters without the program name.
  explicit TForm1(const QStringList& args = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- life cycle (MainWindow_life.cpp) ----
  void FormCreate();
  void FormShow();
  void FormActivate();
  bool FormCloseQuery();
  void FormClose();
  void FormResize();
  void FormConstrainedResize();
  void ResizeTimerTimer();
  void DblClick_TimerTimer();
  void FormKeyDown(int key, Qt::KeyboardModifiers mods);
  // A right press on this widget arms the repeat of the last dialog
  // (RightClickOnDocument): it lies on a document's canvas without a selection.
  bool RightPressArmsRepeat(const QWidget* pressed) const;
  void Exit1Click();
  void UndeoLimit1Click();
  void CursoralsKreuz1Click();
  void CursorKoordanzeigen1Click();
  void LinkimStartmenue1xClick() {}
  void ApplyClick();
  void Memo1Click() {}
  void Ram_TimerTimer();
  // Runs the body of an event handler; an exception is logged and reported, never lost.
  void Guarded(const char* handler, const std::function<void()>& body);

  // ---- settings file (MainWindow_settings.cpp) ----
  void RW_Ini(bool read_ini);
  // The current value of a settings key, as the write pass would store it.
  QVariant IniCurrent(const QString& section, const QString& key) const;
  void SetIniCurrent(const QString& section, const QString& key, const QVariant& v);
  static const std::vector<TIniKey>& IniTable();
  bool IniDamaged = false;  // the first line was not "[Main]" and the file could not be removed

  // ---- language and colours (wired to the language system) ----
  void Set_Akt_Sprache(QWidget* Frm);
  void akt_sprache();
  void Deutsch1Click();
  void Englisch1Click();
  void eigene1Click();
  // What the language routines need of this window; the state is copied back after each call.
  app::TLanguageEnv LanguageEnv();

  // ---- documents (filled in by the document windows) ----
  void loadfile(bool newWindow);
  QStringList LoadedFiles;  // every path handed to loadfile, in order

  // ==== current document and control states (MainWindow_documents.cpp) ====
  // Refreshes ActiveChild from the frame; unless check_only, also every control
  // that depends on the document. False when no document is open.
  bool Active_Child(bool check_only);
  bool HasDocument() const;
  void ActiveChild_change(QObject* Sender);  // on every change of the active window
  void ButtonEnabled();
  void ButtonDisabled();
  void ActionList1Update();  // idle update of the selection commands
  void info(TMDIChild* child, TIEPixelFormat bc);
  // The last document has gone: its status texts go and the status tick stops.
  void ClearDocumentStatus();
  void Set_Progressbar1(int Value);
  void NewChildMenuItem(const QString& Name);
  void ChildMenuItemClick(QObject* Sender);
  void Cascade1Click();
  void TilevClick();
  void TilehClick();
  void MinimizeClick();
  // Puts a made document into the frame: window-menu item, controls enabled,
  // shown and active. The document creation hands every new window to it.
  void AdoptMDIChild(TMDIChild* child);
  QList<TMDIChild*> MDIChildren() const;  // in the frame's order
  // A document window is going: no event may reach it any more.
  void ForgetDocument(TMDIChild* doc);
  // A control of the main window by object name (menu, item, button, tool bar,
  // panel); null when the window has none of that name.
  QObject* DocControl(const QString& name) const;
  void SetDocControlEnabled(const QString& name, bool enabled);
  bool DocControlEnabled(const QString& name) const;
  QMenu* Window_Menu = nullptr;
  vcl::TMenuItem *Cascade1 = nullptr, *Tilev = nullptr, *Tileh = nullptr, *Minimize1 = nullptr;
  vcl::TMenuItem *Zoom1 = nullptr, *ZoomFilrterParameter1 = nullptr, *ViewFitOrg = nullptr, *ViewFit = nullptr,
                 *ViewFitHeight = nullptr, *ViewFitWidth = nullptr, *Lupe2 = nullptr, *LupenObjekt1 = nullptr,
                 *LupeEinstellungen2 = nullptr;
  vcl::TAdvGlowButton *Zoom_AdvGlowButton = nullptr, *SelZoom_AdvGlowButton = nullptr,
                      *ZoomOptions_AdvGlowButton = nullptr, *FullScreen_AdvGlowButton = nullptr,
                      *Lupe_AdvGlowButton = nullptr;
  vcl::TCheckBox* Grid_CheckBox = nullptr;
  int selcursor = -21, lastcursor = 14;  // the pointer in use (-21: no tool) and the brush tool's own
  bool exif_image = false;
  // Hooks that later parts of the program fill in; until then their bodies
  // (MainWindow_documents_hooks.cpp) do nothing or answer "not done".
  virtual bool SaveAsDocument(TMDIChild* doc);  // Save as for doc; true only when it was saved
  void MergeTemplayer(bool merge);      // commits a pending action layer of ActiveChild
  void RemoveTemplayer();               // drops the action layer of ActiveChild
  void SetTemplayer(bool newLayer, bool empty);
  void UpdateUndoRedoMenu();
  void UpdateChildUndoRedo();
  void ShowTiff_AdvToolBar(bool show);
  void RefreshControls();
  void Refresh_Channel(int what);
  // The layer-properties dialog of the current layer (image, shape, line or
  // text); afterwards a text or a label is the default text of new text layers.
  void Layer_ParamChange1Click();

  // ---- layer commands (MainWindow_layers*.cpp) ----
  void neueEbene1Click();
  void EbeneCopy1Click();
  void aktBildalsEbeneduplizieren1Click();
  void selektionalsEbene1Click();
  void EbenevomClipboard1Click();
  void add_layerClick();
  void EbenevonLuminanz1Click();
  void Ebeneduplizieren1Click();
  void EbenevonDatei1Click();
  void neueFormEbene1Click();
  void MarkierungsEbene1Click();
  void PolylinieEbene1Click();
  void adjustmentLayer(const char* kind);  // the palette's NewOrChange_Layer with that kind
  void LockAll_layerClick(QObject* sender);
  void SetLayerFix_MenuItemClick(QObject* sender);
  void SetLayerFix_MenuItem1Click();
  void LyrsMove_AdvGlowButtonMouseUp();
  void Ebenendrehbar1Click();
  void Ebenedrehbar_MenuItem1Click();
  void Seitenverhltnisbeibehalten1Click();
  void AlleEbenenselektieren1Click();
  void sync_LayerClick();
  void Ebeneverschieben1Click();
  void Merge_Layer_MenuItemClick();
  void Merge_all_layer_MenuItemClick();
  void sichtbareEbenenaufHintergrundreduzierenClick();
  void sichtbareEbenenzuneuerEbenereduzieren1Click();
  void remove_LayerClick();
  void alleEbenenloeschen1Click();
  void EbeneinnormaleEbenekonvertieren1Click();
  void EbeneinPolilineEbenekonvertieren1Click();
  void EbeneinEbenenmaskendern1Click();
  void EbenenBildwechseln1Click();
  void new_MaskClick();
  void MaskevonEbene1Click();
  void MaskfromSelectionClick();
  void Use_MaskClick();
  void invert_MaskClick();
  void Del_MaskClick();
  void layer_optionClick(QObject* sender);  // the Layers page, or the Objects page for Object_option1
  void Layer_OptionsClick();
  void Transparent_AdvTrackBarChange();
  // Another sender (the palette, the calculation dialogs) checks the box first.
  void Alpha_AdvOfficeCheckBoxClick(QObject* sender);
  vcl::TMenuItem *LockAll_layer = nullptr, *SetLayerFix_MenuItem1 = nullptr, *Ebenedrehbar_MenuItem1 = nullptr,
                 *Seitenverhltnisbeibehalten1 = nullptr, *Layer_Options_MenuItem = nullptr;
  QMenu *Objekte_Menu = nullptr, *AdvMergeLayer_PopupMenu = nullptr, *MergeLay_AdvPopupMenu = nullptr;
  vcl::TAdvGlowButton* ObjPaste_AdvGlowMenuButton = nullptr;
  // The object defaults shared with the palette's object page: soft shadow and the font of text objects.
  int ra_softshadow = 3, offsx_softshadow = 0, offsy_softshadow = 0;
  QFont Cr_Font;

private:
  void buildLayerCommands();
  void commitLayerActionLayer();  // a pending action layer of ActiveChild merged
  bool prepareLayerCommand();                  // preparation P
  bool prepareOnBackground();                  // committed, layer 0 current, no selection, copy off
  void askObjectsFirst();                      // preparation Q
  void showLayerPage(bool onlyForAllChannels);  // preparation S
  void moveResizeRotate();                     // preparation M
  bool pastePendingStops();                    // preparation D
  void paletteAdd(vcl::TMenuItem* source);
  void standardLayer(const QString& defaults, TIELayerKind kind);
  void showLockState(bool locked);
  void afterMerge();
  void removeMagnifierLayers();
  void pasteAllObjects(bool record);
  void maskCommand(void (TLayer_Option_Form::*make)());

public:
  // What the layer dialogs need of a document (none: an empty target).
  layerdlg::TLayerDialogTarget LayerDialogTarget(TMDIChild* doc);
  bool DocumentHasExif(TMDIChild* doc);
  int PageCountOf(const QString& fileName);
  // The tool engine's canvas handlers, bound to the current document's canvas
  // on every switch (client coordinates).
  void ImageEnVect1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void ImageEnVect1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void ImageEnVect1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void ImageEnVect1DblClick();
  void ImageEnVect1ZoomIn(double& zoom);
  void ImageEnVect1ZoomOut(double& zoom);
  // The document's 3D text label and clone mark are dragged by the main window.
  void SmoothLabel3DDblClick();
  void SmoothLabel3DMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void SmoothLabel3DMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void SmoothLabel3DMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void CloneLabelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void CloneLabelMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void CloneLabelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // The triangle mirror made a tile: its next press turns it by 45 degrees (the button stays enabled).
  bool TriangelRotatePending = false;
  // Layer of the clone source (0 or more) while the clone tool works from a
  // layer; -1: none. The clone tool itself keeps it; the switch only reads it.
  int CloneSourceLayer = -1;

private:
  void ensureWindowMenu();
  bool windowMenuWired_ = false;
  void documentActivated(TMDIChild* now);
  void tileDocuments(Qt::Orientation along);
  void bindToolEngine(TMDIChild* c);
  QPointer<TMDIChild> lastActivated_;
  QString lastColorName_;
  QElapsedTimer idleClock_;

public:
  // ==== end of current document and control states ====

  // ==== saving and closing (MainWindow_save.cpp) ====
  // Save as for the current document (F12); the scratch view of the slide-show
  // window as Sender saves its picture as the next automatic capture.
  // SaveAsDocument (above) is the same command for any document.
  void Saveas_ButtonClick(QObject* Sender);
  void Speichern1Click();           // Save under the document's own file name (Ctrl+S)
  void Close_ToolButtonClick();     // closes the current document, after its close question
  void Closeall_ToolButtonClick();  // asks every document, from the last to the first
  // Runs the dialog-opening command of that handler's row (app/DialogCommands.h).
  void RunOpener(const char* handler, QObject* Sender);
  // The translators' tools: the language template and the component list.
  void Sprachdatei_erzeugenClick();
  void ComponentsClick();
  void Components_ButtonClick();  // only without a document
  // Before the main window closes: every document is asked and closed, from
  // the last to the first; false (the rest stay open) at the first refusal.
  bool CloseDocumentsForShutdown();
  // Turns pic into the encrypted picture for doc's save; false when that is not
  // possible, and then nothing is written. Picture encryption fills this in.
  virtual bool EncryptForSave(TMDIChild* doc, TIEBitmap& pic);
  // Picture encryption with encrypttext and encryptfaktor: in place, with the
  // marker (encrypt) or without (decrypt; the same pass undoes itself).
  void EncryptImage(TIEBitmap& PGImg);
  void DecryptImage(TIEBitmap& PGImg);
  int EncryptionFactor() const;  // the factor's low 8 bits
  void verschluesselnClick();      // "Speichern verschlüsselt"
  // After opening: a name marked as encrypted ("_$¯", "_$.") or a picture with
  // the marker offers decryption; true when the user kept the decrypted picture.
  bool OfferDecryption(TMDIChild* doc, const QString& fileName);
  // The key dialog of the scrambling commands, once they exist; and its strength (0 unused).
  std::function<void()> KeyDialog;
  int ScrambleStrength = 0;
  // The key dialog left the picture scrambled (its format must keep every bit).
  virtual bool PictureScrambled() { return HiddenPicScrambled; }
  bool HiddenPicScrambled = false;
  // ---- marks of a picture (MainWindow_marks.cpp) ----
  void SecText_ToolButtonClick();  // "secure Text": a hidden text in the two top rows
  void showSecure1xClick();        // "Zeige geheimen Text"
  void VerEntschluesselnClick(QObject* Sender);  // "Ver/Entschlüsseln": the key dialog
  void Hintergrundndern1Click();   // "Hintergrundfarbe/Stil ändern"
  void HautFarben_AdvGlowButtonClick();  // "Spezialfarben": the colour charts
  void BrushStyleClick();          // "Brush Style": the pen and fill colour picker
  void buildMarkCommands();
  // ---- the objects file (MainWindow_objectfiles.cpp) ----
  void SaveObj_AdvGlowButtonClick();  // "Objekt speichern / save Object"
  void LoadObj_AdvGlowButtonClick();  // "Lade Objekt / load object": replaces every object
  bool objectFileStart();
  // ---- text tools (MainWindow_texttools.cpp) ----
  // The text button starts the kind set in [Text] (texttools::TextKinds), or refuses on a layer that takes no text.
  void Glow_AdvGlowButtonClick(QObject* Sender);
  int TextKind() const;          // index of the kind set
  void ShowTextKind(int kind);   // the button's Tag, hint and image
  void TextKindClick(int kind);  // a kind item: kind set, shown, started
  void Text_SpeedButtonClick();  // 3D text: the dialog, then the movable label
  void mehrzeiligerText();       // "mehrzeiliger Text": the layer "MZTextEbene"
  void StandardTextEbeneClick(); // "Text-Ebene" of the layer menu
  void nurTexteditieren1Click(); // "Textebenen Text ändern"
  void Copyright_AdvGlowButtonClick(QObject* Sender);  // "Copyright einfügen"
  void einfacheTextebene1Click();        // the simple text layer
  void einfacheTextebeneeinfgen1Click(); // "einfache Textebene einfügen"
  bool SimpleTextInsert = false;
  // ---- vector objects (MainWindow_objects.cpp) ----
  // The drawn objects: their next-object defaults, then the put interaction.
  void Objrechteck1Click();   // "Rechteck"
  void ObjEllipse1Click();    // "Kreis/Ellipse"
  void ObjLinie1Click();      // "Linie"
  void ObjPfeil1Click();      // "Pfeil"
  void ObjPolylinie1Click();  // "Polylinie"
  void objHightLigt1Click();  // "Markierung"
  void Objarea2Click();       // "Fläche in Pixel²"
  void objarea1Click();       // "Fläche in Pixeln": the length of a polyline
  void objangleClick();       // "Winkel"
  void ObjRuler1Click();      // "Lineal"
  void ObjLabel1Click();      // "Label"
  // Made at once.
  void Objtext1Click();              // "Text": a text box as wide as the picture less 10
  void ObjMemo1Click();              // "Memo"
  void ObjpictureClick();            // "Bild": a picture object from a file
  void ObjektvonSelektion1Click();   // "Objekt von Selektion"
  // The shape button runs the shape of its image index; its drop-down sets it.
  void SelObj_AdvGlowMenuButtonClick();
  void Obj_RectangleClick();
  void Obj_CircleClick();
  void Obj_PolylineClick();
  void selObjdelete1Click();         // "sel. Objekt entfernen": the first selected object
  void Objekt_optionsClick();        // "Objekt Einstellungen anzeigen"
  void Objekteselektieren1Click(QObject* Sender);  // "Objekte selektierbar"
  int LastNewObject = -1;
  QMenu *Obj_AdvPopupMenu = nullptr, *Text_AdvPopupMenu = nullptr;
  vcl::TAdvGlowButton* SelObj_AdvGlowMenuButton = nullptr;
  vcl::TMenuItem* Objekt_options1 = nullptr;
private:
  enum TObjectStart : uint32_t { osN = 1, osU = 2, osS = 4, osO = 8, osM = 16, osV = 32, osW = 64, osH = 128 };
  bool objectCommandStart(bool imageLayer);
  void objectStartSteps(uint32_t steps);
  void drawnObject(int row);
  int newObjectPlace() const;  // objects x 30 + 1 from the view's corner
public:
  QString LastSaveError;  // why the last save failed; empty when it succeeded or the user stopped it
  // ---- print commands (MainWindow_print.cpp) ----
  // The print button runs the kind of PrintKind (0 normal, 1 poster, 2
  // simple); a press at X above 32 is on its drop-down part and only opens the menu.
  void Print_AdvGlowButtonMouseDown(int X);
  void Print1Click();           // normal print, the button's kind from now on
  void Posterdruck1Click();     // poster print, likewise
  void EinfacherDruck1Click();  // simple print through the page preview, likewise
  void Printer1Click();         // printer setup
  void SetPrintKind(int kind);  // the kind and the button's picture
  // While the print window is open: the picture the print command handed it.
  TIEBitmap PrintHandover;
  // Simple-print settings: the margins of this run (cm), the rest kept in [Print].
  double offsetY = 0, offsetY1 = 0, offsetX = 0, offsetX1 = 0;
  int ppp_position = 0, ppp_size = 0;
  double ppp_width = 11, ppp_height = 15;
  // ---- metadata commands (MainWindow_metadata.cpp) ----
  // The EXIF buttons after a picture's data was read: all of them enabled
  // with EXIF data, the remove and stamp buttons disabled without.
  void ShowExifButtons(bool hasExif);
  void NoExif_ToolButtonClick();      // removes the EXIF data (the file loses it with the next save)
  void NoIPTC_AdvGlowButtonClick();   // removes the IPTC data
  void IptcDataxClick(QObject* Sender);  // the IPTC window, for pictures from files
  void Exif_ToolButtonClick();        // the EXIF window for JPEG and TIFF files; the data read again after it
  // What the EXIF window reaches of the main window and the browser.
  TExifTarget ExifTarget();
  TIptcTarget IptcTarget();  // and the IPTC window
  TGMTarget GMTarget();      // and the GPS map
  // The PDF options dialog for the browser's PDF export; false after Cancel.
  bool BrowserPdfOptions(const QString& file, ieio::TPdfSettings& settings);
  // The browser's batches over its selection list: the copyright stamp on
  // every picture (after the stamp dialog and its question), and scrambled
  // copies marked "_Wz$" with the program's key.
  void CopyrightStampSelection();
  void ScrambleSelection();
  // The scrambled copy's path: "_Wz$" before the name's extension (".png" when asPng).
  static QString ScrambleTarget(const QString& source, bool asPng);
  void GMaps_AdvGlowButtonClick(QObject* Sender);  // the GPS map (dispatcher key "GMaps_Form")
  // The EXIF or IPTC data stamped into the current image layer after the style dialog.
  void ExifStamp_AdvGlowButtonMouseDown();
private:
  bool saveSelectionOnly(TMDIChild* doc);
  void removeMetadata(const QString& question, void (TIOParams::*reset)());
  // The current layer's picture as printed: over the canvas background, or
  // only the selection when the user says so.
  TIEBitmap picturetoPrint(TMDIChild* doc, bool askSelection);
  TPrint_form* printForm();
  TPosterPrint_Form* posterForm();
  QPointer<TPrint_form> ownPrintForm_;
  QPointer<TPosterPrint_Form> ownPosterForm_;
  void buildMetadataCommands();
  bool writeDocumentFile(TMDIChild* doc, const TIEBitmap& pic, const QString& path);
public:
  // ==== end of saving and closing ====

  // ==== action layer, undo and redo (MainWindow_actionlayer.cpp, MainWindow_undo.cpp) ====
  // Sender: the control that started the command; the main window itself (or
  // null) when the program does. The bool-only hooks above forward here with
  // the main window as Sender.
  void SetTemplayer(QObject* Sender, bool newtmplayer, bool leer);
  void ReSetTemplayer(QObject* Sender, bool newtmplayer, bool leer);
  void MergeTemplayer(QObject* Sender, bool removetmplayer);
  void RemoveTemplayer(QObject* Sender);
  void Undo4RGBChannel(QObject* Sender, const QString& Name, bool delundo);
  void AktionabschwaechenClick(QObject* Sender);
  void Action_EndClick(QObject* Sender);
  void UndoClick(QObject* Sender);
  void Redo_ToolButtonClick(QObject* Sender);
  // While a picture command of doc processes pending messages, another
  // command on doc is refused (modeless windows stay usable in between).
  bool DocumentBusy(const TMDIChild* doc) const;
  void ProcessMessagesFor(TMDIChild* doc);
  // The current document when a picture command may start on it, else null.
  TMDIChild* CommandDocument();
  // The Undo, Redo and action menu items and buttons (rows of the menu table).
  vcl::TMenuItem *Undo2 = nullptr, *Redo2 = nullptr, *Aktionabschwaechen = nullptr, *Action_End = nullptr,
                 *Auswahlausblenden = nullptr;
  vcl::TAdvGlowButton* Action_Abschwaechen = nullptr;
  bool LupeActive = false;              // the magnifier's layer "Lupe" is shown
  QRect ActionSelRect;                  // the selection's bounds when the action layer was made from it
  bool LastNewTmpLayer = true, LastLeer = false;  // arguments of the last SetTemplayer
  QString LastMergeError;               // why the last merge failed (empty: it did not)

private:
  void restoreSavedSelection(TMDIChild* doc, bool show);
  void restoreSelection(TMDIChild* doc, const TIEBitmap& coverage, bool show);
  QPointer<TMDIChild> busyDoc_;
  uint32_t savedMouseInteract_ = 0, savedSelectionOptions_ = 0;
  TIEBitmap savedSelection_;  // coverage of the selection put aside (8-bit grey), empty: none
  TIEBitmap actionOutline_;   // the user's selection when the action began (8-bit grey), empty: none

public:
  // ==== end of action layer, undo and redo ====

  // ---- tool bars (MainWindow_toolbars.cpp) ----
  void Load_AdvToolBars();
  void Save_AdvToolBars();
  void BigIcons_AdvToolBarButtonClick();
  void Symbolleistenfixieren1Click(QObject* sender);
  void ShowallToolbars1Click();
  void MervaloLightClick();
  void Toolbars2Click();
  void Datei_AdvToolBarOptionClick() { ToolbarOptionUsed = true; }
  // The items of a tool bar's option menu: one check item per button, which
  // shows or hides it and marks the option menu as used.
  QList<QAction*> ToolbarOptionActions(QToolBar* bar);
  void ToggleToolbar(vcl::TMenuItem* toggle, QToolBar* bar);
  // A View-menu toggle that has flipped its own mark: its tool bar follows.
  void ToolbarToggled(QAction* toggle, QToolBar* bar);
  // The tool-bar icons of the command rows at px pixels, coloured or grey by ColorIcons.
  void ApplyCommandIcons(int px);
  void ColorToolbarClick();
  void PictureToolbarClick();
  void TifftoolbarClick() {}
  QString ToolbarLayoutFile() const;
  bool ToolbarLayoutLoaded = false;
  bool ToolbarOptionUsed = false;

  // ---- styles (MainWindow_styles.cpp) ----
  void Carbon1Click(QObject* sender);
  void Style_MenuItemClick(QObject* sender);
  void SetForm_Style();
  QString PreviousStyleName;
  int StyleManagerCalls = 0;
  // The own look (look 8): read from cfg/Mervalotmp.sty and .mty.
  looks::TToolbarLook CustomToolbarLook;
  looks::TMenuLook CustomMenuLook;
  QString CfgFolder() const;
  // The colours of the current look (the own look's for look 8).
  app::TToolBarLookColours currentLookColours() const;
  // Reads the own look's two files; a file that is there but cannot be read
  // says "Fehler ! Mervalo neu starten." once per run.
  void loadCustomLook();
  bool LookReadErrorShown = false;
  // "Eigener Stil" chosen: a ".sty" (and its ".mty") becomes the own look.
  void chooseCustomLookFile();
  void applyLookSheets();
  // "Eigenes Design von Stil2 bearbeiten": the customiser, modally.
  void Customizer1Click();

  // ---- plug-in menu (MainWindow_plugins.cpp) ----
  void CreatePspi_Items();
  void BuildPluginMenu(const QStringList& lines);
  void MenuItemClick(QObject* sender);
  // One hand-over with the plug-in host for plug-in index; true when its result was taken.
  bool PspiExecute_ButtonClick(QAction* item, int index);
  QString PlugHostProgram() const;
  // How plug-in index is run: the native MV_PlugHost32 for a line without a
  // module of ours; a Windows module through the Windows host of its machine
  // type under Wine (MV_PlugHost32.exe under wine, MV_PlugHost64.exe under
  // wine64, the latter with the index in its own order). refusal says why it
  // cannot run here (no Wine, no 32-bit Wine, no host program).
  struct TPlugHostCall {
    QString program, name, refusal;
    QStringList args;
  };
  TPlugHostCall PlugHostCall(int index);
  // Where wine and wine64 are (tests put stand-ins here); empty: not installed.
  std::function<QString(const QString& name)> FindWine;
  int Wine32Present = -1;  // -1 not asked yet
  // How companion programs are started (tests put a stand-in here; empty: RunAndWait).
  std::function<int(const QString& program, const QStringList& args, const QString& folder)> CompanionStarter;
  bool PluginStartReported = false;  // a host that could not be started is said once
  bool LastPluginApplied = false;    // the last run's result was taken
  // The batch's file name: "_plugin" before the extension of the file name.
  static QString PluginBatchName(const QString& path);
  void Last_PluginMenuClick();
  void buildPluginCommands();
  void PSPlugin_AdvGlowButtonMouseMove();
  void PSPlugin_AdvGlowButtonClick();
  void TN_Plugin_TimerTimer();
  int LastPlugin = -1;  // index of the plug-in run last; -1: none yet
  QImage ImgView;  // the user's clipboard picture while a hand-over runs
  // The filter behind plug-in index i (its module, machine type and entry
  // point), from the list the menu was built from; nullptr out of range.
  const filterhost::TPIPLManager* PluginOf(int index) const;
  std::shared_ptr<filterhost::TPSPluginList> PluginList;
  // The program's one manager of the 3D glyph cache; its folder is the
  // program folder's FontCache3D.
  std::shared_ptr<TSmoothFontManager3D> SmoothFontManager3D;

  // ---- tools and selection (MainWindow_tools.cpp) ----
  void Move_AdvGlowButtonClick(QObject* sender);
  bool SelPasteOK();
  void copy_ok(bool ok);
  // ==== selection and clipboard (MainWindow_selection.cpp, MainWindow_clipboard.cpp, MainWindow_crop.cpp) ====
  void Select_AdvGlowButtonClick(QObject* Sender);
  void SelectShapeClick(QObject* Sender);  // "Rechteck", "Ellipse", "Quadrat", "Kreis", "Rundeck"
  void Selekt_allClick();
  void clear_selektClick();
  void Selektioninvertieren1xClick();
  void SelektionmitHintergrundfarbefllen1Click() { fillSelection(false); }
  void SelektionmitVordergrundfarbefllen1Click() { fillSelection(true); }
  void SelectionLockClick(QObject* Sender);  // "Auswahl erweitern" and "Auswahl verkleinern"
  void clearSelectionLocks();
  void RadiusRundung1Click();
  void Abrunden1Click();
  void AuswahlausblendenClick();
  void Auswahllschen1Click();
  void SelOk_ransparenz1Click();
  void LassoToolButtonClick(QObject* Sender);
  void LassoKindClick(QObject* Sender);  // "Lasso"/"Freihand Auswahl " and "P2P Lasso"/"Punkt zu Punkt"
  void Zauberstab_AdvGlowButtonMouseDown(Qt::MouseButton Button);
  void Zauberstab_AdvGlowButtonMouseUp();
  void Copy_SelektionClick();
  void Cut_SelektionClick();
  void Paste_AdvGlowMenuButtonClick(QObject* Sender);
  void PasteIntensityChanged(int position);
  void PasteintonewimageClick();
  void alsEbeneeinfuegenClick();
  void inSelektioneinfgen1Click(QObject* Sender);
  void Selinsert_MenuItemClick();
  void Clip_ToolButtonClick();
  // The viewer of the clipboard's picture, modal (through the dialog seam).
  void ShowClipboardViewer(const QImage& picture);
  void ClipboardChanged();  // the paste commands follow the clipboard
  void Cutto_AdvGlowButtonClick();
  void trasparenteRnderbeschneiden1Click();
  void freistellenPerspektive1Click();
  void freistellengescannterBilder1Click();
  // The [Selection] colour n (1, 2: selections; 3, 4: a floating paste) and the [Selektion] corner radius.
  uint32_t SelectionColor(int n) const;
  int RundeckRadius() const;
  TIEMask SelShape;  // the shape of the last copy or cut (empty: none)
  vcl::TAdvGlowButton *Select_AdvGlowButton = nullptr, *Lasso_AdvGlowButton = nullptr,
                      *Zauberstab_AdvGlowButton = nullptr, *Copy_AdvGlowButton = nullptr,
                      *CutSel_AdvGlowButton = nullptr, *Paste_AdvGlowMenuButton = nullptr,
                      *CutTo_AdvGlowButton = nullptr;
private:
  bool selectionToolStart();
  void showSelectionLook(TImageEnVect* v);
  void fillSelection(bool foreground);
  bool copySelection(bool cut);
  void takePastedLayer(TMDIChild* doc, int layer, const QString& name, bool pending);
  bool copyOkRunning_ = false;
  void armCrop(TImageEnView* v, int mode);  // mode: TImageEnView::TIECropMode
  void finishCrop(TMDIChild* doc);          // back to the neutral tool after a crop
public:
  // ==== end of selection and clipboard ====
  // Selects the whole bitmap of Img's current layer; the outline stays hidden
  // while "Auswahl Anzeige ausblenden" is ticked. (The selection commands
  // build on it; until then this is all it does.)
  void Select_All(TImageEnVect* Img);
  void SetBackWerkzeug();
  void UpdateCursor(int index);
  void Set_MouseInteractLayers(int mouseIntLyr);
  void Set_MouseInteractVT(int mouseIntVt);
  // ==== colour panel (MainWindow_colourpanel.cpp) ====
  // The foreground and background colours of every painting tool, the HSV
  // box, the white and black buttons, the swap and the read-out of the colour
  // under the pointer in the box. A colour chosen here goes at once into the
  // active tool's colour field.
  void Change_Color_ImageClick();
  void HSVBox1Change(QObject* sender);
  void HSVBox1MouseDown(Qt::MouseButton Button, QPoint at);  // also the release: the same body
  void HSVBox1MouseMove(QPoint at);
  void HSVBox1DblClick();
  void Shape1MouseDown(Qt::MouseButton Button);  // white
  void Shape2MouseDown(Qt::MouseButton Button);  // black
  void VShapeMouseDown();
  void HShapeMouseDown();
  void Brush_ColorSelectorSelectColor(vcl::TColor AColor);
  void Gradient_ColorSelectorSelectColor(vcl::TColor AColor);
  void Color_AdvToolPanelLock();
  void Color_AdvToolPanelUnlock();
  void HSV_Lab_AdvOfficeCheckBoxClick();
  vcl::TAdvToolPanel* Color_AdvToolPanel = nullptr;
  QAbstractButton* Color_AdvToolPanelPin = nullptr;  // checked: the panel is locked open
  vcl::THSVBox* HSVBox1 = nullptr;
  vcl::TAdvShape *Shape1 = nullptr, *Shape2 = nullptr, *CShape = nullptr;
  QAbstractButton* Change_Color_Image = nullptr;
  vcl::TLabel *RL = nullptr, *GL = nullptr, *BL = nullptr, *HL = nullptr, *HexColor_Label = nullptr,
              *HSV_Label = nullptr;
  // The lock of the colour, quick-correction, sharpness and contrast-curve panels (1..4).
  bool PanelLocks[5] = {false, true, false, false, false};
  TRGB LastReadColor{};          // the colour the tool engine read last under the pointer
  int LastLab[3] = {0, 0, 0};    // its L (times 2.55), a and b
private:
  void buildColourPanel(QWidget* parent);
  void wireColourPanel();  // the brush bar's selectors and the Lab/HSV box, built after the panel
  void applySwatches(bool fromBackground);  // the swatch rules' tool fields
  void showColourModel(TRGB p);              // Lab or HSV of a colour in the Info page
public:
  // ==== the quick-correction panels (MainWindow_quickpanel*.cpp) ====
  // "SchnellKorrektur", "Schärfe/Rauschen" and "Kontrast Kurve" in the right
  // dock: their controls change values and re-arm Raw_Timer; each tick
  // rebuilds the correction from the snapshot taken when it was opened.
  enum class TQuickOpen { TwoSnapshots, OneSnapshot, WhiteBalance, Korrektur };
  bool QuickCorrOpen = false;
  bool QuickAddMidNode = true;   // a one-shot request for the node (128, 128)
  int QuickPresetIndex = 0;      // 0 the user's curve, 1..8 built in, 9 and above saved curves
  int QuickPresetCount = 8;
  int QuickSplitHome[3] = {64, 128, 193};
  int SplitDragX = 0, RadiusLastPos = 0;
  int ParamMoveL = 0;  // the lightness the brightness drag pressed on
  QPointer<TMDIChild> QuickCorrDoc;  // the document the open correction belongs to
  vcl::TTimer* Raw_Timer = nullptr;
  vcl::TAdvToolPanel *Korrektur_AdvToolPanel = nullptr, *Sharp_AdvToolPanel = nullptr, *Kurve_AdvToolPanel = nullptr;
  vcl::TAdvTrackBar *LabB_AdvTrackBar = nullptr, *LabA_AdvTrackBar = nullptr, *Blende_AdvTrackBar = nullptr,
                    *Reparatur_AdvTrackBar = nullptr, *Fuellicht_AdvTrackBar = nullptr,
                    *Schwarzwert_AdvTrackBar = nullptr, *Weiss_AdvTrackBar = nullptr,
                    *Helligkeit_AdvTrackBar = nullptr, *Kontrast_AdvTrackBar = nullptr,
                    *Klarheit_AdvTrackBar = nullptr, *Sat_AdvTrackBar = nullptr, *Dynamik_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar *SharpRadius_AdvTrackBar = nullptr, *SharpSchwelle_AdvTrackBar = nullptr,
                    *SharpStaerke_AdvTrackBar = nullptr, *SoftLRadius_AdvTrackBar = nullptr,
                    *SoftLSchwelle_AdvTrackBar = nullptr, *SoftLStaerke_AdvTrackBar = nullptr,
                    *SoftFRadius_AdvTrackBar = nullptr, *SoftFSchwelle_AdvTrackBar = nullptr,
                    *SoftFStaerke_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar *Lichter_AdvTrackBar = nullptr, *HelleBereiche_AdvTrackBar = nullptr,
                    *DunkleBereiche_AdvTrackBar = nullptr, *Tiefen_AdvTrackBar = nullptr;
  vcl::TRadioGroup* Filter_RadioGroup = nullptr;
  TIntensityCurve* Kurve_IntensityCurve = nullptr;
  bool KurveCurveMode = false;  // the curve control's own visibility: curve mode, else slider mode
  QWidget* Kurve_Panel = nullptr;
  vcl::TAdvGlowButton *SharpReset_AdvGlowButton = nullptr, *KurveReset_AdvGlowButton = nullptr,
                      *HandKurve_AdvGlowButton = nullptr, *Kontrast_AdvGlowButton = nullptr,
                      *KontrastKurveSpeichern_AdvGlowButton = nullptr;
  void Raw_TimerTimer();
  // Opens a quick correction on the current document when none is open; false without a document.
  bool OpenQuickCorrection(QObject* Sender, TQuickOpen variant);
  // The reset buttons (Sender selects the groups; Move_AdvGlowButton every group).
  void RawReset_AdvGlowButtonClick(QObject* Sender);
  void RawAuto_AdvGlowButtonClick();       // "Weißabgleich": the grey-point white balance
  void Farbstich_AdvGlowButtonClick();     // "Farbstich entfernen"
  void ParamMove_AdvGlowButtonClick();     // brightness by dragging in the picture
  void HandKurve_AdvGlowButtonClick();     // curve mode and slider mode
  void HandKurve_AdvGlowButtonMouseUp();
  void Kontrast_ComboBoxSelect();
  void BenutzerdefiniertClick(QObject* Sender);  // a preset item
  void KontrastKurveSpeichern_AdvGlowButtonClick();
  void Kurve_IntensityCurveMouseUp();
  void Filter_RadioGroupClick();
  // The slider handlers (Sender the slider).
  void Blende_AdvTrackBarMouseDown(vcl::TAdvTrackBar* Sender, Qt::MouseButton Button);
  void Blende_AdvTrackBarMouseUp(vcl::TAdvTrackBar* Sender);
  void Blende_AdvTrackBarClick(vcl::TAdvTrackBar* Sender);
  void Lichter_AdvTrackBarChange(vcl::TAdvTrackBar* Sender);
  void Lichter_AdvTrackBarMouseDown(vcl::TAdvTrackBar* Sender, Qt::MouseButton Button);
  void Lichter_AdvTrackBarMouseUp();
  void AdvTrackBarMouseMove(vcl::TAdvTrackBar* Sender);  // the label read-outs and the radius range
  void Tiefen_AdvGlowButtonMouseDown(vcl::TAdvGlowButton* Sender, Qt::MouseButton Button, int screenX);
  void SplitButtonMouseMove(vcl::TAdvGlowButton* Sender, int screenX);
  void Korrektur_AdvToolPanelLock(bool locked) { PanelLocks[2] = locked; }
  void Sharp_AdvToolPanelLock(bool locked) { PanelLocks[3] = locked; }
  void Kurve_AdvToolPanelLock(bool locked) { PanelLocks[4] = locked; }
  void Right_AdvToolPanelTabSlideOutDone(int index);
  void Right_AdvToolPanelTabSlideInDone();
  // Appends a saved curve to the preset menu unless one of that name is there; its item or null.
  QAction* AddCurvePreset(const QString& name);
  quickcorr::TQuickParams QuickParams() const;
private:
  void buildQuickPanels(QWidget* parent);
  void closeQuickByNeutralTool();  // the neutral tool's part: commit, close, reset every value
  // The snapshot every tick restores: an open step, rolled back by a reset,
  // folded by the neutral tool, kept when another document takes over.
  std::shared_ptr<TIEEditScope> quickSnapshot_;
  void endQuickCorrection();  // closed without restoring: the snapshot stays a step
  void showSliderLabel(vcl::TAdvTrackBar* bar, const QString& text);
  void showQuickLabel(vcl::TAdvTrackBar* bar);
  void setSplitHome();
  QHash<vcl::TAdvTrackBar*, vcl::TLabel*> sliderLabels_;
public:
  // The brush tables (MainWindow_brush.cpp): fall-off from the brush bar's
  // captions and opacity, footprint from the shape settings.
  void Ueberg();
  void Durchmesser_Array();
  void EllipseBrush_AdvOfficeCheckBoxClick();
  void QuadratBrush_AdvOfficeCheckBoxClick();
  // ---- screen capture (MainWindow_capture.cpp) ----
  void Capture_ButtonClick();  // "Snap Start": capture mode
  void Capture_Click();        // hot key and tray: desktop or area by the set-up
  void Loaded();
  void Snap_Desk_ToolButtonClick(QObject* sender);  // one capture, its kind by the control
  void Setup_ButtonClick();
  void HotKeyPressed();
  void HotKeyChanged(int choice);  // the set-up's choice: status text and menu caption
  bool RegisterHotKey();
  void ShowHotKeyChoice();
  void WireCaptureSetup();
  TIEBitmap SnapBitmap;  // the last capture
  int SnapDeskCount = 0;
  std::unique_ptr<capture::TGlobalHotKey> HotKey;
  // ---- the slide-show video creator (MainWindow_videocreator.cpp) ----
  void Videoerzeugen_ToolButtonClick(QObject* Sender);
  // The video player (MainWindow_player.cpp), modal; a file to play at once, or none.
  void Videosanzeigen1Click(QObject* Sender);
  // The full-screen view of the current document (MainWindow_player.cpp): the
  // slide-show window shows the picture through the scratch view.
  void Full_Screen_ToolButtonClick();
  // The browser's slide show over its selection list; true when files were deleted.
  bool SlideShowFromBrowserClick(QStringList& list);
  void ShowVideoPlayer(QObject* Sender, const QString& file);
  vcl::TMenuItem* Videoerzeugen1 = nullptr;
  // ---- the video converter (MainWindow_videocreator.cpp) ----
  // Shows it modally (over the visible browser it takes the selection) and
  // gives its modal result.
  int Videoskonvertieren1Click();
  // ---- the panorama (MainWindow_panorama.cpp) ----
  void Panorama_ToolButtonClick(QObject* Sender);
  // A picture handed over as a new document of that name, made current.
  TMDIChild* ShowAsNewDocument(const QString& name, const TIEBitmap& picture);
  vcl::TMenuItem* Panorama1 = nullptr;
  // ---- the desktop recorder (MainWindow_recorder.cpp) ----
  void AVI_ToolButtonClick();  // "Record": show the recorder, or stop its recording
  void Rec_TimerTimer();       // the LED blinks while the recorder records
  void WireRecorder();
  void WireFillForm();  // the fill colour window's hold on the colour, fill_color and the tolerances
  void SetRecordLed(bool on);
  vcl::TLED* Record_LED = nullptr;  // the recording lamp, red
  bool RecordLedOn = false;
  vcl::TTimer* Rec_Timer = nullptr;
  void Hilfe_InhaltClick();
  void ProgrammLinkClick(QObject* sender = nullptr);
  // The selection properties reach the current document through these.
  void WireSelectionDialog();
  // "Voreinstellungen": the preferences on their first page.
  void Common_Property1Click();
  void preferencesClosed();
  // The test chart, the JPEG quality preview and the cursor picker (MainWindow_testchart.cpp).
  void buildTestChartCommands();
  void Testbild_AdvGlowButtonClick();
  int TestChartNumber() const;  // 1 + the documents whose caption holds "Testbild"
  void showJPGQuality1Click();
  void WireCursorPicker();
  void CursorStampChosen(int number);
  void pointerStyleChosen(int style, bool otherTools);
  void Glow_AdvGlowButtonClick() {}
  // Quick mask: enter (the document view as sender re-enters after a document
  // switch) and leave; the mask opacity slider.
  void QuickMask_AdvGlowButtonClick(QObject* Sender = nullptr);
  void Standard_AdvGlowButtonClick(QObject* Sender = nullptr);
  void QMTransparenz_AdvTrackBarChange();
  // Correction tools (MainWindow_correctiontools.cpp): red eyes, the fill of
  // a selection, colour to transparency, the pipette and its sample sizes.
  void RedEye_AdvGlowButtonClick(QObject* Sender);
  void Redeye_MenuItemClick(QObject* Sender);
  void variablenderung1Click(QObject* Sender);  // a pending paste resizes without its aspect ratio
  void FillSelect_AdvGlowButtonClick(QObject* Sender);
  void Transparent_AdvGlowButtonClick(QObject* Sender);
  void Pipette_ToolButtonClick(QObject* Sender);
  void PipetteSizeClick(QObject* Sender);  // "1 x 1", "3 x 3", "5 x 5" of both size menus
  // The pen and its shapes, the flood fill, the cursor stamp, warp and the
  // effect brush (MainWindow_correctiontools.cpp as well).
  void Pen_AdvGlowButtonClick(QObject* Sender);
  void DrawPixelClick(QObject* Sender);  // a pen shape of either menu, or "Ausrichten an Linie"
  void Fill_AdvGlowButtonMouseDown(Qt::MouseButton Button);  // the right button also shows the fill window
  void Flchefllen1Click(QObject* Sender);
  void Cursor_AdvGlowButtonMouseDown(Qt::MouseButton Button);  // the right button also shows the cursor window
  void Cursoreinfgen1Click(QObject* Sender);
  void Warp1Click(QObject* Sender);
  void EffektPinsel1Click(QObject* Sender);
  QString PenHintText;  // the pen's status text, by its shape
  vcl::TAdvGlowButton *Pen_AdvGlowButton = nullptr, *Fill_AdvGlowButton = nullptr, *Cursor_AdvGlowButton = nullptr;
  // One row of the correction tools' table: the values their activation takes.
  struct TCorrectionTool;
private:
  void correctionToolStep(const TCorrectionTool& t, int step);
  // The document checks, the pending action committed and every mode off; false: the tool is not chosen.
  bool correctionToolReset(QObject* commitSender, QObject* resetSender);
  void buildCorrectionTools();  // the right-button hooks of the fill and cursor buttons
  void flipCurrentLayer(QObject* Sender, bool vertical);
  void rotateCurrentLayer(QObject* Sender, double angle);
  void rotateWithPreview(QObject* Sender);
  void warpDab(TMDIChild* doc, QPointF to);
  // The view's wand sample size and, with mode, its mode from the [Selektion] settings.
  void applyWandSettings(TImageEnVect* v, bool mode);
public:
  // The clone button and its variants (MainWindow_clonetools.cpp).
  void ClonePinsel_MenuItemClick(QObject* Sender);
  void CloneToolButtonClick(QObject* Sender);
  void Reparatur(QObject* Sender);  // arms the lasso, or makes the stamp layers of the selection
  void Reptool_TimerTimer();
  bool CopyToolMode = false;  // "Kopier Werkzeug" is the area tool chosen
  vcl::TAdvGlowButton* Clone_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton *RedEye_AdvGlowButton = nullptr, *Transparent_AdvGlowButton = nullptr,
                      *Pipette_AdvGlowButton = nullptr;
  // Selections from the picture's tones, hues, channels and edges.
  void Sel_tiefenClick(QObject* Sender);
  void Rot_toeneClick(QObject* Sender);
  void RotKanal1Click(QObject* Sender);
  void maskSoft(bool weich, int Value);
  void Kantenschutz_hartClick(QObject* Sender);
  // Any other Sender than its own two items only asks and inverts the
  // selection. False when the question was cancelled.
  bool FlaechenSchutz_hartClick(QObject* Sender);
  void SchwellwertClick();
  // The soft selection.
  void weicher1Click();
  void StaerkeWeichheit1Click();
  void SelektionmitweicherKante1Click();
  void soft_selection1Click();
  void Softsel_AdvGlowButtonMouseDown(Qt::MouseButton Button);
  void Softsel_AdvGlowButtonMouseMove();
  // Selections kept for later and the mask window (any other sender: only refreshed while shown).
  void Saveselection_AdvGlowButtonClick();
  void RestoreSelection_AdvGlowButtonClick();
  void Save_maskxClick();
  void Load_maskClick();
  void MaskForm_AdvGlowButtonClick(QObject* Sender);
  int quick_color = 255, quickbrush_color = 255;  // the mask colour; the brush colour kept while masking
  uint32_t SavedMouseInteract = 0;                // the view's interaction when the quick mask began
  int ToneTolerance = 5, ToneToleranceInput = 10, Kantenschutz = 25;
private:
  void buildMaskControls();
  bool toneSelectionStart(bool commitAlways);
  void applyPixelSelection(const TIEMask& selection);
  bool askKantenschutz(bool fromTable);
  bool protectionSelection(QObject* Sender, bool area);
  void featherSelection(int width);
  void restoredSelectionLook(TImageEnVect* v);
  QString selectionFolder() const;
  QAction* guideItem(const char* name) const;
  bool guideChecked(const char* name) const;
  void setGuideIncrements(int step);
  void gridItemClick(QObject* Sender, const char* item, const char* other);
public:
  // Commits the action layer, removes every vector object of the document and ends the tool.
  void allObjdelete1Click();
  // ---- guide lines over the picture (MainWindow_guides.cpp) ----
  void SetHelpLines();     // shows the guides the menu has checked on the current document
  void ReSetHelpLines();   // takes them away (the menu keeps its checks)
  void ExHelpLinesView();  // before writing: nothing to take out, the guides are never in the pixels
  void OneLine1Click(QObject* Sender);
  void TwoLine1Click(QObject* Sender);
  void MagnRastersichtbar1Click(QObject* Sender);
  void MagnRasterunsichtbar1Click(QObject* Sender);
  void AlleAus1Click();
  void GridDisplayOff();  // Close: the grid items off, the guides away
  // The text-layer tool bar shows, enabled, exactly while layer lyr is a text layer.
  void SetTxtLyrToolbar(int lyr);
  // ---- the text-layer tool bar (MainWindow_textlayerbar.cpp) ----
  void TextEbeneSetParams(QObject* Sender);  // the tool bar to the current text layer
  void Bold_AdvGlowButtonClick(QObject* Sender);  // the shared change handler
  void LeftText_AdvGlowButtonClick(QObject* Sender);
  void AutoSize_CheckBoxClick();
  void WordWrap_CheckBoxClick();
  void ShadowAngle_AdvSpinEditChange(vcl::TAdvSpinEdit* edit);  // both angle edits
  void Txtstaerke_AdvTrackBarChange();
  vcl::TCheckBox* Antialias_LayerCheckBox = nullptr;
private:
  TIELayer* currentTextLayer();
  void refreshGradientLists();
  void textBoxToEdits(const TIELayer& l);
  void buildTextLayerBar();
  bool applyingTextBar_ = false;
public:
  // "Videos anzeigen": the video player (with the file chosen in the browser, if any).
  void Videosanzeigen1Click(const QString& file = QString());
  QString VideoPlayerFile;  // the file the player opens with
  void Collage_AdvGlowButtonClick();
  void Collageerstellen1Click(QObject* Sender);
  // The collage window with what it takes from the main window and the
  // browser (MainWindow_collage.cpp); null without a document.
  TCollage_Form* MakeCollageWindow();
  // The main window's collage: modeless, the result replaces the document
  // (one undo step "Collage") or, after a collage file was opened, becomes a
  // new document.
  void RunCollage(QObject* Sender);
  // The browser's "Collage erstellen": modal, placing the selection; on OK
  // and Yes the result becomes the document "TNCollage" + number.
  void RunBrowserCollage();
  void Banner_AdvGlowButtonClick();
  // The banner editor on the current document (MainWindow_banner.cpp): OK
  // replaces its picture (one undo step "Banner") or, after a list picture
  // was chosen, makes the document "Banner".
  void RunBanner();
  // The browser's "Banner erstellen": the editor on the selection list.
  void RunBrowserBanner(const QStringList& files);
  // The browser's other hand-overs (MainWindow_browser.cpp): the print
  // window with the file shown first (the window pages through the rest),
  // the poster window on the browser's pictures, the video creator filled
  // frame by frame on the browser's batch runner, the thumbnail-sheet print
  // preview.
  void RunBrowserPrint(const QString& file);
  void RunBrowserPoster();
  void RunBrowserVideoCreator(const QStringList& files);
  void RunBrowserThumbnailPreview(const QStringList& files);
  void AVi1_AdvGlowButtonClick(QObject* Sender);
  // ==== the picture browser (MainWindow_browser.cpp) ====
  // The browser button and menu: shows the browser modally; OK opens the
  // selected pictures, anything else empties its selection list.
  void Thumbnail_AdvGlowButtonMouseDown();
  // A name the video player takes (AVI, SWF, MP4, MPG, MKV, WMV, FLV, MOV in any case).
  static bool IsVideoFileName(const QString& file);
  // Gives the browser what it reaches of this window (the start does it once
  // it is made; the browser command again before each showing).
  void ConnectBrowser();
  // The resize command and the resize itself (resizefactorx x resizefactory).
  void ConnectResize();
  void Size_AdvGlowButtonMouseDown(Qt::MouseButton Button = Qt::LeftButton);
  void Resize1Click() { Size_AdvGlowButtonMouseDown(Qt::LeftButton); }
  void Bildgroesseaendern1Click() { Size_AdvGlowButtonMouseDown(Qt::LeftButton); }
  void decClick();
  void resizeCanvas(TMDIChild* doc, int nw, int nh);  // the canvas-only part of decClick
  // The resampled picture is small enough to be held whole (the size estimates).
  bool usememory = true;
  // ---- orientation commands (MainWindow_geometry.cpp) ----
  void Flipdown1click(QObject* Sender);   // "Spiegeln horizontal"
  void Flipright1Click(QObject* Sender);  // "Spiegeln vertikal"
  void Rotate90left1Click(QObject* Sender);
  void rotate90rigth1Click(QObject* Sender);
  void rotate1801Click(QObject* Sender);
  // Left 90 degrees, right -90, with Shift 45; selected objects turn instead.
  void Rotate_AdvGlowButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  // The free-rotation window ("Rotate_Form") or, for "Drehen mit Alphakanal"
  // and while that window is not there, the rotation preview dialog.
  void RotateFine_AdvGlowButtonClick(QObject* Sender);
  void rotiere_AngelXClick(QObject* Sender);
  // The picture doubled by its mirrored copy: left button beside, right below; Shift: not mirrored.
  void Mirror_AdvGlowButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  void Spiegeln1Click(QObject* Sender);
  void DPIaendern1Click();
  void Ausrichten1Click(QObject* Sender);
  void StuerzendeLinienClick(QObject* Sender);
  void Verzerren1Click(QObject* Sender);
  // After a free rotation: crops to the pixels that are not transparent.
  void cropRotationCorners(TMDIChild* doc);
  void buildGeometryButtons();  // the right-button hooks of the rotate and mirror buttons
  // ---- pixel effects (MainWindow_pixeleffects.cpp) ----
  // Sobel edges by Sender: "Sobel1" entropy threshold, "Sobel2" mean
  // threshold, else grey; then negative; "Sobelfarbig1" multiplies.
  void Sobel1Click(QObject* Sender);
  void StrichzeichnungClick(QObject* Sender);
  // The variant: sharpened outside the protected areas, grey Sobel edges,
  // the threshold dialog, grown dark areas; one step, and a Cancel on the
  // way leaves the picture as it was.
  void Strichzeichnung1Click(QObject* Sender);
  void PixeldistributionClick(QObject* Sender);
  void dunkleBereicheerweiternClick(QObject* Sender);
  void HelleBereichevergroessern1Click(QObject* Sender);
  void SharpenMedian1Click(QObject* Sender);
  void Autosharp1Click(QObject* Sender);
  void GlaettenmitKantenschutzClick(QObject* Sender);
  void weicheKante1Click(QObject* Sender);
  void tranzparenzmitHintergrundfuellen1Click(QObject* Sender);
  void setzeFarbeuntenrechtsalsTransparent1Click(QObject* Sender);
  void setzeselektiertenBerechTransparent1Click(QObject* Sender);
  void AnzahlFarben1Click();
  void RGBChannel_ToolButtonClick(QObject* Sender);
  bool growAreas(QObject* Sender, bool light);  // false: asked and cancelled or refused
  void Crossentwicklung1Click(QObject* Sender);  // MainWindow_crossprocess.cpp
  int aktpic = 0;  // number (1-based) of the current picture of the page strip
  // ---- page sets: the page strip and its tool bar (MainWindow_pages.cpp) ----
  TImageEnMView* TN_ImageEnMView = nullptr;
  vcl::TAdvSpinEdit *Pagecount = nullptr, *Tiff_count = nullptr;
  vcl::TAdvGlowButton *FirstImg_AdvGlowButton = nullptr, *BackImg_AdvGlowButton = nullptr,
                      *NextImg_AdvGlowButton = nullptr, *LastImg_AdvGlowButton = nullptr,
                      *PDFTIF_Save_AdvGlowButton = nullptr, *PDFAdd_AdvGlowButton = nullptr,
                      *PDFClear_AdvGlowButton = nullptr, *PDFMoveNext_dvGlowButton = nullptr,
                      *PDFMoveBack_AdvGlowButton = nullptr, *SavePage_AdvGlowButton = nullptr;
  vcl::TMenuItem *Add_TiffMultiImage = nullptr, *Delete_TiffMultiimage = nullptr;
  int PageSetCount = 0;     // pages of a page file
  int PageSetIndex = 0;     // strip index of the page that a page save replaces
  int TempPageCounter = 0;  // numbering of the temporary page files
  bool PageStripShown = true;
  void buildPageStrip();
  // Fills the strip from the page file (TIF/PDF) just opened into doc; a
  // one-page file only when the user wants it extended.
  void FillPageSet(TMDIChild* doc);
  // Fills the strip with the pictures unpacked from a ZIP file.
  void FillZipSet(TMDIChild* doc, const QStringList& pictures);
  // Fills the strip with one entry per file of the browser's selection list.
  void FillPictureList(const QStringList& files);
  void NextimageClick(QObject* Sender);
  void TN_ImageEnMViewImageSelect(int idx);
  void TN_onOff_AdvGlowButtonClick();
  void PagecountMouseMove();
  bool SavePage_AdvGlowButtonClick();  // true when the page went into the strip
  void PDFTIF_Save_AdvGlowButtonClick();
  void PDFAdd_AdvGlowButtonClick();
  void PDFClear_AdvGlowButtonClick();
  void PDFMoveBack_AdvGlowButtonClick();
  void PDFMoveNext_dvGlowButtonClick();
  void Add_TiffMultiImageClick();
  void Delete_TiffMultiimageClick();
  void HideTiff_AdvToolBar();
  // Closing the set's document: counter, count and strip start again.
  void ResetPageCounter();
  QString TempPageFile(int n) const;  // temp/pdftmp<n>.png of the program folder
private:
  TMDIChild* pageDocument() const;  // the current document when it shows a page file or ZIP
  bool showStripEntry(TMDIChild* doc, int index);
  bool writePageIntoStrip(TMDIChild* doc);
  void selectStripQuietly(int index);
  // Empties the strip and fills it with (file, page) entries, the first selected.
  void fillStrip(const std::vector<std::pair<QString, int>>& entries);
  void showCounters(int current, int count);  // Pagecount and Tiff_count, enabled
  void entryBecameCurrent(int index);          // after an insert, delete or move
  void moveSelectedPage(int by);
  void setPageSetButtonsVisible(bool visible);
  void placeStripPanel();
  bool loadStripPictures(std::vector<TIEBitmap>& pages);
  bool stripQuiet_ = false;  // the strip's selection is set by code, not by the user
public:
  // ==== end of the picture browser ====
  // ---- Help and Tools menus (MainWindow_helpmenu.cpp) ----
  // Update and new installation: the version file and the program file come
  // from [Update] Server; the program file is kept only when its checksum
  // matches the published one, and the launcher puts it in place.
  void Autoupdate1Click();
  void AutoupdateCheck();
  void NeuInstallation1Click();
  void NewInst();
  void WebCopyCopyCancel();  // Esc during a download
  void Mervaloentfernen1Click();
  void HomepageClick();
  void MervaloBeispiele1Click();
  void HomepageBsp1Click();
  void Help_per_MailClick();
  void InfoAnEntwicklerClick();
  void PDFsbearbeiten1Click();
  void RAWKonverter1Click();
  void Korvane1Click();
  bool UpdateBreak = false;      // a download was cancelled
  bool LauncherStarted = false;  // the launcher runs the update: this window goes
  // [Update] Homepage, Examples, PluginExamples, Mail: empty, none set.
  QString HomepageAddress, ExamplesAddress, PluginExamplesAddress, MailAddress;
  QString uiText(const char* de, const char* en) const;  // the text of the interface language
  bool downloadServerReady();
  platform::TDownload downloadFromServer(const QString& file, qint64 maxBytes);
  bool fetchVersionInfo(views::TVersionFile& v);
  bool fetchCheckedUpdate(const views::TVersionFile& v, const QString& mode);
  void openWebPage(const QString& address);
  void openMail(const QString& subject, const QString& body);
  bool startCompanion(const QString& name);  // false: not installed
  void Hilfe_InternetClick();
  // ---- view commands (MainWindow_zoom.cpp) ----
  void Zoom_AdvTrackBarChange();
  void Zoom_AdvTrackBarMouseDown(Qt::MouseButton button);
  void ShrinkKar_ButtonClick();  // the fit toggle
  void Autofit_AdvGlowButtonMouseDown(Qt::MouseButton button);
  void ViewFitOrgClick();
  void ViewFitClick();
  void ViewFitWidthClick();
  void ViewFitHeightClick();
  void SetViewMenue(QObject* sender);
  void Zoom_ButtonClick();
  void SelZoom_AdvGlowButtonClick();
  void zentriertClick();
  void Grid_CheckBoxClick();
  void ZoomOptionsToolButtonClick();
  void Lupe_ToolButtonClick();
  void Lupe1Click();
  void LupeEinstellungen1Click();
  // Set while the slider follows a zoom the view made itself, so that it does not zoom again.
  bool ZoomFromView = false;
  // Puts the slider where a zoom of the view belongs, without zooming.
  void ShowZoomOnSlider(double zoom);
  // A document window inside the work area, its picture fitted when larger than the window.
  void fitIntoWorkArea(TMDIChild* c);
  // The normal bounds: top and left of the frame, size of the inside.
  void PlaceNormal(const QRect& bounds);
  void keepFrameOnScreen();
  // Opens the help page of a topic; the status bar says so when none opens.
  void OpenHelpPage(const QString& topic);
  // The About window from the help menu; its resource warnings come once per run.
  void About1Click();
  void AboutClick();
  QImage CursorBitmap;
  QPoint CursorHotSpot;

  // ==== opening pictures (MainWindow_open.cpp) ====
  // Makes and fills a document window: Name an existing file (newWindow
  // false) is read, any other name selects a source (opening::SourceOfName).
  // The newest document is returned and becomes current; null when nothing
  // was made ("close", a file that could not be read).
  TMDIChild* CreateMDIChild(const QString& Name, bool newWindow);
  // A document called Name holding picture (a scan, a capture): made by a
  // command, so it starts changed; the name selects no source. Null for an
  // empty picture.
  TMDIChild* CreatePictureDocument(const QString& Name, const TIEBitmap& picture);
  void New_ToolButtonClick();
  void Load_AdvGlowButtonMouseDown(Qt::MouseButton button);
  void Load_AdvGlowButtonClick() {}
  void Open2Click();
  void Reload_ToolButtonClick(QObject* sender = nullptr);
  void history1Click(QObject* sender);
  void BildausZwischenablage1Click();
  void Wallpaper_SpeedButtonClick();
  void RGBChannelsxClick();
  void SeparateObjectsClick();
  // The recent files: File-menu items 26..30 from the real paths kept in [Load] History1..5.
  void ShowRecentFiles();
  QStringList RecentFiles() const;
  // The new-picture dialog: the start's long-lived one, else one made on first use.
  TNew_Image_Form* NewImageForm();
  QPointer<TMDIChild> NewestChild;  // the document CreateMDIChild made last
  int DocumentCounter = 0;
  bool tncollage = false;           // the browser is making a collage
  vcl::TAdvGlowButton *Reload_AdvGlowButton = nullptr, *LoadClip_AdvGlowButton = nullptr,
                      *Wallpaper_AdvGlowButton = nullptr;
  vcl::TMenuItem *Open2 = nullptr, *Reload2 = nullptr, *setWallpaper2 = nullptr, *RGBChannelsx = nullptr,
                 *SeparateObjects = nullptr;
private:
  void buildOpenCommands();
  void buildZoomCommands();
  void wireMagnifierWindow();
  void setZoomFromSlider(TImageEnView* v);
  void viewZoomed(double& zoom, bool in);
  void fitCommand(QObject* sender, void (TImageEnView::*fit)());
  void zoomCursors(TImageEnVect* v);
  void applyCentring();
  void setRecentFiles(const QStringList& paths);
  bool readPictureInto(TMDIChild* doc, const QString& path, QString* error);
  void applyZoomFilterRule(TMDIChild* doc);
  void turnUpright(TMDIChild* doc);
  void makeChannelDocuments(const QString& Name);
  // The stages of CreateMDIChild: a document read from a file shown beside or
  // over the previous one (false: not readable, child is gone); the picture of
  // a source other than a file and the new document holding it; the start of
  // a fresh document; the view settings every new document takes.
  bool showFileDocument(TMDIChild* child, const QString& Name, QPoint position, bool besidePrevious,
                        bool previousMaximised);
  TIEBitmap newDocumentPicture(opening::TSource source, QSize& client);
  void showNewPicture(TMDIChild* child, opening::TSource source);
  void startNewDocument(opening::TSource source, bool previousMaximised);
  void applyDocumentSettings(TMDIChild* newest, const QString& Name);
  TMDIChild* createDocument(const QString& Name, opening::TSource source);
  TIEBitmap givenPicture_;  // CreatePictureDocument's picture while the document is made
public:
  // ==== end of opening pictures ====

  // ==== scanning (MainWindow_scan.cpp) ====
  // "Scannen": the chosen source's dialog, the transfer, a document named by
  // the scan name. The source window opens first when none is chosen.
  void Scan1Click();
  // "Scanner auswählen": the source window ("Scanner Check").
  void SelectSource1Click();
  // The "Scanner" tool button: the right button (or no chosen source) opens
  // the source window; then Scan_Timer acquires and asks for a name.
  void Twain_AdvGlowButtonMouseDown(Qt::MouseButton button);
  void Scan_TimerTimer();
  // The chosen source's picture; false (after telling the user why) when none came.
  bool AcquireScan(TIEBitmap& picture);
  vcl::TTimer* Scan_Timer = nullptr;
  vcl::TMenuItem* SelectSource2 = nullptr;
  acquire::TSourceInfo ChosenSource;  // the source chosen this run (api None: none yet)
  QString ScannerDevice;              // [Scanner] Device: the id of the source chosen last
  int ScannerStoredIndex = -1;        // [Scanner] Index as read (the fallback for Device)
  bool Scanning = false;              // a transfer runs
private:
  void buildScanCommands();
  void buildCaptureCommands();
  void buildRecorderCommands();
  void buildPanoramaCommands();
  void buildVideoCreatorCommands();
  // One capture into a new document "SnapDesk_" + count; quiet: no message on failure.
  TMDIChild* captureInto(capture::TKind kind, bool quiet);
  bool sourceChosen() const;
  TMDIChild* makeScanDocument(const QString& Name, const TIEBitmap& picture);
  void showScanStatus();
  acquire::TAcquireResult runScanTransfer(acquire::IAcquireDevice& device);
public:
  // ==== end of scanning ====

  // ---- state (names as the rest of the program uses them) ----
  QStringList Args;
  QString progdir;
  TFormatSettings FMTSettings;
  QString hhTopic;
  bool snap = false, justload = false, about_checkbox = false, factive = false, full_screen = false,
       betaversion = false;
  QString OS = QStringLiteral("Win");
  QString avi_file, imagedir, load_dir, ImgName;
  bool RunOK = false;
  int crcursor = 0;
  QString mempage, memtotal, memfree;
  double gamma = 2.222, brightness = 0.97, new_gamma = 1.0;
  bool continue_brush = true, img_save = true, s_a = true, tif_kompress = true;
  bool clipsave = false, tw = false, kor_gamma = false;
  QString old_sn_ver = QStringLiteral("7.09.00");
  bool SaveChanges = true, RunAdmin = false;
  bool german = true, english = false;
  QString sprache = QStringLiteral("deutsch");
  bool aboutpicture_checkbox = false;
  QString aboutpicture_name;
  bool ColorIcon = false;
  int BigIconSize = 1;
  bool NewIni = true, ProgStyle = true, NoVideo = true, VideoLink = false, Link = true;
  bool UpdateCheckbyStart = true;
  QString DownloadServer;  // base address of downloads; empty: none
  // Fetches the version file into the program folder; false without a server or on failure.
  bool FetchVersionFile();
  int VKIndex = 0;
  bool f_s = true, a_c = false, a_p = false, a_s = false;
  QString auto_save_ext, auto_save_dir;
  int auto_save_jpeg_quality = 80;
  QString tn_ab_date, tn_bis_date;
  bool m_p = false, h_p = true, q_p = false, photo = false;
  int PrintKind = 0;
  QString save_drive, save_dir, save_ext, jpg2_compr;
  int jpeg_quality = 85, PNG_Background = 0xFFFFFF, PNG_Quality = 3;
  int open_filterindex = 1, panorama_filterindex = 2;
  bool vorschau = false;
  QString plugin_dir, panorama_dir;
  int ScannerIndex = -1, ScanCount = 0;
  QString ScanName;
  bool bildmax = false, warnung = false;
  bool Layer_Options = false, Objekt_options = true;
  int GridWidth = 15;
  bool spitzl = false, tw_usbyprint = false;
  double automtwert = 0.1;
  // painting tools
  int ra_pen = 1, pen_Style = 1, penbrush_style = 1;
  int Pen_color = 0xFFFFFF, PenBrush_color = 0xFFFFFF, brush_color = 255;
  int ra_brush = 25, brush_tr = 50, ueberg_brush = 10, quick_uebergang = 10;
  int ra_dodging = 25, dodging_tr = 30, ueberg_dodging = 10;
  int Deckung = 50, Farbst = 20, STEP = 5;
  int Daub_Step = 3, daub_tr = 50, ra_daub = 50, ueberg_daub = 15, clone_tr = 50;
  int back_color = 0;
  int ra_spray = 30, spray_tr = 50, ueberg_spray = 20;
  int ra_rub = 10, rub_tr = 50, ueberg_rub = 10;
  int ra_sponge = 25, sponge_tr = 50, ueberg_sponge = 10;
  int ra_tmp = 25;  // the radius the brush outline is drawn with
  int dodging_color = 0xFFFFFF, magicbrush_color = 0, fa = 0, my_color = 0;  // dodge paint, magic-brush colour, last mix, colour under the pen
  int Rundheit = 100, RundheitEllipse = 75, WinkelEllipse = 0;
  int brushdm_color = 0xA4A0A0, Brushdm_Transp = 150, brushdm_penstyle = 2;
  int fill_dif = 1, fill_color = 0xFFFFFF, transp_dif = 1, spray_color = 0xFFFFFF, gradbrush_color = 255;
  int Magic_toleranz = 20, SoftFactor = 10, transparenz_quickmask = 128;
  int object_tr = 128, cr_pen_color = 0xFFFFFF, layer_tr = 128;
  QString encrypttext, encryptfaktor;
  QString DefLayText = QStringLiteral("Doppelklick zum bearbeiten!");  // text of new text layers
  QString ol_text;
  int ra_warp = 50, Pipsize = 1, ZoomIndex = 9;
  bool rotate_antialiasing = true;
  int SlideshowTime = 15000;
  bool selection_move = false;
  bool layer_da = false;
  const TToolState& ToolState() const { return *this; }
  int anglex = 0, angley = 0;
  double resizefactorx = 1.0, resizefactory = 1.0;
  int lastKey = 0;
  int WinState = 2;  // settings form of the window state: 2 normal, 1 minimised, 0 maximised
  QRect NormalBounds;  // the last normal-state bounds (written to the settings at close)
  QRect StoredBounds;  // the normal-state bounds the settings gave at start

  // The new-picture dialog's values that the main window keeps ([New]).
  TNewImageShared NewImage;
  // The live preferences: layer defaults, rotation, pointers, clone start
  // (edited by the preferences window, read by the tools and the layer palette).
  TPreferences Prefs;
  // Settings values that no field of the window holds (read and written back).
  QHash<QString, QVariant> IniStore;

  // ==== tool engine (MainWindow_mousedown.cpp, MainWindow_toolstart.cpp, MainWindow_tools.cpp) ====
  // The pop-up menus of a right click on the canvas (filled by the commands
  // that own their items) and the one the last press opened.
  QMenu *Layers_PopupMenu = nullptr, *Bild_PopupMenu = nullptr, *SelPaste_AdvPopupMenu = nullptr,
        *Selektions_PopupMenu = nullptr;
  QPointer<QMenu> LastPopupMenu;
  // The tools' stroke-start copy belongs to one layer of one document, of
  // the size it had: Ctrl + right click puts it back only there. It is the
  // tools' own (sharing the layer's pixels until either changes), never the
  // scratch view, which no command holds between commands.
  struct TStrokeCopy {
    QPointer<TMDIChild> doc;
    int layer = -1;
    QSize size;
    TIEBitmap picture;
  } StrokeCopy;
  TIEBitmap ImgViewCopy;         // the hidden view ImgView's copy of the current layer
  void ShowPickedColor(uint32_t color);
  QWidget* Slider_Panel = nullptr;
  // The Info page's read-outs of the pixel under the pointer (Part of the histogram pages).
  vcl::TLabel *red_label = nullptr, *green_label = nullptr, *blue_label = nullptr, *X_Label = nullptr,
              *Y_Label = nullptr, *Cyan_label = nullptr, *Magenta_Label = nullptr, *Yellow_label = nullptr,
              *luminance_label = nullptr, *L_Label = nullptr, *A_Label = nullptr, *b_Label = nullptr;
  // The read-outs of one pixel (also the tests' way in).
  void ShowPixelReadout(TRGB p, int x, int y);
  // The dab rectangle of a layer repainted (painting locked meanwhile).
  void RepaintDab(TMDIChild* doc, int x, int y, int r);
  // The pen's shape from TopLeft to BottomRight (layer coordinates) on the
  // current layer's picture and its alpha plane.
  void DrawShape(QPoint TopLeft, QPoint BottomRight);
  double StraightenAngle = 0;  // the angle of the last straightening
  vcl::TTimer* Reptool_Timer = nullptr;  // the area tools' timer after the lasso closed
  // The spray's random source, 0..n-1 (tests give a fixed one); null: any uniform one.
  std::function<int(int)> SprayRandom;
  // The preferences window's live controls drive the brush footprint, the outline and the pointers.
  void WirePreferences();
  // Every tool mode off (the neutral tool's last step).
  void AllToolsOff();
private:
  void setForegroundColor(uint32_t color);
  void pressPopups(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void pressTool(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void recordToolStep(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  void firstAction(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void pressPipette(TMDIChild* doc, bool right);
  void pressRepairBrush(TMDIChild* doc, bool right);
  void pressClone(TMDIChild* doc, bool right);
  void showCloneSource(TMDIChild* doc, bool showMarker);
  void takeStrokeCopy(TMDIChild* doc);
  bool restoreStrokeCopy(TMDIChild* doc);
  void showPopup(QMenu* menu, QPoint globalPos);
  void moveReadouts(TMDIChild* doc, Qt::KeyboardModifiers Shift);
  void straighten(TMDIChild* doc);
  void mergeRepairStamp(TMDIChild* doc);
  bool moveKernels(TMDIChild* doc, Qt::KeyboardModifiers Shift);
  void moveColorText(TMDIChild* doc);
  bool moveBrightnessDrag(TMDIChild* doc);
  QPoint MoveLayer_, MoveBitmap_;
  bool handReset(TMDIChild* doc);
  void buildToolEngine();
  void brushShapeChanged();
public:
  // ==== end of tool engine ====

  // ==== brush panel, layer brush and painting tools (MainWindow_brushpanel.cpp,
  //      MainWindow_layerbrush.cpp, MainWindow_painttools.cpp) ====
  // The brush bar for a tool: shown (vis), its value controls (brush_Btn), the
  // blend mode (operation) and the gradient controls (Grad) usable.
  void setsliderbutton(bool vis, bool brush_Btn, bool operation, bool Grad);
  // The five value buttons open the one floating slider for their value.
  void Ra_AdvGlowButtonDropDown(QObject* Sender);
  void Slider_AdvTrackBarChange();
  void Slider_AdvTrackBarMouseDown();
  void Slider_AdvTrackBarMouseMove();
  void Slider_AdvTrackBarMouseUp();
  void Slider_TimerTimer();
  void Ra_AdvGlowButtonMouseLeave();
  void Slider_PanelDblClick();  // redraws the preview
  void BrushStep_AdvOfficeCheckBoxClick();
  void ContinueBrush_AdvOfficeCheckBoxClick();
  // The gradient brush ("Spez. Pinsel"): the current view's brush and clone
  // tools take the brush bar's settings; nothing unless the gradient brush is active.
  void GradBrushControlsChange(QObject* Sender = nullptr);
  void Continous1Click(QObject* Sender);  // "kontinuierlich", "diskret", "Stempel"
  void Standard1Click(QObject* Sender);   // the ten fill modes
  // The text bar's gradient list: item Index as its gradient between the current layer's fill colours.
  void Gradient_ComboBoxDrawItem(int Index);
  int fillindex = 0, paintindex = 0;
  vcl::TAdvGlowButton *PaintMode_AdvGlowButton = nullptr, *FillMode_AdvGlowButton = nullptr;
  QMenu *PaintMode_AdvPopupMenu = nullptr, *FillMode_AdvPopupMenu = nullptr;
  vcl::TLabel* IEGradientBar2 = nullptr;  // the gradient from the second to the first colour
  // The layer brush: one dab as a hidden layer of the current document.
  void CreateLayerBrush();
  // The brush outline: an overlay object of the current document's canvas.
  void My_BrushObj();
  void brushObj_TimerTimer();
  // A slider moves: the outline goes and comes back 0.6 s after the last movement.
  void RestartOutlineCountdown();
  // The painting tools' handlers (buttons, drop-downs and the "Werkzeuge" menu).
  void BrushToolButtonClick(QObject* Sender);
  void Brush_MenuItemClick(QObject* Sender);
  void Abwedler2_MenuItemClick(QObject* Sender);
  void Soft_AdvGlowButtonClick(QObject* Sender);
  void Sharpen_AdvGlowButtonClick(QObject* Sender);
  void Gray_AdvGlowButtonClick(QObject* Sender);
  void Kolorieren1Click(QObject* Sender);
  void Spray_AdvGlowButtonClick(QObject* Sender);
  void Daub_AdvGlowButtonClick(QObject* Sender);
  void Schwamm_AdvGlowButtonClick(QObject* Sender);
  void Erase_AdvGlowButtonMouseDown(Qt::MouseButton Button);
  void Radiergummi2Click(QObject* Sender);  // "Radiergummi Hintergrund": the eraser that also clears the background
  // The brush variant chosen in the brush menus.
  enum TBrushVariant { bvPlain = 0, bvDodge, bvGradient, bvLayer, bvMagic, bvHistory };
  TBrushVariant BrushVariant = bvPlain;
  QString BrushHintText;
  bool NonBrushTool = false;
  int otherlastcursor = 0, otherselcursor = 0;
  QObject* SliderTarget = nullptr;
  bool SliderOpening = false;
  int OutlineCountdown = 0;
  bool ValueHintsShown = true;  // the value buttons show their hints (not while the slider is open)
  bool BrushBarShown = false;   // the brush bar was shown by the last tool
  double PreviewBlurRadius = 0;  // the blur the preview was drawn with last
  vcl::TTimer *Slider_Timer = nullptr, *brushObj_Timer = nullptr;
  TImageEnView* Brush_ImageEnView = nullptr;
  vcl::TCheckBox* ContinueBrush_AdvOfficeCheckBox = nullptr;
  vcl::TLabel *Ra_Label = nullptr, *Deckung_Label = nullptr, *Farbst_Label = nullptr, *Uebergang_Label = nullptr,
              *Step_Label = nullptr;
  vcl::TAdvGlowButton *Brush_AdvGlowButton = nullptr, *Soft_AdvGlowButton = nullptr,
                      *Sharpen_AdvGlowButton = nullptr, *Spray_AdvGlowButton = nullptr,
                      *Schwamm_AdvGlowButton = nullptr, *Daub_AdvGlowButton = nullptr,
                      *Erase_AdvGlowButton = nullptr;
  QMenu *Brush_AdvPopupMenu = nullptr, *Schwamm_AdvPopupMenu = nullptr, *Werkzeuge1 = nullptr,
        *Pinsel1 = nullptr;
  // One painting tool's values for the activation sequence (MainWindow_painttools.cpp).
  struct TPaintToolRow;
private:
  void activatePaintTool(const TPaintToolRow& t, QObject* Sender);
  bool quickMaskRefuses();
  bool documentRefuses(bool layerChecks);
  void takeToolColour(int& field);
  void applyStepBox();
  void setToolPointer(int own, bool nonBrush);
  void buildBrushPanel();
  void showValueHints(bool on);
  bool moveBrushLayer(TMDIChild* doc, Qt::KeyboardModifiers Shift);
  void moveCloneMarker(TMDIChild* doc);
  void placeCloneMarker(TMDIChild* doc, int x, int y);  // the marker's hot point on bitmap point x, y
  QPoint MoveView_;  // the pointer's last view point
  void checkBrushVariant(TBrushVariant v);
public:
  // ==== end of brush panel, layer brush and painting tools ====

  // ==== histogram panel (MainWindow_histogram.cpp) ====
  // The pages Info, Histogr. and Navi of the right-hand panel. HistDraw
  // redraws the histogram of the current document (after a picture change);
  // gethist reads the current layer's tonal range into its arguments and the
  // Info page; both leave things as they are on a layer that holds no pixels.
  void HistDraw();
  void gethist(int& rgbmin, int& rgbmax);
  void Hist_AdvPageControlChange();
  void HistRed_AdvOfficeCheckBoxClick();
  void Bar_AdvOfficeCheckBoxClick();
  void LinLog_AdvOfficeCheckBoxClick();
  // The histogram follows the current document (the document switch).
  void AttachHistogram(TMDIChild* doc);
  THistogramBox* HistogramBox = nullptr;
  vcl::TAdvShape *Lichter_AdvShape = nullptr, *Tiefen_AdvShape = nullptr;
  vcl::TTabSheet *Info_AdvTabSheet = nullptr, *Hist_AdvTabSheet = nullptr, *Navi_AdvTabSheet = nullptr;
  vcl::TAdvOfficeCheckBox *HistRed_AdvOfficeCheckBox = nullptr, *HistGreen_AdvOfficeCheckBox = nullptr,
                          *HistBlue_AdvOfficeCheckBox = nullptr, *HistGray_AdvOfficeCheckBox = nullptr,
                          *AdvOfficeCheckBox1 = nullptr;
  vcl::TStaticText* StaticText2 = nullptr;
  vcl::TLabel *Selx_Label = nullptr, *Sely_label = nullptr;
  TIENavigator* Navigator = nullptr;
private:
  void buildHistogramPages(QWidget* panel);
public:
  // ==== end of histogram panel ====

  // ==== tone and colour commands (MainWindow_adjust.cpp) ====
  void SelektiveHSLGrauKorrektur1Click();  // "Farbkorrektur selektiv"
  void HSLFarbkorrektur1Click();           // "HSL Farbkorrektur"
  void Sepia1Click();
  void RGBKanaltauschen1Click();  // "RGB Kanäle tauschen"
private:
  void buildAdjustCommands();
public:
  // ==== end of tone and colour commands ====

  // ==== filters (MainWindow_filters.cpp) ====
  // Unsharp-mask sharpening: the dialog (or, after a right click on a
  // document without a selection, its stored settings), then the whole
  // layer under the undo step "USMsharpen".
  void masksharpen1Click(QObject* Sender);
  // The quick panel's sharpen button: the same for an image layer.
  void SharpPic_AdvGlowButtonMouseUp(QObject* Sender);
  // "Sharpen USM+": the USM+ rule on the whole layer through the scratch view
  // (step "USM+sharpen" or "USM+movingsharpen"); the action layer keeps the
  // mode's blend and strength, so that it can be faded. No repeat.
  void maskSharpenUSMPlusClick(QObject* Sender);
  // "Local Kontrastkorrektur": the dispatcher key "LocalKontrast".
  void LocalKontrastKorrektur1Click(QObject* Sender);
  // "sharpen Standard": the dispatcher key "Sharpen".
  void sharpenStandard2Click(QObject* Sender);
  void SharpenPlus1Click(QObject* Sender);
  void Effects2Click(QObject* Sender);
  void Bewegungsunscharfrechts1Click(QObject* Sender);
  void MotionBlur1Click(QObject* Sender);
  void VignetteClick(QObject* Sender);
  void Lens_DistortionClick(QObject* Sender);
  void FarbkanteZuTransparenz1Click(QObject* Sender);
  void HandyEffektweicheSeiten1Click(QObject* Sender);
  void Moiree_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button);
  // Contours of the current layer, grey on the view's background, after the
  // contour parameters; the undo step "find Contur".
  void Konturenfinden1Click(QObject* Sender);
  // The Shen-Castan contours of "Contur_Form" for an image layer (undo step "Contur").
  void Edge_AdvGlowButtonClick(QObject* Sender);
  // "Mosaik aus Bild": tiles on the action layer, blended live (undo step "Mosaic").
  void Mosaic1Click(QObject* Sender);
  // "Versetzen": the layer or the selection displaced by a mask picture (undo step "Versetzen").
  void Versetzen1Click(QObject* Sender);
  // "Masks": a mask picture of the collection over an image layer (key "Mask_Form").
  void MaskMouseDown(QObject* Sender);
  void MaskeMask2Click(QObject* Sender);
  // "Convolution Filter": a typed, preset or loaded kernel (key "Convolve_Form", undo step "Convolve").
  void ConvolveFilter1Click(QObject* Sender);
  // The comic outlines over the current layer, one undo step, no dialog.
  void Comic1Click(QObject* Sender);
  // "Mosaik Effekte": the cell mosaic of "MosaikEffekte".
  void MosaikEffekte1Click(QObject* Sender);
  // Gaussian blur through the dispatcher key "Blurform" for an image layer;
  // afterwards the action layer is current and a selection movable again.
  // The menu item and "Auswahl unscharf" run the quick panel's button.
  void Blur_AdvGlowButtonMouseUp(QObject* Sender);
  void GaussianBur1Click(QObject* Sender);
  void SelOKBlur1Click(QObject* Sender);
  // The median dialog, smoothing ("Glätten mit Medianfilter") or edge
  // extraction when Sender is the item "Konturen finden 2": the undo step
  // "Median" and the action layer first, Cancel takes both back.
  void Konturenfilter1Click(QObject* Sender);
  // "Glatter machen": the smoothing dialog, the undo step "SoftUSM" and the
  // action layer first, the whole layer smoothed after OK; Cancel takes both back.
  void GlaettenmitUSM1Click(QObject* Sender);
  // Relief and high-pass (MainWindow_sharpen.cpp): "Relief" through the
  // scratch view (one channel when the palette edits one); the others store
  // their help page and run their dispatcher key.
  void ReliefClick(QObject* Sender);
  void SharpenRelief1Click(QObject* Sender);  // "ReliefSharpen.htm", key "ReliefSharpen"
  void highpass1Click(QObject* Sender);       // "HochpassSharpen.htm", key "HochpassSharpen"
  void Hochpass1Click(QObject* Sender);       // "Hochpass.htm", key "Hochpass"
  // Painting and film looks (MainWindow_paint.cpp): the dialog first; OK
  // records the step, makes the action layer and applies at full size.
  void Painting1Click(QObject* Sender);           // "Grobe Malerei", step "Painting"
  void Paintingeasy1Click(QObject* Sender);       // step "Painting_easy"
  void Stiftzeichnungeasy1Click(QObject* Sender); // step "PencilSketch"
  void StiftzeichnungPro1Click(QObject* Sender);  // step "PencilPro", the dialog's picture
  void Vintage1Click(QObject* Sender);            // step "Vintage pur", the document flattened
  void BleachBypass1Click(QObject* Sender);       // step "Bleach_Bypass"
  // The effect engine's dialog (MainWindow_effectsfx.cpp): records the step
  // "EffectFX" and makes the action layer before the dialog shows; anything
  // but "Anwenden" drops exactly those two again.
  void EffekteFXClick(QObject* Sender);
private:
  void buildFilterCommands();
  void buildLensCommands();
  void buildBorderCommands();
  void buildStampCommands();
  void applyBlur(dispatch::TBranchContext& ctx);
  void buildSharpenCommands();
  void buildMosaicCommands();
  void buildMaskCommands();
  // After a filter's OK: the selection goes unless the action kept one, and
  // its outline shows unless the user hid it.
  void selectionAfterFilter(TMDIChild* c);
  // The end of a filter command: that, the bar at rest, the document repainted and refreshed.
  void filterCommandDone(TMDIChild* c);
  // The start of a filter command: a pending action layer committed, events
  // processed; the document still current then, or null.
  TMDIChild* filterCommandStart(QObject* Sender);
  // An OK that applies a dialog's routine to the whole current layer itself:
  // the dialog hidden, automatic undo off, busy cursor, repaint.
  void applyToLayer(dispatch::TBranchContext& ctx, const std::function<void(TIEBitmap&)>& apply);
  bool applyOnActionLayer(QObject* Sender, const QString& caption, const std::function<void(TIEBitmap&)>& work);
public:
  // ==== end of filters ====
  // ==== false colours, tone transfer and decorations (MainWindow_colormaps.cpp, MainWindow_decorations.cpp) ====
  // The map named by the clicked item's hint (Rainbow, HotIron, PET,
  // PET20Step, HotMetalBlue), in one step captioned as the hint.
  void GrayToColorMap0Click(QObject* Sender);
  // The colour statistics of a picture file ("Farbton von Bild").
  void FarbetonausanderenBildanuebernehmenClick(QObject* Sender);
  // Scan lines: the left button darkens the odd rows, the right one lightens them.
  void Scanline_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button);
  void Black1Click(QObject* Sender);
  void White1Click(QObject* Sender);
  // Dots in the foreground colour, RasterWidth apart; the right button asks the spacing.
  void Raster_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button);
  void Raster1Click(QObject* Sender);
  void Reflexion_AdvGlowButtonClick(QObject* Sender);
  // Rounded corners of CornerDiameter (asked unless RightClickOnDocument).
  void Eckenabrunden1Click(QObject* Sender);
  void SoftShadow_AdvGlowButtonMouseUp(QObject* Sender);
  void SoftShadowClick(QObject* Sender);
  // The selection's lower-left triangle mirrored into a square; the right
  // button distorts it and makes a tile of four mirrored copies, which the
  // next press turns by 45 degrees.
  void Triangel_AdvGlowButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
  // The effect preview dialog ("Effekte2") on the action layer.
  void KorrekturClick(QObject* Sender);
  int RasterWidth = 1;       // [Filter] Raster
  int CornerDiameter = 20;   // [New] CornerSize, 2..500
private:
  void buildDecorationCommands();
  // The current document when its current layer is an image layer and no paste is pending (action layer committed).
  TMDIChild* decorationStart(QObject* Sender);
  // Text 170 in an information box unless the current layer is 24-bit; true when refused.
  bool refuseUnlessTruecolor(TMDIChild* c);
public:
  // ==== gradient commands (MainWindow_gradient.cpp) ====
  void VerlaufsumsetzungClick(QObject* Sender);
  void Verlauf_AdvGlowButtonMouseUp(QObject* Sender);
  void Verlauf1Click(QObject* Sender);
  void Muster1Click(QObject* Sender);
private:
  void buildGradientCommands();
  void buildTextLayerCommands();
  void buildTextApplies();  // the text and decoration applies of the dispatcher
  bool openerChecks(const dialogcmd::TOpener& o);
  void buildLanguageTools();  // the translators' tools' small button
  void buildFilterApplies();  // the filter and correction applies of the dispatcher
  // A document whose current layer is an image layer, no floating paste in the way.
  bool imageLayerCommand();
public:
  // ==== end of gradient commands ====

  // ==== contrast, midtone and histogram commands (MainWindow_tone.cpp) ====
  void KontrastKorrektur1Click(QObject* Sender);
  void MitteltonKorrektur1Click(QObject* Sender);
  void Histogramm_ToolButtonClick(QObject* Sender);
  void Curves_ToolButtonClick(QObject* Sender);
  // The levels window (modeless): opened for a 24-bit layer on its action layer.
  void tw2Click(QObject* Sender);
  void TW_AdvGlowButtonMouseUp(QObject* Sender);
  void wireLevels(TTW_Form& w);
  // The one-click corrections (MainWindow_autotone.cpp): each one named undo step.
  void AutomTonwertkorrektur1Click(QObject* Sender);
  void Negativ1Click(QObject* Sender);
  void GrayWorld1Click(QObject* Sender);
  void AutoWhite1Click(QObject* Sender);
  void Gamma_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button);
  void heller1Click(QObject* Sender);  // "heller" lightens, "dunkler" darkens
  void Blende_AdvGlowButtonClick(QObject* Sender);
  void Schwarzwert1Click(QObject* Sender);  // the black and white point window (modeless)
  void Tiefen_LichterClick(QObject* Sender);  // the shadows/highlights dialog
  void SchwarzundWeisswertkorrigieren1Click(QObject* Sender);  // the modal black and white point dialog
  void BelichtungskorrClick(QObject* Sender);  // the exposure correction by blending copies
  // The current layer through the tables, inside the selection.
  bool mapCurrentLayer(const TIEChannelTables& tables);
  // Commit the action layer, record the named step, make a new action layer, map it.
  void actionLayerCorrection(QObject* Sender, const QString& undoName,
                             const std::function<TIEChannelTables()>& tables);
  // The same frame for an operation that is no table: it runs on the action
  // layer's bitmap (24-bit), inside the selection.
  void actionLayerOperation(QObject* Sender, const QString& undoName, const std::function<void(TIEBitmap&)>& op);
  // The frame of a dialog that works on a copy of the current layer: the
  // named step and the action layer come first; what the dialog hands back (a
  // picture of the layer's size) becomes the action layer's picture, as that
  // step. No result, a document closed meanwhile or another size leave the
  // document as it was, without the step and without the action layer.
  void actionLayerDialog(QObject* Sender, const QString& undoName,
                         const std::function<std::optional<TIEBitmap>(const TIEBitmap& picture)>& dialog);
  void GainOffset1Click(QObject* Sender);
  void Wallis1Click(QObject* Sender);
  // The colour-depth entries, told apart by their image index; the custom
  // colour count opens its own dialog.
  void Schwarzwei1Click(QObject* Sender);
  void SpecialClick(QObject* Sender);
  // The current layer's bitmap (24-bit) through convert, inside the selection.
  void convertCurrentLayer(const std::function<void(TIEBitmap&)>& convert);
  vcl::TAdvGlowButton* AdvColorMenu_Button = nullptr;  // its caption shows the chosen depth
  QMenu* AdvColor_PopupMenu = nullptr;
private:
  void buildToneCommands();
  void actionLayerStep(QObject* Sender, const QString& undoName, const std::function<void()>& change);
  void buildExposureDialog();
public:
  // ==== end of contrast, midtone and histogram commands ====

  // ==== dialog dispatcher (MainWindow_dispatcher.cpp) ====
  // Opens the dialog of key FormStr (see DialogRegistry.h) on the current
  // document and keeps or rolls back its change; mergelayer first commits a
  // pending action layer. Returns when the dialog has closed ("Blackform"
  // stays open).
  void Show_Form(QObject* Sender, const QString& FormStr, bool mergelayer);
  QPointer<QDialog> LastDispatchedDialog;  // the dialog the last branch created (until released)
  QPointer<QDialog> Black_Form;            // the modeless black/white-point dialog while it is open
  // ==== end of dialog dispatcher ====

  // ---- controls (MainWindow_ui.cpp) ----
  QMdiArea* MdiArea = nullptr;
  vcl::TStatusBar* StatusBar1 = nullptr;
  vcl::TMemo* Memo1 = nullptr;
  vcl::TProgressBar* ProgressBar1 = nullptr;
  QToolBar *Datei_AdvToolBar = nullptr, *Snap_AdvToolBar = nullptr, *Filter_AdvToolBar = nullptr,
           *Zoom_AdvToolBar = nullptr, *Undo_AdvToolBar = nullptr, *Object_AdvToolBar = nullptr,
           *Format_AdvToolBar = nullptr, *Werkzeug_AdvToolBar = nullptr, *Brush_AdvToolBar = nullptr,
           *TextLayer_AdvToolBar = nullptr, *Tiff_AdvToolBar = nullptr;
  QWidget* Werkzeug_Container = nullptr;
  QWidget* TN_AdvPanel = nullptr;
  QWidget* Right_AdvToolPanel = nullptr;
  vcl::TPageControl* Hist_AdvPageControl = nullptr;
  QList<vcl::TLabel*> InfoLabels;  // the info page's colour and position read-out (docstate::kInfoReadout)
  vcl::TAdvGlowButton *New_AdvGlowButton = nullptr, *Open_AdvGlowButton = nullptr,
                      *Save_AdvGlowButton = nullptr, *Print_AdvGlowButton = nullptr,
                      *Capture_AdvGlowButton = nullptr, *Clip_AdvGlowButton = nullptr,
                      *Record_AdvGlowButton = nullptr, *DualDesktop_AdvGlowButton = nullptr, *Desktop_AdvGlowButton = nullptr,
                      *Area_AdvGlowButton = nullptr, *AktiveForm_AdvGlowButton = nullptr,
                      *Object_AdvGlowButton = nullptr, *Polygon_AdvGlowButton = nullptr,
                      *Twain_AdvGlowButton = nullptr, *Move_AdvGlowButton = nullptr,
                      *Standard_AdvGlowButton = nullptr, *Glow_AdvGlowButton = nullptr,
                      *LyrsMove_AdvGlowButton = nullptr, *Operation_AdvGlowButton = nullptr,
                      *TN_onOff_AdvGlowButton = nullptr, *PSPlugin_AdvGlowButton = nullptr,
                      *AdvStyleMenu_Button = nullptr, *Ra_AdvGlowButton = nullptr,
                      *Deckung_AdvGlowButton = nullptr, *Farbst_AdvGlowButton = nullptr,
                      *Uebergang_AdvGlowButton = nullptr, *Step_AdvGlowButton = nullptr,
                      *Autofit_AdvGlowButton = nullptr, *Undo_AdvGlowButton = nullptr,
                      *Redo_AdvGlowButton = nullptr, *Size_AdvGlowButton = nullptr,
                      *Tiefen_AdvGlowButton = nullptr, *Mitten_AdvGlowButton = nullptr,
                      *Lichter_AdvGlowButton = nullptr, *RawAuto_AdvGlowButton = nullptr,
                      *RawReset_AdvGlowButton = nullptr, *QuickMask_AdvGlowButton = nullptr,
                      *ParamMove_AdvGlowButton = nullptr, *Bold_AdvGlowButton = nullptr,
                      *Italic_AdvGlowButton = nullptr, *Underline_AdvGlowButton = nullptr,
                      *LeftText_AdvGlowButton = nullptr, *CenterText_AdvGlowButton = nullptr,
                      *RightText_AdvGlowButton = nullptr;
  // The brush's blend-mode menu on Operation_AdvGlowButton, and the operation chosen in it.
  QMenu* Operation_AdvPopupMenu = nullptr;
  int brushmod = 0;
  void Normal1Click(QAction* item);
  // The blend-mode menu of the brush bar and the fade dialog's registration.
  void buildBlendMenus();
  vcl::TCheckBox *Alpha_AdvOfficeCheckBox = nullptr, *HSV_Lab_AdvOfficeCheckBox = nullptr,
                 *Bar_AdvOfficeCheckBox = nullptr, *LinLog_AdvOfficeCheckBox = nullptr,
                 *Message_CheckBox = nullptr, *Hide_CheckBox = nullptr, *BrushStep_AdvOfficeCheckBox = nullptr,
                 *Quadratbrush_AdvOfficeCheckBox = nullptr, *EllipseBrush_AdvOfficeCheckBox = nullptr,
                 *Zentriert_CheckBox = nullptr, *chkShowPreview = nullptr, *Border_CheckBox = nullptr,
                 *Shadow_CheckBox = nullptr, *Glow_AdvOfficeCheckBox = nullptr, *BackColor_CheckBox = nullptr,
                 *WordWrap_CheckBox = nullptr, *AutoSize_CheckBox = nullptr, *OnlyTextBorder_CheckBox = nullptr;
  vcl::TAdvTrackBar *Transparent_AdvTrackBar = nullptr, *QMTransparenz_AdvTrackBar = nullptr,
                    *Zoom_AdvTrackBar = nullptr, *Slider_AdvTrackBar = nullptr,
                    *HorizOffs_AdvTrackBar = nullptr, *Vertical_AdvTrackBar = nullptr,
                    *Txtstaerke_AdvTrackBar = nullptr;
  vcl::TComboBox *cmbTextShape = nullptr, *Gradient_ComboBox = nullptr, *TextGradient_ComboBox = nullptr,
                 *KantenStil_AdvComboBox = nullptr, *Quali_AdvComboBox = nullptr;
  vcl::TColorSelector *Gradient_ColorSelector = nullptr, *Brush_ColorSelector = nullptr,
                      *Border_ColorSelector = nullptr, *Shadow_ColorSelector = nullptr,
                      *Glow_AdvOfficeColorSelector = nullptr, *TextLayer_FontColor = nullptr,
                      *TextBack_Color = nullptr, *TextGradient_Color = nullptr,
                      *TranzParColor_ColorSelector = nullptr, *TextBorder_ColorSelector = nullptr;
  vcl::TAdvSpinEdit *BorderWidth_AdvSpinEdit = nullptr, *ShadowRadius_AdvSpinEdit = nullptr,
                    *ShadowStrong_AdvSpinEdit = nullptr, *ShadowAngle_AdvSpinEdit = nullptr,
                    *SoftshadowDistance_AdvSpinEdit = nullptr, *GlowAngle_AdvSpinEdit = nullptr,
                    *GlowDistance_AdvSpinEdit = nullptr, *GlowRadius_AdvSpinEdit = nullptr,
                    *TextLayer_Fontsize = nullptr, *TxtLeft_AdvSpinEdit = nullptr, *TxtTop_AdvSpinEdit = nullptr,
                    *TxtWidth_AdvSpinEdit = nullptr, *TxtHeight_AdvSpinEdit = nullptr,
                    *TextTranzp1_AdvSpinedit = nullptr, *TextTranzp2_AdvSpinedit = nullptr,
                    *TextBorder_AdvSpinEdit = nullptr;
  vcl::TFontSelector* TextLayer_Font = nullptr;
  QWidget* VShape = nullptr;  // foreground colour swatch
  QWidget* HShape = nullptr;  // background colour swatch

  // Menus and items.
  QMenu *datei2 = nullptr, *Ansicht = nullptr, *Toolbars2 = nullptr, *Form_Style = nullptr,
        *Programm_Style2 = nullptr, *PS_Plugin_Menu = nullptr, *Hilfe = nullptr, *Kontrast_AdvPopupMenu = nullptr,
        *Auswahl = nullptr, *AdvStyle_PopupMenu = nullptr, *Layer_Menu = nullptr,
        *Sprache2 = nullptr, *Schnappschuss1 = nullptr;
  QList<QAction*> DateiItems;  // the File menu's items by position (recent files at 26..30)
  vcl::TMenuItem *Exit2 = nullptr, *UndoLimit2 = nullptr, *CursoralsKreuz2 = nullptr,
                 *CursorKoordanzeigen2 = nullptr, *LinkimStartmenue2 = nullptr, *ProgrammLink = nullptr,
                 *Scan2 = nullptr, *CaptureNow2 = nullptr, *Bildschirmkopie1 = nullptr,
                 *Setup4 = nullptr, *SnapDualDesktop2 = nullptr, *SnapDesktop2 = nullptr, *SnapBereich2 = nullptr,
                 *Snapaktive2 = nullptr, *SnapObjekt2 = nullptr, *SnapPolygon2 = nullptr, *AviVideoDesktop1 = nullptr, *DateiToolbar = nullptr, *Snaptoolbar1 = nullptr,
                 *Filtertoolbar1 = nullptr, *ZoomToolbar1 = nullptr, *UndoToolbar1 = nullptr,
                 *Objecttoolbar1 = nullptr, *FormatToolbar1 = nullptr, *WerkzeugToolbar1 = nullptr,
                 *ColorToolbar = nullptr, *PictureToolbar1 = nullptr, *Tifftoolbar1 = nullptr,
                 *ShowallToolbars2 = nullptr, *Symbolleistenfixieren1 = nullptr, *Customizer2 = nullptr,
                 *MervaloLight = nullptr, *zentriert1 = nullptr, *Ebenendrehbar1 = nullptr,
                 *SetLayerFix_MenuItem = nullptr, *Objekteselektieren1 = nullptr,
                 *Objekteselektierbar1 = nullptr, *SoftFaktor6 = nullptr, *SoftFaktor7 = nullptr,
                 *SoftFaktor8 = nullptr, *SoftFaktor9 = nullptr, *SoftFaktor10 = nullptr, *N1x11 = nullptr,
                 *N3x31 = nullptr, *N5x51 = nullptr, *Auric = nullptr, *Windows1 = nullptr,
                 *Custom_MenuItem = nullptr, *Style_MenuItem = nullptr, *Customize_Toolbarstyle = nullptr,
                 *Last_PluginMenu = nullptr, *HomepageBsp1 = nullptr, *selektionalsEbene2 = nullptr,
                 *BildausZwischenablage1 = nullptr, *SoftShadow = nullptr, *About1 = nullptr, *Deutsch2 = nullptr,
                 *Englisch2 = nullptr, *eigene2 = nullptr, *SprachDatei_Erzeugen = nullptr;
  QList<vcl::TMenuItem*> StyleItems;   // the 30 visual-style items, "Windows" first
  QList<vcl::TMenuItem*> Style2Items;  // the 16 tool-bar looks of the View menu

  vcl::TTimer* ResizeTimer = nullptr;
  vcl::TTimer* DblClick_Timer = nullptr;
  vcl::TTimer* Ram_Timer = nullptr;
  vcl::TTimer* TN_Plugin_Timer = nullptr;

  // The tool-bar layout file's version stamp and the shipped one.
  static QString ProgramVersion();

protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildMenus();
  void buildToolBars();
  void buildPanels();
  void connectToolbarMenu();
  void applyIniValue(const TIniKey& k, const QVariant& v);
  QVariant currentIniValue(const TIniKey& k) const;
  void applyReadSettings(vcl::TIniFile& ini);
  void setDefaultToolbarLayout();
  void rememberNormalBounds();
  void syncLanguageBack();
  void withLanguage(const std::function<void(const app::TLanguageEnv&)>& call);
  app::LanguageState langState_;
  bool closing_ = false;
  bool shownOnce_ = false;
};
