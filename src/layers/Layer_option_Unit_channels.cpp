// The layer palette's Channels page and its mask commands.
//
// Channels: the list shows the composite of the current layer and its
// colour channels (RGB, CMYK or Lab) as grey pictures, and an extra channel
// (a copied channel or a selection kept as a channel). Choosing a channel
// turns the current layer into the grey action layer "ChannelLayer" + the
// letter and sets the program's channel selector; after every operation on
// it the edited channel is written back into the composite, which choosing
// the composite, a page change or a colour-space change put back into the
// layer. The colour-channel routines are the program's (Hooks()).
//
// Masks: a mask layer lies directly above the layer it masks, hidden while
// it is not the current layer, and locked.
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QVBoxLayout>

#include "imagepack/TIEEditScope.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/Numbers.h"

using layerpalette::Hooks;

namespace {

// The LED's colours (BGR).
constexpr vcl::TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF, kMagenta = 0xFF00FF,
                      kGrey = 0x808080, kCyan = 0xFFFF00, kWhite = 0xFFFFFF;

// The channels of each colour space after the composite: letter, LED colour, top text.
struct TChannelRow {
  // The letter doubles as the value of the channel selector while that channel is edited, and its
  // case matters: 'B' is blue in RGB, 'b' belongs to Lab. The text is UTF-8 and goes through
  // QString::fromUtf8 before it is shown.
  char letter;
  vcl::TColor led;
  const char* text;
};
// Space 1 is CMYK and 2 is Lab; any other value falls back to RGB. Row n belongs to list entry n +
// 1, since entry 0 is the composite, so the order of the rows fixes the order of the pictures. The
// tables are static, so the returned reference stays valid.
const std::vector<TChannelRow>& channelRows(int space) {
  static const std::vector<TChannelRow> rgb = {
      {'R', kRed, "Farbkanal Rot"}, {'G', kGreen, "Farbkanal Gruen"}, {'B', kBlue, "Farbkanal Blau"}};
  static const std::vector<TChannelRow> cmyk = {{'C', kCyan, "CMYK Farbkanal Cyan"},
                                                {'M', kMagenta, "CMYK Farbkanal Magenta"},
                                                {'Y', kYellow, "CMYK Farbkanal Yellow"},
                                                {'K', kWhite, "CMYK Luminanzkanal K"}};
  static const std::vector<TChannelRow> lab = {
      {'L', kWhite, "Lab Luminanzkanal L"}, {'a', kGrey, "Lab Farbkanal a"}, {'b', kGrey, "Lab Farbkanal b"}};
  return space == 1 ? cmyk : space == 2 ? lab : rgb;
}
const char* compositeText(int space) {
  return space == 1 ? "CMYK Farbkanäle" : space == 2 ? "Lab Farbkanäle" : "RGB Farbkanäle";
}

// The entry of a channel letter ('X' is the one after the channels).
int entryOf(int space, QChar ch) {
  // The result is 0 for 'A', for 'T' and for a letter of another colour space. 'K' in CMYK gives 4
  // and 'X' there gives 5, while 'X' in RGB gives 4.
  const auto& rows = channelRows(space);
  for (size_t i = 0; i < rows.size(); ++i)
    if (ch == QLatin1Char(rows[i].letter)) return int(i) + 1;
  return ch == QLatin1Char('X') ? int(rows.size()) + 1 : 0;
}

// 'X' has an entry in each space but is no part of the picture's colour, so it is left out here;
// otherwise channelrefresh could merge the extra channel into the composite.
bool isLetterOf(int space, QChar ch) { return ch != QLatin1Char('X') && entryOf(space, ch) > 0; }

// The plane (ChannelToGray's numbering) a channel letter reads: red for R C L K, green for G M a, blue for B Y b.
int planeOf(QChar ch) {
  // The letters without a case of their own, 'A', 'X' and 'T' among them, also end at plane 1.
  // Callers that must treat the composite or the extra channel differently test for them first.
  switch (ch.unicode()) {
    case 'G': case 'M': case 'a': return 2;
    case 'B': case 'Y': case 'b': return 3;
    default: return 1;
  }
}

uint8_t planeValue(const TRGB& p, int plane) { return plane == 2 ? p.g : plane == 3 ? p.b : p.r; }

// The hooks are optional, so a palette without a program around it does nothing here. Committing
// can change the layer stack, so callers read the current layer, its index or its bitmap only
// afterwards.
void commitActionLayer() {
  if (Hooks().CommitActionLayer && Hooks().HasActionLayer && Hooks().HasActionLayer()) Hooks().CommitActionLayer();
}

TIEEditScope maskStepOf(const QString& caption) {
  // Without a current proc the caller gets an empty scope, so the mask commands can open and
  // commit their step in the same way in both cases.
  TImageEnProc* proc = Hooks().CurrentProc ? Hooks().CurrentProc() : nullptr;
  return proc ? TIEEditScope(*proc, caption) : TIEEditScope();
}

}  // namespace

// Hands out a reference, so an assignment to the result changes the program's own selector. The
// values used here are 'A' for the composite, 'T' while the channel layer is being made, a letter
// from channelRows, and 'X' for the extra channel.
QChar& TLayer_Option_Form::editChannel() {
  static QChar own = QLatin1Char('A');  // a palette without a program around it
  return Hooks().EditChannel ? Hooks().EditChannel() : own;
}

