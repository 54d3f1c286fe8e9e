/*
 * Runs the banner editor: a picture list with tick boxes, a preview, and controls whose values
 * become the parameters of banner::Compose. A chosen picture is loaded into ieSource, composed
 * into result_ and shown in iedest; ieSource itself gets no bands, so each compose starts afresh.
 * Typing, colour picks and height changes wait for a short countdown on Timer1, while buttons and
 * released sliders compose at once. BannerLoading holds composing back while the constructor
 * builds the controls and loads the settings. The batch takes one snapshot of the parameters and
 * composes each ticked file from disk.
 */
#include "print/Banner_Unit.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "imagepack/IEGeometry.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/IEPrintPreview.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "print/PrintSetup.h"
#include "vcl/Dialogs.h"

namespace {

using vcl::Named;

// Captions and masks alternate, split by bars. A new entry needs both halves, or the pairs after
// it shift by one.
const char* kSaveFilter =
    "JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx|"
    "Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|Targa Bitmap (TGA)|*.tga|"
    "Portable PixMap (PXM)|*.pxm|Portable PixMap (PPM)|*.ppm|Portable GreyMap (PGM)|*.pgm|Portable Bitmap (PBM)|*.pbm|"
    "JPEG2000 (JP2)|*.jp2|JPEG2000 Code Stream (J2K)|*.j2k|Multipage PCX (DCX)|*.dcx";

// Indexed by banner::TDirection, so the order must stay that of the enum: entry 1 is sdSouthEast.
// The same index is kept in the settings, so a new order would also change the meaning of stored
// values.
const char* kDirections[] = {"Ost", "SuedOst", "Sued", "SuedWest", "Mitte", "West", "NordWest", "Nord", "NordOst"};

// No bitmap is attached to io, as only the width and height are wanted. A file whose parameters
// can't be read gives an empty text, which pixelsOf counts as 0, so it sorts to the front of a
// loaded folder. The separator must stay the one pixelsOf splits at.
QString sizeText(const QString& file) {
  TImageEnIO io;
  if (!io.ParamsFromFile(file)) return QString();
  return QString::number(io.Params().Width) + QStringLiteral(" x ") + QString::number(io.Params().Height);
}

// Pixels of a size text "w x h", for sorting by picture size.
qint64 pixelsOf(const QString& sizeText) {
  const QStringList p = sizeText.split(QStringLiteral(" x "));
  // The first factor is widened to 64 bits before the multiplication: 50000 x 50000 is 2500000000,
  // more than an int holds. A text that doesn't split into exactly two parts counts as 0.
  return p.size() == 2 ? qint64(p[0].toInt()) * p[1].toInt() : 0;
}

vcl::TAdvGlowButton* toggle(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = Named(new vcl::TAdvGlowButton(parent, caption), name);
  b->setCheckable(true);
  b->SetHint(hint);
  return b;
}

vcl::TAdvTrackBar* slider(QWidget* parent, const char* name, int min, int max, int pos, const QString& hint) {
  auto* s = Named(new vcl::TAdvTrackBar(parent, min, max, pos), name);
  s->setOrientation(Qt::Horizontal);
  s->SetHint(hint);
  return s;
}

}  // namespace

// ---- the picture list ----------------------------------------------------------------------------

TBannerList::TBannerList(QWidget* parent) : TImageEnMView(parent) {
  SetThumbSize(100, 88);
  SetHorizontal(false);
}

// extra_ runs parallel to the base class's images: entry i holds the tick and info text of picture
// i. Resizing it to ImageCount straight after AppendImage keeps both the same length. The new
// entry is neither selected nor loaded here.
int TBannerList::Append(const QString& file, const QString& bottomText) {
  const int i = AppendImage();
  SetImageFileName(i, file);
  SetImageBottomText(i, bottomText);
  extra_.resize(size_t(ImageCount()));
  return i;
}

// Picture and extra_ entry go together, so later pictures keep their own ticks: after deleting 1
// of 0..2, the former picture 2 and its tick both sit at 1. The range test uses ImageCount, so the
// erase relies on extra_ having the same length.
void TBannerList::Delete(int index) {
  if (index < 0 || index >= ImageCount()) return;
  DeleteImage(index);
  extra_.erase(extra_.begin() + index);
}

// Use this instead of Clear alone. If extra_ kept its old entries, the next Append would cut it to
// one entry and hand the first old tick and info text to the new picture.
void TBannerList::ClearAll() {
  Clear();
  extra_.clear();
}

// An index out of range reads as unticked, so callers may pass -1.
bool TBannerList::Checked(int index) const {
  return index >= 0 && index < int(extra_.size()) && extra_[size_t(index)].checked;
}

// Setting the state it already has does nothing, so OnCheck runs only on a real change. The form
// passes notify = false where it sets ticks itself; otherwise TickChanged would run and compose
// again, or wipe the texts noted for the picture.
void TBannerList::SetChecked(int index, bool on, bool notify) {
  if (index < 0 || index >= int(extra_.size()) || extra_[size_t(index)].checked == on) return;
  extra_[size_t(index)].checked = on;
  viewport()->update();
  // The tick is stored before the call, because the handler can lead to ComposeBanner, which reads
  // the ticks.
  if (notify && OnCheck) OnCheck(index, on);
}

QString TBannerList::InfoText(int index) const {
  return index >= 0 && index < int(extra_.size()) ? extra_[size_t(index)].info : QString();
}

// The info text doubles as the note of the lower band's text: ComposeBanner writes it here, and
// SelectPicture reads it back to restore the band.
void TBannerList::SetInfoText(int index, const QString& t) {
  if (index < 0 || index >= int(extra_.size())) return;
  extra_[size_t(index)].info = t;
  viewport()->update();
}

// Shared by the painting and the hit test in mousePressEvent, so the box drawn is the box that
// reacts. A cell starting at (100, 50) has its box from (103, 53) to (116, 66).
QRect TBannerList::CheckRect(const QRect& cell) { return QRect(cell.topLeft() + QPoint(3, 3), QSize(14, 14)); }

// The base class paints first, so the boxes and info texts lie over the thumbnails instead of
// under them.
void TBannerList::paintEvent(QPaintEvent* e) {
  TImageEnMView::paintEvent(e);
  QPainter p(viewport());
  for (int i = 0; i < ImageCount(); ++i) {
    const QRect cell = CellRect(i);
    if (!cell.intersects(viewport()->rect())) continue;
    const QRect box = CheckRect(cell);
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // Shrinking it by one keeps the outline inside the 14 x 14 white square.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (Checked(i)) {
      p.setPen(QPen(Qt::black, 2));
      // The tick is two strokes meeting at the bottom. In a box at (0, 0) to (13, 13) they run
      // from (3, 6) to (6, 10) and on to (10, 3).
      p.drawLine(box.left() + 3, box.center().y(), box.center().x(), box.bottom() - 3);
      p.drawLine(box.center().x(), box.bottom() - 3, box.right() - 3, box.top() + 3);
    }
    if (!InfoText(i).isEmpty()) {
      p.setPen(Qt::darkBlue);
      // The text area starts 20 pixels into the cell, clear of the tick box, which ends 17 pixels
      // in.
      p.drawText(cell.adjusted(20, 2, -2, 0), Qt::AlignRight | Qt::AlignTop, InfoText(i));
    }
  }
}

