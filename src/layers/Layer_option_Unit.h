#pragma once
// The layer palette: a modeless tool window that lists the layers of the
// current document with thumbnails and edits the current layer's lock,
// visibility, frame, outer area, cropping, opacity and blend mode. It never
// owns a document: the program tells it, through the hooks below, which
// canvas is current and what to do with the document's action layer.
//
// Channels and objects have their own pages; the layer commands at the foot
// of the page (new, delete, move, merge) belong to the palette commands.
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QAction;

#include "forms/FormSettings.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"
#include "layers/BlendModeMenu.h"
#include "layers/LyrSettingSlots.h"
#include "vcl/Controls.h"

class QListWidget;
class QListWidgetItem;
class QTimer;
class TImageEnProc;
class TImageEnView;
class TImageEnVect;
struct TIEVObject;
class TIELayerList;
class TLayerName_Form;
class QMimeData;
class TImageEnMView;

// Index of the layer that was current when the controls were last refreshed;
// the tool engine compares it with the current index after a mouse-up.
extern int PaletteLayerIndex;
// Blend operation last chosen in a blend-mode menu; every property click gives it to the layer.
// Settings slot of the current adjustment layer (the low byte of its Tag).
extern int CurLyrSlot;
// Set by a caller right before the new-layer command: that one call skips
// the new-layer dialog and takes its last results.
extern bool SkipLayerDialog;
// The opacity (percent) a duplicate gets: set from the source layer before
// the dialog runs, replaced by the dialog's opacity on OK.
extern int DuplicateOpacity;

class TLayer_Option_Form;
extern TLayer_Option_Form* Layer_Option_Form;