void TLayer_Option_Form::buildChannelPage() {
  QWidget* page = Channel_AdvTabSheet;
  auto* cv = new QVBoxLayout(page);
  ImageEnMView1 = vcl::Named(new TImageEnMView(page), "ImageEnMView1");
  ImageEnMView1->setToolTip(QStringLiteral("rechte Maustaste Menue"));
  ImageEnMView1->SetThumbSize(100, 60);
  // ChannelNewDraw takes this handler off for a moment when it selects entry 0 itself, so it must
  // stay replaceable and must not be the only place where list state is kept.
  ImageEnMView1->OnImageSelect = [this](int i) { ImageEnMView1ImageSelect(i); };
  cv->addWidget(ImageEnMView1, 1);
  auto* buttons = new QHBoxLayout;
  GkCh_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(page, QStringLiteral("switch Size")), "GkCh_AdvGlowButton");
  GkCh_AdvGlowButton->SetTag(1021);
  ChannelSelection_GlowButton =
      vcl::Named(new vcl::TAdvGlowButton(page, QStringLiteral("Kanal als Auswahl laden")), "ChannelSelection_GlowButton");
  ChannelSelectionSave_AdvGlowButton =
      vcl::Named(new vcl::TAdvGlowButton(page, QStringLiteral("Auswahl als Alpha Kanal speichern")),
            "ChannelSelectionSave_AdvGlowButton");
  ChannelSelectionSave_AdvGlowButton->setEnabled(false);
  for (QWidget* b : {static_cast<QWidget*>(GkCh_AdvGlowButton), static_cast<QWidget*>(ChannelSelection_GlowButton),
                     static_cast<QWidget*>(ChannelSelectionSave_AdvGlowButton)})
    buttons->addWidget(b);
  cv->addLayout(buttons);
  // Showing one colour channel in its own colour needs display offsets our canvas does not have yet.
  ShowColor_AdvOfficeCheckBox =
      vcl::Named(new vcl::TCheckBox(page, QStringLiteral("Kanal Anzeige farbig (RGB)")), "ShowColor_AdvOfficeCheckBox");
  ShowColor_AdvOfficeCheckBox->SetTag(1020);
  ShowColor_AdvOfficeCheckBox->hide();
  auto* group = vcl::Named(new QGroupBox(QStringLiteral(" Farbbereich "), page), "AdvGroupBox1");
  vcl::SetTag(group, 1018);
  auto* gl = new QHBoxLayout(group);
  RGB_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(group, QStringLiteral("RGB")), "RGB_AdvOfficeCheckBox");
  CMYK_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(group, QStringLiteral("CMYK")), "CMYK_AdvOfficeCheckBox");
  Lab_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(group, QStringLiteral("Lab")), "Lab_AdvOfficeCheckBox");
  RGB_AdvOfficeCheckBox->SetChecked(true);
  CMYK_AdvOfficeCheckBox->hide();
  CMYK_AdvOfficeCheckBox->setEnabled(false);
  Lab_AdvOfficeCheckBox->hide();
  // The boxes listen to clicked, which Qt sends for a user's click but not for setChecked, so
  // correcting the boxes from code does not start another change of colour space.
  for (vcl::TCheckBox* b : {RGB_AdvOfficeCheckBox, CMYK_AdvOfficeCheckBox, Lab_AdvOfficeCheckBox}) {
    gl->addWidget(b);
    connect(b, &QCheckBox::clicked, this, [this, b] { ColorSpaceClick(b); });
  }
  cv->addWidget(group);
  Channel_LED = vcl::Named(new vcl::TAdvShape(page, kGrey), "Channel_LED");
  Channel_LED->setToolTip(QStringLiteral("Channelcolor"));
  Channel_LED->setFixedSize(16, 16);
  cv->addWidget(Channel_LED);
  // The work views: the composite and the extra channel.
  RGB_ImageEnView = vcl::Named(new TImageEnView(page), "RGB_ImageEnView");
  AlphaChannels_ImageEnView = vcl::Named(new TImageEnView(page), "AlphaChannels_ImageEnView");
  // Both views stay hidden because only their bitmaps are used: they hold the composite and the
  // extra channel between calls, while the thumbnails are only copies for display.
  RGB_ImageEnView->hide();
  AlphaChannels_ImageEnView->hide();
  HSVBox1 = vcl::Named(new vcl::TAdvShape(page), "HSVBox1");
  HSVBox1->setFixedSize(40, 20);
  cv->addWidget(HSVBox1);

  Channel_AdvPopupMenu = vcl::Named(new QMenu(this), "Channel_AdvPopupMenu");
  struct Item {
    vcl::TMenuItem** item;
    const char* name;
    const char* caption;
    void (TLayer_Option_Form::*run)();
  };
  const Item items[] = {
      {&KanalalsAuswahlladen1, "KanalalsAuswahlladen1", "Kanal als Auswahl laden",
       &TLayer_Option_Form::ChannelSelection_GlowButtonClick},
      {&AuswahlalsKanalanzeigen1, "AuswahlalsKanalanzeigen1", "Auswahl als Kanal anzeigen",
       &TLayer_Option_Form::ChannelSelectionSave_AdvGlowButtonClick},
      {&ChannelCopy_MenuItem, "ChannelCopy_MenuItem", "Kanal kopieren = X", &TLayer_Option_Form::ChannelCopy_MenuItemClick},
      {&ChannelDelete_MenuItem, "ChannelDelete_MenuItem", "Kanal X löschen",
       &TLayer_Option_Form::AlphaChannelDelete_MenuItemClick},
  };
  for (const Item& i : items) {
    auto* a = vcl::Named(new vcl::TMenuItem(Channel_AdvPopupMenu, QString::fromUtf8(i.caption), 0), i.name);
    Channel_AdvPopupMenu->addAction(a);
    // The method pointer is copied before it is captured, because items is a local array that is
    // gone when the menu entry is triggered.
    auto run = i.run;
    connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    *i.item = a;
  }
  ImageEnMView1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ImageEnMView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Channel_AdvPopupMenu->popup(ImageEnMView1->mapToGlobal(p)); });
  connect(GkCh_AdvGlowButton, &QToolButton::clicked, this, [this] { GkCh_AdvGlowButtonClick(); });
  connect(ChannelSelection_GlowButton, &QToolButton::clicked, this, [this] { ChannelSelection_GlowButtonClick(); });
  connect(ChannelSelectionSave_AdvGlowButton, &QToolButton::clicked, this,
          [this] { ChannelSelectionSave_AdvGlowButtonClick(); });
  // The list is rebuilt each time the page comes to the front, since the current layer may have
  // been changed or replaced while another page was open.
  connect(LCO_AdvPageControl, &QTabWidget::currentChanged, this, [this](int) {
    if (LCO_AdvPageControl->currentWidget() == Channel_AdvTabSheet) ChannelAdvTabSheetShow();
  });
}