// A left click inside a box only flips the tick: it returns before the base class sees the press,
// so ticking doesn't also go through its selection. Presses elsewhere, or with another button,
// take the normal way.
void TBannerList::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const int i = ImageAtPos(at);
  if (i >= 0 && e->button() == Qt::LeftButton && CheckRect(CellRect(i)).contains(at)) {
    SetChecked(i, !Checked(i));
    return;
  }
  TImageEnMView::mousePressEvent(e);
}

// ---- the window ----------------------------------------------------------------------------------

TBanner_Form::TBanner_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Banner_Form"), QStringLiteral("Banner")),
      Timer1(this, 75, false),
      Timer2(this, 6000, false),
      Timer3(this, 200, false),
      Timer5(this, 2000, false) {
  setWindowTitle(QStringLiteral("Banner  Editor"));
  setAcceptDrops(true);
  // Building the controls and loading the settings sets off signals that end in ComposeBanner,
  // which returns at once while this flag is on. It must therefore be set before buildControls and
  // cleared only after Init.
  BannerLoading = true;
  StopRequested = false;
  HelpTopic = QStringLiteral("bild-mit-banner-erstellen.htm");
  buildControls();
  buildSettings();
  Timer1.OnTimer = [this] { Timer1Tick(); };
  Timer3.OnTimer = [this] {
    if (StatusBar1->PanelText(1).isEmpty()) StatusBar1->SetPanelText(1, QStringLiteral("~"));
    if (!StatusBar1->PanelText(1).isEmpty()) Timer3.SetEnabled(false);
  };
  Timer2.OnTimer = [this] {
    Timer2.SetEnabled(false);
    Timer3.SetEnabled(false);
    if (StatusBar1->PanelText(1).isEmpty()) StatusBar1->SetPanelText(1, QStringLiteral("select picture !"));
  };
  Timer5.OnTimer = [this] {
    Timer5.SetEnabled(false);
    SelectedIndex = ImageEnMView1->ImageCount() > 0 ? 0 : -1;
    if (!BannerLoading) RecomputeHeight();
  };
  // Both folders start at the program folder, which is also the default of their settings. The
  // constructor's last step takes that value to mean that no folder was chosen and leaves the list
  // empty.
  LoadDir = SaveDir = platform::ProgramFolder();
  Init();
  BannerLoading = false;
  SelectedIndex = -1;
  ieSource = TIEBitmap();
  // Item 3 is the manual width, the one choice for which OutputWidth reads this edit.
  Size_edit->setEnabled(size_RadioGroup->ItemIndex() == 3);
  Timer3.SetEnabled(true);
  Timer2.SetEnabled(true);
  // A folder named in the settings fills the list at once.
  if (!LoadDir.isEmpty() && QFileInfo(LoadDir).isDir() && LoadDir != platform::ProgramFolder()) LoadFolder(LoadDir);
}

// Builds the controls of one text, called once for the upper and once for the lower side. The
// lambdas keep c by reference, so c has to live as long as the controls do: pass a member such as
// TopCtl, not a local. The parent must already have a QVBoxLayout, because the cast further down
// doesn't check it.
void TBanner_Form::buildTextControls(TTextControls& c, bool top, QWidget* parent) {
  auto* g = new QGridLayout;
  const QString side = top ? QStringLiteral("oberer Text") : QStringLiteral("unterer Text");
  c.Text = new vcl::TAdvEdit(parent, top ? QStringLiteral("TopText") : QStringLiteral("DownText"));
  c.Text->setObjectName(top ? QStringLiteral("TopText_AdvEdit") : QStringLiteral("Downtext_AdvEdit"));
  c.Text->SetHint(side);
  c.Font = new vcl::TFontSelector(parent);
  c.Font->setObjectName(top ? QStringLiteral("TopFont_Selector") : QStringLiteral("DownFont_Selector"));
  c.Font->setCurrentFont(QFont(QStringLiteral("Arial")));
  c.Size = new vcl::TAdvSpinEdit(parent, 4, 500, 28);
  c.Size->setSingleStep(2);
  c.Size->SetHint(QStringLiteral("set fontsize, setze Textgroesse"));
  c.Bold = toggle(parent, "Bold", QStringLiteral("B"), QStringLiteral("bold"));
  c.Italic = toggle(parent, "Italic", QStringLiteral("I"), QStringLiteral("italic"));
  c.Underline = toggle(parent, "Underline", QStringLiteral("U"), QStringLiteral("underline"));
  c.Color = new vcl::TColorSelector(parent, 0);
  c.Color->SetHint(QStringLiteral("text color"));
  c.Shadow = slider(parent, "TextShadow", 0, 50, 0, QStringLiteral("Text shadow softwidth"));
  c.ShadowOffs = slider(parent, "TextShadowOffs", 0, 100, 0, QStringLiteral("Text shadow width"));
  c.ShadowColor = new vcl::TColorSelector(parent, 0x808080);
  c.Orientation = new vcl::TAdvGlowMenuButton(parent, QString::fromLatin1(kDirections[banner::sdSouthEast]));
  c.OrientationMenu = new QMenu(parent);
  for (int i = 0; i < 9; ++i) {
    QAction* a = c.OrientationMenu->addAction(QString::fromLatin1(kDirections[i]));
    vcl::SetTag(a, i);
    a->setCheckable(true);
    a->setChecked(i == banner::sdSouthEast);
    // A checkable action flips its own mark when clicked, and there is no action group here. The
    // loop therefore sets every mark anew, which moves the mark to the chosen entry and keeps it
    // there when the current direction is clicked again.
    connect(a, &QAction::triggered, this, [this, &c, i] {
      c.Direction = i;
      for (QAction* x : c.OrientationMenu->actions()) x->setChecked(vcl::TagOf(x) == i);
      c.Orientation->setText(QString::fromLatin1(kDirections[i]));
      ComposeBanner();
    });
  }
  c.Orientation->SetDropDownMenu(c.OrientationMenu);
  c.Horiz = new vcl::TRadioGroup(parent, QStringLiteral(" Horizontal "));
  c.Horiz->SetItems({QStringLiteral("Links"), QStringLiteral("Mitte"), QStringLiteral("Rechts")});
  c.Horiz->SetItemIndex(0);
  c.Verti = new vcl::TRadioGroup(parent, QStringLiteral(" Vertical "));
  c.Verti->SetItems({QStringLiteral("Oben"), QStringLiteral("Mitte"), QStringLiteral("Unten")});
  c.Verti->SetItemIndex(1);
  int r = 0;
  g->addWidget(new vcl::TLabel(parent, side), r, 0), g->addWidget(c.Text, r, 1, 1, 4), ++r;
  g->addWidget(c.Font, r, 0, 1, 2), g->addWidget(c.Size, r, 2), g->addWidget(c.Color, r, 3), ++r;
  g->addWidget(c.Bold, r, 0), g->addWidget(c.Italic, r, 1), g->addWidget(c.Underline, r, 2), ++r;
  g->addWidget(c.Shadow, r, 0, 1, 2), g->addWidget(c.ShadowOffs, r, 2, 1, 2), g->addWidget(c.ShadowColor, r, 4), ++r;
  g->addWidget(c.Orientation, r, 0), g->addWidget(c.Horiz, r, 1, 1, 2), g->addWidget(c.Verti, r, 3, 1, 2), ++r;
  static_cast<QVBoxLayout*>(parent->layout())->addLayout(g);

  // textEdited comes from typing, not from setText, so SelectPicture can fill the edit without
  // starting the countdown. Each key sets it back to 8, so composing waits for a pause of about
  // 600 ms.
  connect(c.Text, &QLineEdit::textEdited, this, [this] { Arm(8); });
  connect(c.Size, qOverload<int>(&QSpinBox::valueChanged), this, [this, &c](int v) {
    if (v < 4) c.Size->SetValue(4);
    Arm(5);
  });
  // toggled fires on a change made by code as well as on a click, so these connections count on
  // BannerLoading while the settings are loaded.
  for (auto* b : {c.Bold, c.Italic, c.Underline}) connect(b, &QToolButton::toggled, this, [this] { ComposeBanner(); });
  connect(c.Font, &QFontComboBox::currentFontChanged, this, [this] { ComposeBanner(); });
  connect(c.Color, &vcl::TColorSelector::ColorSelected, this, [this] { Arm(2); });
  connect(c.ShadowColor, &vcl::TColorSelector::ColorSelected, this, [this] { Arm(2); });
  // A slider composes once when let go, not at each step of a drag; valueChanged only refreshes
  // its hint with the current number.
  for (auto* s : {c.Shadow, c.ShadowOffs}) connect(s, &vcl::TAdvTrackBar::Released, this, [this] { ComposeBanner(); });
  connect(c.Shadow, &QSlider::valueChanged, this,
          [&c](int v) { c.Shadow->SetHint(QStringLiteral("Text Schatten Breite = ") + QString::number(v)); });
  connect(c.ShadowOffs, &QSlider::valueChanged, this,
          [&c](int v) { c.ShadowOffs->SetHint(QStringLiteral("Text Schatten Versatz = ") + QString::number(v)); });
  for (auto* g2 : {c.Horiz, c.Verti}) connect(g2, &vcl::TRadioGroup::Changed, this, [this] { ComposeBanner(); });
}