namespace layerpalette {

// Layer Tags.
constexpr int kTagPlain = 0;          // background and layers made elsewhere
constexpr int kTagFirstSlot = 1;      // 1..10: the adjustment layer of that settings slot
constexpr int kTagLastSlot = 10;
constexpr int kTagObjectLayer = 5000;  // object layer, or edited in the layer settings editor
constexpr int kTagNewLayer = 9999;     // plain layer of the new-layer command

// Names of the background and of the tool and work layers.
inline constexpr const char* kBackground = "Hintergrund";
// Work layers of the tools, never shown in the list (exact names).
bool IsHiddenWorkLayer(const QString& name);
// Layers that the "all" commands leave alone.
bool IsExemptFromAll(const QString& name);

// The settings slot a layer's Tag points at, 0 when none.
int SlotOfTag(int tag);

// The preferences for new layers (the preferences window's check boxes).
struct TNewLayerPreferences {
  bool Locked = false, AspectRatio = false, NotVisible = false, DrawOuter = false, Frame = false,
       Cropped = false, Rotate = false, VisibleAll = false;
};

// The lines of the canvas's defaults for layers the user draws, Name followed by the layer count.
QStringList NewLayerDefaultLines(const QString& name, int layerCount, const TNewLayerPreferences& prefs);

// The object values the palette shares with the main window (its fields).
struct TObjectValues {
  int *ra_softshadow, *offsx_softshadow, *offsy_softshadow;  // shadow radius and offsets
  int *cr_pen_color, *object_tr, *layer_tr;                  // pen and text colour, object and layer opacity
  QFont* Cr_Font;                                            // the font of new text objects
  const bool *layer_da, *cr, *myobj;                         // the tool engine's mode flags
};

// What the palette needs of the rest of the program.
struct THooks {
  std::function<TNewLayerPreferences()> Preferences;   // default: all off
  std::function<void(int interaction)> LayerInteractionSet;  // the main window's layer interaction command
  std::function<void(bool rotatable)> RotationShown;   // the main window's "rotatable" check marks
  std::function<void()> LeaveQuickMask;                // the current layer is the quick-mask layer
  std::function<void(bool isMask)> MaskCommandsShown;  // the main window's mask commands
  std::function<TImageEnView*()> CurrentCanvas;  // the current document's canvas, null when none
  std::function<bool()> HasActionLayer;          // the current document has a pending action layer
  std::function<void()> CommitActionLayer;       // merges it (and removes it)
  std::function<void()> LayersChanged;           // a layer property changed: mark the document
  std::function<void(bool notLocked)> LockStateShown;  // main window mirrors of the lock state
  std::function<void()> OpenLayerSettings;             // double click on any other layer
  std::function<void()> OpenTextLayerEditor;           // double click on an effect-text layer
  std::function<void(const QString& name)> OpenEffectText;  // double click on a glow or effect text ("FxGlowText", "FXText")
  std::function<void()> AfterSelect;                   // status and histogram after a selection
  std::function<void()> LeaveChannelEdit;              // the page change ends a single-channel edit
  // The layer commands.
  std::function<bool()> PastePending;             // a pasted selection waits to be placed or deleted
  std::function<void()> RemoveBrushOutline;       // the brush outline object goes
  std::function<TImageEnProc*()> CurrentProc;     // the current document's undo lists
  std::function<void(bool on)> CopyCommands;      // the main window's copy commands on or off
  std::function<void()> SelectionLayerMade;       // the selection became a layer
  std::function<void(bool checked)> LockAllChecked;   // the main window's "all layers fixed" mark
  std::function<void(bool enabled)> ObjPasteEnabled;  // the main window's merge button
  std::function<void()> UndoChanged;                  // the undo menu follows the lists
  std::function<void()> RefreshTextControls;          // the main window's text-layer controls
  std::function<void()> ShowPaletteWanted;            // shown on its Layers page when the menu says so
  std::function<QString()> DefaultLayerText;          // the text of new text layers
  std::function<void()> AllFlattened;                 // a layered file's caption loses ".ien"
  std::function<void()> NeutralTool;                  // the main window's neutral tool
  // The layer settings editor on the canvas's current layer; layerchange
  // false: the layer was just added. True when the user kept the change
  // (the editor has written it into the layer).
  std::function<bool(bool layerchange)> RunLayerSettingsEditor;
  // The single-channel edit: the program's channel selector, the action
  // layer of a channel edit (recorded as one undo step), the histogram.
  std::function<QChar&()> EditChannel;
  std::function<void()> MakeChannelLayer;
  std::function<void()> ChannelShown;                  // histogram redrawn when shown, progress reset
  std::function<void()> AlphaOn;                       // the document's alpha channel switched on
  std::function<void(bool enabled)> ToolBarEnabled;    // the main window's tool bar
  // The colour-channel routines (KeepChannels, ChannelToGray, SplitLab, ...).
  std::function<bool(const TIEBitmap& source, TIEBitmap& target, const QString& letters, bool zeroOthers)> KeepChannels;
  std::function<bool(const TIEBitmap& source, TIEBitmap& target, int bytes)> ChannelToGray;  // 1 red, 2 green, 3 blue
  std::function<bool(const TIEBitmap& source, TIEBitmap& target, QChar channel, bool rebuild)> SplitLab, SplitCMYK;
  std::function<bool(const TIEBitmap& source, TIEBitmap& target, const QString& letters)> MergeLab, MergeCMYK;
  // The objects page's values shared with the main window, and what it shows there.
  std::function<TObjectValues()> ObjectValues;
  std::function<bool()> ObjectMoving;                  // the document is moving an object
  std::function<void(vcl::TColor)> PenColorShown;      // the main window's colour box
  std::function<void(int position)> ObjectOpacityShown;  // the main window's opacity track bar
  // Adjustment layers: the chosen language applied again to every window, the help topic.
  std::function<void()> ApplyLanguage;
  std::function<void(const QString& topic)> HelpTopic;
};
THooks& Hooks();

}  // namespace layerpalette

class TLayer_Option_Form : public QWidget {
  Q_OBJECT
public:
  explicit TLayer_Option_Form(QWidget* parent = nullptr);
  ~TLayer_Option_Form() override;

