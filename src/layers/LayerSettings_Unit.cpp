// The layer settings editor: controls, settings and the apply and read of
// the edited layer. The layout aids are in LayerSettings_Unit_layout.cpp.
#include "layers/LayerSettings_Unit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/view/LayerTextEditor.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/BlendModeMenu.h"
#include "layers/LayerPages.h"
#include "vcl/Numbers.h"

namespace {

// Bits of the text and label styles.
constexpr int kBold = 1, kItalic = 2, kUnderline = 4;

// Kept for the whole program run, as every editor shares them.
int TextStyleBits = 0;
// Written by the click handlers of the "L" style buttons and by Layer2Controls, read by
// Controls2Layer. Texts and labels keep separate bits, so making a label bold leaves the next text
// as it was.
int LabelStyleBits = 0;
// The fill colour to come back to. SolidFill_CheckBoxClick saves the selector's colour here when
// fill is switched off and puts it back when it is switched on; the FillColor setting is bound to
// this variable and not to the selector.
vcl::TColor FillMemory = 255;

// Start value of both font size boxes and default of both size settings, so it has to lie in 2 to
// 100 for texts and 0 to 100 for labels.
constexpr int kTextSizeDefault = 30;

vcl::TComboBox* list(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = vcl::Named(new vcl::TComboBox(parent), name);
  c->SetItems(items);
  // Item 0 is chosen before the caller connects anything, so this first choice reaches no handler.
  c->SetItemIndex(0);
  return c;
}

// The "B", "I", "U" toggles in a row; prefix "" or "L" names them.
QWidget* styleButtons(QWidget* parent, const char* prefix, vcl::TAdvGlowButton*& bold, vcl::TAdvGlowButton*& italic,
                      vcl::TAdvGlowButton*& underline) {
  auto* row = new QWidget(parent);
  auto* lay = new QHBoxLayout(row);
  lay->setContentsMargins(0, 0, 0, 0);
  const QString p = QString::fromLatin1(prefix);
  int i = 0;
  // The loop runs over the addresses of the three reference parameters, so each new button lands
  // directly in the caller's member. Prefix "L" and kind "Bold" give the object name
  // LBold_AdvGlowButton.
  for (vcl::TAdvGlowButton** b : {&bold, &italic, &underline}) {
    static const char* const kinds[] = {"Bold", "Italic", "Underline"};
    static const char* const captions[] = {"B", "I", "U"};
    *b = new vcl::TAdvGlowButton(row, QString::fromLatin1(captions[i]));
    (*b)->setObjectName(p + QString::fromLatin1(kinds[i]) + QStringLiteral("_AdvGlowButton"));
    (*b)->setCheckable(true);
    lay->addWidget(*b);
    ++i;
  }
  return row;
}

// Packs the three flags into one number: bold and underline without italic give 1 | 4 = 5.
int stylesOf(bool bold, bool italic, bool underline) {
  return (bold ? kBold : 0) | (italic ? kItalic : 0) | (underline ? kUnderline : 0);
}

// The font of a text or a label.
void setLayerFont(TIEVectorData& v, const QString& face, int size, vcl::TColor colour, int styles) {
  v.FontName = face;
  v.FontSize = size;
  v.FontColor = colour;
  // A non-zero result of the mask counts as set: styles 5 switches bold and underline on and
  // leaves italic off, since 5 & 2 is 0.
  v.Bold = styles & kBold;
  v.Italic = styles & kItalic;
  v.Underline = styles & kUnderline;
}

// The three style buttons and the style bits from a font.
int readStyles(const TIEVectorData& v, vcl::TAdvGlowButton* bold, vcl::TAdvGlowButton* italic,
               vcl::TAdvGlowButton* underline) {
  // The caller has to keep the returned bits: Controls2Layer takes the styles from TextStyleBits
  // and LabelStyleBits, not from the buttons, and would otherwise write the previous layer's
  // styles.
  bold->SetDown(v.Bold);
  italic->SetDown(v.Italic);
  underline->SetDown(v.Underline);
  return stylesOf(v.Bold, v.Italic, v.Underline);
}

// A list of the border shapes: their numbers, each drawn as its picture.
void fillShapeNumbers(vcl::TComboBox* box, uint32_t fill) {
  // The icon size matches the 20 pixels asked of IEShapeIcon. Shapes are added in the order of
  // their numbers, so an item's index is the shape number that goes into BorderShape or
  // LabelShape.
  box->setIconSize(QSize(20, 20));
  for (int s = 0; s < IEShapeCount; ++s)
    box->addItem(QIcon(QPixmap::fromImage(IEShapeIcon(s, 20, fill))), QString::number(s));
}

}  // namespace

int TLayerSettings_Form::GridSpacing = 12;
// Ticks of Timer1 still to wait before ShadowApply runs; applyShadowDebounce sets it to 3.
int TLayerSettings_Form::ShadowCountdown = 0;

// Works in a fixed order: controls first, then the settings that bind to them, then the preview
// with its copy of the edited layer, and last the exchange between controls and layer. The
// document is const and is only copied from, so edits stay in the preview until the caller fetches
// EditedLayer.
TLayerSettings_Form::TLayerSettings_Form(QWidget* owner, const TIELayerList& document, bool layerchange,
                                         layersettings::TLayerSettingsTarget target)
    : TDialogForm(owner, QStringLiteral("EinstEbenen_Form"), QStringLiteral("EinstEbenen_Form")),
      target_(std::move(target)) {
  setWindowTitle(QStringLiteral("Einstellungs Ebenen"));
  HelpTopic = QStringLiteral("colage-erstellen.htm");
  // The help topic is passed on to the target, and dropped when the target has no Help callback.
  OnHelp = [this](const QString& topic) {
    if (target_.Help) target_.Help(topic);
  };
  auto* col = new QVBoxLayout(this);
  auto* bars = new QWidget(this);
  col->addWidget(bars);
  buildToolbars(bars);
  auto* middle = new QHBoxLayout;
  col->addLayout(middle, 1);

  // The preview with its rulers.
  auto* viewGrid = new QGridLayout;
  viewGrid->setSpacing(0);
  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(320, 240);
  HorzRuler = new layersettings::TRuler(this, ImageEnView1, Qt::Horizontal);
  VertRuler = new layersettings::TRuler(this, ImageEnView1, Qt::Vertical);
  viewGrid->addWidget(HorzRuler, 0, 1);
  viewGrid->addWidget(VertRuler, 1, 0);
  viewGrid->addWidget(ImageEnView1, 1, 1);
  middle->addLayout(viewGrid, 1);

  auto* side = new QVBoxLayout;
  middle->addLayout(side);
  PageControl1 = vcl::Named(new vcl::TPageControl(this), "PageControl1");
  PageControl1->setMinimumWidth(300);
  side->addWidget(PageControl1, 1);
  // Needs PageControl1, to which its page helper adds the sheets.
  buildPages();
  auto* aids = new QWidget(this);
  side->addWidget(aids);
  buildLayoutAids(aids);

  StatusBar1 = vcl::Named(new vcl::TStatusBar(this, 11), "StatusBar1");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(StatusBar1, 1);
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  Cancel_AdvGlowButton->setText(QStringLiteral("Abbrechen"));
  col->addLayout(buttons);

  // One tick lasts 200 ms. The timer is created stopped and is started by applyShadowDebounce.
  Timer1 = new vcl::TTimer(this, 200, false);
  Timer1->OnTimer = [this] {
    // Restarted while the count lasts: the apply follows 600 ms after the last change.
    Timer1->SetEnabled(false);
    // From 3, the first two ticks leave 2 and 1 and start the timer again; the third leaves 0 and
    // applies. An edit in between sets the count back to 3, so a quick run of steps in a spin box
    // ends in a single ShadowApply.
    --ShadowCountdown;
    if (ShadowCountdown > 0) Timer1->SetEnabled(true);
    else ShadowApply();
  };
  Grid_Timer = new vcl::TTimer(this, 25, false);
  Grid_Timer->OnTimer = [this] { Grid_TimerTimer(); };

  // Shape lists (creation step 2): names in the shape lists, numbers in the border lists.
  buildSettings();
  // Setting spin boxes and lists from code fires their change signals too. While this flag is true
  // Controls2Layer returns at once and applyShadowDebounce does not start the timer.
  reading_ = true;  // the stored values are not edits
  Init();
  reading_ = false;

  // The preview (step 4): one selected layer at a time, green round grips.
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers);
  TIEGripStyle& grips = ImageEnView1->LayersGripStyle();
  grips.Shape = iegsCircle;
  grips.Size = 5;
  grips.PenColor = 0x000000;
  grips.BrushColor = 0x00FF00;
  ImageEnView1->SetDelayZoomFilter(true);

  // Background and the edited layer, copied (steps 5 to 7).
  TIELayerList& preview = ImageEnView1->LayerList();
  // Layer 0 of the preview is the document's background and the edited layer follows at index 1.
  // current() and EditedLayer rely on this order.
  preview.Reset(document[0].Bitmap());
  // Transparency holds an opacity from 0 to 255, so 180 shows the background at about 70 percent
  // (180 / 2.55 = 70.6) and the edited layer stands out against it.
  preview[0].Transparency = 180;
  // The mouse must not pick the background: with layer 0 as the current one, current() returns
  // null and the controls would have no layer to act on.
  preview[0].Selectable = false;
  cleanBackground_ = document[0].Bitmap();
  // A document with nothing but a background leaves the preview with layer 0 alone. Then current()
  // is null, and Controls2Layer and Layer2Controls return without doing anything.
  if (document.LayersCount() > 1) {
    // A copy by value: moving, sizing and restyling it in the preview does not touch the
    // document's own layer.
    TIELayer copy = document.CurrentLayer();
    copy.Selected = true;
    preview.LayersAdd(copy);
  }
  // Taken before the controls are exchanged with the layer, because Controls2Layer puts
  // startBitmap_ back into an image layer that is not a mask.
  startBitmap_ = preview.CurrentLayer().Bitmap();
  startLayer_ = preview.CurrentLayer();
  ImageEnView1->Update();

  // Step 8: an existing layer fills the controls, a new one takes them.
  if (layerchange) Layer2Controls();
  else Controls2Layer();
  // Comes after the exchange above, as the page of a line layer enables LineText_Shape by the
  // label position that LineTxtPos_AdvComboBox shows by then.
  showKindPage();
  // A shape opens with fill on, even if Layer2Controls has just cleared the box for a layer
  // without a fill colour. Setting the box from code emits no click, so Controls2Layer is called
  // by hand to write the selector's colour into the layer.
  if (current() && current()->Kind() == ielkShape) {
    SolidFill_CheckBox->SetChecked(true);
    Controls2Layer();
  }
  // Here only the box is set. The layer itself takes the fill colour with the next Controls2Layer,
  // which would also rebuild the points if a shape is chosen in PolyLineShape.
  if (current() && current()->Kind() == ielkPolyline) SolidFill_CheckBox->SetChecked(true);

  // Step 10.
  Fit_GlowButtonClick();
  // Called directly, because Init set these controls before the preview had any layers.
  Center_GlowButtonClick();
  HelpLine_AdvOfficeRadioGroupClick();
  ShowLayerInfo();
}