// Creates the widgets from top to bottom: two tool bars, then list, preview and text panel side by
// side, then the status bar. It has to run before buildSettings, which binds the setting keys to
// the control pointers made here.
void TBanner_Form::buildControls() {
  auto* root = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  root->addWidget(bar);
  Open_Button = Named(new vcl::TAdvGlowMenuButton(this, QStringLiteral("oeffnen")), "Open_Button");
  auto* openMenu = new QMenu(this);
  openMenu->addAction(QStringLiteral("Bild oeffnen"), this, [this] {
    QString file;
    if (IEOpenPictureDialog(QStringLiteral("Bild oeffnen"), file, LoadDir)) OpenPicture(file);
  });
  // There is no folder dialog: the user picks a picture, and the folder it lies in is loaded.
  openMenu->addAction(QStringLiteral("Ges. Verzeichnis laden"), this, [this] {
    QString file;
    if (IEOpenPictureDialog(QStringLiteral("Ges. Verzeichnis laden"), file, LoadDir)) LoadFolder(QFileInfo(file).absolutePath());
  });
  Open_Button->SetDropDownMenu(openMenu);
  Save_Button = Named(new vcl::TAdvGlowMenuButton(this, QStringLiteral("speichern")), "Save_Button");
  auto* saveMenu = new QMenu(this);
  saveMenu->addAction(QStringLiteral("speichern unter"), this, [this] { SaveOne(); });
  saveMenu->addAction(QStringLiteral("speichern aller selektierten Bilder"), this, [this] { SaveBatch(false); });
  saveMenu->addAction(QStringLiteral("Speichern aller Bilder sel. Bilder mit Abfrage"), this, [this] { SaveBatch(true); });
  Save_Button->SetDropDownMenu(saveMenu);
  connect(Save_Button, &QToolButton::clicked, this, [this] { SaveOne(); });
  bar->addWidget(Open_Button);
  bar->addWidget(Save_Button);
  Rotate_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("90°")), "Rotate_Button");
  Rotate_Button->SetHint(QStringLiteral("Rotate picture 90°, Bild drehen 90°"));
  Cancel_Banner_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("zurück")), "Cancel_Banner_Button");
  Cancel_Banner_Button->SetHint(QStringLiteral("cancel Banner"));
  Swap_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("⇅")), "Swap_Button");
  Swap_Button->SetHint(QStringLiteral("change toptext with downtext"));
  Autofit_Button = toggle(this, "Autofit_Button", QStringLiteral("autofit"), QStringLiteral("autofit picture, Bild einpassen"));
  // Starts pressed to agree with iedest, which is set to auto fit below. AutofitClick goes by the
  // button's state.
  Autofit_Button->SetDown(true);
  Print_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("drucken")), "Print_Button");
  Full_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("Vollansicht")), "Full_Button");
  Full_Button->SetHint(QStringLiteral("show picture full screen, Vollansicht"));
  for (auto* b : {Rotate_Button, Cancel_Banner_Button, Swap_Button, Autofit_Button, Print_Button, Full_Button})
    bar->addWidget(b);
  connect(Rotate_Button, &QToolButton::clicked, this, [this] { Rotate90(); });
  connect(Cancel_Banner_Button, &QToolButton::clicked, this, [this] { CancelBanners(); });
  connect(Swap_Button, &QToolButton::clicked, this, [this] { SwapTexts(); });
  connect(Autofit_Button, &QToolButton::clicked, this, [this] { AutofitClick(); });
  connect(Print_Button, &QToolButton::clicked, this, [this] { PrintClick(); });
  connect(Full_Button, &QToolButton::clicked, this, [this] { ShowFullView(); });
  bar->addSeparator();
  auto* ok = MakeOkButton();
  ok->SetHint(QStringLiteral("Bild übernehmen"));
  ok->SetTag(545);
  bar->addWidget(ok);

  auto* bar2 = new QToolBar(this);
  root->addWidget(bar2);
  Top_AdvGlowButton = toggle(this, "Top_AdvGlowButton", QStringLiteral("banner oben"), QStringLiteral("banner oben"));
  Down_AdvGlowButton = toggle(this, "Down_AdvGlowButton", QStringLiteral("banner unten"), QStringLiteral("banner unten"));
  BannerTop_ColorSelector = Named(new vcl::TColorSelector(this, 0x0000FF), "BannerTop_ColorSelector");
  BannerTop_ColorSelector->SetHint(QStringLiteral("TopBanner color"));
  BannerDown_ColorSelector = Named(new vcl::TColorSelector(this, 0x00FFFF), "BannerDown_ColorSelector");
  BannerDown_ColorSelector->SetHint(QStringLiteral("DownBanner color"));
  // The position is in thousandths of the picture's width: 20 is 2 per cent, 500 half the width.
  // The limits appear again at the key "Bannerwidth" in buildSettings and should be changed
  // together.
  Banner_AdvTrackBar = slider(this, "Banner_AdvTrackBar", 20, 500, 100, QString());
  Banner_Label = Named(new vcl::TLabel(this), "Banner_Label");
  BannerShadow_AdvTrackBar = slider(this, "BannerShadow_AdvTrackBar", 0, 100, 0,
                                    QStringLiteral("Banner frame with soft edge, Banner Rahmen mit weicher Kante"));
  BannerShadowColor_Selector = Named(new vcl::TColorSelector(this, 0x808080), "BannerShadowColor_Selector");
  BannerShadowColor_Selector->SetHint(QStringLiteral("Banner frame color, Banner Rahmen Farbe"));
  BannerSoft_AdvGlowButton = toggle(this, "BannerSoft_AdvGlowButton", QStringLiteral("soft"),
                                    QStringLiteral("set Banner frame soft"));
  PicFrame_AdvTrackBar = slider(this, "PicFrame_AdvTrackBar", 0, 100, 0, QStringLiteral("picture frame size, Bild Rahmen groesse"));
  PicFrame_ColorSelector = Named(new vcl::TColorSelector(this, 0xFF0000), "PicFrame_ColorSelector");
  PicFrame_ColorSelector->SetHint(QStringLiteral("set picture frame color, Rahmen Farbe"));
  SoftFrame_AdvGlowButton = toggle(this, "SoftFrame_AdvGlowButton", QStringLiteral("soft"), QStringLiteral("set frame soft"));
  for (QWidget* w : std::initializer_list<QWidget*>{Top_AdvGlowButton, Down_AdvGlowButton, BannerTop_ColorSelector,
                                                    BannerDown_ColorSelector, Banner_AdvTrackBar, Banner_Label,
                                                    BannerShadow_AdvTrackBar, BannerShadowColor_Selector,
                                                    BannerSoft_AdvGlowButton, PicFrame_AdvTrackBar,
                                                    PicFrame_ColorSelector, SoftFrame_AdvGlowButton})
    bar2->addWidget(w);
  // clicked, not toggled: SelectPicture, CancelBanners and ComposeBanner set some of these buttons
  // by code, and with toggled that would call ComposeBanner again from inside those methods.
  for (auto* b : {Top_AdvGlowButton, Down_AdvGlowButton, BannerSoft_AdvGlowButton, SoftFrame_AdvGlowButton})
    connect(b, &QToolButton::clicked, this, [this] { ComposeBanner(); });
  for (auto* s : {BannerTop_ColorSelector, BannerDown_ColorSelector, BannerShadowColor_Selector, PicFrame_ColorSelector})
    connect(s, &vcl::TColorSelector::ColorSelected, this, [this] { Arm(1); });
  // Follows the drag, unlike the frame sliders: the label shows the new height at each step, and
  // RecomputeHeight restarts the countdown, so the costly compose waits until the slider rests.
  connect(Banner_AdvTrackBar, &QSlider::valueChanged, this, [this] { RecomputeHeight(); });
  for (auto* s : {BannerShadow_AdvTrackBar, PicFrame_AdvTrackBar})
    connect(s, &vcl::TAdvTrackBar::Released, this, [this] { ComposeBanner(); });
  connect(PicFrame_AdvTrackBar, &QSlider::valueChanged, this,
          [this](int v) { PicFrame_AdvTrackBar->SetHint(QStringLiteral("Bild Rahmen Breite = ") + QString::number(v)); });
  connect(BannerShadow_AdvTrackBar, &QSlider::valueChanged, this, [this](int v) {
    BannerShadow_AdvTrackBar->SetHint(QStringLiteral("Banner Rahmen Breite = ") + QString::number(v));
  });

  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);
  auto* listSide = new QVBoxLayout;
  body->addLayout(listSide);
  ImageEnMView1 = Named(new TBannerList(this), "ImageEnMView1");
  ImageEnMView1->setMinimumWidth(130);
  listSide->addWidget(ImageEnMView1, 1);
  SelectAll_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("select all")), "SelectAll_Button");
  Delete_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("lösche Bild")), "Delete_Button");
  DeleteTicked_Button = Named(new vcl::TAdvGlowButton(this, QStringLiteral("lösche alle selektierten Bilder")),
                              "DeleteTicked_Button");
  for (auto* b : {SelectAll_Button, Delete_Button, DeleteTicked_Button}) listSide->addWidget(b);
  connect(SelectAll_Button, &QToolButton::clicked, this, [this] { SelectAllClick(); });
  connect(Delete_Button, &QToolButton::clicked, this, [this] { DeletePicture(); });
  connect(DeleteTicked_Button, &QToolButton::clicked, this, [this] { DeleteTicked(); });
  ImageEnMView1->OnImageSelect = [this](int i) { SelectPicture(i); };
  ImageEnMView1->OnCheck = [this](int i, bool on) { TickChanged(i, on); };

  iedest = Named(new TImageEnView(this), "iedest");
  iedest->setMinimumSize(400, 300);
  iedest->SetZoomFilter(rfLanczos3);
  iedest->SetAutoFit(true);
  iedest->OnDblClick = [this] { ShowFullView(); };
  body->addWidget(iedest, 1);

  TextPanel = Named(new vcl::TPanel(this, QStringLiteral("Text Eigenschaften")), "TextPanel");
  TextPanel->SetTag(864);
  auto* panelLayout = new QVBoxLayout(TextPanel);
  panelLayout->addWidget(new vcl::TLabel(TextPanel, QStringLiteral("Text Eigenschaften")));
  buildTextControls(TopCtl, true, TextPanel);
  buildTextControls(DownCtl, false, TextPanel);
  size_RadioGroup = Named(new vcl::TRadioGroup(TextPanel, QStringLiteral("Ausgabe Groesse")), "size_RadioGroup");
  size_RadioGroup->SetItems({QStringLiteral("original"), QStringLiteral("800 x ???"), QStringLiteral("1024 x ???"),
                             QStringLiteral("manuell                x ???")});
  size_RadioGroup->SetItemIndex(0);
  Size_edit = Named(new vcl::TEdit(TextPanel, QStringLiteral("2048")), "Size_edit");
  panelLayout->addWidget(size_RadioGroup);
  panelLayout->addWidget(Size_edit);
  connect(size_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { OutputSizeChanged(); });
  connect(Size_edit, &QLineEdit::editingFinished, this, [this] { OutputSizeChanged(); });
  body->addWidget(TextPanel);

  StatusBar1 = Named(new vcl::TStatusBar(this, 3), "StatusBar1");
  root->addWidget(StatusBar1);
}