// Switches between two thumbnail sizes without a flag of its own: 70 lies between the heights 60
// and 80, so the present height tells which size is in use. From 60 a click leads to 125 x 80, the
// next one back to 100 x 60.
void TLayer_Option_Form::GkCh_AdvGlowButtonClick() {
  if (ImageEnMView1->ThumbHeight() >= 70) ImageEnMView1->SetThumbSize(100, 60);
  else ImageEnMView1->SetThumbSize(125, 80);
}

// Stores a picture and its thumbnail under the same index. Both lists grow together until the
// entry exists, so with one picture present, entry 3 first appends three empty ones. Whoever
// removes entries must shorten ChannelPictures and the view alike, or the indexes drift apart.
void TLayer_Option_Form::setChannelPicture(int entry, const TIEBitmap& pic) {
  if (entry < 0) return;
  while (int(ChannelPictures.size()) <= entry) {
    ChannelPictures.emplace_back();
    ImageEnMView1->AppendImage();
  }
  ChannelPictures[size_t(entry)] = pic;
  ImageEnMView1->SetImage(entry, pic);
}

void TLayer_Option_Form::colourBoxesEnabled(bool rgb, bool cmyk, bool lab) {
  RGB_AdvOfficeCheckBox->setEnabled(rgb);
  // CMYK stays disabled: the work picture round trip is not lossless.
  CMYK_AdvOfficeCheckBox->setEnabled(cmyk && false);
  Lab_AdvOfficeCheckBox->setEnabled(lab);
}

void TLayer_Option_Form::ChannelAdvTabSheetShow() {
  if (Hooks().NeutralTool) Hooks().NeutralTool();
  ChannelColorSpace = CMYK_AdvOfficeCheckBox->isChecked() ? 1 : Lab_AdvOfficeCheckBox->isChecked() ? 2 : 0;
  ImageEnMView1->Clear();
  ChannelPictures.clear();
  TImageEnView* c = canvas();
  // The layer is copied only while the composite is being edited. With a channel chosen the
  // current layer holds a channel picture, and copying that would overwrite the composite and lose
  // the other channels.
  if (c && editChannel() == QLatin1Char('A')) RGB_ImageEnView->IEBitmap() = c->LayerList().CurrentLayer().Bitmap();
  ChannelNewDraw();
  Channel_LED->SetColor(kGrey);
  if (c) c->Update();
}

// Rebuilds the whole list from the composite in RGB_ImageEnView, not from the layer, so that view
// must be up to date beforehand. The entries come out as composite, the rows of channelRows in
// order, then the extra channel if there is one; entryOf relies on exactly this order.
void TLayer_Option_Form::ChannelNewDraw() {
  colourBoxesEnabled(false, false, false);
  const TIEBitmap& composite = RGB_ImageEnView->IEBitmap();
  ImageEnMView1->Clear();
  ChannelPictures.clear();
  // Without a 24-bit composite there is nothing to split. ChannelPictures stays empty, which
  // channelrefresh and appendExtraChannel take as the sign that no list exists.
  if (composite.IsEmpty() || composite.PixelFormat() != ie24RGB) {
    colourBoxesEnabled(true, true, true);
    return;
  }
  setChannelPicture(0, composite);
  ImageEnMView1->SetImageTopText(0, QString::fromUtf8(compositeText(ChannelColorSpace)));
  int entry = 1;
  for (const TChannelRow& r : channelRows(ChannelColorSpace)) {
    TIEBitmap grey;
    const QChar letter = QLatin1Char(r.letter);
    // The first split of a colour space makes its work picture; the others read it.
    if (ChannelColorSpace == 1 && Hooks().SplitCMYK) Hooks().SplitCMYK(composite, grey, letter, entry == 1);
    else if (ChannelColorSpace == 2 && Hooks().SplitLab) Hooks().SplitLab(composite, grey, letter, entry == 1);
    else if (Hooks().KeepChannels) Hooks().KeepChannels(composite, grey, QString(letter), false);
    setChannelPicture(entry, grey);
    ImageEnMView1->SetImageTopText(entry, QString::fromUtf8(r.text));
    ++entry;
  }
  // A width of at least 3 counts as having an extra channel. An empty bitmap fails the test, which
  // is how the other methods drop the channel; AlphaChannelDelete_MenuItemClick uses the same
  // limit.
  if (AlphaChannels_ImageEnView->IEBitmap().Width() >= 3) {
    setChannelPicture(entry, AlphaChannels_ImageEnView->IEBitmap());
    ImageEnMView1->SetImageTopText(entry, QStringLiteral("Kopie Kanal ") + editChannel());
    if (canvas() && canvas()->Selected()) ChannelSelectionSave_AdvGlowButton->setEnabled(true);
  }
  {
    // Entry 0 is the one shown; choosing it is not an edit.
    auto quiet = ImageEnMView1->OnImageSelect;
    ImageEnMView1->OnImageSelect = nullptr;
    ImageEnMView1->SetSelectedImage(0);
    ImageEnMView1->OnImageSelect = quiet;
  }
  // This matches the selected entry 0, so a click on the composite right after a rebuild is taken
  // as a repeat and leaves the layer alone.
  lastChannel_ = 0;
  colourBoxesEnabled(true, true, true);
  ShowColor_AdvOfficeCheckBox->setEnabled(ChannelColorSpace == 0);
  ShowColor_AdvOfficeCheckBoxClick();
}

// The channel layer is known only by its name, and index 0 is never removed. After the removal
// callers write the composite into whatever layer is current then, so they must ask for
// CurrentLayer() again and not keep an earlier reference.
void TLayer_Option_Form::removeChannelLayer() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  if (layers.LayersCurrent() > 0 && layers.CurrentLayer().Name.contains(QLatin1String("ChannelLayer")))
    c->LayersRemove(layers.LayersCurrent());
}