TLayerSettings_Form::~TLayerSettings_Form() = default;

// The layer the caller takes over. Unlike current() it does not depend on the selection: with two
// layers it is index min(1, 1) = 1, with the background alone min(1, 0) = 0, the background
// itself. The reference points into the preview, so it must not outlive the form.
const TIELayer& TLayerSettings_Form::EditedLayer() const {
  const TIELayerList& l = ImageEnView1->LayerList();
  return l[std::min(1, l.LayersCount() - 1)];
}

// The layer the controls act on, or null when none or the background (index 0) is current. Callers
// have to test for null before they write.
TIELayer* TLayerSettings_Form::current() {
  TIELayerList& l = ImageEnView1->LayerList();
  return l.LayersCurrent() > 0 ? &l.CurrentLayer() : nullptr;
}

// The bits live in file-local variables, so code outside this file can reach them only through
// these two accessors.
int TLayerSettings_Form::TextStyle() const { return TextStyleBits; }
int TLayerSettings_Form::LabelStyle() const { return LabelStyleBits; }

// ---- building ----

void TLayerSettings_Form::buildToolbars(QWidget* host) {
  // The four bars are rows 0 to 3 of one grid. A control's column comes from its place in the
  // lists below, not from the order in which the controls are created.
  auto* grid = new QGridLayout(host);
  grid->setContentsMargins(0, 0, 0, 0);
  int c = 0;
  // Takes the next free column with each call, as c is captured by reference. c has to go back to
  // 0 before a new bar, or that bar would start to the right of the previous one.
  auto add = [&](int row, QWidget* w) { grid->addWidget(w, row, c++); };
  // Bar 1: lock, drawing, opacity, edge, mask, rotation, blend mode, crop.
  LayLocked_CheckBox = vcl::Named(new vcl::TCheckBox(host, QStringLiteral("Ebene feststellen")), "LayLocked_CheckBox");
  AntiAlias_CheckBox = vcl::Named(new vcl::TCheckBox(host, QStringLiteral("Anti-Alias")), "AntiAlias_CheckBox");
  AspectRatio_CheckBox = vcl::Named(new vcl::TCheckBox(host, QStringLiteral("AspectRatio")), "AspectRatio_CheckBox");
  // Works in percent; vcl::PercentToOpacity turns the position into the layer's 0 to 255 when it
  // is written.
  Transparenz_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(host, 0, 100, 100), "Transparenz_AdvTrackBar");
  EdgeFeather_SpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, 0, 255, 0), "EdgeFeather_SpinEdit");
  EdgeFeather_SpinEdit->setToolTip(QStringLiteral("Ebene mit weicher Kante"));
  Mask_AdvOfficeCheckBox = vcl::Named(new vcl::TAdvOfficeCheckBox(host, QStringLiteral("Ebene ist Maske")), "Mask_AdvOfficeCheckBox");
  Layerrotate_AdvGlowButton = layerdlg::ToggleButton(host, "Layerrotate_AdvGlowButton", QStringLiteral("Drehen"));
  LayCrop_CheckBox = vcl::Named(new vcl::TCheckBox(host, QStringLiteral("Ebene an Kante beschneiden")), "LayCrop_CheckBox");
  Operation_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(host, QStringLiteral("Normal")), "Operation_AdvGlowButton");
  // The menu hands over the clicked item, which is turned into its operation number here.
  // Operation(int) ignores a negative number.
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"),
                                            [this](vcl::TMenuItem* item) { Operation(blendmenu::OperationOf(item)); });
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  // The element type is spelled out because the controls have different classes, from which a
  // plain braced list could not deduce a common pointer type.
  for (QWidget* w : std::initializer_list<QWidget*>{LayLocked_CheckBox, AntiAlias_CheckBox, AspectRatio_CheckBox,
                                                    Transparenz_AdvTrackBar, EdgeFeather_SpinEdit, Mask_AdvOfficeCheckBox,
                                                    Layerrotate_AdvGlowButton, LayCrop_CheckBox, Operation_AdvGlowButton})
    add(0, w);
  // Bar 2: fill, gradient, border.
  c = 0;
  SolidFill_CheckBox = vcl::Named(new vcl::TCheckBox(host, QStringLiteral("Hintergrund")), "SolidFill_CheckBox");
  FillColor_Selector = vcl::Named(new vcl::TColorSelector(host, 255), "FillColor_Selector");
  Gradient_ComboBox = list(host, "Gradient_ComboBox", layerdlg::GradientNames());
  Gradient_ComboBox->setToolTip(QStringLiteral("Farbverlauf"));
  Gradient_ColorSelector = vcl::Named(new vcl::TColorSelector(host, 0x00FFFF), "Gradient_ColorSelector");
  Gradient_ColorSelector->setToolTip(QStringLiteral("Verlaufsfarbe 2"));
  Border_Width = vcl::Named(new vcl::TAdvSpinEdit(host, 0, 1000, 0), "Border_Width");
  Border_Width->SetCaption(QStringLiteral("Rahmen "));
  Border_Color = vcl::Named(new vcl::TColorSelector(host, 128), "Border_Color");
  Border_Color->setToolTip(QStringLiteral("Rahmenfarbe"));
  for (QWidget* w : std::initializer_list<QWidget*>{SolidFill_CheckBox, FillColor_Selector, Gradient_ComboBox,
                                                    Gradient_ColorSelector, Border_Width, Border_Color})
    add(1, w);
  // Bar 3: soft shadow.
  c = 0;
  Shadow_AdvOfficeCheckBox = vcl::Named(new vcl::TAdvOfficeCheckBox(host, QStringLiteral("Schatten")), "Shadow_AdvOfficeCheckBox");
  // The range goes one step beyond -360 to 0 at both ends. Without the extra values 1 and -361 the
  // box would stop at its ends and angleWrap would have nothing to turn round.
  Angle_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, -361, 1, 0), "Angle_AdvSpinEdit");
  Angle_AdvSpinEdit->SetCaption(QStringLiteral("Winkel° "));
  Distance_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, 0, 500, 5), "Distance_AdvSpinEdit");
  Distance_AdvSpinEdit->SetCaption(QStringLiteral("Abstand "));
  Soft_AdvSpinEdit = vcl::Named(new vcl::TAdvFloatSpinEdit(host, 0, 250, 10, 1), "Soft_AdvSpinEdit");
  Soft_AdvSpinEdit->SetCaption(QStringLiteral("Radius "));
  Itensity_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, 1, 100, 100), "Itensity_AdvSpinEdit");
  Itensity_AdvSpinEdit->SetCaption(QStringLiteral("Stärke % "));
  ShadowColor_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(host, 0), "ShadowColor_AdvOfficeColorSelector");
  for (QWidget* w : std::initializer_list<QWidget*>{Shadow_AdvOfficeCheckBox, Angle_AdvSpinEdit, Distance_AdvSpinEdit,
                                                    Soft_AdvSpinEdit, Itensity_AdvSpinEdit,
                                                    ShadowColor_AdvOfficeColorSelector})
    add(2, w);
  // Bar 4: inner glow.
  c = 0;
  Glow_AdvOfficeCheckBox = vcl::Named(new vcl::TAdvOfficeCheckBox(host, QStringLiteral("Glanz")), "Glow_AdvOfficeCheckBox");
  InnerGlow_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(host, 0x00FFFF), "InnerGlow_AdvOfficeColorSelector");
  GlowRadius_AdvSpinEdit = vcl::Named(new vcl::TAdvFloatSpinEdit(host, 1, 250, 5, 1), "GlowRadius_AdvSpinEdit");
  GlowRadius_AdvSpinEdit->SetCaption(QStringLiteral("Radius "));
  GlowAngle_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, 0, 360, 0), "GlowAngle_AdvSpinEdit");
  GlowAngle_AdvSpinEdit->SetCaption(QStringLiteral("Winkel ° "));
  GlowDistance_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(host, 0, 500, 0), "GlowDistance_AdvSpinEdit");
  GlowDistance_AdvSpinEdit->SetCaption(QStringLiteral("Abstand "));
  for (QWidget* w : std::initializer_list<QWidget*>{Glow_AdvOfficeCheckBox, InnerGlow_AdvOfficeColorSelector,
                                                    GlowRadius_AdvSpinEdit, GlowAngle_AdvSpinEdit,
                                                    GlowDistance_AdvSpinEdit})
    add(3, w);

  // What the common controls do.
  auto apply = [this] { Controls2Layer(); };
  // clicked comes from the user and not from SetChecked, so filling these boxes in Layer2Controls
  // does not write back to the layer. The casts give the differing button classes one type for the
  // list.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(LayLocked_CheckBox), static_cast<QAbstractButton*>(AntiAlias_CheckBox),
                             static_cast<QAbstractButton*>(AspectRatio_CheckBox), static_cast<QAbstractButton*>(LayCrop_CheckBox),
                             static_cast<QAbstractButton*>(Mask_AdvOfficeCheckBox)})
    connect(b, &QAbstractButton::clicked, this, apply);
  // Unlike clicked, currentIndexChanged and valueChanged also fire when code sets the control. It
  // is the reading_ test in Controls2Layer that keeps such changes out of the layer.
  connect(Gradient_ComboBox, &QComboBox::currentIndexChanged, this, apply);
  connect(Gradient_ColorSelector, &vcl::TColorSelector::ColorSelected, this, apply);
  connect(Border_Width, &QSpinBox::valueChanged, this, apply);
  connect(Border_Color, &vcl::TColorSelector::ColorSelected, this, apply);
  connect(SolidFill_CheckBox, &QAbstractButton::clicked, this, [this] { SolidFill_CheckBoxClick(); });
  connect(FillColor_Selector, &vcl::TColorSelector::ColorSelected, this, [this] { FillColor_SelectorSelectColor(); });
  connect(Transparenz_AdvTrackBar, &QSlider::valueChanged, this, [this](int p) {
    if (reading_) return;
    TIELayer* l = current();
    // Writes the opacity alone and skips Controls2Layer, so dragging the slider does not refit
    // labels or rebuild polygon points on the way.
    const int opacity = vcl::PercentToOpacity(p);
    if (l) l->Transparency = opacity;
    Transparenz_AdvTrackBar->setToolTip(QStringLiteral("Deckung = %1%").arg(p));
    ImageEnView1->Update();
  });
  connect(EdgeFeather_SpinEdit, &QSpinBox::valueChanged, this, [this](int v) {
    if (reading_) return;
    // The same short way as for the opacity: one effect value and a repaint.
    if (TIELayer* l = current()) l->Effects.EdgeFeather = v;
    ImageEnView1->Update();
  });
  connect(Layerrotate_AdvGlowButton, &QAbstractButton::clicked, this, [this] {
    const bool rotate = Layerrotate_AdvGlowButton->Down();
    // The flags are built anew on each click, so releasing the button takes rotation away again.
    // Both branches are cast to the same unsigned type for the conditional.
    ImageEnView1->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers | (rotate ? uint32_t(mlRotateLayers) : 0u));
    // Turning rotation on releases the lock. This has to happen before Controls2Layer, which
    // copies the check box into Locked.
    if (rotate) LayLocked_CheckBox->SetChecked(false);
    Controls2Layer();
  });
  // Check boxes and colours change once per click and are applied at once; the spin boxes below go
  // through the countdown, as holding an arrow sends many changes.
  connect(Shadow_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { ShadowApply(); });
  connect(Glow_AdvOfficeCheckBox, &QAbstractButton::clicked, this, [this] { ShadowApply(); });
  connect(ShadowColor_AdvOfficeColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { ShadowApply(); });
  connect(InnerGlow_AdvOfficeColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { ShadowApply(); });
  // The wrap comes first, so that the value applied later already lies in -360 to 0. angleWrap
  // blocks the box's signals, which is why the countdown is started here and not by a second
  // valueChanged.
  connect(Angle_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] {
    angleWrap();
    applyShadowDebounce();
  });
  for (QSpinBox* s : {static_cast<QSpinBox*>(Distance_AdvSpinEdit), static_cast<QSpinBox*>(Itensity_AdvSpinEdit),
                      static_cast<QSpinBox*>(GlowAngle_AdvSpinEdit), static_cast<QSpinBox*>(GlowDistance_AdvSpinEdit)})
    connect(s, &QSpinBox::valueChanged, this, [this] { applyShadowDebounce(); });
  for (QDoubleSpinBox* s : {static_cast<QDoubleSpinBox*>(Soft_AdvSpinEdit), static_cast<QDoubleSpinBox*>(GlowRadius_AdvSpinEdit)})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { applyShadowDebounce(); });
}

