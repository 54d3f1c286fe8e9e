/*
 * Lays a frame picture over the current picture as a second layer and merges the two on request.
 * Layer 0 of ImageEnView1 is the picture and layer 1, once chosen, the frame; source_ keeps the
 * picture for a reset. FormActivate fills source_ and the frame list, ChooseFrame replaces the
 * frame layer, and SetOpacity and ChooseOperation then change it in place. OK composes both layers
 * into layer 0 before the base class continues. Operation and opacity outlive a change of frame,
 * so the next frame starts with them.
 */
#include "text/PictureFrame_Unit.h"

#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QWidgetAction>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/BlendModeMenu.h"
#include "platform/Paths.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

namespace {
// The blend operations the frame offers: the first 38 of the menu.
constexpr int kFrameOperations = 38;
}  // namespace

TPictureFrame_Form::TPictureFrame_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("PictureFrame_Form"), QStringLiteral("PictureFrame")) {
  setWindowTitle(QStringLiteral("Rahmen/Frames"));
  UsePreviewRule(QStringLiteral("FXText"));
  Reset_AdvGlowButton->SetTag(574);
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  OK_AdvGlowButton->setEnabled(false);
  Cancel_AdvGlowButton->SetTag(537);

  auto* bar = new QWidget(Body());
  Body()->layout()->addWidget(bar);
  auto* g = new QGridLayout(bar);
  ImageEnMView1 = vcl::Named(new TImageEnMView(bar), "ImageEnMView1");
  ImageEnMView1->setFixedWidth(160);
  ImageEnMView1->setMinimumHeight(300);
  FrameInOut_RadioGroup = vcl::NewRadio(bar, "FrameInOut_RadioGroup", " Options ",
                                        {QStringLiteral("Rahmen im Bild"), QStringLiteral("Rahmen um das Bild")}, 1);
  FrameInOut_RadioGroup->SetHint(QStringLiteral("Frame inside or outside Pcture"));
  Zoom_AdvTrackBar = vcl::NewTrack(bar, "Zoom_AdvTrackBar", 1, 250, 100, 573);
  deckung_AdvGlowButton = vcl::Named(new vcl::TAdvGlowMenuButton(bar, QStringLiteral("100")), "deckung_AdvGlowButton");
  // The opacity slider drops down under its button (no pointer warping).
  auto* drop = new QMenu(deckung_AdvGlowButton);
  LayerDeckung_AdvTrackBar = vcl::NewTrack(drop, "LayerDeckung_AdvTrackBar", 0, 100, 100);
  LayerDeckung_AdvTrackBar->setMinimumWidth(160);
  auto* holder = new QWidgetAction(drop);
  holder->setDefaultWidget(LayerDeckung_AdvTrackBar);
  drop->addAction(holder);
  deckung_AdvGlowButton->SetDropDownMenu(drop);
  Operation_AdvGlowButton = vcl::Named(new vcl::TAdvGlowMenuButton(bar, QStringLiteral("Normal")), "Operation_AdvGlowButton");
  Operation_AdvGlowButton->SetTag(611);
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"),
                                            [this](vcl::TMenuItem* item) { ChooseOperation(item->ImageIndex); });
  // Only the first 38 operations blend a frame.
  for (QAction* a : Operation_AdvPopupMenu->actions())
    if (blendmenu::OperationOf(a) >= kFrameOperations) a->setVisible(false);
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  for (QWidget* w : std::initializer_list<QWidget*>{deckung_AdvGlowButton, Operation_AdvGlowButton}) w->setEnabled(false);
  g->addWidget(vcl::NewLabel(bar, "", "wähle Rahmen / Choose frame", 570), 0, 0);
  g->addWidget(ImageEnMView1, 1, 0, 5, 1);
  g->addWidget(FrameInOut_RadioGroup, 0, 1);
  g->addWidget(Zoom_AdvTrackBar, 0, 2);
  g->addWidget(deckung_AdvGlowButton, 0, 3);
  g->addWidget(Operation_AdvGlowButton, 0, 4);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  View = ImageEnView1;
  ImageEnView1->setMinimumSize(480, 300);
  StatusBar1 = new vcl::TStatusBar(this, 3);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  layout()->addWidget(StatusBar1);

  ImageEnMView1->OnImageSelect = [this](int i) {
    ImageEnMView1->setEnabled(false);
    ChooseFrame(i);
    ImageEnMView1->setEnabled(true);
  };
  // The frame's size and place are fixed when its layer is made, so switching between inside and
  // around builds it anew. Before the first choice chosen_ is -1 and nothing happens.
  connect(FrameInOut_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] {
    if (chosen_ >= 0) ChooseFrame(chosen_);
  });
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this](int z) {
    ImageEnView1->SetAutoFit(false);
    ImageEnView1->SetZoom(z);
  });
  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this, [this](int p) { SetOpacity(p); });
  ImageEnView1->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
    TIELayerList& layers = ImageEnView1->LayerList();
    // Layer 0 is the picture and cannot be deleted. chosen_ keeps its value, so switching the
    // radio group brings a deleted frame back.
    if (key == Qt::Key_Delete && layers.LayersCurrent() > 0) {
      layers.LayersRemove(layers.LayersCurrent());
      ImageEnView1->Update();
    }
  };
  ImageEnView1->OnLayerNotify = [this](int, TIELayerEvent) { showSizes(); };

  SetPlaceDefaults(100, 200);
  AddPlaceRows("Top", "Left");
  Settings().Add({
      {"Height", forms::TKeyType::Int, 600, forms::Clamped(200, 4000), forms::FormHeight(this)},
      {"Width", forms::TKeyType::Int, 800, forms::Clamped(300, 6000), forms::FormWidth(this)},
      {"FrameInOutside", forms::TKeyType::Int, 1, forms::Clamped(0, 1), forms::Bind(FrameInOut_RadioGroup)},
  });
  Init();
}