// Brings the chosen entry into the layer stack. Entry 0 ends channel editing; any other entry
// makes a channel layer if none is current, fills it with the channel's picture and sets the
// selector to the letter. Choosing the same entry twice is ignored, so it does not reload the
// picture over the work on it.
void TLayer_Option_Form::ImageEnMView1ImageSelect(int i) {
  TImageEnView* c = canvas();
  if (!c || i == lastChannel_ || i < 0 || i >= int(ChannelPictures.size())) return;
  TIELayerList& layers = c->LayerList();
  QChar& ch = editChannel();
  if (i == 0) {
    // The channel layer has to go first: the composite is then written into the layer that is
    // current afterwards. In the other order it would land in the layer about to be removed.
    removeChannelLayer();
    layers.CurrentLayer().Bitmap() = RGB_ImageEnView->IEBitmap();
    ch = QLatin1Char('A');
    lastChannel_ = 0;
    c->Update();
    return;
  }
  if (!layers.CurrentLayer().Name.contains(QLatin1String("ChannelLayer"))) {
    // 'T' is no channel of any space, so a channelrefresh during the making of the layer leaves
    // the composite as it is. With 'A' it would copy the unfinished layer into it.
    ch = QLatin1Char('T');
    if (Hooks().MakeChannelLayer) Hooks().MakeChannelLayer();
  }
  lastChannel_ = i;
  Channel_LED->SetColor(kGrey);
  colourBoxesEnabled(ChannelColorSpace == 0, ChannelColorSpace == 1, ChannelColorSpace == 2);
  const auto& rows = channelRows(ChannelColorSpace);
  // Fetched only now, because MakeChannelLayer may have made another layer the current one; a
  // reference taken before would point to the wrong picture.
  TIEBitmap& pic = c->LayerList().CurrentLayer().Bitmap();
  if (i <= int(rows.size())) {
    const TChannelRow& r = rows[size_t(i - 1)];
    ch = QLatin1Char(r.letter);
    Channel_LED->SetColor(r.led);
    // In RGB the grey picture is split anew from the composite, so it holds whatever edits have
    // reached the composite. In CMYK and Lab the picture kept in the list is used instead.
    if (ChannelColorSpace == 0 && Hooks().KeepChannels)
      Hooks().KeepChannels(RGB_ImageEnView->IEBitmap(), pic, QString(ch), false);
    else
      pic = ChannelPictures[size_t(i)];
  } else {
    ch = QLatin1Char('X');
    pic = ChannelColorSpace == 0 ? ChannelPictures[size_t(i)] : AlphaChannels_ImageEnView->IEBitmap();
  }
  // The first part of the name is what removeChannelLayer, the next choice and the page change
  // look for. For green the name becomes "ChannelLayerG"; a change to the fixed part must be made
  // in all those places.
  c->LayerList().CurrentLayer().Name = QStringLiteral("ChannelLayer") + ch;
  ShowColor_AdvOfficeCheckBoxClick();
  colourBoxesEnabled(true, true, true);
  c->Update();
  if (Hooks().ChannelShown) Hooks().ChannelShown();
}

void TLayer_Option_Form::ShowColor_AdvOfficeCheckBoxClick() {
  // The grey channel is shown as grey: see buildChannelPage.
  if (TImageEnView* c = canvas()) c->Update();
}

// Takes the current layer's picture back after an operation. With 'A' it becomes the new
// composite; otherwise it is written into the composite as the channel being edited, and the
// thumbnails of that channel and of the composite are renewed.
void TLayer_Option_Form::ImageEnMView1ImageBackSelect(QChar ch) {
  TImageEnView* c = canvas();
  if (!c) return;
  QChar& edit = editChannel();
  TIEBitmap& pic = c->LayerList().CurrentLayer().Bitmap();
  TIEBitmap& composite = RGB_ImageEnView->IEBitmap();
  if (ch == QLatin1Char('A')) {
    composite = pic;
    edit = QLatin1Char('A');
  }
  // After 'A' this is 0, so the whole channel part below is passed over and only the composite's
  // thumbnail is set.
  const int p = entryOf(ChannelColorSpace, edit);
  Channel_LED->SetColor(kGrey);
  if (p > 0 && p < int(ChannelPictures.size())) {
    const auto& rows = channelRows(ChannelColorSpace);
    if (p <= int(rows.size())) Channel_LED->SetColor(rows[size_t(p - 1)].led);
    const bool extra = edit == QLatin1Char('X');
    if (ChannelColorSpace == 0) {
      // The order matters: the grey picture goes into the composite's plane and into the list
      // before pic is overwritten with the composite in the last step. Swapped, the thumbnail
      // would show the colour picture.
      if (!extra && Hooks().ChannelToGray) Hooks().ChannelToGray(pic, composite, planeOf(edit));
      setChannelPicture(p, pic);
      pic = composite;  // the channel layer shows the composite with the edited channel
    } else {
      if (!extra) {
        // The merge writes into a bitmap of its own, so when the hook is not set or reports
        // failure the composite keeps its last good state.
        TIEBitmap rgb;
        const bool ok = ChannelColorSpace == 1 ? Hooks().MergeCMYK && Hooks().MergeCMYK(pic, rgb, QString(edit))
                                               : Hooks().MergeLab && Hooks().MergeLab(pic, rgb, QString(edit));
        if (ok) composite = rgb;
      }
      setChannelPicture(p, pic);
    }
  }
  if (!ChannelPictures.empty()) setChannelPicture(0, composite);
  ShowColor_AdvOfficeCheckBoxClick();
  c->Update();
  if (Hooks().ChannelShown) Hooks().ChannelShown();
}