// Builds one tab sheet per kind of layer, plus the move page. The shape lists are filled near the
// end, after their handlers are connected, and therefore under signal blockers. Showing the right
// page is left to showKindPage.
void TLayerSettings_Form::buildPages() {
  auto page = [this](const char* name, const QString& caption) {
    vcl::TTabSheet* s = PageControl1->AddPage(caption);
    s->setObjectName(QString::fromLatin1(name));
    return s;
  };
  auto form = [](QWidget* sheet) {
    auto* g = new QGridLayout(sheet);
    g->setColumnStretch(1, 1);
    return g;
  };
  auto row = [](QGridLayout* g, const QString& caption, QWidget* w) {
    // The next row is the present row count, so rows stack in the order of the calls. A row
    // without a caption leaves column 0 empty and keeps its control in line with the others.
    const int r = g->rowCount();
    if (!caption.isEmpty()) g->addWidget(new QLabel(caption), r, 0);
    g->addWidget(w, r, 1);
  };
  auto rows = [&row](QGridLayout* g, std::initializer_list<std::pair<QString, QWidget*>> items) {
    for (const auto& [caption, w] : items) row(g, caption, w);
  };
  auto apply = [this] { Controls2Layer(); };

  // ---- text ----
  TextLayerProperties1 = page("TextLayerProperties1", QStringLiteral("Text Ebene"));
  QGridLayout* t = form(TextLayerProperties1);
  TextLayerTextFont = vcl::Named(new vcl::TFontSelector(TextLayerProperties1), "TextLayerTextFont");
  TextLayerFontsize = vcl::Named(new vcl::TAdvSpinEdit(TextLayerProperties1, 2, 100, kTextSizeDefault), "TextLayerFontsize");
  TextLayerFontColor = vcl::Named(new vcl::TColorSelector(TextLayerProperties1, 0), "TextLayerFontColor");
  QWidget* styles = styleButtons(TextLayerProperties1, "", Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton);
  TextLayerAutoSize = vcl::Named(new vcl::TCheckBox(TextLayerProperties1, QStringLiteral("autom. Größe")), "TextLayerAutoSize");
  WordWrap_CheckBox = vcl::Named(new vcl::TCheckBox(TextLayerProperties1, QStringLiteral("Umbruch")), "WordWrap_CheckBox");
  // The item index is stored unchanged as TextLayout, so the order is part of the data: Top is 0,
  // Bottom 1 and Center 2. Sorting the captions differently would change the meaning of saved
  // layers and settings.
  cmbTextLayout = list(TextLayerProperties1, "cmbTextLayout", {QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Center")});
  cmbAlignment = list(TextLayerProperties1, "cmbAlignment", layerdlg::AlignmentNames());
  // Here too the index is the stored number, 0 to 2, in step with the limits of the TextOverflow
  // setting.
  cmbTextOverflow = list(TextLayerProperties1, "cmbTextOverflow",
                         {QStringLiteral("Truncate"), QStringLiteral("Shrink"), QStringLiteral("Hide")});
  cmbTextShape = vcl::Named(new vcl::TComboBox(TextLayerProperties1), "cmbTextShape");
  OnlyTextBorder_CheckBox = vcl::Named(new vcl::TCheckBox(TextLayerProperties1, QStringLiteral("nur Textkante")), "OnlyTextBorder_CheckBox");
  TextBorder_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(TextLayerProperties1, 0, 250, 2), "TextBorder_AdvSpinEdit");
  TextBorder_ColorSelector = vcl::Named(new vcl::TColorSelector(TextLayerProperties1, 0), "TextBorder_ColorSelector");
  TextEditor_GlowButton = vcl::Named(new vcl::TAdvGlowButton(TextLayerProperties1, QStringLiteral("TextEditor")), "TextEditor_GlowButton");
  rows(t, {
                 {QStringLiteral("Schrift"), TextLayerTextFont},
                 {QStringLiteral("Größe"), TextLayerFontsize},
                 {QStringLiteral("Farbe"), TextLayerFontColor},
                 {QString(), styles},
                 {QString(), TextLayerAutoSize},
                 {QString(), WordWrap_CheckBox},
                 {QStringLiteral("Layout"), cmbTextLayout},
                 {QStringLiteral("Ausrichtung"), cmbAlignment},
                 {QStringLiteral("Überlauf"), cmbTextOverflow},
                 {QStringLiteral("Randform"), cmbTextShape},
                 {QString(), OnlyTextBorder_CheckBox},
                 {QStringLiteral("Textkante"), TextBorder_AdvSpinEdit},
                 {QStringLiteral("Kantenfarbe"), TextBorder_ColorSelector},
                 {QString(), TextEditor_GlowButton},
             });
  // The family is kept in textFont_, and Controls2Layer uses that and not the box. As
  // Layer2Controls sets the box while reading_ is true, a layer's font name survives whatever font
  // the box shows for it.
  connect(TextLayerTextFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    if (reading_) return;
    textFont_ = f.family();
    Controls2Layer();
  });
  // cmbTextLayout is left out here because it is connected to textShapeChanged below, which ends
  // in Controls2Layer as well.
  for (vcl::TComboBox* b : {cmbAlignment, cmbTextOverflow}) connect(b, &QComboBox::currentIndexChanged, this, apply);
  connect(TextLayerFontsize, &QSpinBox::valueChanged, this, apply);
  connect(TextLayerAutoSize, &QAbstractButton::clicked, this, apply);
  connect(WordWrap_CheckBox, &QAbstractButton::clicked, this, apply);
  connect(TextLayerFontColor, &vcl::TColorSelector::ColorSelected, this, apply);
  auto textStyle = [this] {
    // The bits are brought up to date before Controls2Layer, which passes them to setLayerFont.
    // The outline controls share this handler; for them the bits come out unchanged.
    TextStyleBits = stylesOf(Bold_AdvGlowButton->Down(), Italic_AdvGlowButton->Down(), Underline_AdvGlowButton->Down());
    Controls2Layer();
  };
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(Bold_AdvGlowButton), static_cast<QAbstractButton*>(Italic_AdvGlowButton),
                             static_cast<QAbstractButton*>(Underline_AdvGlowButton),
                             static_cast<QAbstractButton*>(OnlyTextBorder_CheckBox)})
    connect(b, &QAbstractButton::clicked, this, textStyle);
  connect(TextBorder_AdvSpinEdit, &QSpinBox::valueChanged, this, textStyle);
  connect(TextBorder_ColorSelector, &vcl::TColorSelector::ColorSelected, this, textStyle);
  connect(cmbTextShape, &QComboBox::currentIndexChanged, this, [this] { textShapeChanged(cmbTextShape); });
  connect(cmbTextLayout, &QComboBox::currentIndexChanged, this, [this] { textShapeChanged(cmbTextLayout); });
  connect(TextEditor_GlowButton, &QAbstractButton::clicked, this, [this] { TextEditor_GlowButtonClick(); });

  // ---- shape ----
  ShapeLayerProperties1 = page("ShapeLayerProperties1", QStringLiteral("Formen Ebene"));
  QGridLayout* s = form(ShapeLayerProperties1);
  cmbShape = vcl::Named(new vcl::TComboBox(ShapeLayerProperties1), "cmbShape");
  edtModifier = vcl::Named(new vcl::TAdvSpinEdit(ShapeLayerProperties1, IEShapeModifierMin, IEShapeModifierMax, 8), "edtModifier");
  row(s, QStringLiteral("Form"), cmbShape);
  row(s, QStringLiteral("Modifier"), edtModifier);
  // rowCount() is one past the last row, so the stretch goes to an empty row that takes the spare
  // height and keeps the controls at the top.
  s->setRowStretch(s->rowCount(), 1);
  connect(cmbShape, &QComboBox::currentIndexChanged, this, apply);
  connect(edtModifier, &QSpinBox::valueChanged, this, apply);

  // ---- polygon ----
  PolyLineLayerProperties1 = page("PolyLineLayerProperties1", QStringLiteral("Polygon Ebene"));
  QGridLayout* p = form(PolyLineLayerProperties1);
  PolyLineShape = vcl::Named(new vcl::TComboBox(PolyLineLayerProperties1), "PolyLineShape");
  PolyLine_Edit = vcl::Named(new vcl::TAdvGlowButton(PolyLineLayerProperties1, QStringLiteral("Edit Polygon")), "PolyLine_Edit");
  // Our canvas moves and sizes polygon layers but has no point editing.
  PolyLine_Edit->setEnabled(false);
  ReducePoints = vcl::Named(new vcl::TAdvGlowButton(PolyLineLayerProperties1, QStringLiteral("Punkte verringern")), "ReducePoints");
  rows(p, {
                 {QStringLiteral("Form"), PolyLineShape},
                 {QString(), PolyLine_Edit},
                 {QString(), ReducePoints},
             });
  p->setRowStretch(p->rowCount(), 1);
  connect(PolyLineShape, &QComboBox::currentIndexChanged, this, apply);
  connect(ReducePoints, &QAbstractButton::clicked, this, [this] { ReducePointsClick(); });

  // ---- label ----
  LineLayerProperties1 = page("LineLayerProperties1", QStringLiteral("Label Ebene"));
  QGridLayout* l = form(LineLayerProperties1);
  QWidget* lp = LineLayerProperties1;
  LineLayerWidth = vcl::Named(new vcl::TAdvSpinEdit(lp, 0, 1000, 1), "LineLayerWidth");
  Line_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(lp, 32768), "Line_AdvOfficeColorSelector");
  LineShape_AdvComboBox = list(lp, "LineShape_AdvComboBox", layerdlg::EndShapeNames());
  LineEndShape_AdvComboBox = list(lp, "LineEndShape_AdvComboBox", layerdlg::EndShapeNames());
  LineShapeWidth_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(lp, 1, 100, 25), "LineShapeWidth_AdvSpinEdit");
  LineShapeColor_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(lp, 65535), "LineShapeColor_AdvOfficeColorSelector");
  LineTxtPos_AdvComboBox = list(lp, "LineTxtPos_AdvComboBox", layerdlg::LabelPositionNames());
  Line_FontSelector = vcl::Named(new vcl::TFontSelector(lp), "Line_FontSelector");
  Line_FontSizeSelector = vcl::Named(new vcl::TAdvSpinEdit(lp, 0, 100, kTextSizeDefault), "Line_FontSizeSelector");
  LineTextColor_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(lp, 0), "LineTextColor_AdvOfficeColorSelector");
  QWidget* lstyles = styleButtons(lp, "L", LBold_AdvGlowButton, LItalic_AdvGlowButton, LUnderline_AdvGlowButton);
  LineText_Shape = vcl::Named(new vcl::TComboBox(lp), "LineText_Shape");
  LineAlignment = list(lp, "LineAlignment", layerdlg::AlignmentNames());
  LineOverflow = list(lp, "LineOverflow", {QStringLiteral("Truncate"), QStringLiteral("Shrink"), QStringLiteral("Hide")});
  // Hidden and in no row, but still in use: Layer2Controls puts a label's overflow into it and
  // Controls2Layer writes it back. Without it the value could not pass through the editor
  // unchanged.
  LineOverflow->hide();
  QStringList units;
  // Units are added by number, so the index of cmbRuler can be stored directly as RulerUnit.
  for (int u = 0; u < ieruCount; ++u) units << IERulerUnitName(u);
  cmbRuler = list(lp, "cmbRuler", units);
  chkRulerMode = vcl::Named(new vcl::TCheckBox(lp, QStringLiteral("RulerMode")), "chkRulerMode");
  AdvGlowButton1 = vcl::Named(new vcl::TAdvGlowButton(lp, QStringLiteral("TextEditor")), "AdvGlowButton1");
  rows(l, {
                 {QStringLiteral("Linienbreite"), LineLayerWidth},
                 {QStringLiteral("Linienfarbe"), Line_AdvOfficeColorSelector},
                 {QStringLiteral("Anfang"), LineShape_AdvComboBox},
                 {QStringLiteral("Ende"), LineEndShape_AdvComboBox},
                 {QStringLiteral("Größe"), LineShapeWidth_AdvSpinEdit},
                 {QStringLiteral("Farbe"), LineShapeColor_AdvOfficeColorSelector},
                 {QStringLiteral("Text"), LineTxtPos_AdvComboBox},
                 {QStringLiteral("Schrift"), Line_FontSelector},
                 {QStringLiteral("Schriftgröße"), Line_FontSizeSelector},
                 {QStringLiteral("Textfarbe"), LineTextColor_AdvOfficeColorSelector},
                 {QString(), lstyles},
                 {QStringLiteral("Textrahmen"), LineText_Shape},
                 {QStringLiteral("Ausrichtung"), LineAlignment},
                 {QStringLiteral("Einheit"), cmbRuler},
                 {QString(), chkRulerMode},
                 {QString(), AdvGlowButton1},
             });
  // The border shape of a label's text can be chosen only while the text sits at the start or the
  // end of the line. The enabling runs even while reading_ is true; the write to the layer does
  // not.
  auto lineFont = [this] {
    LineText_Shape->setEnabled(LineTxtPos_AdvComboBox->ItemIndex() == ielpStart ||
                               LineTxtPos_AdvComboBox->ItemIndex() == ielpEnd);
    Controls2Layer();
  };
  for (vcl::TComboBox* b : {LineTxtPos_AdvComboBox, LineAlignment, LineOverflow})
    connect(b, &QComboBox::currentIndexChanged, this, lineFont);
  connect(Line_FontSizeSelector, &QSpinBox::valueChanged, this, lineFont);
  // lineFont is captured by value, as the local lambda is gone by the time the signal arrives.
  // labelFont_ is set first because lineFont leads to Controls2Layer, which reads it.
  connect(Line_FontSelector, &QFontComboBox::currentFontChanged, this, [this, lineFont](const QFont& f) {
    if (reading_) return;
    labelFont_ = f.family();
    lineFont();
  });
  for (vcl::TComboBox* b : {LineShape_AdvComboBox, LineEndShape_AdvComboBox, cmbRuler})
    connect(b, &QComboBox::currentIndexChanged, this, apply);
  connect(LineShapeWidth_AdvSpinEdit, &QSpinBox::valueChanged, this, apply);
  connect(LineLayerWidth, &QSpinBox::valueChanged, this, apply);
  for (vcl::TColorSelector* c : {Line_AdvOfficeColorSelector, LineShapeColor_AdvOfficeColorSelector,
                                 LineTextColor_AdvOfficeColorSelector})
    connect(c, &vcl::TColorSelector::ColorSelected, this, apply);
  connect(chkRulerMode, &QAbstractButton::clicked, this, apply);
  auto labelStyle = [this] {
    // As with texts: bits first, then Controls2Layer, which gives LabelStyleBits to the label's
    // font.
    LabelStyleBits = stylesOf(LBold_AdvGlowButton->Down(), LItalic_AdvGlowButton->Down(), LUnderline_AdvGlowButton->Down());
    Controls2Layer();
  };
  for (QAbstractButton* b : {LBold_AdvGlowButton, LItalic_AdvGlowButton, LUnderline_AdvGlowButton})
    connect(b, &QAbstractButton::clicked, this, labelStyle);
  connect(LineText_Shape, &QComboBox::currentIndexChanged, this, [this] { textShapeChanged(LineText_Shape); });
  connect(AdvGlowButton1, &QAbstractButton::clicked, this, [this] { TextEditor_GlowButtonClick(); });

  // ---- image, rich text ----
  ImageLayerProperties = page("ImageLayerProperties", QStringLiteral("Bild Ebene"));
  QGridLayout* im = form(ImageLayerProperties);
  AddImageLayer_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(ImageLayerProperties, QStringLiteral("Bild wechseln")),
                                      "AddImageLayer_AdvGlowButton");
  row(im, QString(), AddImageLayer_AdvGlowButton);
  im->setRowStretch(im->rowCount(), 1);
  connect(AddImageLayer_AdvGlowButton, &QAbstractButton::clicked, this, [this] { AddImageLayerClick(); });
  RichTextLayerProperties1 = page("RichTextLayerProperties1", QStringLiteral("Mehrzeiliger Text"));
  auto* rl = new QVBoxLayout(RichTextLayerProperties1);
  auto* info = new QLabel(QStringLiteral("Text Editor mit Doppelklick in den Text, alle weiteren Berarbeitungs "
                                         "Möglichkeiten  für Bildebenen siehe oben !"),
                          RichTextLayerProperties1);
  info->setWordWrap(true);
  rl->addWidget(info);
  rl->addStretch(1);

  // Shape lists: names, their polygon outlines, numbers of the border shapes.
  for (vcl::TComboBox* b : {cmbShape, PolyLineShape}) {
    // The handlers are already connected, and adding the first item to an empty list makes it
    // current. Without the blocker that would run Controls2Layer while the form is still being
    // built.
    const QSignalBlocker quiet(b);
    b->setIconSize(QSize(20, 20));
    // Added in the order of the shape numbers, so cmbShape's index goes straight into v.Shape and
    // PolyLineShape's into IEShapeToPolygon.
    for (int i = 0; i < IEShapeCount; ++i)
      b->addItem(QIcon(QPixmap::fromImage(IEShapeIcon(i, 20, 0x0909D5))), IEShapeName(i));
    b->SetItemIndex(0);
  }
  // These lists show numbers with pictures in place of names. Their blocker also keeps
  // textShapeChanged from centring the text for a choice nobody made.
  for (vcl::TComboBox* b : {cmbTextShape, LineText_Shape}) {
    const QSignalBlocker quiet(b);
    fillShapeNumbers(b, 0x0909D5);
    b->SetItemIndex(0);
  }
  // The move page belongs to the layout aids.
  LayerMove_Properties = page("LayerMove_Properties", QStringLiteral("Ebenen verschieben"));
}

