/*
 * Lets the user choose a background style and its colours and shows the result at once on a small
 * picture. ShowFor comes before showing: it fills the preview and loads the controls from the
 * document's view. After that each change of a control runs Style_ComboBoxChange, which writes the
 * whole set of controls to the preview. The document's view is taken as const and stays as it was;
 * the chosen values remain in the public controls, where the caller can read them.
 */
#include "layers/NewBackColor_Unit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "imagepack/view/TImageEnView.h"

namespace {

// In the order of the view's background styles.
const char* const kStyles[] = {"voll ausgefüllt",     "horizontale Linien", "verticale Linien",
                               "diagonale Linien1",   "diagonale Linien2",  "gekreuzte Linien",
                               "diag.gekreuzte Linien", "Schachbrett Muster", "2 diagonale Linien",
                               "3d Rand ums Bild ",   "Schatten versetzt",  "Gradient Verlauf",
                               "weicher Schatten ",   "PhotoLike"};
// The list index is cast straight to TIEBackgroundStyle, so a style added to the enum needs a
// caption at the same position here.
static_assert(std::size(kStyles) == iebsStyleCount);

constexpr int kPreviewSide = 240;  // the preview's copy fits in this square

}  // namespace

TNew_BackColor_Form::TNew_BackColor_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("New_BackColor_Form"), QStringLiteral("New_BackColor")) {
  setWindowTitle(QStringLiteral("Neuer Hintergrund"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("neu.htm");
  auto* column = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral(" Hintergrund Parameter "), this);
  auto* grid = new QGridLayout(group);
  Style_ComboBox = new vcl::TComboBox(group);
  Style_ComboBox->setObjectName(QStringLiteral("Style_ComboBox"));
  QStringList items;
  for (const char* s : kStyles) items << QString::fromUtf8(s);
  Style_ComboBox->SetItems(items);
  // Creates a selector, stores it in the member passed by reference and returns it for the layout
  // call. A picked colour refreshes the preview through the same method as the style list.
  auto selector = [&](vcl::TColorSelector*& s, const char* name, const char* hint) {
    s = new vcl::TColorSelector(group);
    s->setObjectName(QString::fromLatin1(name));
    s->SetHint(QString::fromUtf8(hint));
    connect(s, &vcl::TColorSelector::ColorSelected, this, [this] { Style_ComboBoxChange(); });
    return s;
  };
  grid->addWidget(new QLabel(QStringLiteral("Hintergrundstil"), group), 0, 0);
  grid->addWidget(Style_ComboBox, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Hintergrundfarben "), group), 1, 0);
  auto* colours = new QHBoxLayout;
  colours->addWidget(selector(Backcolor_AdvColorSelector, "Backcolor_AdvColorSelector", "Hintergrundfarbe ändern"));
  colours->addWidget(selector(Backcolor2_AdvColorSelector, "Backcolor2_AdvColorSelector", "Hintergrundfarbe2 ändern"));
  grid->addLayout(colours, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Gradientfarbe"), group), 2, 0);
  grid->addWidget(selector(gradientcolor_AdvColorSelector1, "gradientcolor_AdvColorSelector1",
                           "Hintergrund Verlaufsfarbe, bei Stil = Gradient"),
                  2, 1);
  column->addWidget(group);
  ImageEnView1 = new TImageEnView(this);
  ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
  ImageEnView1->setToolTip(QStringLiteral("Beispiel"));
  // 280 pixels a side leave 40 more than the largest copy, so background stays visible around the
  // centred picture.
  ImageEnView1->setFixedSize(kPreviewSide + 40, kPreviewSide + 40);
  ImageEnView1->SetCenter(true);
  column->addWidget(ImageEnView1, 0, Qt::AlignHCenter);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  OK_AdvGlowButton->SetCaption(QStringLiteral("Uebernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Parameter übernehmen"));
  buttons->addWidget(MakeCancelButton());
  column->addLayout(buttons);
  // Connected after the list is filled and the selectors and the view exist, because the handler
  // uses all of them.
  connect(Style_ComboBox, &QComboBox::currentIndexChanged, this, [this] { Style_ComboBoxChange(); });
  Settings().Add({
      {"Top", forms::TKeyType::Int, 150, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 150, {}, forms::FormLeft(this)},
  });
  Init();
}

void TNew_BackColor_Form::ShowFor(const TIEBitmap& picture, const TImageEnView& documentView) {
  // A small copy: the preview shows the look, not the picture's detail.
  TIEBitmap small = picture;
  // Scaling by the longer side keeps the proportions: 4000 x 3000 becomes 240 x 180. A very narrow
  // picture such as 10000 x 20 would come out 0 high in integer division, hence the minimum of 1.
  // Pictures within 240 x 240 keep their size.
  const int longest = std::max(picture.Width(), picture.Height());
  if (longest > kPreviewSide) {
    small = TIEBitmap(std::max(1, picture.Width() * kPreviewSide / longest),
                      std::max(1, picture.Height() * kPreviewSide / longest));
    small.StretchDraw(picture, small.Rect(), rfFastLinear, false);
  }
  ImageEnView1->IEBitmap() = small;
  // Without the blocker the new index would run the handler while the selectors still hold the
  // previous colours. The direct call at the end then applies style and colours together.
  const QSignalBlocker quiet(Style_ComboBox);
  Style_ComboBox->SetItemIndex(int(documentView.BackgroundStyle()));
  Backcolor_AdvColorSelector->SetSelectedColor(vcl::TColor(documentView.Background()));
  Backcolor2_AdvColorSelector->SetSelectedColor(vcl::TColor(documentView.Background2()));
  gradientcolor_AdvColorSelector1->SetSelectedColor(vcl::TColor(documentView.BackgroundGradientEndColor()));
  Style_ComboBoxChange();
}

void TNew_BackColor_Form::Style_ComboBoxChange() {
  // An index of -1, meaning no selection, becomes style 0, so the cast below stays within the
  // enum.
  const int style = std::clamp(Style_ComboBox->ItemIndex(), 0, int(iebsStyleCount) - 1);
  gradientcolor_AdvColorSelector1->setEnabled(style == kGradientStyle);
  ImageEnView1->SetBackgroundGradientEndColor(uint32_t(gradientcolor_AdvColorSelector1->SelectedColor()));
  ImageEnView1->SetBackground(uint32_t(Backcolor_AdvColorSelector->SelectedColor()));
  ImageEnView1->SetBackground2(uint32_t(Backcolor2_AdvColorSelector->SelectedColor()));
  ImageEnView1->SetBackgroundStyle(TIEBackgroundStyle(style));
  ImageEnView1->Update();
}