// Carries the current layer's picture into the composite or the extra channel, then renews the
// thumbnails of the composite and of the selected entry. Unlike ImageEnMView1ImageBackSelect it
// leaves the layer itself unchanged.
void TLayer_Option_Form::channelrefresh() {
  TImageEnView* c = canvas();
  if (!c || !isVisible()) return;
  // The flag holds for one call only and is set by ColorSpaceClick. A call while the palette is
  // hidden returns earlier and does not use it up.
  if (skipChannelRefresh_) {
    skipChannelRefresh_ = false;
    return;
  }
  const QChar ch = editChannel();
  const TIEBitmap& pic = c->LayerList().CurrentLayer().Bitmap();
  TIEBitmap& composite = RGB_ImageEnView->IEBitmap();
  if (ch == QLatin1Char('A')) {
    composite = pic;
  } else if (ch == QLatin1Char('X')) {
    AlphaChannels_ImageEnView->IEBitmap() = pic;
  } else if (ChannelColorSpace == 0 && isLetterOf(0, ch)) {
    if (Hooks().ChannelToGray) Hooks().ChannelToGray(pic, composite, planeOf(ch));
  } else if (ChannelColorSpace == 1 && isLetterOf(1, ch)) {
    TIEBitmap rgb;
    if (Hooks().MergeCMYK && Hooks().MergeCMYK(pic, rgb, QString(ch))) composite = rgb;
  } else if (ChannelColorSpace == 2 && isLetterOf(2, ch)) {
    TIEBitmap rgb;
    if (Hooks().MergeLab && Hooks().MergeLab(pic, rgb, QString(ch))) composite = rgb;
  }
  // The composite is already updated at this point; without a list only the thumbnails are left
  // out.
  if (ChannelPictures.empty()) return;
  setChannelPicture(0, composite);
  const int i = ImageEnMView1->SelectedImage();
  const auto& rows = channelRows(ChannelColorSpace);
  if (i >= 1 && i <= int(rows.size())) {
    TIEBitmap grey;
    const QChar letter = QLatin1Char(rows[size_t(i - 1)].letter);
    if (ChannelColorSpace == 1 && Hooks().SplitCMYK) Hooks().SplitCMYK(composite, grey, letter, true);
    else if (ChannelColorSpace == 2 && Hooks().SplitLab) Hooks().SplitLab(composite, grey, letter, false);
    else if (Hooks().KeepChannels) Hooks().KeepChannels(composite, grey, QString(letter), false);
    setChannelPicture(i, grey);
  } else if (i == int(rows.size()) + 1) {
    setChannelPicture(i, AlphaChannels_ImageEnView->IEBitmap());
  }
}

// Ends channel editing when the page changes. The channel layer is removed and the composite
// returned to the layer beneath; the second test also catches a colour space or selector still set
// when no channel layer is current.
void TLayer_Option_Form::LCO_AdvPageControlChange() {
  if (TImageEnView* c = canvas()) {
    TIELayerList& layers = c->LayerList();
    const TIEBitmap& composite = RGB_ImageEnView->IEBitmap();
    // The composite goes back only where it is this layer's (same size).
    auto compositeFits = [&] {
      const TIEBitmap& b = layers.CurrentLayer().Bitmap();
      return !composite.IsEmpty() && composite.Width() == b.Width() && composite.Height() == b.Height();
    };
    if (layers.CurrentLayer().Name.contains(QLatin1String("ChannelLayer"))) {
      removeChannelLayer();
      if (compositeFits()) layers.CurrentLayer().Bitmap() = composite;
      c->Update();
    }
    if ((ChannelColorSpace != 0 || editChannel() != QLatin1Char('A')) && compositeFits()) {
      editChannel() = QLatin1Char('A');
      layers.CurrentLayer().Bitmap() = composite;
      c->Update();
    }
  }
  lastChannel_ = 0;
  if (LCO_AdvPageControl->currentWidget() == Object_AdvTabSheet) Transparent_TrackBar->setEnabled(true);
  if (Hooks().LeaveChannelEdit) Hooks().LeaveChannelEdit();
  RefreshLayerControls();
}

void TLayer_Option_Form::ColorSpaceClick(vcl::TCheckBox* box) {
  if (Hooks().EditChannel) editChannel() = QLatin1Char('A');
  if (Hooks().ToolBarEnabled) Hooks().ToolBarEnabled(true);
  TImageEnView* c = canvas();
  // The composite goes back into the layer before the page is rebuilt, because with the selector
  // at 'A' ChannelAdvTabSheetShow reads the layer into the composite again. Without this step a
  // grey channel picture would be read in its place.
  if (c && !RGB_ImageEnView->IEBitmap().IsEmpty()) c->LayerList().CurrentLayer().Bitmap() = RGB_ImageEnView->IEBitmap();
  // Qt has already switched the box when clicked arrives, so an unchecked box here means the
  // active space was clicked again. It is checked once more, and the space, the list and the extra
  // channel stay as they are.
  if (!box->isChecked()) {
    // A space is always chosen.
    const QSignalBlocker quiet(box);
    box->SetChecked(true);
    return;
  }
  ChannelColorSpace = box == CMYK_AdvOfficeCheckBox ? 1 : box == Lab_AdvOfficeCheckBox ? 2 : 0;
  for (vcl::TCheckBox* other : {RGB_AdvOfficeCheckBox, CMYK_AdvOfficeCheckBox, Lab_AdvOfficeCheckBox})
    if (other != box) {
      const QSignalBlocker quiet(other);
      other->SetChecked(false);
    }
  // 999 matches no entry, so the next choice cannot be mistaken for a repeat; ChannelNewDraw sets
  // it to 0 once it has built a list.
  lastChannel_ = 999;
  // The extra channel does not outlive a change of colour space: with an empty bitmap
  // ChannelNewDraw adds no entry for it.
  AlphaChannels_ImageEnView->IEBitmap() = TIEBitmap();
  colourBoxesEnabled(false, false, false);
  skipChannelRefresh_ = true;
  ChannelAdvTabSheetShow();
  colourBoxesEnabled(true, true, true);
}