// Ties each stored key to its type, default, optional range rule and the place its value lives in.
// It must run after the controls have been built, as the bindings take their pointers. A range
// given here has to match the number of items in its list. The fonts are bound to textFont_ and
// labelFont_, the names Controls2Layer writes, and not to the font boxes.
void TLayerSettings_Form::buildSettings() {
  using forms::TKeyType;
  Settings().Add({
      {"Top", TKeyType::Int, 10, {}, forms::FormTop(this)},
      {"Left", TKeyType::Int, 10, {}, forms::FormLeft(this)},
      {"Height", TKeyType::Int, 750, forms::AtLeast(300), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 1020, forms::AtLeast(400), forms::FormWidth(this)},
      {"AntiAlias", TKeyType::Bool, true, {}, forms::Bind(AntiAlias_CheckBox)},
      {"AspectRatio", TKeyType::Bool, true, {}, forms::Bind(AspectRatio_CheckBox)},
      // Read only: the slider keeps to its maximum, the file keeps its value.
      {"Transparenz", TKeyType::Int, 255, {}, forms::TBinding{[this] { return QVariant(transparenzKey_); },
                                                            [this](const QVariant& v) {
                                                              // The value is kept as it was read, and the getter
                                                              // above returns it, so moving the slider does not
                                                              // change the stored number.
                                                              transparenzKey_ = v.toInt();
                                                              // The default 255 lies outside the slider's percent
                                                              // range and shows as 100.
                                                              Transparenz_AdvTrackBar->SetPosition(std::clamp(transparenzKey_, 0, 100));
                                                            }}},
      {"EdgeFeather", TKeyType::Int, 0, forms::Clamped(0, 255), forms::Bind(EdgeFeather_SpinEdit)},
      {"Rotate", TKeyType::Bool, false, {}, forms::Bind(Layerrotate_AdvGlowButton), forms::kWriteOnly},
      {"SolidFill", TKeyType::Bool, true, {}, forms::Bind(SolidFill_CheckBox)},
      {"FillColor", TKeyType::Color, 255, {}, forms::TBinding{[] { return QVariant(FillMemory); },
                                                             [this](const QVariant& v) {
                                                               // Going through FillMemory lets the colour be saved
                                                               // even when fill is off. The selector then follows,
                                                               // so that both start out equal.
                                                               FillMemory = v.toUInt();
                                                               FillColor_Selector->SetSelectedColor(FillMemory);
                                                             }}},
      {"GradientTyp", TKeyType::Int, 0, forms::WithinOrDefault(0, 6), forms::Bind(Gradient_ComboBox)},
      {"GradientColor", TKeyType::Color, 65535, {}, forms::Bind(Gradient_ColorSelector)},
      {"Border", TKeyType::Int, 0, forms::Clamped(0, 1000), forms::Bind(Border_Width)},
      {"BorderColor", TKeyType::Color, 128, {}, forms::Bind(Border_Color)},
      {"Shadow", TKeyType::Bool, false, {}, forms::Bind(Shadow_AdvOfficeCheckBox)},
      {"ShadowAngle", TKeyType::Int, 0, forms::Clamped(-361, 1), forms::Bind(Angle_AdvSpinEdit)},
      {"ShadowDistance", TKeyType::Int, 5, forms::Clamped(0, 500), forms::Bind(Distance_AdvSpinEdit)},
      {"Softfakt", TKeyType::Float, 10, {}, forms::Bind(Soft_AdvSpinEdit)},
      {"ShadowIntensity", TKeyType::Int, 100, forms::Clamped(1, 100), forms::Bind(Itensity_AdvSpinEdit)},
      {"ShadowColor", TKeyType::Color, 0, {}, forms::Bind(ShadowColor_AdvOfficeColorSelector)},
      {"TextFont", TKeyType::Text, QStringLiteral("Arial Black"), {}, forms::Bind(textFont_)},
      {"TextSize", TKeyType::Int, kTextSizeDefault, forms::Clamped(2, 100), forms::Bind(TextLayerFontsize)},
      {"TextColor", TKeyType::Color, 0, {}, forms::Bind(TextLayerFontColor)},
      {"TextAutosize", TKeyType::Bool, false, {}, forms::Bind(TextLayerAutoSize)},
      {"WordWrap", TKeyType::Bool, false, {}, forms::Bind(WordWrap_CheckBox)},
      {"TextLayout", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(cmbTextLayout)},
      {"TextAlignment", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(cmbAlignment)},
      {"TextOverflow", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(cmbTextOverflow)},
      {"TextShape", TKeyType::Int, 0, forms::WithinOrDefault(0, IEShapeCount - 1), forms::Bind(cmbTextShape)},
      {"ShapeItem", TKeyType::Int, 14, forms::WithinOr(0, IEShapeCount - 1, 0), forms::Bind(cmbShape)},
      {"ShapeModifier", TKeyType::Int, 8, forms::Clamped(IEShapeModifierMin, IEShapeModifierMax), forms::Bind(edtModifier)},
      {"PolyLineShapeItem", TKeyType::Int, 5, forms::WithinOr(0, IEShapeCount - 1, 0), forms::Bind(PolyLineShape)},
      {"LabelLineWidth", TKeyType::Int, 1, forms::Clamped(0, 1000), forms::Bind(LineLayerWidth)},
      {"LabelLineColor", TKeyType::Color, 32768, {}, forms::Bind(Line_AdvOfficeColorSelector)},
      {"LabelStartShape", TKeyType::Int, 1, forms::WithinOrDefault(0, 7), forms::Bind(LineShape_AdvComboBox)},
      {"LabelEndShape", TKeyType::Int, 2, forms::WithinOrDefault(0, 7), forms::Bind(LineEndShape_AdvComboBox)},
      {"LabelShapeWidth", TKeyType::Int, 25, forms::Clamped(1, 100), forms::Bind(LineShapeWidth_AdvSpinEdit)},
      {"LabelShapeColor", TKeyType::Color, 65535, {}, forms::Bind(LineShapeColor_AdvOfficeColorSelector)},
      {"LabelTextPos", TKeyType::Int, 2, forms::WithinOrDefault(0, 6), forms::Bind(LineTxtPos_AdvComboBox)},
      {"LabelFont", TKeyType::Text, QStringLiteral("Arial Black"), {}, forms::Bind(labelFont_)},
      {"LabelTextSize", TKeyType::Int, kTextSizeDefault, forms::Clamped(0, 100), forms::Bind(Line_FontSizeSelector)},
      {"LabelTextColor", TKeyType::Color, 0, {}, forms::Bind(LineTextColor_AdvOfficeColorSelector)},
      {"LabelTextShape", TKeyType::Int, 0, forms::WithinOrDefault(0, IEShapeCount - 1), forms::Bind(LineText_Shape)},
      {"LabelAlign", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(LineAlignment)},
      {"ImgHeight", TKeyType::Int, 240, {}, forms::Bind(imgHeight_)},
      {"ImgWidth", TKeyType::Int, 320, {}, forms::Bind(imgWidth_)},
      {"EinstEbenenPath", TKeyType::Text, QString(), {}, forms::Bind(einstEbenenPath_)},
      // Written at close; the editor always opens without rulers.
      {"ShowRuler", TKeyType::Bool, false, {}, forms::Bind(showRuler_)},
      {"Fit", TKeyType::Bool, true, {}, forms::Bind(Fit_GlowButton)},
      {"Center", TKeyType::Bool, true, {}, forms::Bind(Center_GlowButton)},
      {"RasterDown", TKeyType::Bool, false, {}, forms::Bind(Raster_AdvGlowButton)},
      {"RasterSize", TKeyType::Int, 8, forms::Clamped(0, 500), forms::Bind(Raster_AdvSpinEdit)},
      {"RasterColort", TKeyType::Color, 128, {}, forms::Bind(RasterColor_AdvOfficeColorSelector)},
      {"Helpline", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(HelpLine_AdvOfficeRadioGroup)},
  });
}