// Chooses by suffix without opening the files, so a damaged picture shows up only in ChooseFrame.
// A missing folder gives an empty list.
QStringList TPictureFrame_Form::FrameFiles() {
  const QDir dir(platform::ProgramFolder() + QStringLiteral("Frames"));
  QStringList files;
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
    const QString s = f.suffix().toLower();
    if (s == QLatin1String("png") || s == QLatin1String("bmp") || s == QLatin1String("jpg") ||
        s == QLatin1String("jpeg") || s == QLatin1String("tif") || s == QLatin1String("tiff") ||
        s == QLatin1String("gif"))
      files << f.absoluteFilePath();
  }
  return files;
}

// The work runs on the first activation only, so coming back to the dialog keeps the chosen frame.
// source_ must be set before ResetFrame, which takes the base size from it, and the zoom needs
// that size.
void TPictureFrame_Form::FormActivate() {
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1);
  operation_ = 0;
  Operation_AdvGlowButton->SetCaption(QStringLiteral("Normal"));
  // The document's current picture under the frame.
  TIELayerList& layers = ImageEnView1->LayerList();
  if (const TIELayer* work = WorkLayer(); work && work->IsImageLayer()) source_ = work->Bitmap();
  else if (layers.LayersCount() > 0) source_ = layers[0].Bitmap();
  ImageEnView1->SetAutoUndo(false);
  ResetFrame();
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers);
  ImageEnMView1->Clear();
  for (const QString& f : FrameFiles()) ImageEnMView1->SetImageFileName(ImageEnMView1->AppendImage(), f);
  if (BaseWidth > 0 && BaseHeight > 0) {
    // The zoom in percent at which the picture fills about 80 percent of the view; the smaller
    // value fits both ways. A view 600 high and a picture 1200 high give 600 * 80 / 1200 = 40.
    zoomh = ImageEnView1->height() * 80 / BaseHeight;
    zoomw = ImageEnView1->width() * 80 / BaseWidth;
    Zoom_AdvTrackBar->SetPosition(std::clamp(std::min(zoomh, zoomw), 1, 250));
  }
}