// Ties each setting key to its control or member, with its type, default and allowed range. The
// ranges repeat the limits given to the sliders and the item counts of the radio groups, so a
// change there belongs here too. A renamed key no longer finds the value stored under its old
// name.
void TBanner_Form::buildSettings() {
  using forms::Bind;
  using forms::TKeyType;
  // The direction lives in c.Direction and not in a control, so it needs a binding of its own.
  // Setting it also moves the menu mark and the button caption, but doesn't compose. c is captured
  // by reference and must be one of the form's members.
  auto direction = [this](TTextControls& c) {
    forms::TBinding b;
    b.get = [&c] { return c.Direction; };
    b.set = [this, &c](const QVariant& v) {
      // Keeps the index inside kDirections, which is read two lines below: a value of 12 becomes
      // 8.
      c.Direction = std::clamp(v.toInt(), 0, 8);
      for (QAction* x : c.OrientationMenu->actions()) x->setChecked(vcl::TagOf(x) == c.Direction);
      c.Orientation->setText(QString::fromLatin1(kDirections[c.Direction]));
    };
    return b;
  };
  Settings().Add({
      {"Top", TKeyType::Int, 5, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 10, {}, forms::FormLeft(this)},
      {"Height", TKeyType::Int, 760, forms::WithinOrDefault(200, 10000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 1000, forms::WithinOrDefault(300, 10000), forms::FormWidth(this)},
      {"LoadDir", TKeyType::Text, platform::ProgramFolder(), {}, Bind(LoadDir)},
      {"SaveDir", TKeyType::Text, platform::ProgramFolder(), {}, Bind(SaveDir)},
      {"BannerShadowSize", TKeyType::Int, 0, forms::WithinOrDefault(0, 100), Bind(BannerShadow_AdvTrackBar)},
      {"BannerShadowColor", TKeyType::Color, 0x808080, {}, Bind(BannerShadowColor_Selector)},
      {"BannerColor", TKeyType::Color, 0x0000FF, {}, Bind(BannerTop_ColorSelector)},
      {"BannerDownColor", TKeyType::Color, 0x00FFFF, {}, Bind(BannerDown_ColorSelector)},
      {"Bannerwidth", TKeyType::Int, 100, forms::WithinOrDefault(20, 500), Bind(Banner_AdvTrackBar)},
      {"TopBannerHPosition", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), Bind(TopCtl.Horiz)},
      {"TopBannerVPosition", TKeyType::Int, 1, forms::WithinOrDefault(0, 2), Bind(TopCtl.Verti)},
      {"DownBannerHPosition", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), Bind(DownCtl.Horiz)},
      {"DownBannerVPosition", TKeyType::Int, 1, forms::WithinOrDefault(0, 2), Bind(DownCtl.Verti)},
      {"TopText", TKeyType::Text, "TopText", {}, forms::BindText(TopCtl.Text)},
      {"TopFont", TKeyType::Text, "Arial", {}, forms::BindFontName(TopCtl.Font)},
      {"TopBold", TKeyType::Bool, false, {}, forms::BindDown(TopCtl.Bold)},
      {"TopItalic", TKeyType::Bool, false, {}, forms::BindDown(TopCtl.Italic)},
      {"TopUnderline", TKeyType::Bool, false, {}, forms::BindDown(TopCtl.Underline)},
      {"TopTextColor", TKeyType::Color, 0, {}, Bind(TopCtl.Color)},
      {"TopTextShadowColor", TKeyType::Color, 0x808080, {}, forms::ReadOnly(Bind(TopCtl.ShadowColor))},
      {"TopTextShadowPos", TKeyType::Int, 0, forms::WithinOrDefault(0, 50), Bind(TopCtl.Shadow)},
      {"TopTextShadowOffs", TKeyType::Int, 0, forms::WithinOrDefault(0, 100), Bind(TopCtl.ShadowOffs)},
      {"DownText", TKeyType::Text, "DownText", {}, forms::BindText(DownCtl.Text)},
      {"DownFont", TKeyType::Text, "Arial", {}, forms::BindFontName(DownCtl.Font)},
      {"DownBold", TKeyType::Bool, false, {}, forms::BindDown(DownCtl.Bold)},
      {"DownItalic", TKeyType::Bool, false, {}, forms::BindDown(DownCtl.Italic)},
      {"DownUnderline", TKeyType::Bool, false, {}, forms::BindDown(DownCtl.Underline)},
      {"DownTextColor", TKeyType::Color, 0, {}, Bind(DownCtl.Color)},
      {"DownTextShadowColor", TKeyType::Color, 0, {}, Bind(DownCtl.ShadowColor), forms::kWriteOnly},
      {"DownTextShadowPos", TKeyType::Int, 0, forms::WithinOrDefault(0, 50), Bind(DownCtl.Shadow)},
      {"DownTextShadowOffs", TKeyType::Int, 0, forms::WithinOrDefault(0, 100), Bind(DownCtl.ShadowOffs)},
      {"PicFrameSize", TKeyType::Int, 0, forms::WithinOrDefault(0, 100), Bind(PicFrame_AdvTrackBar)},
      {"PicFrameColor", TKeyType::Color, 0xFF0000, {}, Bind(PicFrame_ColorSelector)},
      {"PicSoftFrame", TKeyType::Bool, false, {}, forms::BindDown(SoftFrame_AdvGlowButton)},
      {"TextToolPanel", TKeyType::Bool, false, {}, Bind(TextPanelLocked)},
      {"PicSize", TKeyType::Int, 0, forms::WithinOrDefault(0, 3), Bind(size_RadioGroup)},
      {"Picsize_manuell", TKeyType::Text, "2048", {}, forms::BindText(Size_edit)},
      {"Skin", TKeyType::Int, 0, {}, Bind(Skin)},
      {"TopMenuItem", TKeyType::Int, 1, forms::WithinOrDefault(0, 8), direction(TopCtl)},
      {"DownMenuItem", TKeyType::Int, 1, forms::WithinOrDefault(0, 8), direction(DownCtl)},
  });
  // The lower shadow colour is never read: its selector starts black.
  DownCtl.ShadowColor->SetSelectedColor(0);
}