  // Settings of the [Layer] section (read: true), from Settings().
  void RW_Ini(bool read_ini);
  const forms::TSettings& Settings() const { return settings_; }
  // Brings every control of the Layers page in line with the current layer, the list included.
  void RefreshLayerControls();
  // Gives the current layer the property buttons' states (the argument is not used).
  void setLayerproperties(int Lay = 0);
  // Gives the current layer the preferences for new layers.
  void SetLayProps();
  // Prepares the defaults for layers the user draws on the canvas; the canvas
  // then has no general mouse interaction and shows the hand cursor.
  void SetNewLayDefaults(const QString& Name);
  QStringList NewLayerDefaults;  // what SetNewLayDefaults prepared last
  // The layer-selection rule: masks hidden when left, slot, refresh.
  void IELayerMView1ImageSelect(int index);
  // Double click on the current layer: its settings window.
  void IELayerMView1DblClick();
  // Whether a layer of this name is listed.
  static bool IELayerMView1IncludeLayer(const QString& name) { return !layerpalette::IsHiddenWorkLayer(name); }
  void GK_AdvGlowButtonClick();  // small / big thumbnails
  // The current layer one place up or down (down also below the background).
  void Layerforward_AdvGlowButtonClick();
  void LayerBack_AdvGlowButtonClick();
  // Another document came to the front: the Layers page shows its layers.
  void DocumentSwitched();

  // Row of the list for a layer index (-1: not listed) and back.
  int RowOfLayer(int layer) const;
  int LayerOfRow(int row) const;
  bool BigView() const { return bigView_; }
  QSize ThumbSize() const;
  QPoint LastListPress;  // last press in the list, in screen coordinates of the palette

  vcl::TPageControl* LCO_AdvPageControl = nullptr;
  vcl::TTabSheet *Layer_AdvTabSheet = nullptr, *Channel_AdvTabSheet = nullptr, *Object_AdvTabSheet = nullptr;
  vcl::TLabel* Modus_Label = nullptr;
  vcl::TAdvGlowButton *LyrFix_AdvGlowButton = nullptr, *ColorFix_AdvGlowButton = nullptr,
                      *LayerNotFix_AdvGlowButton = nullptr, *AllFix_AdvGlowButton = nullptr,
                      *LayerNotVisible_AdvGlowButton = nullptr, *Layerdrawouter_AdvGlowButton = nullptr,
                      *Layerwithframe_AdvGlowButton = nullptr, *Layercropped_AdvGlowButton = nullptr,
                      *Layerrotate_AdvGlowButton = nullptr, *AllLayerwithframe_AdvGlowButton = nullptr,
                      *AllLayerVisible_AdvGlowButton = nullptr;
  vcl::TAdvSpinEdit* Deckung_AdvLUEdit = nullptr;
  vcl::TAdvGlowButton* deckung_AdvGlowButton = nullptr;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar = nullptr;
  vcl::TAdvGlowButton* Operation_AdvGlowButton = nullptr;
  QMenu* Operation_AdvPopupMenu = nullptr;  // the blend-mode menu behind Operation_AdvGlowButton
  // A blend-mode item: NewLayerOperation and the current layer take its operation.
  void Normal1Click(QAction* item);
  // Shows the current layer's blend operation on the button and in the menu's marks.
  void Menuitem2Mod();
  QTimer* Timer1 = nullptr;
  vcl::TAdvGlowButton *PosX0Y0Layer_AdvGlowButton = nullptr, *LayerDelete_AdvGlowButton = nullptr,
                      *GK_AdvGlowButton = nullptr, *Layerforward_AdvGlowButton = nullptr,
                      *LayerBack_AdvGlowButton = nullptr;
  vcl::TAdvGlowMenuButton *Mask_AdvGlowMenuButton = nullptr, *addLayer_MenuButton = nullptr,
                          *Merge_AdvGlowMenuButton = nullptr;
  QListWidget* IELayerMView1 = nullptr;
  int RememberedLayer = 0;  // the layer the palette shows as current (the tool engine writes it too)