// Reads the file before touching anything, so a failure leaves layers, buttons and chosen_ as they
// were. Layer 0 must exist, since the frame is placed relative to it. The new frame becomes the
// current layer.
bool TPictureFrame_Form::ChooseFrame(int index) {
  const QString file = ImageEnMView1->ImageFileName(index);
  TIEBitmap frame;
  TImageEnIO io(&frame);
  if (file.isEmpty() || !io.LoadFromFile(file)) {
    vcl::MessageDlg(io.LastError().isEmpty() ? QStringLiteral("Der Rahmen kann nicht gelesen werden.") : io.LastError(),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  TIELayerList& layers = ImageEnView1->LayerList();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  for (QWidget* w : std::initializer_list<QWidget*>{deckung_AdvGlowButton, Operation_AdvGlowButton, OK_AdvGlowButton})
    w->setEnabled(true);
  layers[0].Locked = true;
  TIELayer l(frame);
  const bool around = FrameInOut_RadioGroup->ItemIndex() == 1;
  // Around the picture, an 800 x 600 picture at 0, 0 gets a 1000 x 800 frame starting half the
  // surplus up and left. Inside, the frame takes exactly the picture's size and place, whatever
  // its own proportions.
  ResizeWidth = ResizeHeight = around ? 200 : 0;
  l.PosX = layers[0].PosX - ResizeWidth / 2;
  l.PosY = layers[0].PosY - ResizeHeight / 2;
  l.Width = BaseWidth + ResizeWidth;
  l.Height = BaseHeight + ResizeHeight;
  l.Operation = TIERenderOperation(operation_);
  // Percent becomes 0 to 255, cut and not rounded: 50 gives 127.5 and so 127. SetOpacity uses the
  // same formula, and the two must stay alike.
  l.Transparency = int(vcl::Trunc(LayerDeckung_AdvTrackBar->Position() * 2.55L));
  mylayer = layers.LayersAdd(l);
  layers.SetLayersCurrent(mylayer);
  chosen_ = index;
  ImageEnView1->Update();
  showSizes();
  return true;
}

// Restarts the layer list from source_ and locks the picture again. An empty source_ leaves the
// layers alone and sets the base size to 0. The slider and operation_ are not reset.
void TPictureFrame_Form::ResetFrame() {
  for (QWidget* w : std::initializer_list<QWidget*>{deckung_AdvGlowButton, Operation_AdvGlowButton, OK_AdvGlowButton})
    w->setEnabled(false);
  chosen_ = -1;
  TIELayerList& layers = ImageEnView1->LayerList();
  if (!source_.IsEmpty()) layers.Reset(source_);
  if (layers.LayersCount() > 0) layers[0].Locked = true;
  BaseWidth = source_.Width();
  BaseHeight = source_.Height();
  ImageEnView1->Update();
  showSizes();
}

// Without a frame only the caption changes; ChooseFrame reads the slider itself when it adds one.
void TPictureFrame_Form::SetOpacity(int percent) {
  deckung_AdvGlowButton->SetCaption(QString::number(percent));
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() > 1) {
    layers[1].Transparency = int(vcl::Trunc(percent * 2.55L));  // in extended precision: 100 gives 255
    ImageEnView1->Update();
  }
}

// Numbers outside 0 to 37 are ignored. The choice goes to the current layer, while SetOpacity
// addresses layer 1 directly; the two agree as long as the frame is current, as ChooseFrame leaves
// it.
void TPictureFrame_Form::ChooseOperation(int operation) {
  if (operation < 0 || operation >= kFrameOperations) return;
  operation_ = operation;
  if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, operation))
    Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() > 1) {
    layers.CurrentLayer().Operation = TIERenderOperation(operation);
    ImageEnView1->Update();
  }
}

void TPictureFrame_Form::showSizes() {
  TIELayerList& layers = ImageEnView1->LayerList();
  // The picture itself is not counted, so it alone gives 0. With no layers the sizes and the
  // status text keep their last values.
  MyLayerCount = std::max(0, layers.LayersCount() - 1);
  if (layers.LayersCount() == 0) return;
  const TIELayer& cur = layers.CurrentLayer();
  MyLayerWidth = cur.Width > 0 ? cur.Width : cur.Bitmap().Width();
  MyLayerHeight = cur.Height > 0 ? cur.Height : cur.Bitmap().Height();
  StatusBar1->SetPanelText(2, QStringLiteral(" Höhe: %1 pixels  Breite: %2 pixels ").arg(MyLayerHeight).arg(MyLayerWidth));
}

// Without a frame layer there is nothing to merge and the base class runs at once. Otherwise it
// must run last, so that it finds the merged picture.
void TPictureFrame_Form::OK_AdvGlowButtonClick() {
  TIELayerList& layers = ImageEnView1->LayerList();
  // The merged picture takes in the part of the frame beyond the picture (a
  // merge into the background would keep the picture size, so it is composed here).
  if (layers.LayersCount() > 1) {
    // These references are good only until the frame layer is removed below, so the area is
    // computed and the layers are rendered first.
    const TIELayer& base = layers[0];
    const TIELayer& frame = layers[1];
    // A picture of 800 x 600 at 0, 0 and a frame of 1000 x 800 at -100, -100 unite to the frame's
    // rectangle, so the result grows. A frame lying inside leaves the picture's size.
    const QRect area = QRect(base.PosX, base.PosY, base.Bitmap().Width(), base.Bitmap().Height())
                           .united(QRect(frame.PosX, frame.PosY, std::max(1, frame.Width), std::max(1, frame.Height)));
    TIEBitmap merged;
    layers.RenderLayers(merged, area, 0, 1);
    while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
    layers[0].SetBitmap(merged, true);
    // Moving the layer to the area's corner keeps the old pixels in place: with the area at -100,
    // -100 the former pixel 0, 0 is now 100, 100 of the bitmap.
    layers[0].PosX = area.left();
    layers[0].PosY = area.top();
    layers.SetLayersCurrent(0);
    ImageEnView1->Update();
  }
  EffectDialog::OK_AdvGlowButtonClick();
}

void TPictureFrame_Form::Reset_AdvGlowButtonClick() { ResetFrame(); }