// ---- composing -----------------------------------------------------------------------------------

void TBanner_Form::SetSourcePicture(const TIEBitmap& picture) { ieSource = picture; }

// The part below the test runs once, at the first activation. A caller with a picture of its own
// must call SetSourcePicture after the constructor, which empties ieSource, and before the form is
// activated. Such a picture opens at its original size with both bands on, and RecomputeHeight
// starts the countdown that composes it.
void TBanner_Form::FormActivate() {
  updateListButtons();
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  // The same least width of 5 pixels is asked for in ComposeBanner and stated for banner::Compose.
  if (ieSource.Width() >= 5) {
    BannerSourceIsDocument = true;
    size_RadioGroup->SetItemIndex(0);
    Top_AdvGlowButton->SetDown(true);
    Down_AdvGlowButton->SetDown(true);
    RecomputeHeight();
  } else {
    StatusBar1->SetPanelText(0, QStringLiteral("Neues Bild öffen!"));
  }
}

// Starts the countdown anew, and the last call wins. Timer1 ticks every 75 ms, so 8 is about 600
// ms, 5 about 375 ms and 1 the next tick. Several quick changes thus end in one compose.
void TBanner_Form::Arm(int countdown) {
  Countdown = countdown;
  Timer1.SetEnabled(true);
}

// Arm(1) reaches 0 on the first tick and composes then. The timer is stopped before composing, so
// one countdown gives one compose.
void TBanner_Form::Timer1Tick() {
  if (--Countdown > 0) return;
  Timer1.SetEnabled(false);
  if (!BannerLoading) ComposeBanner();
}

// Refreshes the label and ends in Arm(5), so a caller gets a delayed compose without asking for
// it. The height is cut, not rounded: 1023 pixels at position 100 give 102. Compose doesn't take
// BannerHeight; it gets the slider position through Params.
void TBanner_Form::RecomputeHeight() {
  const int pos = Banner_AdvTrackBar->Position();
  const int W = result_.IsEmpty() ? ieSource.Width() : ieSource.Width();
  BannerHeight = banner::BandHeight(W, pos);
  Banner_Label->setText(QStringLiteral("Banner Hoehe: ") + QString::number(pos / 10) + QStringLiteral("%% = ") +
                        QString::number(BannerHeight) + QStringLiteral(" Px"));
  Arm(5);
}

