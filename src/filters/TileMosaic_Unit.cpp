// The tile-mosaic dialog: its controls, the tile sources, the live grid and blend.
#include "filters/TileMosaic_Unit.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>

#include "forms/FormSettings.h"
#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"
#include "platform/ClipboardStore.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"

// Handed to the dialog by UseCountdown in the constructor; being global, it is one counter for all
// instances.
int MosaicPreviewCountdown = 0;

namespace {
// The operations in item order: the item index is the operation.
constexpr const char* kOperations[] = {
    "Normal", "Add (Additive)", "Sub (Difference)", "Div", "Mul", "OR", "AND", "XOR", "MAX (Lighten)",
    "MIN (Darken)", "Average", "Screen", "Negation", "Exclusion", "Overlay", "HardLight", "SoftLight", "XFader",
    "ColorEdge", "ColorBurn", "InverseColorDodge", "InverseColorBurn", "SoftDodge", "SoftBurn", "Reflect", "Glow",
    "Freeze", "Eat", "Subtractive", "Interpolation", "Stamp", "Red", "Green", "Blue", "Hue", "Saturation", "Color",
    "Luminosity"};
// ApplyBlend casts the item index straight to TIERenderOperation and clamps it to 0..37, so the
// list's length and order must both match that enum.
static_assert(std::size(kOperations) == 38);

// Works on its own copy because Tile() passes in the bitmaps of live layers, which must keep their
// format. The conversion is needed because filters::TileMosaic ignores a tile that is not 24-bit.
TIEBitmap As24(TIEBitmap b) {
  if (!b.IsEmpty() && b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  return b;
}
}  // namespace

TMosaic_Form::TMosaic_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Mosaic_Form"), QString()) {
  setWindowTitle(QStringLiteral("Mosaic_Einstellungen"));
  vcl::SetTag(this, 4490);
  resize(330, 420);
  UsePreviewRule(QStringLiteral("Mosaic"));
  UseCountdown(MosaicPreviewCountdown);
  SnapshotCaption = QStringLiteral("Mosaic_Preview");
  Reset_AdvGlowButton->setText(QStringLiteral("aktualisieren"));
  OK_AdvGlowButton->setText(QStringLiteral("OK"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Übernehmen"));
  QWidget* body = Body();
  auto* grid = new QGridLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(grid);
  int row = 0;
  Size_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(body, 5, 999, 20), "Size_AdvSpinEdit");
  Size_AdvSpinEdit->SetHint(QStringLiteral("Mosaicgröße"));
  grid->addWidget(vcl::NewLabel(body, "Size_Label", "Mosaikgrösse (px)", 4491), row, 0);
  grid->addWidget(Size_AdvSpinEdit, row++, 1);
  Transparent_TrackBar = vcl::NewTrack(body, "Transparent_TrackBar", 1, 255, 150, 600);
  Transparent_TrackBar->SetHint(QStringLiteral("Transparenz"));
  grid->addWidget(vcl::NewLabel(body, "Transparent_Label", "Transparenz", 4492), row, 0);
  grid->addWidget(Transparent_TrackBar, row++, 1);
  Layer_action_ComboBox = vcl::Named(new vcl::TComboBox(body), "Layer_action_ComboBox");
  QStringList ops;
  for (const char* op : kOperations) ops << QString::fromLatin1(op);
  Layer_action_ComboBox->SetItems(ops);
  // An enum value serves as item index here, which holds only while the list follows the order of
  // the operations.
  Layer_action_ComboBox->SetItemIndex(ielHardLight);
  Layer_action_ComboBox->SetTag(611);
  Layer_action_ComboBox->SetHint(QStringLiteral("Überblendmodus"));
  grid->addWidget(vcl::NewLabel(body, "Layer_action_Label", "Überblendmodus", 4493), row, 0);
  grid->addWidget(Layer_action_ComboBox, row++, 1);
  AdvEditBtn1 = vcl::Named(new vcl::TEdit(body, QStringLiteral("?")), "AdvEditBtn1");
  AdvEditBtn1->SetHint(QStringLiteral("lade Mosaic von Datei"));
  AdvEditBtn1_Button = vcl::NewButton(body, "AdvEditBtn1_Button", "...", "lade Mosaic von Datei");
  auto* file = new QHBoxLayout;
  file->addWidget(AdvEditBtn1, 1);
  file->addWidget(AdvEditBtn1_Button);
  grid->addWidget(vcl::NewLabel(body, "File_Label", "Dateiname", 4494), row, 0);
  grid->addLayout(file, row++, 1);
  Clipboard_AdvOfficeCheckBox = vcl::NewCheck(body, "Clipboard_AdvOfficeCheckBox", "Übernahme aus Clipboard", 4495);
  grid->addWidget(Clipboard_AdvOfficeCheckBox, row++, 0, 1, 2);
  ImageEnView = vcl::Named(new TImageEnView(body), "ImageEnView");
  ImageEnView->setToolTip(QStringLiteral("einzufügendes Mosaic"));
  ImageEnView->setMinimumSize(150, 150);
  grid->addWidget(ImageEnView, row++, 0, 1, 2);

  // fileTile_ was resampled to the previous size, so the file is read again for the new one. The
  // clipboard picture needs no such step, because clipTile_ keeps its full size and Tile() cuts it
  // on demand.
  connect(Size_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] {
    if (!fileTile_.IsEmpty() && AdvEditBtn1->text() != QLatin1String("?")) LoadTileFile(AdvEditBtn1->text());
    ArmPreview(3);
  });
  // Transparency and operation are properties of the layer, so these two controls need no new
  // tiling and take effect at once.
  connect(Transparent_TrackBar, &QSlider::valueChanged, this, [this] { ApplyBlend(); });
  connect(Layer_action_ComboBox, &QComboBox::currentIndexChanged, this, [this] { ApplyBlend(); });
  connect(Clipboard_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { ClipboardClick(); });
  connect(AdvEditBtn1_Button, &QAbstractButton::clicked, this, [this] {
    // The text "?" means that no file was chosen yet; the file dialog then starts with an empty
    // path.
    QString path = AdvEditBtn1->text() == QLatin1String("?") ? QString() : AdvEditBtn1->text();
    if (!vcl::PromptOpenFile(QStringLiteral("Mosaic laden"), QStringLiteral("Bilder|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff"),
                             path))
      return;
    if (LoadTileFile(path)) {
      // The path must be in the edit before the preview runs, since Tile() passes over fileTile_
      // as long as the text is "?".
      AdvEditBtn1->setText(path);
      ArmPreview(0);
      PreviewNow();
    }
  });
  Init();
  // The base class gets an empty settings section, so the place is read here and written back
  // under the same name in FormClosing.
  forms::RW_FormPos(this, QStringLiteral("MosaicForm"), true);
}