// ---- pages by kind ----

void TLayerSettings_Form::showKindPage() {
  const TIELayer* l = current();
  // Stays null for an angle layer or when there is no current layer; then the loop below leaves
  // just the move page visible.
  vcl::TTabSheet* kindPage = nullptr;
  if (l) {
    switch (l->Kind()) {
      case ielkImage: kindPage = ImageLayerProperties; break;
      // Rich text gets a page with a hint alone, since Controls2Layer skips the text settings for
      // it.
      case ielkText: kindPage = l->Vector().IsRichText ? RichTextLayerProperties1 : TextLayerProperties1; break;
      case ielkShape: kindPage = ShapeLayerProperties1; break;
      case ielkPolyline: kindPage = PolyLineLayerProperties1; break;
      case ielkLine:
        kindPage = LineLayerProperties1;
        // The same rule as in the label handlers, repeated here because a list that is set to the
        // index it already has sends no signal.
        LineText_Shape->setEnabled(LineTxtPos_AdvComboBox->ItemIndex() == ielpStart ||
                                   LineTxtPos_AdvComboBox->ItemIndex() == ielpEnd);
        break;
      case ielkAngle: break;
    }
    // Greyed out for the other kinds; Controls2Layer tests for an image layer as well, so a tick
    // left over from an earlier layer has no effect.
    Mask_AdvOfficeCheckBox->setEnabled(l->IsImageLayer());
  }
  const int moveIndex = PageControl1->indexOf(LayerMove_Properties);
  // Worked out before the loop, because hiding the current tab makes the tab widget move to
  // another one. A user who is on the move page stays there when the page of the kind changes.
  const bool stayOnMove = PageControl1->currentIndex() == moveIndex && PageControl1->isTabVisible(moveIndex);
  for (int i = 0; i < PageControl1->count(); ++i) {
    QWidget* w = PageControl1->widget(i);
    PageControl1->setTabVisible(i, w == kindPage || w == LayerMove_Properties);
  }
  if (kindPage && !stayOnMove) PageControl1->setCurrentWidget(kindPage);
}