// Copies the state of the controls into plain values. The result doesn't follow later changes to
// the controls, which is what SaveBatch relies on.
banner::TBannerParams TBanner_Form::Params() const {
  banner::TBannerParams p;
  p.Top = Top_AdvGlowButton->Down();
  p.Bottom = Down_AdvGlowButton->Down();
  p.HeightPermille = Banner_AdvTrackBar->Position();
  p.TopColor = BannerTop_ColorSelector->SelectedColor();
  p.BottomColor = BannerDown_ColorSelector->SelectedColor();
  p.BandFrame = BannerShadow_AdvTrackBar->Position();
  p.BandFrameColor = BannerShadowColor_Selector->SelectedColor();
  p.BandFrameSoft = BannerSoft_AdvGlowButton->Down();
  p.PictureFrame = PicFrame_AdvTrackBar->Position();
  p.PictureFrameColor = PicFrame_ColorSelector->SelectedColor();
  p.PictureFrameSoft = SoftFrame_AdvGlowButton->Down();
  auto text = [](const TTextControls& c) {
    banner::TBannerText t;
    t.Text = c.Text->text();
    t.FontName = c.Font->currentFont().family();
    t.FontSize = std::max(4, c.Size->Value());
    t.Color = c.Color->SelectedColor();
    t.Bold = c.Bold->Down(), t.Italic = c.Italic->Down(), t.Underline = c.Underline->Down();
    // A radio group with nothing chosen has the index -1, which is no valid position. It is taken
    // as 0, which is left here and top in the next line.
    t.Horizontal = std::max(0, c.Horiz->ItemIndex());
    t.Vertical = std::max(0, c.Verti->ItemIndex());
    t.ShadowSoftness = c.Shadow->Position();
    t.ShadowWidth = c.ShadowOffs->Position();
    t.ShadowDirection = c.Direction;
    t.ShadowColor = c.ShadowColor->SelectedColor();
    return t;
  };
  p.TopText = text(TopCtl);
  p.BottomText = text(DownCtl);
  return p;
}

// The central step: it notes the texts in the list, builds result_ from ieSource and shows it.
// Composing also ticks the selected picture, so the batch will include it.
void TBanner_Form::ComposeBanner() {
  if (BannerLoading) return;
  // With no usable picture there is nothing to put a band on, so both buttons spring back up.
  // SetDown here doesn't come back to this method, as the buttons are connected through clicked.
  if (ieSource.Width() < 5) {
    Top_AdvGlowButton->SetDown(false);
    Down_AdvGlowButton->SetDown(false);
    return;
  }
  // The list remembers which texts went onto which picture.
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) {
    // A band that is switched off loses its note on every entry of the list, ticked or not.
    if (!Top_AdvGlowButton->Down()) ImageEnMView1->SetImageTopText(i, QString());
    if (!Down_AdvGlowButton->Down()) ImageEnMView1->SetInfoText(i, QString());
  }
  if (SelectedIndex >= 0 && SelectedIndex < ImageEnMView1->ImageCount()) {
    // notify is false because OnCheck would call TickChanged, which composes the selected picture
    // again from inside this compose. The two notes are emptied first, and the next loop fills in
    // those whose band is on.
    ImageEnMView1->SetChecked(SelectedIndex, true, false);
    ImageEnMView1->SetImageTopText(SelectedIndex, QString());
    ImageEnMView1->SetInfoText(SelectedIndex, QString());
  }
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) {
    if (!ImageEnMView1->Checked(i)) continue;
    // The current texts go to every ticked picture, not just the selected one, although only the
    // selected one is composed here.
    if (Top_AdvGlowButton->Down()) ImageEnMView1->SetImageTopText(i, TopCtl.Text->text());
    if (Down_AdvGlowButton->Down()) ImageEnMView1->SetInfoText(i, DownCtl.Text->text());
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  result_ = banner::Compose(ieSource, Params());
  QApplication::restoreOverrideCursor();
  showResult();
}

// An empty result is shown as a 1 x 1 bitmap. The zoom is applied again at the end because the new
// picture may differ in size from the last one.
void TBanner_Form::showResult() {
  iedest->LayerList().Reset(result_.IsEmpty() ? TIEBitmap(1, 1) : result_);
  iedest->Update();
  AutofitClick();
}

// ---- the list --------------------------------------------------------------------------------------

int TBanner_Form::OutputWidth() const {
  // Returns the width for banner::OutputPicture, where 0 means unchanged. A manual width is held
  // between 10 and 20000, so 50000 becomes 20000. An index outside 1 to 3, also -1 for no choice,
  // keeps the original size.
  switch (size_RadioGroup->ItemIndex()) {
    case 1: return 800;
    case 2: return 1024;
    case 3: return std::clamp(Size_edit->text().trimmed().toInt(), 10, 20000);  // not a number: the least width
    default: return 0;
  }
}

// Loads the picture, shows it plain, then restores its bands from the texts noted in the list. The
// bands appear a moment later, when the countdown started by RecomputeHeight runs out.
void TBanner_Form::SelectPicture(int index) {
  if (index < 0 || index >= ImageEnMView1->ImageCount()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SelectedIndex = index;
  BannerSourceIsDocument = false;
  const QString file = ImageEnMView1->ImageFileName(index);
  TIEBitmap pic;
  TImageEnIO io(&pic);
  const bool loaded = io.LoadFromFile(file);
  // Restored before a failure is reported, so the message box doesn't come up under the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  if (!loaded) {
    vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // The picture is resized on loading, so bands and texts are later drawn for the output size.
  // With 800 chosen, a picture of 4000 x 3000 becomes 800 x 600.
  ieSource = banner::OutputPicture(pic, OutputWidth());
  result_ = ieSource;
  showResult();
  SelectAll_Button->setText(QStringLiteral("select all"));
  const QString top = ImageEnMView1->ImageTopText(index), info = ImageEnMView1->InfoText(index);
  // notify stays false: TickChanged would empty the noted texts of each picture that loses its
  // tick, and those notes are what this method restores the bands from.
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) ImageEnMView1->SetChecked(i, false, false);
  StatusBar1->SetPanelText(0, QFileInfo(file).absolutePath());
  StatusBar1->SetPanelText(1, QFileInfo(file).fileName());
  const int w = OutputWidth();
  StatusBar1->SetPanelText(2, w == 0 ? QStringLiteral("Ausgabe original = ") + QString::number(ieSource.Width()) + "px"
                                     : QStringLiteral("Ausgabe breite = ") + QString::number(w) + "px");
  // A noted text switches its band on and goes back into the edit; an empty note switches the band
  // off and leaves the edit as it is. The picture is ticked again only if it has at least one
  // note.
  Top_AdvGlowButton->SetDown(!top.isEmpty());
  if (!top.isEmpty()) TopCtl.Text->setText(top);
  Down_AdvGlowButton->SetDown(!info.isEmpty());
  if (!info.isEmpty()) DownCtl.Text->setText(info);
  if (!top.isEmpty() || !info.isEmpty()) ImageEnMView1->SetChecked(index, true, false);
  RecomputeHeight();
}

void TBanner_Form::OutputSizeChanged() {
  Size_edit->setEnabled(size_RadioGroup->ItemIndex() == 3);
  // The file is read again instead of resizing ieSource, which may already be reduced: going from
  // 800 back to the original width needs the full picture. A picture without a list entry has no
  // index and stays as it is.
  if (ieSource.Width() > 5 && SelectedIndex >= 0) SelectPicture(SelectedIndex);
}