// Shows the bitmap in AlphaChannels_ImageEnView as the last entry and selects it; the caller must
// have filled that view first. The index follows from the space: 4 for RGB and Lab, 5 for CMYK.
// With an old copy present in RGB, five pictures are cut to four before the new one is added.
void TLayer_Option_Form::appendExtraChannel(const QString& caption) {
  const int extra = int(channelRows(ChannelColorSpace).size()) + 1;
  // A second copy replaces the first.
  while (int(ChannelPictures.size()) > extra) {
    ChannelPictures.pop_back();
    ImageEnMView1->DeleteImage(ImageEnMView1->ImageCount() - 1);
  }
  if (int(ChannelPictures.size()) < extra) return;  // no list yet: the page was never shown
  // If the old extra entry were still noted as chosen, ImageEnMView1ImageSelect would take the
  // selection below as a repeat and not load the new picture.
  if (lastChannel_ >= extra) lastChannel_ = 0;      // the entry chosen before is gone
  setChannelPicture(extra, AlphaChannels_ImageEnView->IEBitmap());
  // The caption is set before the selection, while the selector still names the source, as in
  // "Kopie Kanal R"; selecting the entry turns the selector to 'X'.
  ImageEnMView1->SetImageTopText(extra, caption + editChannel());
  ImageEnMView1->SetSelectedImage(extra);
}

void TLayer_Option_Form::ChannelCopy_MenuItemClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  extraFromSelection_ = false;
  const QChar ch = editChannel();
  const TIEBitmap& pic = c->LayerList().CurrentLayer().Bitmap();
  TIEBitmap extra;
  if (Hooks().KeepChannels) Hooks().KeepChannels(pic, extra, QString(ch), false);
  else extra = pic;
  if (ch == QLatin1Char('A') && extra.PixelFormat() == ie24RGB) {
    // Rounded, ties to even, like every grey of the program.
    for (int y = 0; y < extra.Height(); ++y) {
      // The weights add up to 1, so the grey stays within a byte. Red 200, green 100 and blue 50
      // give 60 + 60 + 5 = 125, written to all three planes because the extra channel is kept as a
      // 24-bit picture.
      TRGB* p = extra.PPixels_ie24RGB(0, y);
      for (int x = 0; x < extra.Width(); ++x, ++p) {
        const uint8_t v = uint8_t(vcl::Round(0.3L * p->r + 0.6L * p->g + 0.1L * p->b));
        *p = TRGB{v, v, v};
      }
    }
  }
  AlphaChannels_ImageEnView->IEBitmap() = extra;
  appendExtraChannel(QStringLiteral("Kopie Kanal "));
  // This covers the case in which appendExtraChannel returned early for want of a list, so that no
  // selection has moved the selector on.
  if (editChannel() == QLatin1Char('A')) editChannel() = QLatin1Char('X');
}

void TLayer_Option_Form::AlphaChannelDelete_MenuItemClick() {
  if (AlphaChannels_ImageEnView->IEBitmap().Width() < 3) return;
  ImageEnMView1->Clear();
  ChannelPictures.clear();
  AlphaChannels_ImageEnView->IEBitmap() = TIEBitmap();
  extraFromSelection_ = false;
  ChannelNewDraw();
}

// Turns the edited channel into a selection whose coverage is the channel's value, 0 for not
// selected and 255 for fully selected. The old selection is dropped before the format is checked,
// so a layer that is not 24-bit ends with no selection.
void TLayer_Option_Form::ChannelSelection_GlowButtonClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  if (Hooks().AlphaOn) Hooks().AlphaOn();
  c->Deselect();
  const TIELayerList& layers = c->LayerList();
  const TIEBitmap& pic = layers.CurrentLayer().Bitmap();
  if (pic.PixelFormat() != ie24RGB) return;
  const QChar ch = editChannel();
  const TIEBitmap& extra = AlphaChannels_ImageEnView->IEBitmap();
  TIEBitmap& mask = c->SelectionMask();
  // The mask is made new in the layer's size and written for each pixel before SelectCustom is
  // called, so nothing of an earlier selection shows through.
  mask = TIEBitmap(pic.Width(), pic.Height(), ie8g);
  const int plane = planeOf(ch);
  for (int y = 0; y < pic.Height(); ++y) {
    uint8_t* m = mask.ScanLine(y);
    for (int x = 0; x < pic.Width(); ++x) {
      const TRGB p = pic.Pixel(x, y);
      // Weights and rounding differ from those in ChannelCopy_MenuItemClick: red 200, green 100
      // and blue 50 add up to 127.5, which is cut to 127, where the copied channel gets 125.
      if (ch == QLatin1Char('A'))
        m[x] = uint8_t(vcl::Trunc(0.33L * p.r + 0.56L * p.g + 0.11L * p.b));
      else if (ch == QLatin1Char('X'))
        // The extra channel counts only where both pictures are.
        m[x] = x < extra.Width() && y < extra.Height() && extra.PixelFormat() == ie24RGB ? extra.Pixel(x, y).r : 0;
      else
        m[x] = planeValue(p, plane);
    }
  }
  c->SelectCustom();
  c->ShowSelection();
  ChannelSelectionSave_AdvGlowButton->setEnabled(true);
  c->SetMouseInteract(0);
  // Options already set are kept and only the bits 1, 4 and 64 are added; a value of 2 becomes 71.
  c->SetSelectionOptions(TIESelectionOptions(int(c->SelectionOptions()) | 1 | 4 | 64));
  c->Update();
}

// Keeps the selection as the extra channel. KeepChannels or the plain copy only provides a bitmap
// of the right size and format, since the loop overwrites each pixel with the selection's
// coverage. Where the mask is smaller than the picture, the rest becomes 0.
void TLayer_Option_Form::ChannelSelectionSave_AdvGlowButtonClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  if (Hooks().AlphaOn) Hooks().AlphaOn();
  extraFromSelection_ = true;
  const TIEBitmap& pic = c->LayerList().CurrentLayer().Bitmap();
  TIEBitmap extra;
  if (Hooks().KeepChannels) Hooks().KeepChannels(pic, extra, QString(editChannel()), true);
  else extra = pic;
  const TIEMask& sel = c->Selection().Mask();
  if (extra.PixelFormat() != ie24RGB) return;
  for (int y = 0; y < extra.Height(); ++y) {
    TRGB* p = extra.PPixels_ie24RGB(0, y);
    const bool row = y < sel.Height();
    for (int x = 0; x < extra.Width(); ++x, ++p) {
      const uint8_t v = row && x < sel.Width() ? sel.ScanLine(y)[x] : 0;
      *p = TRGB{v, v, v};
    }
  }
  AlphaChannels_ImageEnView->IEBitmap() = extra;
  appendExtraChannel(QStringLiteral("Auswahl als Kanal "));
  if (editChannel() == QLatin1Char('A')) editChannel() = QLatin1Char('X');
}

