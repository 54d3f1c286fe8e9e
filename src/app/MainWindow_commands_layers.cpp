// The rows of the layer commands: the menus "&Ebenen" and "&Objekte", the
// canvas's layer pop-up, the merge pop-ups and the merge button (see
// CommandTable.h for the columns).
#include "app/CommandTable.h"
#include "app/MainWindow.h"

namespace commands {

namespace {

using namespace docstate;
// Declares the layer and object commands as data: rows carry a name, parent, caption, tag and
// flags together with the TForm1 code to run. Nothing here touches a widget or a document;
// LayerCommandRows hands the whole list to its caller, and a handler gets the form as an argument
// when it is called. A command reached from several places has one row for each, under different
// names but with the same handler, so Merge_Layer_MenuItemClick serves five rows. Menu rows
// declared here stand ahead of the rows that name them as parent.
constexpr uint32_t Check = cfCheckable;

// Makes one item under Einstellungsebenen1 whose handler passes k to adjustmentLayer and ignores
// the sender. ADJUST("BildEbene1", "Bild-Ebene", 6007, "Image") gives the handler name
// "BildEbene1Click" and the call f.adjustmentLayer("Image"); the name is only text, and the row
// calls no method called that. n must be a string literal, because it is joined to "Click" by
// literal concatenation. k is pasted into a lambda that captures nothing, so a local variable
// would not compile there. A new kind of layer needs a k that adjustmentLayer knows.
#define ADJUST(n, c, t, k)                                                                                 \
  {.kind = kItem, .name = n, .parent = "Einstellungsebenen1", .caption = c, .tag = t,                     \
   .handlerName = n "Click", .handler = [](TForm1& f, QObject*) { f.adjustmentLayer(k); }}

}  // namespace

// Rows that share a tag here also share the caption, as remove_Layer1 and LayerDelete1 do with
// 6028, so a caption edit belongs in both. Their names differ, and the name alone tells such rows
// apart. An equal tag does not mean an equal action: 6007 is on EbenevonDatei1, which runs its own
// click method, and on BildEbene1, which runs adjustmentLayer. Designators must follow the member
// order of TCommandRow, so flags come after the handler and slot comes last. Each row with Check
// also names a TForm1 member in slot.
const std::vector<TCommandRow>& LayerCommandRows() {
  static const std::vector<TCommandRow> rows = {
      // ---- "&Ebenen" ----
      {.kind = kItem, .name = "neueEbene1", .parent = "Layer_Menu", .caption = "neue Ebene", .tag = 6000,
       CALL(neueEbene1Click)},
      {.kind = kItem, .name = "EbeneCopy1", .parent = "Layer_Menu", .caption = "aktive Ebene duplizieren",
       .tag = 6001, CALL(EbeneCopy1Click)},
      {.kind = kItem, .name = "EbenevonHintergrund1", .parent = "Layer_Menu", .caption = "Ebene vom Hintergrund",
       .tag = 6002, CALL(aktBildalsEbeneduplizieren1Click)},
      {.kind = kItem, .name = "EbenevomClipboard1", .parent = "Layer_Menu", .caption = "Ebene vom Clipboard",
       .tag = 6003, CALL(EbenevomClipboard1Click)},
      {.kind = kItem, .name = "add_layer1", .parent = "Layer_Menu", .caption = "neue Ebene aus Datei", .tag = 6004,
       CALL(add_layerClick)},
      {.kind = kItem, .name = "EbenevonLuminanz1", .parent = "Layer_Menu", .caption = "Ebene von Luminanz",
       .tag = 6005, CALL(EbenevonLuminanz1Click)},
      {.kind = kMenu, .name = "Standardebenen1", .parent = "Layer_Menu", .caption = "Standardebenen", .tag = 6006},
      {.kind = kItem, .name = "EbenevonDatei1", .parent = "Standardebenen1", .caption = "Bild-Ebene", .tag = 6007,
       CALL(EbenevonDatei1Click)},
      {.kind = kItem, .name = "neueFormEbene1", .parent = "Standardebenen1", .caption = "Form-Ebene", .tag = 6008,
       CALL(neueFormEbene1Click)},
      {.kind = kItem, .name = "MarkierungsEbene1", .parent = "Standardebenen1", .caption = "Label-Ebene",
       .tag = 6009, CALL(MarkierungsEbene1Click)},
      {.kind = kItem, .name = "PolylinieEbene1", .parent = "Standardebenen1", .caption = "Polylinie-Ebene",
       .tag = 6010, CALL(PolylinieEbene1Click), .flags = cfHidden},
      {.kind = kMenu, .name = "Einstellungsebenen1", .parent = "Layer_Menu", .caption = "Einstellungsebenen",
       .tag = 6011},
      ADJUST("BildEbene1", "Bild-Ebene", 6007, "Image"),
      ADJUST("FormEbene1", "Form-Ebene", 6008, "Shape"),
      ADJUST("LabelEbene1", "Label-Ebene", 6009, "Line"),
      ADJUST("Poliline1", "Polygon-Ebene", 6012, "PolyLine"),
      ADJUST("Verlaufsebene1", "Verlaufs-Ebene", 6013, "Verlauf"),
      ADJUST("Verlaufsumsetzung1", "Verlaufsumsetzungs-Ebene", 6014, "Verlaufsumsetzung"),
      ADJUST("VolltonEbene1", "Volltonfarben-Ebene", 6015, "Vollton"),
      ADJUST("MusterEbene1", "Muster-Ebene", 6016, "Muster"),
      ADJUST("Gradationskurven1", "Gradationskurven-Ebene", 6017, "Curves"),
      ADJUST("FarbkorrekturSttigung1", "Farbton/Sättigungs-Ebene", 6018, "FarbKorr"),
      ADJUST("SelektiveFarbkorrektur1", "Selektive Farbkorrektur-Ebene", 6019, "SelColorKorr"),
      {.kind = kSeparator, .parent = "Layer_Menu"},
      {.kind = kItem, .name = "LockAll_layer", .parent = "Layer_Menu", .caption = "Alle Ebenen fix/beweglich",
       .tag = 6020, CALL(LockAll_layerClick, sender), .flags = Check, .slot = &TForm1::LockAll_layer},
      {.kind = kItem, .name = "Seitenverhltnisbeibehalten1", .parent = "Layer_Menu",
       .caption = "Seitenverhältnis beibehalten", .tag = 6021, CALL(Seitenverhltnisbeibehalten1Click),
       .flags = Check, .slot = &TForm1::Seitenverhltnisbeibehalten1},
      {.kind = kItem, .name = "sync_Layer", .parent = "Layer_Menu", .caption = "Ebenenpos. x=y=0", .tag = 6022,
       CALL(sync_LayerClick)},
      {.kind = kItem, .name = "Ebeneverschieben1", .parent = "Layer_Menu", .caption = "Ebene Pixelweise verschieben",
       .tag = 6023, CALL(Ebeneverschieben1Click)},
      {.kind = kSeparator, .parent = "Layer_Menu"},
      {.kind = kItem, .name = "merge_Layer1", .parent = "Layer_Menu", .caption = "Ebene einfügen ", .tag = 6024,
       CALL(Merge_Layer_MenuItemClick)},
      {.kind = kItem, .name = "alleEbeneneinfgen2", .parent = "Layer_Menu", .caption = "alle Ebenen einfügen",
       .tag = 6025, CALL(Merge_all_layer_MenuItemClick)},
      {.kind = kItem, .name = "sichtbareEbenenaufHintergrundreduzieren", .parent = "Layer_Menu",
       .caption = "sichtbare Ebenen auf Hintergrund reduzieren", .tag = 6026,
       CALL(sichtbareEbenenaufHintergrundreduzierenClick)},
      {.kind = kItem, .name = "sichtbareEbenenzuneuerEbenereduzieren1", .parent = "Layer_Menu",
       .caption = "sichtbare Ebenen auf eine Ebene reduzieren", .tag = 6027,
       CALL(sichtbareEbenenzuneuerEbenereduzieren1Click)},
      {.kind = kItem, .name = "remove_Layer1", .parent = "Layer_Menu", .caption = "Ebene löschen", .tag = 6028,
       CALL(remove_LayerClick)},
      {.kind = kItem, .name = "alleEbenenloeschen1", .parent = "Layer_Menu", .caption = "alle Ebenen löschen",
       .tag = 6029, CALL(alleEbenenloeschen1Click)},
      {.kind = kSeparator, .parent = "Layer_Menu"},
      {.kind = kItem, .name = "EbeneinnormaleEbenekonvertieren1", .parent = "Layer_Menu",
       .caption = "Ebene in Bild Ebene konvertieren", .tag = 6030, CALL(EbeneinnormaleEbenekonvertieren1Click)},
      {.kind = kItem, .name = "EbeneinPolilineEbenekonvertieren1", .parent = "Layer_Menu",
       .caption = "Ebene in Poliline Ebene konvertieren", .tag = 6031, CALL(EbeneinPolilineEbenekonvertieren1Click),
       .flags = cfHidden},
      {.kind = kItem, .name = "EbeneinEbenenmaskendern1", .parent = "Layer_Menu",
       .caption = "Ebene in Ebenenmaske ändern", .tag = 6032, CALL(EbeneinEbenenmaskendern1Click)},
      {.kind = kSeparator, .parent = "Layer_Menu"},
      {.kind = kItem, .name = "new_Mask", .parent = "Layer_Menu", .caption = "leere Maske", .tag = 6033,
       CALL(new_MaskClick)},
      {.kind = kItem, .name = "MaskevonEbene1", .parent = "Layer_Menu", .caption = "Maske von Ebene", .tag = 6034,
       CALL(MaskevonEbene1Click)},
      // Enabled while the document has a selection (copy_ok).
      {.kind = kItem, .name = "MaskfromSelection", .parent = "Layer_Menu", .caption = "Maske von Selektion",
       .tag = 6035, CALL(MaskfromSelectionClick), .flags = cfDisabled},
      // Enabled by the palette while a mask is the current layer.
      {.kind = kItem, .name = "Use_Mask", .parent = "Layer_Menu", .caption = "Maske anwenden", .tag = 6036,
       CALL(Use_MaskClick), .flags = cfDisabled},
      {.kind = kItem, .name = "invert_Mask", .parent = "Layer_Menu", .caption = "Maske invertieren", .tag = 6037,
       CALL(invert_MaskClick), .flags = cfDisabled},
      {.kind = kItem, .name = "Del_Mask", .parent = "Layer_Menu", .caption = "Maske Löschen", .tag = 6038,
       CALL(Del_MaskClick), .flags = cfDisabled},
      {.kind = kSeparator, .parent = "Layer_Menu"},
      // The calculations: their dialogs come through the dispatcher (CalculationDialogs.h).
      {.kind = kItem, .name = "Bildberechnungen", .parent = "Layer_Menu", .caption = "Bildberechnungen", .tag = 7448,
       .handlerName = "BildberechnungenClick",
       .handler = [](TForm1& f, QObject* s) { f.Show_Form(s, QStringLiteral("Bildberechnungen"), true); }},
      {.kind = kItem, .name = "Kanalberechnungen", .parent = "Layer_Menu", .caption = "Kanalberechnungen",
       .tag = 7449, .handlerName = "KanalberechnungenClick",
       .handler = [](TForm1& f, QObject* s) { f.Show_Form(s, QStringLiteral("Kanalberechnungen"), true); }},
      {.kind = kSeparator, .parent = "Layer_Menu"},
      {.kind = kItem, .name = "layer_option1", .parent = "Layer_Menu", .caption = "Ebene Einstellungen ",
       .tag = 6039, CALL(layer_optionClick, sender)},
      {.kind = kItem, .name = "Layer_Options", .parent = "Layer_Menu", .caption = "LayerOptions anzeigen",
       .tag = 6040, CALL(Layer_OptionsClick), .flags = Check, .slot = &TForm1::Layer_Options_MenuItem},

      // ---- "&Objekte" ----
      {.kind = kItem, .name = "selObjekteeinfgen2", .parent = "Objekte_Menu", .caption = "sel. Objekte einfügen",
       .tag = 6041, CALL(Merge_Layer_MenuItemClick)},
      {.kind = kItem, .name = "Objpaste2", .parent = "Objekte_Menu", .caption = "alle Objekte einfügen",
       .tag = 6042, CALL(Merge_all_layer_MenuItemClick)},
      // The document-control table holds the load item's rule; the save item follows the objects.
      {.kind = kItem, .name = "ObjSave1", .parent = "Objekte_Menu", .caption = "Objekt speichern / save Object",
       .tag = 5167, CALL(SaveObj_AdvGlowButtonClick), .flags = cfDisabled},
      {.kind = kItem, .name = "load_Object1", .parent = "Objekte_Menu", .caption = "Lade Objekt / load object",
       .tag = 5168, CALL(LoadObj_AdvGlowButtonClick), .flags = cfDisabled},
      {.kind = kItem, .name = "Object_option1", .parent = "Objekte_Menu", .caption = "Objekt Einstellungen",
       .tag = 6043, CALL(layer_optionClick, sender)},

      // ---- the canvas's layer pop-up ----
      {.kind = kItem, .name = "SetLayerFix_MenuItem1", .parent = "Layers_PopupMenu",
       .caption = "Ebene fix/unbeweglich", .tag = 6044, CALL(SetLayerFix_MenuItem1Click), .flags = Check,
       .slot = &TForm1::SetLayerFix_MenuItem1},
      {.kind = kItem, .name = "Ebenedrehbar_MenuItem1", .parent = "Layers_PopupMenu", .caption = "Ebenen drehbar",
       .tag = 1423, CALL(Ebenedrehbar_MenuItem1Click), .flags = Check, .slot = &TForm1::Ebenedrehbar_MenuItem1},
      {.kind = kItem, .name = "AlleEbenenselektieren1", .parent = "Layers_PopupMenu",
       .caption = "alle Ebenen selektieren", .tag = 6045, CALL(AlleEbenenselektieren1Click)},
      {.kind = kItem, .name = "Ebeneduplizieren1", .parent = "Layers_PopupMenu", .caption = "Ebene duplizieren",
       .tag = 6046, CALL(Ebeneduplizieren1Click)},
      {.kind = kItem, .name = "EbenePixelweiseverschieben1", .parent = "Layers_PopupMenu",
       .caption = "Ebene Pixelweise verschieben", .tag = 6023, CALL(Ebeneverschieben1Click)},
      {.kind = kMenu, .name = "MergeLay_AdvPopupMenu", .parent = "Layers_PopupMenu", .caption = "Einfügen",
       .tag = 6047, .slot = &TForm1::MergeLay_AdvPopupMenu},
      {.kind = kItem, .name = "Ebenefesteinfgen1", .parent = "MergeLay_AdvPopupMenu",
       .caption = "Ebene fest einfügen", .tag = 6048, CALL(Merge_Layer_MenuItemClick)},
      {.kind = kItem, .name = "LayerInsert1", .parent = "MergeLay_AdvPopupMenu",
       .caption = "alle sichtbare Ebenen fest einfügen ", .tag = 6049,
       CALL(sichtbareEbenenaufHintergrundreduzierenClick)},
      {.kind = kItem, .name = "Merge_all_layer_MenuItem1", .parent = "MergeLay_AdvPopupMenu",
       .caption = "alle Obj./Layer einfügen", .tag = 6050, CALL(Merge_all_layer_MenuItemClick)},
      {.kind = kItem, .name = "LayerDelete1", .parent = "Layers_PopupMenu", .caption = "Ebene löschen", .tag = 6028,
       CALL(remove_LayerClick)},
      {.kind = kItem, .name = "EbeneinNormaleebenekonvertieren2", .parent = "Layers_PopupMenu",
       .caption = "Ebene in Bild Ebene konvertieren", .tag = 6030, CALL(EbeneinnormaleEbenekonvertieren1Click)},
      {.kind = kItem, .name = "EbenenBildwechseln1", .parent = "Layers_PopupMenu",
       .caption = "Ebenen Bild austauschen", .tag = 6051, CALL(EbenenBildwechseln1Click)},
      {.kind = kItem, .name = "Layer_ParamChange1", .parent = "Layers_PopupMenu",
       .caption = "Ebenen Parameter ändern", .tag = 6052, CALL(Layer_ParamChange1Click)},

      // ---- the merge button's pop-up ----
      {.kind = kMenu, .name = "AdvMergeLayer_PopupMenu", .flags = cfPopup | cfNoText,
       .slot = &TForm1::AdvMergeLayer_PopupMenu},
      {.kind = kItem, .name = "AdvMerge_Layer_MenuItem", .parent = "AdvMergeLayer_PopupMenu",
       .caption = "aktive Obj./Layer einfügen", .tag = 6053, CALL(Merge_Layer_MenuItemClick)},
      {.kind = kItem, .name = "ADvMerge_all_layer_MenuItem", .parent = "AdvMergeLayer_PopupMenu",
       .caption = "alle Obj./Layer einfügen", .tag = 6050, CALL(Merge_all_layer_MenuItemClick)},
      {.kind = kButton, .name = "ObjPaste_AdvGlowMenuButton", .parent = "Object_AdvToolBar",
       .caption = "Einfügen", .tag = 6054, CALL(Merge_Layer_MenuItemClick), .flags = cfDropDown | cfDisabled,
       .icon = "insert-object", .hint = "aktive Obj./Layer einfügen", .items = "AdvMergeLayer_PopupMenu",
       .slot = &TForm1::ObjPaste_AdvGlowMenuButton},
  };
  // The list is a function-local static: the first call builds it, once even if several threads
  // arrive together, and later calls return the same vector. The reference therefore stays valid
  // after the call, and callers need no copy. Being const, the rows cannot record state:
  // cfDisabled stays in a row whatever later happens to the item. The slots are pointers to
  // members, not to widgets, so the list can be built before any TForm1 exists.
  return rows;
}

}  // namespace commands