void TMosaic_Form::FormClosing() {
  forms::RW_FormPos(this, QStringLiteral("MosaicForm"), false);
  EffectDialog::FormClosing();
}

void TMosaic_Form::FormActivate() {
  // The clipboard may have changed while another window was active, so the box is checked against
  // it at each activation.
  Clipboard_AdvOfficeCheckBox->setEnabled(platform::HasClipboardPicture());
  EffectDialog::FormActivate();
}

// Nothing is stored until the file has been read, so a failure leaves the former tile and view in
// place. The picture is resampled to exactly size x size without regard to its proportions: 300 x
// 200 at size 20 becomes 20 x 20, squeezed and not cropped.
bool TMosaic_Form::LoadTileFile(const QString& path) {
  TImageEnIO io;
  if (!QFileInfo(path).isFile() || !io.LoadFromFile(path)) {
    vcl::ShowMessage(QStringLiteral("Die Datei \"%1\" kann nicht als Mosaik geladen werden.%2")
                         .arg(QFileInfo(path).fileName(),
                              io.LastError().isEmpty() ? QString() : QStringLiteral("\n") + io.LastError()));
    return false;
  }
  const int size = Size_AdvSpinEdit->value();
  fileTile_ = IEResample(As24(*io.IEBitmap()), size, size, rfFastLinear);
  ImageEnView->LayerList()[0].SetBitmap(fileTile_, true);
  ImageEnView->Update();
  return true;
}