// ---- masks ----

void TLayer_Option_Form::buildMaskMenu() {
  struct Item {
    const char* name;
    const char* caption;
    void (TLayer_Option_Form::*run)();
  };
  const Item own[] = {
      {"leereMaskesw1", "leere Maske (sw)", &TLayer_Option_Form::Mask_AdvGlowMenuButtonClick},
      {"newMask_menuitem", "leere Maske (ws)", &TLayer_Option_Form::newMask_menuitemClick},
      {"MaskFromLayer__menuitem", "Maske von Ebene", &TLayer_Option_Form::MaskFromLayer_menuitemClick},
      {"maskfromselection_menuitem", "Maske von Selektion", &TLayer_Option_Form::maskfromselection_menuitemClick},
      {"Maskeinvertieren1", "Maske invertieren", &TLayer_Option_Form::Maskeinvertieren1Click},
      {"Maskeanwenden_menuitem", "Maske anwenden", &TLayer_Option_Form::Maskeanwenden_menuitemClick},
      {"EbenealsMaskeverwenden1", "Ebene in Ebenenmaske ändern", &TLayer_Option_Form::EbenealsMaskeverwenden1Click},
  };
  // The same commands in the layer list's pop-up.
  const Item inList[] = {
      {"leereMaskesw2", "leere Maske (sw)", &TLayer_Option_Form::Mask_AdvGlowMenuButtonClick},
      {"leereMaske1", "leere Maske (ws)", &TLayer_Option_Form::newMask_menuitemClick},
      {"MaskevonEbene1", "Maske von Ebene", &TLayer_Option_Form::MaskFromLayer_menuitemClick},
      {"MaskevonSelektion1", "Maske von Selektion", &TLayer_Option_Form::maskfromselection_menuitemClick},
      {"Maskeinvertieren2", "Maske invertieren", &TLayer_Option_Form::Maskeinvertieren1Click},
      {"Maskeanwenden1_Menuitem", "Maske anwenden", &TLayer_Option_Form::Maskeanwenden_menuitemClick},
  };
  // Reads the entry only while it runs and captures a copy of the method pointer, so the local
  // tables may go out of scope. Mask_AdvGlowMenuButton and Layer_AdvPopupMenu must exist before
  // this method is called.
  auto place = [this](QMenu* menu, const Item& i) {
    auto* a = vcl::Named(new vcl::TMenuItem(menu, QString::fromUtf8(i.caption), 0), i.name);
    menu->addAction(a);
    auto run = i.run;
    connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
  };
  Mask_AdvPopupMenu = vcl::Named(new QMenu(this), "Mask_AdvPopupMenu");
  for (const Item& i : own) place(Mask_AdvPopupMenu, i);
  Mask_AdvGlowMenuButton->SetDropDownMenu(Mask_AdvPopupMenu);
  connect(Mask_AdvGlowMenuButton, &QToolButton::clicked, this, [this] { Mask_AdvGlowMenuButtonClick(); });
  QMenu* masks = Layer_AdvPopupMenu->addMenu(QStringLiteral("Maske"));
  masks->setObjectName(QStringLiteral("Maske1"));
  for (const Item& i : inList) place(masks, i);
}

namespace {

// A new image layer of the picture's size on top, filled with one grey.
void addFilledLayer(TIELayerList& layers, uint8_t grey) {
  // LayersAdd is expected to leave the new layer current: AdNew_Layer and the mask from a
  // selection both go on with CurrentLayer().
  TIEBitmap b(layers.Width(), layers.Height());
  b.Fill(TRGB{grey, grey, grey});
  layers.LayersAdd(b);
}

}  // namespace

// Turns the layer just added, which must be the current one, into the mask of layer cl. For cl = 2
// it is named "Maske Ebene 2" and moved from the top to index 3; the layers that were above index
// 2 each move up by one.
void TLayer_Option_Form::AdNew_Layer(const QString& txt, int cl) {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  TIELayer& m = layers.CurrentLayer();
  // At the place of the layer it masks, so that both line up.
  m.PosX = layers[cl].PosX;
  m.PosY = layers[cl].PosY;
  m.IsMask = true;
  m.Name = txt + QString::number(cl);
  layers.LayersMove(layers.LayersCurrent(), cl + 1);
  // From here on the layer is reached through CurrentLayer() again, because the reference m was
  // taken before the move and may no longer denote the mask.
  layers.SetLayersCurrent(cl + 1);
  layers.CurrentLayer().Visible = false;
  layers.CurrentLayer().Locked = true;
  c->Update();
  lastMask_ = cl + 1;
  RefreshLayerControls();
}

// Common course of the commands that add a mask; they differ only in the layer that add puts on
// the stack. The action layer is committed before the step is opened, so it is not part of the
// mask's step.
void TLayer_Option_Form::newMask(const QString& name, const std::function<void(TImageEnView&)>& add) {
  commitActionLayer();
  TImageEnView* c = canvas();
  if (!c) return;
  if (Hooks().AlphaOn) Hooks().AlphaOn();
  // The index is noted before add runs, since afterwards the new layer is the current one and the
  // layer to be masked could no longer be told.
  const int cl = c->LayerList().LayersCurrent();
  TIEEditScope step = maskStepOf(QStringLiteral("Neue Maske"));
  add(*c);
  AdNew_Layer(name, cl);
  step.Commit();
  c->Update();
  changed();
}

// Black hides everything once the mask is applied, because Maskeanwenden_menuitemClick uses the
// mask's brightness as alpha. The white mask below gives alpha 255 and leaves the layer as it was.
void TLayer_Option_Form::Mask_AdvGlowMenuButtonClick() {
  newMask(QStringLiteral("Maske Ebene "), [](TImageEnView& c) { addFilledLayer(c.LayerList(), 0); });
}

