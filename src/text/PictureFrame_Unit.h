#pragma once
// "Rahmen/Frames": a frame picture of the program folder's Frames folder
// laid over a copy of the current picture, inside it (stretched to it) or
// around it (200 pixels larger, from -100, -100), with its opacity and blend
// operation; "Anwenden" merges the frame into the picture and the
// dispatcher's "PictureFrame_Form" apply makes the result the action layer.
// Its settings are [PictureFrame] of Mervalo.ini.
#include <QMenu>

#include "forms/EffectDialog.h"
#include "forms/TextDialogFields.h"

class TImageEnMView;

class TPictureFrame_Form : public EffectDialog, public dispatch::TPictureViewFields {
  Q_OBJECT
public:
  explicit TPictureFrame_Form(QWidget* owner = nullptr);

  // The frame pictures of the folder, in name order.
  static QStringList FrameFiles();
  // Builds the frame layer from entry index of the list; false (with the
  // reader's message shown) when the picture cannot be read.
  bool ChooseFrame(int index);
  void ResetFrame();
  void SetOpacity(int percent);
  void ChooseOperation(int operation);
  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;
  void Reset_AdvGlowButtonClick() override;

  int BaseWidth = 0, BaseHeight = 0, ResizeWidth = 0, ResizeHeight = 0;
  int MyLayerWidth = 0, MyLayerHeight = 0, mylayer = 0, MyLayerCount = 0, zoomh = 0, zoomw = 0;

  TImageEnView* ImageEnView1 = nullptr;
  TImageEnMView* ImageEnMView1 = nullptr;
  vcl::TRadioGroup* FrameInOut_RadioGroup = nullptr;
  vcl::TAdvTrackBar *Zoom_AdvTrackBar = nullptr, *LayerDeckung_AdvTrackBar = nullptr;
  vcl::TAdvGlowMenuButton *deckung_AdvGlowButton = nullptr, *Operation_AdvGlowButton = nullptr;
  QMenu* Operation_AdvPopupMenu = nullptr;
  vcl::TStatusBar* StatusBar1 = nullptr;

private:
  void showSizes();
  TIEBitmap source_;
  int chosen_ = -1;
  int operation_ = 0;
};