void TMosaic_Form::ClipboardClick() {
  if (Clipboard_AdvOfficeCheckBox->isChecked()) {
    const QImage img = platform::GetClipboardPicture();
    // Without a picture in the clipboard, clipTile_ keeps the one taken earlier, and that one is
    // used again.
    if (!img.isNull()) clipTile_ = As24(TIEBitmap::FromQImage(img));
    if (!clipTile_.IsEmpty()) {
      const int size = Size_AdvSpinEdit->value();
      // The view shows the whole picture scaled down, whereas Tile() cuts its centre square; a
      // later Preview() shows the cut tile if it has the full width.
      ImageEnView->LayerList()[0].SetBitmap(IEResample(clipTile_, size, size, rfNearest), true);
      ImageEnView->Update();
    }
  } else if (AdvEditBtn1->text() != QLatin1String("?") && QFileInfo::exists(AdvEditBtn1->text())) {
    LoadTileFile(AdvEditBtn1->text());
  }
  ArmPreview(3);
}

// The sources are tried in a fixed order: ticked clipboard, loaded file, then the picture itself.
// CentreSquare can return less than size x size: a 12 x 40 picture at size 20 gives x0 = max(0, 6
// - 10) = 0 and a tile of 12 x 20.
TIEBitmap TMosaic_Form::Tile() const {
  const int size = Size_AdvSpinEdit->value();
  if (Clipboard_AdvOfficeCheckBox->isChecked() && !clipTile_.IsEmpty()) return filters::CentreSquare(clipTile_, size);
  if (AdvEditBtn1->text() != QLatin1String("?") && !fileTile_.IsEmpty()) return fileTile_;
  // The centre square of the picture under the action layer.
  if (TImageEnView* v = Canvas()) {
    // The layer directly below the current one is preferred. If there is none, or it holds no
    // image, the work layer's own bitmap supplies the square.
    const int below = v->LayersCurrent() - 1;
    const TIELayerList& list = v->LayerList();
    if (below >= 0 && below < list.LayersCount() && list[below].IsImageLayer())
      return filters::CentreSquare(As24(list[below].Bitmap()), size);
    if (const TIELayer* l = WorkLayer()) return filters::CentreSquare(As24(l->Bitmap()), size);
  }
  return {};
}

void TMosaic_Form::Reset_AdvGlowButtonClick() {
  // "aktualisieren": the grid again now.
  PreviewNow();
}

// Changes only how the layer is blended and leaves its pixels alone, so it can run on every slider
// step. An index of -1, a combo box without a choice, is clamped to 0, "Normal".
void TMosaic_Form::ApplyBlend() {
  TIELayer* l = WorkLayer();
  if (!l) return;
  l->Transparency = Transparent_TrackBar->Position();
  l->Operation = TIERenderOperation(std::clamp(Layer_action_ComboBox->ItemIndex(), 0, 37));
  l->Visible = true;
  if (Canvas()) Canvas()->Update();
}

// All checks come before the first change, so without an image layer or a tile the layer stays as
// it is.
void TMosaic_Form::Preview() {
  TIELayer* l = WorkLayer();
  if (!l || !l->IsImageLayer()) return;
  const TIEBitmap tile = Tile();
  if (tile.IsEmpty()) return;
  // A tile clipped to a narrower picture is not shown here; the view then keeps its former
  // content.
  if (tile.Width() == Size_AdvSpinEdit->value()) {
    ImageEnView->LayerList()[0].SetBitmap(tile, true);
    ImageEnView->Update();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // TileMosaic returns without drawing unless the layer is 24-bit, so the layer itself is
  // converted first.
  if (l->Bitmap().PixelFormat() != ie24RGB) l->Bitmap().ConvertTo(ie24RGB);
  // The grid step is the size and not the tile's width: a tile 12 wide at size 20 fills columns
  // 0..11 and 20..31 and leaves 12..19 as they were.
  filters::TileMosaic(l->Bitmap(), tile, Size_AdvSpinEdit->value());
  QApplication::restoreOverrideCursor();
  ApplyBlend();
}