// ---- apply and read ----

void TLayerSettings_Form::Controls2Layer() {
  // Writes the controls into the current layer: common values first, then those of the layer's
  // kind, and at the end ShadowApply with shadow, glow and the repaint. It does nothing while
  // reading_ is set or when the background is current. It runs after almost any edit, so each step
  // must bear being repeated.
  TIELayer* lp = current();
  if (reading_ || !lp) return;
  TIELayer& l = *lp;
  TIEVectorData& v = l.Vector();
  TIELayerEffects& e = l.Effects;
  // 1.
  l.AspectRatioLocked = AspectRatio_CheckBox->Checked();
  l.Locked = LayLocked_CheckBox->Checked();
  l.Cropped = LayCrop_CheckBox->Checked();
  e.BorderColor = Border_Color->SelectedColor();
  e.BorderWidth = Border_Width->Value();
  // 2. The fill colour and the gradient only count while fill is on.
  const bool fill = SolidFill_CheckBox->Checked();
  FillColor_Selector->setEnabled(fill);
  Gradient_ComboBox->setEnabled(fill);
  // ItemIndex is -1 when nothing is chosen; max turns that into entry 0 so that no negative number
  // gets into the layer.
  const int gradient = std::max(0, Gradient_ComboBox->ItemIndex());
  Gradient_ColorSelector->setEnabled(fill && gradient != gpgNone);
  e.FillGradient = gradient;
  // 3. Only an image layer can be a mask; a layer that is none shows its own picture again.
  l.IsMask = Mask_AdvOfficeCheckBox->Checked() && l.IsImageLayer();
  // A layer that is not a mask is made visible on each pass, and an image layer gets startBitmap_
  // back. Code that gives the layer another picture must therefore store it in startBitmap_ too,
  // or the next edit brings the old picture back.
  if (!l.IsMask) {
    l.Visible = true;
    if (l.IsImageLayer() && !startBitmap_.IsEmpty()) l.SetBitmap(startBitmap_, false);
  }
  // 4. Fill colours (a label's fill is the effects' fill as well).
  e.FillColor = fill ? FillColor_Selector->SelectedColor() : IEColorNone;
  // The second colour exists only with a gradient; without one it is none, whatever the selector
  // shows.
  e.FillColor2 = gradient != gpgNone ? Gradient_ColorSelector->SelectedColor() : IEColorNone;
  // 5.
  e.ShadowEnabled = Shadow_AdvOfficeCheckBox->Checked();
  e.EdgeFeather = EdgeFeather_SpinEdit->Value();
  // The slider holds whole percents, so reading and writing back would lose steps: 127 shows as
  // 49, and 49 percent is about 125. The opacity is therefore written only once the slider has
  // left the value shown for this layer, or when no layer was read, as for a new one.
  if (!opacityRead_ || Transparenz_AdvTrackBar->Position() != opacityShown_)
    l.Transparency = vcl::PercentToOpacity(Transparenz_AdvTrackBar->Position());
  e.AntiAlias = AntiAlias_CheckBox->Checked();
  SetMenuitemModus();
  switch (l.Kind()) {
    case ielkShape:  // 6.
      v.Shape = std::max(0, cmbShape->ItemIndex());
      // Only the box is switched by the shape; its value is stored in any case, so it is still
      // there when a shape that uses it is chosen again.
      edtModifier->setEnabled(IEShapeUsesModifier(v.Shape));
      v.ShapeModifier = edtModifier->Value();
      break;
    case ielkLine: {  // 7.
      v.TextOverflow = std::max(0, LineOverflow->ItemIndex());
      v.Alignment = std::max(0, LineAlignment->ItemIndex());
      v.StartShape = std::max(0, LineShape_AdvComboBox->ItemIndex());
      v.EndShape = std::max(0, LineEndShape_AdvComboBox->ItemIndex());
      v.LineEndSize = LineShapeWidth_AdvSpinEdit->Value();
      v.LabelPosition = std::max(0, LineTxtPos_AdvComboBox->ItemIndex());
      v.RulerMode = chkRulerMode->Checked();
      v.RulerUnit = std::max(0, cmbRuler->ItemIndex());
      // With no entry chosen the layer keeps the label shape it has, unlike the lists above, which
      // fall back to 0.
      if (LineText_Shape->ItemIndex() >= 0) v.LabelShape = LineText_Shape->ItemIndex();
      setLayerFont(v, labelFont_, Line_FontSizeSelector->Value(), LineTextColor_AdvOfficeColorSelector->SelectedColor(),
                   LabelStyleBits);
      v.LineColor = Line_AdvOfficeColorSelector->SelectedColor();
      v.LineWidth = LineLayerWidth->Value();
      v.LineEndColor = LineShapeColor_AdvOfficeColorSelector->SelectedColor();
      // Comes last, so that the layer is fitted to the new line width, ends and font and not to
      // the earlier ones.
      IEFitVectorLayer(l);
      break;
    }
    case ielkPolyline:  // 8. The Tag remembers the shape while the editor is open.
      // Layer2Controls chooses no entry (-1) when the Tag holds no shape number. The points of
      // such a polygon are left alone until the user picks a shape, while a chosen shape replaces
      // them on each pass.
      if (PolyLineShape->ItemIndex() >= 0) {
        IEShapeToPolygon(l, PolyLineShape->ItemIndex());
        l.Tag = PolyLineShape->ItemIndex();
      }
      break;
    case ielkText:  // 9.
      if (!v.IsRichText) {
        // A new font size sets the overflow back to truncate. The comparison has to come before
        // setLayerFont, which overwrites FontSize. The blocker keeps the list's own signal from
        // calling Controls2Layer again from inside itself.
        if (TextLayerFontsize->Value() != v.FontSize) {
          const QSignalBlocker quiet(cmbTextOverflow);
          cmbTextOverflow->SetItemIndex(ieoTruncate);
        }
        v.TextOverflow = std::max(0, cmbTextOverflow->ItemIndex());
        v.Alignment = std::max(0, cmbAlignment->ItemIndex());
        v.TextLayout = std::max(0, cmbTextLayout->ItemIndex());
        if (cmbTextShape->ItemIndex() >= 0) v.BorderShape = cmbTextShape->ItemIndex();
        setLayerFont(v, textFont_, TextLayerFontsize->Value(), TextLayerFontColor->SelectedColor(), TextStyleBits);
        v.AutoSize = TextLayerAutoSize->Checked();
        v.TextOutlineWidth = TextBorder_AdvSpinEdit->Value();
        v.TextOutlineColor = TextBorder_ColorSelector->SelectedColor();
        // 0 makes the letters' fill fully transparent so that the outline alone remains; 255 fills
        // them as usual.
        v.TextFillTransparency = OnlyTextBorder_CheckBox->Checked() ? 0 : 255;
        // Automatic size rules out word wrap. The box is cleared before it is read, so the control
        // and the layer agree.
        if (v.AutoSize) WordWrap_CheckBox->SetChecked(false);
        v.WordWrap = WordWrap_CheckBox->Checked();
        if (v.AutoSize) IEFitVectorLayer(l);
      }
      break;
    default: break;
  }
  // 10.
  ShadowApply();
}