// The file is loaded before the list is touched, so a failure leaves the list and the current
// picture as they were and returns false.
bool TBanner_Form::OpenPicture(const QString& file) {
  TIEBitmap pic;
  TImageEnIO io(&pic);
  if (!io.LoadFromFile(file)) {
    vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  const int i = ImageEnMView1->Append(file, QString::number(pic.Width()) + " x " + QString::number(pic.Height()));
  ieSource = pic;
  result_ = pic;
  iedest->Update();
  SelectedIndex = i;
  ImageEnMView1->SetSelectedImage(i);
  ImageEnMView1->SetChecked(i, true, false);
  BannerSourceIsDocument = false;
  updateListButtons();
  // This also brings the picture to the screen: the countdown ends in ComposeBanner, which calls
  // showResult, and with no band and no frame Compose returns an unchanged copy.
  RecomputeHeight();
  ImageEnMView1->SetInfoText(i, QString::number(qint64(pic.Width()) * pic.Height()));
  // Going back to "original" would otherwise signal Changed, and OutputSizeChanged would load the
  // same file a second time through SelectPicture. The blocker holds until the method ends.
  const QSignalBlocker quiet(size_RadioGroup);
  size_RadioGroup->SetItemIndex(0);
  return true;
}

// Replaces the list with the pictures of one folder, smallest first. The folder is also kept in
// LoadDir, which is a setting and the start folder of the open dialogs.
void TBanner_Form::LoadFolder(const QString& dir) {
  LoadDir = QDir(dir).absolutePath() + '/';
  ImageEnMView1->ClearAll();
  struct TEntry {
    QString file, size;
  };
  std::vector<TEntry> entries;
  for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
    if (TImageEnIO::FindFileFormat(f.absoluteFilePath()) == ioUnknown) continue;
    entries.push_back({f.absoluteFilePath(), sizeText(f.absoluteFilePath())});
  }
  // Files come in by name, and the stable sort keeps that order among equal sizes. With a and c at
  // 800 x 600 (480000 pixels) and b at 640 x 480 (307200), the list becomes b, a, c.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return pixelsOf(a.size) < pixelsOf(b.size); });
  for (const TEntry& e : entries) ImageEnMView1->Append(e.file, e.size);
  ImageEnMView1->EnsureVisible(0);
  result_ = TIEBitmap();
  iedest->LayerList().Reset(TIEBitmap(1, 1));
  iedest->Update();
  SelectedIndex = -1;
  updateListButtons();
  Timer5.SetEnabled(true);
}

// Adds the file at the end of the list and returns its index. It isn't selected or loaded, so the
// preview stays the same.
int TBanner_Form::AppendFile(const QString& file) {
  const int i = ImageEnMView1->Append(file, sizeText(file));
  updateListButtons();
  return i;
}

// Folders and files of unknown format are passed over without a message, so a mixed drop still
// adds its pictures. They are appended in the order given, not sorted by size as in LoadFolder.
void TBanner_Form::DropFiles(const QStringList& files) {
  for (const QString& f : files) {
    if (!QFileInfo(f).isFile() || TImageEnIO::FindFileFormat(f) == ioUnknown) continue;
    ImageEnMView1->Append(f, sizeText(f));
    StatusBar1->SetPanelText(0, QFileInfo(f).absolutePath());
    StatusBar1->SetPanelText(1, QFileInfo(f).fileName());
  }
  updateListButtons();
  Timer5.SetEnabled(true);
}

// Reached through OnCheck, so only for tick changes made with notify on. It keeps the notes of
// that one picture in step with its tick and touches the preview only if the picture is the
// selected one.
void TBanner_Form::TickChanged(int index, bool on) {
  if (on) {
    if (Top_AdvGlowButton->Down()) ImageEnMView1->SetImageTopText(index, TopCtl.Text->text());
    if (Down_AdvGlowButton->Down()) ImageEnMView1->SetInfoText(index, DownCtl.Text->text());
    if (index == SelectedIndex) ComposeBanner();
  } else {
    ImageEnMView1->SetImageTopText(index, QString());
    ImageEnMView1->SetInfoText(index, QString());
    if (index == SelectedIndex) {
      // Shows the plain source without ComposeBanner, which would tick the selected picture again
      // and undo the user's click.
      result_ = ieSource;
      showResult();
    }
  }
}

void TBanner_Form::SelectAllClick() {
  // The caption is the state: it tells whether the next click ticks or unticks. The text compared
  // must stay the same as the one set below and in SelectPicture, which resets it after clearing
  // the ticks.
  const bool tickAll = SelectAll_Button->text() == QLatin1String("select all");
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) ImageEnMView1->SetChecked(i, tickAll);
  SelectAll_Button->setText(tickAll ? QStringLiteral("deselect all") : QStringLiteral("select all"));
}

void TBanner_Form::DeletePicture() {
  if (SelectedIndex < 0) return;
  ImageEnMView1->Delete(SelectedIndex);
  // After the deletion the following picture has moved to this index; keeping it would select a
  // picture that was not loaded.
  SelectedIndex = -1;
  result_ = TIEBitmap();
  iedest->LayerList().Reset(TIEBitmap(1, 1));
  iedest->Update();
  updateListButtons();
}

void TBanner_Form::DeleteTicked() {
  // Runs backwards because Delete moves the later entries down. With ticks at 1 and 2, a forward
  // loop would delete 1, find the former 2 at index 1 and step past it.
  for (int i = ImageEnMView1->ImageCount() - 1; i >= 0; --i)
    if (ImageEnMView1->Checked(i)) ImageEnMView1->Delete(i);
  SelectedIndex = -1;
  result_ = TIEBitmap();
  ieSource = TIEBitmap();
  iedest->LayerList().Reset(TIEBitmap(1, 1));
  iedest->Update();
  updateListButtons();
}

// Hides the list and its buttons while there are no pictures. Call it after each change of the
// picture count.
void TBanner_Form::updateListButtons() {
  const bool any = ImageEnMView1->ImageCount() > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ImageEnMView1, SelectAll_Button, Delete_Button, DeleteTicked_Button})
    w->setVisible(any);
}

// ---- saving ----------------------------------------------------------------------------------------

bool TBanner_Form::SaveResultTo(const QString& file) {
  TIEBitmap out = result_;
  TImageEnIO io(&out);
  if (io.SaveToFile(file)) return true;
  vcl::MessageDlg(io.LastError(), vcl::TMsgDlgType::mtError, vcl::mbOK);
  return false;
}