  // ---- Channels page (Layer_option_Unit_pages.cpp) ----
  // The composite or channel picture of a single-channel edit, and the alpha channels.
  TImageEnView *RGB_ImageEnView = nullptr, *AlphaChannels_ImageEnView = nullptr;
  vcl::TAdvGlowButton* ChannelSelectionSave_AdvGlowButton = nullptr;
  vcl::TAdvShape* HSVBox1 = nullptr;  // the palette's colour box; follows the main window's
  // The page change: a "ChannelLayer" goes, the edit is of all channels again, the page is refreshed.
  void LCO_AdvPageControlChange();
  // The channel list of the current layer: composite, channels, extra channel.
  TImageEnMView* ImageEnMView1 = nullptr;
  vcl::TAdvGlowButton *GkCh_AdvGlowButton = nullptr, *ChannelSelection_GlowButton = nullptr;
  vcl::TCheckBox *ShowColor_AdvOfficeCheckBox = nullptr, *RGB_AdvOfficeCheckBox = nullptr,
                 *CMYK_AdvOfficeCheckBox = nullptr, *Lab_AdvOfficeCheckBox = nullptr;
  vcl::TAdvShape* Channel_LED = nullptr;
  QMenu* Channel_AdvPopupMenu = nullptr;
  vcl::TMenuItem *KanalalsAuswahlladen1 = nullptr, *AuswahlalsKanalanzeigen1 = nullptr,
                 *ChannelCopy_MenuItem = nullptr, *ChannelDelete_MenuItem = nullptr;
  // The full-size picture of each list entry.
  std::vector<TIEBitmap> ChannelPictures;
  int ChannelColorSpace = 0;  // 0 RGB, 1 CMYK, 2 Lab
  void ChannelAdvTabSheetShow();
  void ChannelNewDraw();
  void ImageEnMView1ImageSelect(int idx);
  // The edited channel written back into the composite after an operation on it.
  void ImageEnMView1ImageBackSelect(QChar ch);
  void channelrefresh();
  void ShowColor_AdvOfficeCheckBoxClick();
  void ColorSpaceClick(vcl::TCheckBox* box);
  void ChannelCopy_MenuItemClick();
  void AlphaChannelDelete_MenuItemClick();
  void ChannelSelection_GlowButtonClick();
  void ChannelSelectionSave_AdvGlowButtonClick();
  void GkCh_AdvGlowButtonClick();
  // ---- masks ----
  void Mask_AdvGlowMenuButtonClick();     // empty black mask
  void newMask_menuitemClick();           // empty white mask
  void MaskFromLayer_menuitemClick();
  void maskfromselection_menuitemClick();
  void Maskeinvertieren1Click();
  void Maskeanwenden_menuitemClick();
  void EbenealsMaskeverwenden1Click();   // the current layer becomes a mask
  // Finishes a new mask layer for layer cl: above it, at its place, named txt + cl, hidden and locked.
  void AdNew_Layer(const QString& txt, int cl);
  // A mask for the current layer: add makes its layer on top, AdNew_Layer finishes it, as one undo step.
  void newMask(const QString& name, const std::function<void(TImageEnView&)>& add);
  QMenu* Mask_AdvPopupMenu = nullptr;
  vcl::TEdit* obj_deckung_edit = nullptr;  // the opacity of the tool bar's track bar, in percent
  // ---- Objects page (Layer_option_Unit_objects.cpp) ----
  vcl::TAdvGlowButton *Bold_AdvGlowButton = nullptr, *Italic_AdvGlowButton = nullptr,
                      *Underline_AdvGlowButton = nullptr, *Strikeout_AdvGlowButton = nullptr,
                      *Left_AdvGlowButton = nullptr, *Center_AdvGlowButton = nullptr, *Right_AdvGlowButton = nullptr,
                      *justify_AdvGlowButton = nullptr, *OnTop_AdvGlowButton = nullptr,
                      *OnBack_AdvGlowButton = nullptr, *ObjRotate_AdvGlowButton = nullptr,
                      *Fliphor_AdvGlowButton = nullptr, *Flipvert_AdvGlowButton = nullptr;
  vcl::TAdvSpinEdit *Obj_Pen_Width_edit = nullptr, *Object_shadow_offsX_Edit = nullptr,
                    *Object_shadow_offsY_Edit = nullptr, *Phase_SpinEdit = nullptr, *Richtung_SpinEdit = nullptr,
                    *Angle_SpinEdit = nullptr;
  vcl::TColorSelector* Shadow_AdvColorSelector = nullptr;
  vcl::TComboBox* RArrow_ComboBox = nullptr;
  vcl::TCheckBox* Forward_CheckBox = nullptr;
  // Applies the page to one new object of the canvas.
  void setObjectproperties(int obj);
  // The page's pen (colour, width, style) and brush (colour, style) given to ob.
  void applyPenAndBrush(TIEVObject& ob) const;
  // The character format of the memo being typed in and the controls, both ways.
  void Controls2Text();
  void Text2Controls();
  void HSVBox1Change();
  void Pen_AdvColorSelectorSelect();
  void Brush_AdvColorSelectorSelect();
  void BrushStyleSelectorSelect();
  void Transparent_TrackBarChange();
  void Transparent_TrackBarMouseUp();
  void OnTop_AdvGlowButtonClick();
  void OnBack_AdvGlowButtonClick();
  void ObjRotate_AdvGlowButtonClick();
  void Flip_AdvGlowButtonMouseDown(bool horizontal);
  vcl::TColorSelector *Pen_AdvColorSelector = nullptr, *Brush_AdvColorSelector = nullptr;
  vcl::TComboBox *PenStyleSelector = nullptr, *BrushStyleSelector = nullptr, *LArrow_ComboBox = nullptr,
                 *Labelborder_AdvComboBox = nullptr, *Schrift_Form_ComboBox = nullptr;
  vcl::TCheckBox *ObjFrame_CheckBox = nullptr, *Soft_AdvOfficeCheckBox = nullptr, *AutoFontsize_CheckBox = nullptr,
                 *ObjAspectRatio_AdvOfficeCheckBox = nullptr;
  vcl::TAdvTrackBar* Transparent_TrackBar = nullptr;
  vcl::TAdvSpinEdit *Object_shadow_Ra_Edit = nullptr, *TextObject_Fontsize = nullptr;
  vcl::TFontSelector* font_combobox = nullptr;
  vcl::TEdit* Obj_TextEdit = nullptr;
  // The shared change handler: the page's settings to every selected object.
  void font_comboboxChange(QObject* Sender = nullptr);
  // ---- layer commands ----
  // The new-layer command; the Sender names the source (a menu item of
  // Layer_AdvPopupMenu or the add button).
  void addLayer_MenuButtonClick(QObject* Sender);
  // Object layers ("Text", "Simple Text", "Shape", "Line", "PolyLine",
  // "Image") are added and handed to the layer settings editor; "Change" (or
  // any other word) opens it on the current layer.
  // The adjustment and fill kinds ("Muster", "Vollton", "Verlauf",
  // "Verlaufsumsetzung", "FarbKorr", "SelColorKorr", "Curves") take a settings
  // slot and run the slot's window (see LyrSettingSlots.h).
  void NewOrChange_Layer(const QString& Typ, int change);
  // Frees the slots whose layer is gone and refills LaySetListBox (the argument is not used).
  void FreeLyrSettingForms(const QString& LyrFormName = QString());
  QListWidget* LaySetListBox = nullptr;  // hidden: one line per slot
  // The adjustment-layer items follow the registered settings windows.
  void SlotKindsAvailable();
  vcl::TMenuItem *Verlaufsebene2 = nullptr, *VerlausUmsetzung1 = nullptr, *VolltonEbene1 = nullptr,
                 *MusterEbene1 = nullptr, *Gradationskurven1 = nullptr, *FarbtonSttigung1 = nullptr,
                 *SelektiveFarbkorrektur1 = nullptr;
  bool layerchange = true;  // the editor works on an existing layer
  void EbeneineinfacheEbenekonvertieren1Click();  // to an image layer
  void LayerDelete_AdvGlowButtonClick();
  void Merge_AdvGlowMenuButtonClick();            // with the layer below
  void EbenenaufHintergrundreduzierenClick();     // flatten all
  void sichtbareEbenenaufHintergrundreduzierenClick();  // flatten the visible layers
  void PosX0Y0Layer_AdvGlowButtonClick();
  void HintergrundinEbenendern1Click();           // the background becomes "Ebene 0"
  void Layer_AdvPopupMenuPopup();                 // the clipboard item follows the clipboard
  // The new-layer dialog (the one of the program, made when missing).
  TLayerName_Form* NameDialog();
  QMenu* Layer_AdvPopupMenu = nullptr;
  QMenu* Merge_ADVPopUpMenu = nullptr;
  vcl::TMenuItem *NewLayer_Menuitem = nullptr, *NewSpaceLayer_MenuItem = nullptr, *copyLayer_MenuItem = nullptr,
                 *layervonHintergrund_menuitem = nullptr, *SelectionLayer_menuitem = nullptr,
                 *LayervonClipboard_menuitem = nullptr, *Layerausdatei_menuitem = nullptr, *BildEbene1 = nullptr,
                 *TextEbene1 = nullptr, *FormEbene1 = nullptr, *LabelEbene1 = nullptr, *PolygonEbene1 = nullptr,
                 *EbeneineinfacheEbenekonvertieren1 = nullptr, *Ebeneloeschen = nullptr,
                 *HintergrundinEbenendern1 = nullptr, *Icongroesse1 = nullptr;
  vcl::TMenuItem *Ebenemitdarunterliegenderverbinden = nullptr, *sichtbareEbenenaufHintergrundreduzieren = nullptr,
                 *EbenenaufHintergrundreduzieren = nullptr, *Ebeneloeschen1 = nullptr;
  vcl::TStatusBar* StatusBar1 = nullptr;
  // The MIME type of layers dragged from the list onto the add and delete buttons.
  static constexpr const char* LayerMimeType = "application/x-mervalo-layer";
  // A drop on the add button (a layer from the selection) or the delete
  // button; only our own layer type is taken. True when it was.
  bool DropOn(QObject* button, const QMimeData* data);