// The way back from Controls2Layer: shows the current layer's values in the controls and remembers
// fonts, style bits and shown opacity for the next write. Values the layer does not have, such as
// the shadow details while the shadow is off, leave their controls as the settings filled them.
void TLayerSettings_Form::Layer2Controls() {
  TIELayer* lp = current();
  if (!lp) return;
  const TIELayer& l = *lp;
  const TIEVectorData& v = l.Vector();
  const TIELayerEffects& e = l.Effects;
  // From here on the change signals of the lists and spin boxes must not write to the layer, which
  // would otherwise receive a mix of its own and not yet updated values.
  reading_ = true;
  SetMenuitemModus();
  // 2. and 3.
  Angle_AdvSpinEdit->SetValue(int(vcl::Trunc(e.ShadowAngle)));
  // Angles and distances may have fractions in the layer, while these boxes take whole numbers:
  // 12.7 shows as 12.
  Distance_AdvSpinEdit->SetValue(int(vcl::Trunc(e.ShadowDistance)));
  GlowAngle_AdvSpinEdit->SetValue(int(vcl::Trunc(e.GlowAngle)));
  GlowDistance_AdvSpinEdit->SetValue(int(vcl::Trunc(e.GlowDistance)));
  Shadow_AdvOfficeCheckBox->SetChecked(e.ShadowEnabled);
  // Radius, colour and intensity are read only from an active shadow. Otherwise the stored
  // settings stay in the controls, ready for when the user ticks the box.
  if (e.ShadowEnabled) {
    Soft_AdvSpinEdit->setValue(e.ShadowRadius);
    ShadowColor_AdvOfficeColorSelector->SetSelectedColor(e.ShadowColor);
    Itensity_AdvSpinEdit->SetValue(e.ShadowIntensity);
  }
  Glow_AdvOfficeCheckBox->SetChecked(e.GlowEnabled);
  if (e.GlowEnabled) {
    GlowRadius_AdvSpinEdit->setValue(e.GlowRadius);
    InnerGlow_AdvOfficeColorSelector->SetSelectedColor(e.GlowColor);
  }
  // 4. The slider shows whole percents cut down (127 reads 49).
  opacityShown_ = int(vcl::Trunc(l.Transparency / 2.55L));
  // From now on Controls2Layer writes the opacity only if the slider stands elsewhere than at
  // opacityShown_.
  opacityRead_ = true;
  Transparenz_AdvTrackBar->SetPosition(opacityShown_);
  // "None" is no colour a selector could show, so it keeps the one it has.
  if (e.BorderColor != IEColorNone) Border_Color->SetSelectedColor(e.BorderColor);
  Border_Width->SetValue(e.BorderWidth);
  EdgeFeather_SpinEdit->SetValue(e.EdgeFeather);
  AntiAlias_CheckBox->SetChecked(e.AntiAlias);
  LayLocked_CheckBox->SetChecked(l.Locked);
  LayCrop_CheckBox->SetChecked(l.Cropped);
  AspectRatio_CheckBox->SetChecked(l.AspectRatioLocked);
  if (l.IsImageLayer()) Mask_AdvOfficeCheckBox->SetChecked(l.IsMask);
  // 5. and 6.
  if (!l.IsImageLayer()) {
    // The fill box stands for "a fill colour is set". With none, the selector keeps its colour so
    // that there is one to use when fill is ticked.
    SolidFill_CheckBox->SetChecked(e.FillColor != IEColorNone);
    if (e.FillColor != IEColorNone) FillColor_Selector->SetSelectedColor(e.FillColor);
    if (e.FillColor2 != IEColorNone) Gradient_ColorSelector->SetSelectedColor(e.FillColor2);
  }
  if (l.Kind() == ielkLine) {
    // Set here by hand, since the font box's handler returns early while reading_ is true and
    // would not take over the name.
    labelFont_ = v.FontName;
    Line_FontSelector->setCurrentFont(QFont(v.FontName));
    Line_FontSizeSelector->SetValue(v.FontSize);
    LineTextColor_AdvOfficeColorSelector->SetSelectedColor(v.FontColor);
    // The bits come from the layer together with the buttons, so that the next Controls2Layer
    // writes the same styles back.
    LabelStyleBits = readStyles(v, LBold_AdvGlowButton, LItalic_AdvGlowButton, LUnderline_AdvGlowButton);
    LineTxtPos_AdvComboBox->SetItemIndex(v.LabelPosition);
    LineText_Shape->SetItemIndex(v.LabelShape);
    LineAlignment->SetItemIndex(v.Alignment);
    LineOverflow->SetItemIndex(v.TextOverflow);
    LineLayerWidth->SetValue(v.LineWidth);
    Line_AdvOfficeColorSelector->SetSelectedColor(v.LineColor);
    LineShapeColor_AdvOfficeColorSelector->SetSelectedColor(v.LineEndColor);
    LineShapeWidth_AdvSpinEdit->SetValue(v.LineEndSize);
    LineShape_AdvComboBox->SetItemIndex(v.StartShape);
    LineEndShape_AdvComboBox->SetItemIndex(v.EndShape);
    chkRulerMode->SetChecked(v.RulerMode);
    cmbRuler->SetItemIndex(v.RulerUnit);
  }
  // 7.
  if (l.Kind() == ielkText && !v.IsRichText) {
    cmbTextOverflow->SetItemIndex(v.TextOverflow);
    cmbAlignment->SetItemIndex(v.Alignment);
    cmbTextLayout->SetItemIndex(v.TextLayout);
    cmbTextShape->SetItemIndex(v.BorderShape);
    textFont_ = v.FontName;
    TextLayerTextFont->setCurrentFont(QFont(v.FontName));
    TextLayerFontsize->SetValue(v.FontSize);
    TextLayerFontColor->SetSelectedColor(v.FontColor);
    TextStyleBits = readStyles(v, Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton);
    TextLayerAutoSize->SetChecked(v.AutoSize);
    WordWrap_CheckBox->SetChecked(v.WordWrap);
  }
  // 8.
  if (l.Kind() == ielkPolyline) PolyLineShape->SetItemIndex(l.Tag >= 0 && l.Tag < IEShapeCount ? l.Tag : -1);
  if (l.Kind() == ielkShape) {
    cmbShape->SetItemIndex(v.Shape);
    edtModifier->SetValue(v.ShapeModifier);
    // Repeats what Controls2Layer does for shapes, because that is not run while the layer is
    // being read.
    edtModifier->setEnabled(IEShapeUsesModifier(v.Shape));
  }
  // 9.
  QApplication::processEvents();
  // Cleared only after the pending events have been handled, so that changes they trigger still
  // count as reading and not as edits.
  reading_ = false;
}