void TLayer_Option_Form::newMask_menuitemClick() {
  newMask(QStringLiteral("Maske Ebene "), [](TImageEnView& c) { addFilledLayer(c.LayerList(), 255); });
}

void TLayer_Option_Form::MaskFromLayer_menuitemClick() {
  newMask(QStringLiteral("Maske von Ebene "), [](TImageEnView& c) {
    TIELayerList& layers = c.LayerList();
    layers.LayersAdd(TIELayer(layers.CurrentLayer().Bitmap()));
  });
}

// The selection is tested before newMask is called, so without one no step is opened and no layer
// is added.
void TLayer_Option_Form::maskfromselection_menuitemClick() {
  TImageEnView* c = canvas();
  if (!c || !c->Selected()) return;
  newMask(QStringLiteral("SelektionsMaske von Ebene "), [](TImageEnView& v) {
    TIELayerList& layers = v.LayerList();
    addFilledLayer(layers, 0);
    // The selection's coverage as grey, black outside it.
    TIEBitmap& b = layers.CurrentLayer().Bitmap();
    const TIEMask& sel = v.Selection().Mask();
    // Only the area common to both is written; the black fill already stands for "not selected" in
    // the rest.
    for (int y = 0; y < std::min(b.Height(), sel.Height()); ++y) {
      TRGB* p = b.PPixels_ie24RGB(0, y);
      const uint8_t* m = sel.ScanLine(y);
      for (int x = 0; x < std::min(b.Width(), sel.Width()); ++x) p[x] = TRGB{m[x], m[x], m[x]};
    }
  });
}

void TLayer_Option_Form::Maskeinvertieren1Click() {
  TImageEnView* c = canvas();
  if (!c || !c->LayerList().CurrentLayer().IsMask) return;
  commitActionLayer();
  // The bitmap is fetched after the commit, which may have changed the layers. Each plane is
  // mirrored, so 0 becomes 255 and 200 becomes 55; applied twice, the mask is as before.
  TIEBitmap& b = c->LayerList().CurrentLayer().Bitmap();
  if (b.PixelFormat() == ie24RGB)
    for (int y = 0; y < b.Height(); ++y) {
      TRGB* p = b.PPixels_ie24RGB(0, y);
      for (int x = 0; x < b.Width(); ++x, ++p) *p = TRGB{uint8_t(255 - p->b), uint8_t(255 - p->g), uint8_t(255 - p->r)};
    }
  c->Update();
  changed();
  RefreshLayerControls();
}

// Makes the mask's brightness the alpha of the layer it covers and removes the mask. The layer's
// former alpha is replaced, not combined with it. Index 0 is refused because no layer lies beneath
// it.
void TLayer_Option_Form::Maskeanwenden_menuitemClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  if (!layers.CurrentLayer().IsMask || layers.LayersCurrent() == 0) return;
  if (Hooks().NeutralTool) Hooks().NeutralTool();
  // A copy by value, since LayersRemove takes the original out of the list while its bitmap and
  // position are still needed below.
  const TIELayer mask = layers.CurrentLayer();
  // One step of the whole stack: the mask and the layer come back together.
  TIEEditScope step = maskStepOf(QStringLiteral("Maske anwenden"));
  if (!c->LayersRemove(layers.LayersCurrent())) return;
  TIELayer& l = layers.CurrentLayer();
  TIEBitmap& pic = l.Bitmap();
  if (pic.PixelFormat() != ie24RGB) return;
  const TIEBitmap& m = mask.Bitmap();
  // Translates layer pixels into mask pixels when the two have been moved apart. With the layer at
  // 10 and the mask at 4 the offset is 6, so column 0 of the layer reads column 6 of the mask.
  // Pixels outside the mask get alpha 0.
  const QPoint off(l.PosX - mask.PosX, l.PosY - mask.PosY);
  for (int y = 0; y < pic.Height(); ++y) {
    uint8_t* a = pic.AlphaScanLine(y);
    TRGB* p = pic.PPixels_ie24RGB(0, y);
    const int my = y + off.y();
    for (int x = 0; x < pic.Width(); ++x, ++p) {
      const int mx = x + off.x();
      a[x] = mx >= 0 && my >= 0 && mx < m.Width() && my < m.Height() ? IELuma601(m.Pixel(mx, my)) : 0;
      if (a[x] == 255) continue;
      // Where the mask hides, the colours go towards white: v - Round((v - 255) * (1 - a / 255)).
      const long double keep = 1.0L - a[x] / 255.0L;
      auto lighten = [keep](uint8_t v) { return uint8_t(std::clamp<long double>(v - vcl::Round((v - 255) * keep), 0, 255)); };
      *p = TRGB{lighten(p->b), lighten(p->g), lighten(p->r)};
    }
  }
  step.Commit();
  lastMask_ = layers.LayersCurrent();
  c->Update();
  changed();
  if (Hooks().UndoChanged) Hooks().UndoChanged();
  RefreshLayerControls();
}

// Makes the current layer itself the mask of the one beneath it, which is why index 0 is refused.
void TLayer_Option_Form::EbenealsMaskeverwenden1Click() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  const int i = layers.LayersCurrent();
  if (i == 0) return;
  TIEEditScope step = maskStepOf(QStringLiteral("Ebene in Ebenenmaske ändern"));
  // A mask is read as a picture, so another kind of layer is converted first, and if that fails it
  // is left unmarked. The reference l is taken only after the conversion, which may replace the
  // layer.
  if (!layers.CurrentLayer().IsImageLayer() && !layers.ConvertToImageLayer(i, 2)) return;
  TIELayer& l = layers.CurrentLayer();
  l.IsMask = true;
  l.Tag = 0;
  l.VisibleBox = false;
  l.Visible = false;
  // The number is the layer's own index here, while newMask uses that of the masked layer: for a
  // mask at index 3 this gives "Maskenebene 3", there "Maske Ebene 2".
  l.Name = QStringLiteral("Maskenebene ") + QString::number(i);
  step.Commit();
  c->Update();
  changed();
  RefreshLayerControls();
}
