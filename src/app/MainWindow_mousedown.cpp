// The tool engine's press on the document canvas: the refusals, the pop-up
// menus, the picks that dialogs wait for, the undo step of the tool and its
// first action at the press point. The strokes that follow are the move and
// release handlers'.
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "tools/PixelBlocks.h"
#include "tools/ToolPicks.h"
#include "tools/ToolUndoTable.h"
#include "vcl/Dialogs.h"
#include "vcl/HSVBox.h"
#include "vcl/Numbers.h"


// ---- helpers of the engine ----

void TForm1::takeStrokeCopy(TMDIChild* doc) {
  const TIEBitmap& b = doc->Layers().CurrentLayer().Bitmap();
  StrokeCopy = {doc, doc->CurrentLayerIndex(), QSize(b.Width(), b.Height()), b};
}

bool TForm1::restoreStrokeCopy(TMDIChild* doc) {
  // Only the copy of this document's layer as it is now: another document's
  // stroke (or the placeholder) never lands in this picture.
  TIELayer& layer = doc->Layers().CurrentLayer();
  if (StrokeCopy.doc != doc || StrokeCopy.layer != doc->CurrentLayerIndex() ||
      StrokeCopy.size != QSize(layer.Bitmap().Width(), layer.Bitmap().Height()))
    return false;
  const TIEBitmap& copy = StrokeCopy.picture;
  if (copy.Width() != StrokeCopy.size.width() || copy.Height() != StrokeCopy.size.height()) return false;
  layer.SetBitmap(copy, false);
  doc->PictureChanged();
  return true;
}

void TForm1::showPopup(QMenu* menu, QPoint globalPos) {
  LastPopupMenu = menu;
  // A menu that its commands have not filled yet shows nothing.
  if (menu && !menu->isEmpty()) menu->popup(globalPos);
}

void TForm1::ShowPickedColor(uint32_t color) {
  const TRGB p = TColor2TRGB(color);
  RL->setText(QStringLiteral("R: %1").arg(p.r));
  GL->setText(QStringLiteral("G: %1").arg(p.g));
  BL->setText(QStringLiteral("B: %1").arg(p.b));
  // Six hex digits in the order red, green, blue.
  HL->setText(QStringLiteral("H: ") + QStringLiteral("%1%2%3")
                                         .arg(p.r, 2, 16, QLatin1Char('0'))
                                         .arg(p.g, 2, 16, QLatin1Char('0'))
                                         .arg(p.b, 2, 16, QLatin1Char('0'))
                                         .toUpper());
  HSVBox1->SetColor(vcl::TColor(color));
}

void TForm1::setForegroundColor(uint32_t color) {
  QPalette pal = VShape->palette();
  pal.setColor(QPalette::Window, vcl::ToQColor(vcl::TColor(color)));
  VShape->setPalette(pal);
  if (Brush_ColorSelector) Brush_ColorSelector->SetSelectedColor(vcl::TColor(color));
}

// ---- the press ----