// Makes the menu mark and the button's caption follow the layer's operation. With no current layer
// it shows that of EditedLayer. If Mark finds no item the caption stays as it is.
void TLayerSettings_Form::SetMenuitemModus() {
  const TIELayer* l = current();
  const TIELayer& layer = l ? *l : EditedLayer();
  if (const vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, layer.Operation))
    Operation_AdvGlowButton->setText(blendmenu::ButtonCaption(item));
}

// A choice in the blend menu. The number is stored in the layer first, because SetMenuitemModus
// reads it from there and not from the menu. A negative number, or no current layer, changes
// nothing.
void TLayerSettings_Form::Operation(int op) {
  TIELayer* l = current();
  if (!l || op < 0) return;
  l->Operation = TIERenderOperation(op);
  SetMenuitemModus();
  Controls2Layer();
  ImageEnView1->Update();
}

// Copies the shadow and glow controls into the current layer and repaints. Values are stored even
// while their effect is off, so switching it on needs no further step. It is reached directly from
// clicks, from Timer1 after a run of steps, and at the end of Controls2Layer. It does not test
// reading_, which is left to its callers.
void TLayerSettings_Form::ShadowApply() {
  TIELayer* l = current();
  if (!l) return;
  TIELayerEffects& e = l->Effects;
  e.ShadowAngle = Angle_AdvSpinEdit->Value();
  e.ShadowDistance = Distance_AdvSpinEdit->Value();
  e.ShadowEnabled = Shadow_AdvOfficeCheckBox->Checked();
  e.ShadowRadius = Soft_AdvSpinEdit->value();
  e.ShadowIntensity = Itensity_AdvSpinEdit->Value();
  e.ShadowColor = ShadowColor_AdvOfficeColorSelector->SelectedColor();
  e.GlowAngle = GlowAngle_AdvSpinEdit->Value();
  e.GlowDistance = GlowDistance_AdvSpinEdit->Value();
  e.GlowEnabled = Glow_AdvOfficeCheckBox->Checked();
  e.GlowRadius = GlowRadius_AdvSpinEdit->value();
  e.GlowColor = InnerGlow_AdvOfficeColorSelector->SelectedColor();
  ImageEnView1->Update();
}

void TLayerSettings_Form::applyShadowDebounce() {
  if (reading_) return;
  // Three ticks of 200 ms; a further edit before they are over starts the count again.
  ShadowCountdown = 3;
  Timer1->SetEnabled(true);
}

void TLayerSettings_Form::angleWrap() {
  // Stepping up past 0 goes round to -359, stepping down past -360 to 0.
  const QSignalBlocker quiet(Angle_AdvSpinEdit);
  // -359 is the same direction as 1, so stepping up past 0 carries on smoothly.
  if (Angle_AdvSpinEdit->Value() == 1) Angle_AdvSpinEdit->SetValue(-359);
  else if (Angle_AdvSpinEdit->Value() == -361) Angle_AdvSpinEdit->SetValue(0);
}

void TLayerSettings_Form::textShapeChanged(vcl::TComboBox* changed) {
  // A border shape other than the rectangles centres the text in it.
  if ((changed == cmbTextShape || changed == LineText_Shape) && changed->ItemIndex() != iesRectangle &&
      changed->ItemIndex() != iesRoundRect && !reading_) {
    // Both lists lead to Controls2Layer when they change. Blocked, they leave it to the one call
    // at the end, with shape, alignment and layout already in place.
    const QSignalBlocker a(cmbAlignment), b(cmbTextLayout);
    cmbAlignment->SetItemIndex(iejCenter);
    cmbTextLayout->SetItemIndex(ietlCenter);
  }
  // Runs for the rectangles and for a change of cmbTextLayout as well, which skip the centring.
  Controls2Layer();
}

void TLayerSettings_Form::SolidFill_CheckBoxClick() {
  // Switching fill on brings back the remembered colour, and switching it off saves the current
  // one. Either way the layer is written afterwards: off stores "none" as fill colour, which is
  // why the colour has to be remembered outside the layer.
  if (SolidFill_CheckBox->Checked()) FillColor_Selector->SetSelectedColor(FillMemory);
  else FillMemory = FillColor_Selector->SelectedColor();
  Controls2Layer();
}

void TLayerSettings_Form::FillColor_SelectorSelectColor() {
  // Remembered at once, so that the setting saves this colour and a later off and on of the fill
  // returns to it.
  FillMemory = FillColor_Selector->SelectedColor();
  Controls2Layer();
}

void TLayerSettings_Form::ReducePointsClick() {
  TIELayer* l = current();
  if (!l || l->Kind() != ielkPolyline) return;
  // Works on the layer directly. Going through Controls2Layer would make the points anew from the
  // shape chosen in PolyLineShape and undo the reduction.
  IESimplifyPolyline(*l);
  ImageEnView1->Update();
}

void TLayerSettings_Form::TextEditor_GlowButtonClick() {
  TIELayer* l = current();
  // Serves the buttons of both the text and the label page, so either kind is accepted.
  if (!l || (l->Kind() != ielkText && l->Kind() != ielkLine)) return;
  // An empty layer gets a placeholder before the editor opens, and the repaint shows it. The
  // placeholder is part of the layer from then on, even if the user types nothing.
  if (l->Vector().Text.isEmpty()) l->Vector().Text = QStringLiteral("Text...");
  ImageEnView1->Update();
  TLayerTextEditor::Open(ImageEnView1, ImageEnView1->LayersCurrent());
}

void TLayerSettings_Form::AddImageLayerClick() {
  TIELayer* l = current();
  // Without a ChoosePicture callback in the target there is no way to ask for a file, and the
  // click does nothing.
  if (!l || !l->IsImageLayer() || !target_.ChoosePicture) return;
  TIEBitmap picture;
  // False means no picture was chosen; the layer and startBitmap_ are both left as they were.
  if (!target_.ChoosePicture(picture)) return;
  l->SetBitmap(picture, false);
  // Must follow the exchange: Controls2Layer puts startBitmap_ into an image layer that is no
  // mask, and with the old one kept, the next edit would undo the new picture.
  startBitmap_ = picture;
  ImageEnView1->Update();
  ShowLayerInfo();
}

// ---- showing and closing ----

void TLayerSettings_Form::FormActivate() {
  if (target_.SetHelpTopic) target_.SetHelpTopic(QStringLiteral("colage-erstellen.htm"));
  HelpLine_AdvOfficeRadioGroupClick();
  ShowLayerInfo();
}

void TLayerSettings_Form::FormClosing() {
  // The text editor works on a layer of this preview, so it is closed before the form goes away.
  TLayerTextEditor::CloseOn(ImageEnView1);
  // The ShowRuler setting is bound to showRuler_ and not to the check box. Copying the state only
  // now lets the last choice be written without a stored value switching the rulers on at the next
  // opening.
  showRuler_ = Ruler_AdvOfficeCheckBox->Checked();
}