// Saves the picture on show, under the name proposed from status panel 1. It needs a selected list
// entry, and a cancelled dialog writes nothing.
void TBanner_Form::SaveOne() {
  if (SelectedIndex < 0) {
    vcl::MessageDlg(QStringLiteral("Sorry, kein  Bild gewaehlt !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  QString file = StatusBar1->PanelText(1);
  int filter = 1;
  if (vcl::PromptSaveFile(QStringLiteral("speichern unter"), QString::fromLatin1(kSaveFilter), file, &filter, SaveDir))
    SaveResultTo(file);
}

// Composes and saves each ticked file, with a question per picture if ask is set. A file that
// fails is counted and named at the end, and the batch goes on. Files skipped, by an answer or
// because they exist, count as neither saved nor failed.
void TBanner_Form::SaveBatch(bool ask) {
  // Cleared at the start, because an earlier Esc or cancelled batch may have left it set and the
  // loop would then end before its first picture.
  StopRequested = false;
  BatchSaved = BatchFailed = 0;
  if (ImageEnMView1->ImageCount() == 0) {
    vcl::MessageDlg(QStringLiteral("Sorry, kein Bild vorhanden,\nneues Bild oeffnen!"), vcl::TMsgDlgType::mtInformation,
                    vcl::mbOK);
    return;
  }
  QString file = QDir(SaveDir).filePath(QStringLiteral("Ba_") + StatusBar1->PanelText(1));
  int filter = 1;
  // Cancel in the folder dialog cancels the batch: nothing is written.
  if (!vcl::PromptSaveFile(QStringLiteral("Ordner für die Banner"), QString::fromLatin1(kSaveFilter), file, &filter,
                           SaveDir))
    return;
  // Only the folder of the dialog's answer is used; each file gets its own name from
  // banner::BatchTarget. The folder also becomes the start of the next save dialog.
  SaveDir = QFileInfo(file).absolutePath() + '/';
  // Taken once before the loop, because processEvents below lets the controls change while the
  // batch runs. Every file of one batch gets the same look this way.
  const banner::TBannerParams params = Params();
  // Asked at the first target that already exists, and the answer then holds for the rest of this
  // batch.
  int overwrite = -1;  // -1 not asked yet, 1 overwrite all, 0 skip existing
  QStringList failed;
  for (int i = 0; i < ImageEnMView1->ImageCount() && !StopRequested; ++i) {
    // An unticked picture is skipped; the batch goes on with the next ticked one.
    if (!ImageEnMView1->Checked(i)) continue;
    const QString source = ImageEnMView1->ImageFileName(i);
    const QString target = banner::BatchTarget(SaveDir, source);
    if (ask) {
      const int answer = vcl::MessageDlg(QStringLiteral("Bild jetzt unter ") + target + QStringLiteral(" speichern ?"),
                                         vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNoCancel);
      QCoreApplication::processEvents();
      // Cancel sets the flag, the next line leaves this picture, and the loop condition then ends
      // the batch. No skips just this picture.
      if (answer == vcl::mrCancel) StopRequested = true;
      if (answer != vcl::mrYes) continue;
    }
    if (QFileInfo::exists(target)) {
      if (overwrite < 0)
        overwrite = vcl::MessageDlg(QStringLiteral("Es gibt schon Banner-Bilder im Ordner (z.B. ") +
                                        QFileInfo(target).fileName() +
                                        QStringLiteral("). Alle überschreiben ?\nNein: vorhandene überspringen"),
                                    vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes
                        ? 1
                        : 0;
      if (overwrite == 0) continue;
    }
    TIEBitmap pic;
    TImageEnIO in(&pic);
    bool ok = in.LoadFromFile(source);
    if (ok) {
      TIEBitmap made = banner::Compose(pic, params);
      TImageEnIO out(&made);
      ok = out.SaveToFile(target);
    }
    if (ok) {
      ++BatchSaved;
      // The texts are noted in the list only after a successful save, and only for the bands that
      // are on.
      if (params.Top) ImageEnMView1->SetImageTopText(i, params.TopText.Text);
      if (params.Bottom) ImageEnMView1->SetInfoText(i, params.BottomText.Text);
    } else {
      ++BatchFailed;
      failed << QFileInfo(source).fileName();
    }
    StatusBar1->SetPanelText(1, QFileInfo(target).fileName());
    // Lets the status bar repaint and an Esc reach keyPressEvent, which sets StopRequested. The
    // flag is tested before the next picture, so the one in work is finished first.
    QCoreApplication::processEvents();
  }
  QString end = QStringLiteral("%1 Banner gespeichert").arg(BatchSaved);
  if (BatchFailed) end += QStringLiteral(", %1 fehlgeschlagen:\n").arg(BatchFailed) + failed.join('\n');
  vcl::MessageDlg(end, BatchFailed ? vcl::TMsgDlgType::mtWarning : vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}

// ---- other commands ----------------------------------------------------------------------------------

void TBanner_Form::Rotate90() {
  if (ieSource.IsEmpty()) return;
  // The source itself is turned, so clicks add up. Width and height change places, and the band
  // height with them: 640 x 480 at 10 per cent has bands of 64 pixels, and 48 once turned.
  ieSource = IERotate(ieSource, 90, false, TRGB{0, 0, 0});
  RecomputeHeight();
  ComposeBanner();
}

// Takes off the bands only; a picture frame stays, as its slider isn't touched. With both buttons
// up, ComposeBanner also empties the noted texts of the whole list.
void TBanner_Form::CancelBanners() {
  Top_AdvGlowButton->SetDown(false);
  Down_AdvGlowButton->SetDown(false);
  ComposeBanner();
}

// Exchanges the words alone: font, colours, shadow and position stay with their side. setText
// doesn't send textEdited, so the countdown has to be started here.
void TBanner_Form::SwapTexts() {
  const QString t = TopCtl.Text->text();
  TopCtl.Text->setText(DownCtl.Text->text());
  DownCtl.Text->setText(t);
  Arm(8);
}

// Applies the button's state and doesn't flip it, so showResult can call it after each new
// picture. On a click, Qt has already flipped the checkable button before this runs.
void TBanner_Form::AutofitClick() {
  if (Autofit_Button->Down()) {
    iedest->SetAutoFit(true);
    iedest->Fit();
    iedest->SetCenter(true);
  } else {
    iedest->SetAutoFit(false);
    iedest->SetZoom(100);
    iedest->SetViewXY(0, 0);
  }
}

void TBanner_Form::PrintClick() {
  if (SelectedIndex < 0) {
    vcl::MessageDlg(QStringLiteral("Sorry, no Picture selected !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  QPrinter* printer = CurrentPrinter();
  // Without a printer the command ends here, with no message.
  if (!printer) return;
  TIEPrintPreviewDialog preview(this, *printer, result_, TIEPrintPreviewParams{});
  vcl::ShowModal(&preview);
}

void TBanner_Form::ShowFullView() {
  if (result_.IsEmpty()) return;
  TBannerView_Form view(this, result_);
  vcl::ShowModal(&view);
}

// Esc is handled here and not passed on, because QDialog would close the window on it at once.
// StopRequested also remembers that Esc was pressed once; SaveBatch clears it when it starts.
void TBanner_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // The first Esc stops a running batch; the next one closes.
    if (!StopRequested) {
      StopRequested = true;
    } else {
      done(vcl::mrCancel);
    }
    return;
  }
  TDialogForm::keyPressEvent(e);
}

void TBanner_Form::reject() {
  // Esc comes through keyPressEvent; the close box closes.
  TDialogForm::reject();
}

void TBanner_Form::dragEnterEvent(QDragEnterEvent* e) {
  // Qt delivers a drop only if the drag was accepted here. Which of the files are pictures is
  // settled later, in DropFiles.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TBanner_Form::dropEvent(QDropEvent* e) {
  QStringList files;
  // Web addresses dragged from a browser have no local file and are left out.
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) files << u.toLocalFile();
  DropFiles(files);
}

// ---- the full view -----------------------------------------------------------------------------------

TBannerView_Form::TBannerView_Form(QWidget* owner, const TIEBitmap& picture) : QDialog(owner) {
  // The window has no frame and so no close box; a click or Esc is the way out.
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setToolTip(QStringLiteral("close with ESC or mouseclick"));
  ImageEnView1->LayerList().Reset(picture);
  ImageEnView1->SetAutoFit(true);
  ImageEnView1->OnClick = [this] { accept(); };
  // Moves the keyboard focus to the view as soon as the mouse moves over it, so that Esc arrives
  // at OnKeyDown below.
  ImageEnView1->OnMouseMove = [this](Qt::KeyboardModifiers, int, int) { ImageEnView1->setFocus(); };
  // The view covers the whole dialog and receives keys and clicks itself, so it needs handlers of
  // its own. The dialog's two event methods serve what reaches the dialog directly.
  ImageEnView1->OnKeyDown = [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape) accept();
  };
  l->addWidget(ImageEnView1);
  // Opens on the screen the editor is on, or on the primary one without an owner. The available
  // area leaves out task bars and docks.
  if (QScreen* s = owner ? owner->screen() : QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  ImageEnView1->Update();
}

// Accepts on Esc, where QDialog would reject, so Esc and a click close the view with the same
// result.
void TBannerView_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) accept();
  else QDialog::keyPressEvent(e);
}

void TBannerView_Form::mousePressEvent(QMouseEvent*) { accept(); }