void TForm1::ImageEnVect1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  // 1. The crop tool answers presses itself; the middle button is the view's.
  if (ActiveChild && (ActiveChild->ImageEnVect->MouseInteractGeneral() & miCropTool)) {
    CropToolUsed = true;
    return;
  }
  if (Button == Qt::MiddleButton) return;
  // 2. The brush slider goes at any press.
  if (Slider_AdvTrackBar) Slider_AdvTrackBar->hide();
  if (Slider_Panel) Slider_Panel->hide();
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // 3. A hidden mask cannot be painted on: the tool ends.
  if (layers.CurrentLayer().IsMask && !layers.CurrentLayer().Visible) {
    vcl::MessageDlg(QStringLiteral("Nur sichtbare Maskenebenen können bearbeitet werden !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    Move_AdvGlowButtonClick(this);
    return;
  }
  // 4. The action layer is the layer a tool paints on.
  if (doc->templayer) doc->templayernr = layers.LayersCurrent();
  if (doc->templayernr > 0 && doc->templayernr < layers.LayersCount()) v->SetLayersCurrent(doc->templayernr);
  // 5. Shift with the picture-object tool puts a picture object.
  if ((Shift & Qt::ShiftModifier) && mybmpobj) v->SetMouseInteractVt(miPutBitmap);
  // 6. and 7. The pop-up menus; Ctrl + right click takes the stroke back.
  pressPopups(doc, Button, Shift, X, Y);
  if (!doc) return;
  // 8. The view draws these selections itself; a channel edit being prepared ignores the mouse.
  if ((v->MouseInteractGeneral() & (miSelectPolygon | miSelectLasso | miSelectMagicWand)) || undoaktiv) return;
  // 9. The clone tools need their source first.
  if ((clone || CloneBrushMode) && newwork && Button != Qt::RightButton) {
    vcl::MessageDlg(QStringLiteral("Erst Clonepunkt mit rechter Maustaste festlegen !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // 10. The selection stops animating while a tool works; warp is the view's.
  v->SetSelectionOptions(v->SelectionOptions() & ~TIESelectionOptions(iesoAnimated));
  if (warp) {
    // One step per stroke; the strokes are the move handler's pushes.
    if (Button != Qt::LeftButton) return;
    doc->Proc().AutoUndo = false;
    TIEEditScope step(doc->Proc(), QStringLiteral("Warp"));
    step.Commit();
    const TIELayer& layer = layers.CurrentLayer();
    WarpLast = QPointF(v->XScr2Bmp(X) - layer.PosX, v->YScr2Bmp(Y) - layer.PosY);
    ToolMouseDown = true;
    PressButton = int(Button);
    return;
  }
  // 11. The tools.
  if (reptool || warp) return;
  pressTool(doc, Button, Shift, X, Y);
}

void TForm1::pressPopups(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  TImageEnVect* v = doc->ImageEnVect;
  const TIELayer& layer = doc->Layers().CurrentLayer();
  const bool redEye = RedEyeMode || RedEyeGreenMode;
  const QPoint global = v->viewport()->mapToGlobal(QPoint(X, Y));
  if (Button == Qt::RightButton && !CloneBrushMode && !CloneFromLayerMode && !warp && !imgrubber && !pipcolor &&
      !v->Selected() && !doc->SelPaste && layer.Name != QLatin1String("TempLayer") && !redEye) {
    showPopup(doc->Layers().LayersCurrent() > 0 ? Layers_PopupMenu : Bild_PopupMenu, global);
  }
  if (Button != Qt::RightButton || CloneBrushMode || CloneFromLayerMode || clone || warp) return;
  // Near the pointer, as the frame's docks place the document.
  const QPoint nearPointer = global - QPoint(20, 25);
  if (doc->SelPaste) {
    showPopup(SelPaste_AdvPopupMenu, nearPointer);
  } else if (v->MouseInteractGeneral() != 0 && v->Selected() && !redEye) {
    showPopup(Selektions_PopupMenu, nearPointer);
    QCoreApplication::processEvents();
  } else if ((Shift & Qt::ControlModifier) && StrokeCopyValid && !redEye) {
    restoreStrokeCopy(doc);
  }
}

void TForm1::pressTool(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // 11.1 The tools record their own steps; a hidden layer leaves the press to the one below.
  doc->Proc().AutoUndo = false;
  if (layers.LayersCurrent() > 0 && !layers.CurrentLayer().Visible) {
    v->SetLayersCurrent(layers.LayersCurrent() - 1);
    v->Update();
    if (Layer_Option_Form && Layer_Option_Form->IELayerMView1) Layer_Option_Form->IELayerMView1->clearSelection();
  }
  // 11.2 The press point in the picture and in the current layer.
  const TIELayer& layer = layers.CurrentLayer();
  PressView = QPoint(X, Y);
  PressX = int(std::floor(v->XScr2Bmp(X)));
  PressY = int(std::floor(v->YScr2Bmp(Y)));
  PressLayerX = PressX - layer.PosX;
  PressLayerY = PressY - layer.PosY;
  tools::TPickHooks& picks = tools::PickHooks();
  // 11.3 The colour replacement dialog takes the click.
  if (ColorChangePickActive) {
    if (picks.ColorChangePick) picks.ColorChangePick(QPoint(PressX, PressY));
    return;
  }
  // 11.4 The picture the tools paint on.
  const TIEBitmap& bmp = layer.Bitmap();
  ImageBounds = QRect(0, 0, bmp.Width(), bmp.Height());
  MaskLayerTool = bmp.PixelFormat() == ie8g;
  // 11.5 The levels dialog's pipette.
  if (tw && bmp.PixelFormat() != ie8g) {
    // Cut to the picture: a press at the corner reads only pixels inside.
    const tools::TBlockSum s = tools::BlockSum(bmp, PressLayerX, PressLayerY, 1, true);
    if (s.count > 0 && picks.LevelsPick) picks.LevelsPick(s.r, s.g, s.b, s.count, QPoint(PressX, PressY));
    return;
  }
  // 11.6 A button is held; Alt moves once at the press.
  ToolMouseDown = true;
  PressButton = int(Button);
  if (Shift & Qt::AltModifier) ImageEnVect1MouseMove(Shift, X, Y);
  // 11.7 The black and white point dialog.
  if (BlackFormPickActive) {
    doc->Proc().Undo();
    const TIELayer& source = layers[doc->befortemplayernr];
    const tools::TBlockSum s = tools::BlockSum(source.Bitmap(), PressX - source.PosX, PressY - source.PosY, 1, false);
    if (s.count > 0 && picks.BlackWhitePick)
      picks.BlackWhitePick(s.r / 9, s.g / 9, s.b / 9, (Shift & Qt::ShiftModifier) != 0);
    return;
  }
  // 11.8 The tool branch.
  const bool toolBranch = v->MouseInteractGeneral() == 0 || RedEyeMode || RedEyeGreenMode || transparent_color ||
                          gradbrushdraw || GreyPointMode || ParamMoveMode || WandDragMode;
  if (!toolBranch) return;
  MaskLayerTool = layer.IsMask;
  if (newwork && !(Shift & Qt::ShiftModifier) && !CloneBrushMode) takeStrokeCopy(doc);
  // 11.9 The tool's undo step.
  recordToolStep(doc, Button, Shift);
  if (!doc) return;
  // 11.10 The document is changed; a selection tool reports the selection.
  doc->Changed = true;
  if (copyreg) {
    StatusBar1->SetPanelText(2, QStringLiteral("Selektion=h:%1 x b:%2")
                                    .arg(v->SelY2() - v->SelY1())
                                    .arg(v->SelX2() - v->SelX1()));
    copy_ok(true);
  }
  // 11.11 The tool's first action at the press point.
  firstAction(doc, Button, Shift, X, Y);
}

void TForm1::recordToolStep(TMDIChild* doc, Qt::MouseButton Button, Qt::KeyboardModifiers Shift) {
  TIELayerList& layers = doc->Layers();
  const bool shift = Shift & Qt::ShiftModifier;
  const bool onMask = layers.CurrentLayer().IsMask;
  if (!((!quickmaskdraw && newwork && !onMask) || (CloneBrushMode && CloneLabelFixed))) return;
  if (!CloneFromLayerMode) pox = poy = 0;
  const tools::TToolUndoRow* row = tools::ToolUndoRow(*this);
  if (tools::PlainStepChannel(EditChannel)) {
    doc->redochange = true;
    if (skew) {
      TIEEditScope step(doc->Proc(), QStringLiteral("Ausrichten"));
      step.Commit();
    }
    // An action layer made empty keeps the picture of its source in the step.
    const bool fromSource = doc->templayer && doc->lasttemplayer_leer;
    if (fromSource) layers.SetLayersCurrent(doc->befortemplayernr);
    if (row && row->by == tools::TUndoBy::Runner && (!shift || filldraw))
      RunPixelOperation(QString::fromUtf8(row->step), false, true);
    if (fromSource && doc->templayernr > 0) layers.SetLayersCurrent(doc->templayernr);
    if ((RedEyeMode || RedEyeGreenMode) && Button == Qt::RightButton && !shift) {
      TIEEditScope step(doc->Proc(), RedEyeMode ? QStringLiteral("Rote Augen") : QStringLiteral("Rote Augen Grünkanal"));
      step.Commit();
      newwork = false;
    }
    if (gradbrushdraw) newwork = false;
    return;
  }
  // A copied or alpha channel: the step holds the channel's picture, under the tool's channel caption.
  if (!row || !row->channelStep) return;
  if (clone && !(CloneUndoPending && Button == Qt::LeftButton)) return;
  if (Layer_Option_Form && Layer_Option_Form->RGB_ImageEnView) {
    const TIEBitmap& channel = Layer_Option_Form->RGB_ImageEnView->LayerList()[0].Bitmap();
    if (!channel.IsEmpty()) {
      layers.CurrentLayer().SetBitmap(channel, false);
      doc->PictureChanged();
    }
  }
  TIEEditScope step(doc->Proc(), QString::fromUtf8(row->channelStep) + EditChannel);
  step.Commit();
  if (clone) SetTemplayer(this, true, true);
}