  // Property button handlers.
  void LayerNotFix_AdvGlowButtonClick(QObject* Sender);
  void LyrFix_AdvGlowButtonClick(QObject* Sender);
  void AllFix_AdvGlowButtonClick();
  void AllLayerVisible_AdvGlowButtonClick();
  void LayerDeckung_AdvTrackBarChange(int position);
  void deckung_AdvGlowButtonDropDown();
  void Timer1Timer();

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void build();
  void buildChannelAndObjectPages();
  void buildChannelPage();
  void buildObjectPage();
  TImageEnVect* objectCanvas() const;
  void takeSharedValues(TImageEnVect& v);
  QFont styledFont() const;
  void applyFont(TIEVObject& ob, const QFont& f) const;
  void applyTextObject(TImageEnVect& v, TIEVObject& ob, QObject* sender, bool fresh);
  void applyShadow(TIEVObject& ob) const;
  bool changing_ = false;  // a transfer between memo and controls is running
  void buildMaskMenu();
  QChar& editChannel();
  void setChannelPicture(int entry, const TIEBitmap& pic);
  void removeChannelLayer();
  void colourBoxesEnabled(bool rgb, bool cmyk, bool lab);
  void appendExtraChannel(const QString& caption);
  int lastChannel_ = 0;             // the last chosen entry (999 after a colour-space change)
  bool skipChannelRefresh_ = false;  // set by a colour-space change
  bool extraFromSelection_ = false;
  void buildLayerMenus();
  bool addLayerFromSource(QObject* sender, TImageEnView* c, const QString& name);
  // The slot half of NewOrChange_Layer.
  void newOrChangeSlotLayer(TImageEnView* c, const lyrslots::TSlotKind& kind, int change);
  void makeSlotLayer(TImageEnView* c, const lyrslots::TSlotKind& kind);
  void slotOK(TImageEnView* c, const lyrslots::TSlotKind& kind, TLyrSettingWindow& w);
  QRect slotFillRect_;
  QPoint slotOrigin_;
  int savedOpacity_ = 255;
  // Drops on the add and delete buttons and Ctrl+J in the list; true when handled.
  bool layerDropEvent(QObject* o, QEvent* e);
  void placeAtView(TImageEnView* c);
  void fillList(TIELayerList& layers, bool thumbnails = true);
  void refreshControls(bool thumbnails);
  bool guardBackground(TIELayerList& layers);
  void takeButtonStates(TIELayerList& layers, bool lockWithAll);
  void changed();
  TImageEnView* canvas() const;
  void takePreferences();
  void setInteraction(TImageEnView* c, int interaction);

  forms::TSettings settings_{QStringLiteral("Layer")};
  bool firstActivation_ = true;
  bool bigView_ = false;
  bool filling_ = false;
  bool listStale_ = false;
  int lastMask_ = 0;
};
