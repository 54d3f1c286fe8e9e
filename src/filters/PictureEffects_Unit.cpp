// The picture-effects dialog: the effect tree with the slider presets of its
// nodes, the preview and the geometry "PictureEffectsForm".
#include "filters/PictureEffects_Unit.h"

#include <QHBoxLayout>

#include "filters/FilterDialogs.h"
#include "filters/qubFX.h"
#include "forms/FormSettings.h"

// Lives outside the form, so its value outlasts any one dialog; the constructor hands it to
// UseCountdown.
int PictureEffectsCountdown = 0;

namespace {

// One row of the effect tree together with the range and start position that E_AdvTrackBar takes
// when the node is clicked. The index is what FxApply receives and need not be unique: Kontrast,
// Ripple and Texturize all have 0.
struct TNode {
  const char* caption;
  int index;           // -1: a header without an effect
  const char* parent;  // the header it hangs under, null at the top
  int min, max, pos;
};

// clang-format off
const TNode kNodes[] = {
  {"Kontrast", 0, nullptr, 0, 100, 0},
  {"Sättigung", 1, nullptr, 0, 255, 255},
  {"Helligkeit", 2, nullptr, 0, 100, 0},
  {"Kurvenglättung", 55, nullptr, 0, 100, 25},
  {"Verwischen", -1, nullptr, 0, 0, 0},
  {"Gaussian Blur", 3, "Verwischen", 0, 20, 0},
  {"Split Blur", 4, "Verwischen", 0, 30, 1},
  {"Schärfen", -1, nullptr, 0, 0, 0},
  {"Sharpen", 57, "Schärfen", 0, 1, 0},
  {"Mask Sharpen", 56, "Schärfen", 1, 150, 25},
  {"Solarize", 53, nullptr, 0, 255, 255},
  {"Posterize", 54, nullptr, 1, 255, 1},
  {"Convolve", 8, nullptr, 0, 8, 0},
  {"Emboss", 25, nullptr, 1, 5, 1},
  {"Noise", -1, nullptr, 0, 0, 0},
  {"Color", 5, "Noise", 0, 200, 80},
  {"Mono", 6, "Noise", 0, 200, 80},
  {"Buttonize", 7, nullptr, 0, 200, 100},
  {"Mosaic", 9, nullptr, 2, 30, 2},
  {"Twist", 10, nullptr, 50, 250, 150},
  {"Fisheye", 11, nullptr, 0, 200, 20},
  {"Trace", 16, nullptr, 1, 2, 1},
  {"Wave", -1, nullptr, 0, 0, 0},
  {"Normal", 12, "Wave", 2, 200, 15},
  {"Extra", 13, "Wave", 2, 200, 15},
  {"Inference", 14, "Wave", 2, 200, 15},
  {"Squeeze", -1, nullptr, 0, 0, 0},
  {"Horizontal", 32, "Squeeze", -255, 255, 0},
  {"Top", 33, "Squeeze", -255, 255, 0},
  {"Bottom", 34, "Squeeze", -255, 255, 0},
  {"Diamond", 35, "Squeeze", 0, 255, 0},
  {"Waste", 36, "Squeeze", 0, 255, 10},
  {"Round", 37, "Squeeze", 0, 1000, 50},
  {"Double Round", 38, "Squeeze", 0, 1000, 50},
  {"Split", -1, nullptr, 0, 0, 0},
  {"Round", 39, "Split", 0, 255, 0},
  {"Waste", 40, "Split", 0, 255, 0},
  {"Triangles", 45, nullptr, 5, 127, 19},
  // The two headers carry index 0: a click runs the contrast.
  {"Ripple", 0, nullptr, 0, 100, 0},
  {"Tooth", 46, "Ripple", 3, 100, 3},
  {"Triangle", 47, "Ripple", 3, 100, 3},
  {"Random", 48, "Ripple", 3, 100, 3},
  {"Texturize", 0, nullptr, 0, 100, 0},
  {"Tile", 49, "Texturize", 3, 100, 30},
  {"Overlap", 50, "Texturize", 3, 100, 30},
  {"Map", 51, nullptr, 1, 100, 1},
};
// clang-format on

constexpr int kIndexRole = Qt::UserRole, kNodeRole = Qt::UserRole + 1;

}  // namespace

// Builds the tree from kNodes, then the two sliders and the zoomable view, and connects clicks and
// slider moves to the preview. seed_ is drawn once here, so random effects can differ from one
// dialog to the next but not between two previews of the same one.
TPictureEffects_Form::TPictureEffects_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("PictureEffects_Form"), QString()), seed_(std::random_device{}()) {
  setWindowTitle(QStringLiteral("Bild Effekte"));
  vcl::SetTag(this, 4262);
  resize(820, 560);
  UsePreviewRule(QStringLiteral("PictureEffects"));
  UseCountdown(PictureEffectsCountdown);
  filters::UseApplyButtons(*this);
  const auto [main, left] = filters::SplitBody(Body());
  ETree = new QTreeWidget(Body());
  ETree->setObjectName(QStringLiteral("ETree"));
  ETree->setHeaderHidden(true);
  ETree->setMinimumWidth(180);
  QTreeWidgetItem* header = nullptr;
  for (size_t i = 0; i < std::size(kNodes); ++i) {
    const TNode& n = kNodes[i];
    // Only whether parent is null counts, not its text: a child goes under the last top-level item
    // made. A new child row must therefore stand in kNodes directly below its header's group.
    auto* item = n.parent && header ? new QTreeWidgetItem(header) : new QTreeWidgetItem(ETree);
    item->setText(0, QString::fromUtf8(n.caption));
    item->setData(0, kIndexRole, n.index);
    // The row number is kept beside the effect index because the index can repeat; EListClick
    // needs the row to find the right preset.
    item->setData(0, kNodeRole, int(i));
    if (!n.parent) header = item;
  }
  ETree->expandAll();
  left->addWidget(ETree, 0, 0, 1, 2);
  E_AdvTrackBar = vcl::NewTrack(Body(), "E_AdvTrackBar", 0, 100, 0, -1);
  left->addWidget(trackLabels_.Add(Body(), E_AdvTrackBar, "Pos: %d"), 1, 0, 1, 2);
  left->addWidget(E_AdvTrackBar, 2, 0, 1, 2);
  Extrabar_AdvTrackBar = vcl::NewTrack(Body(), "Extrabar_AdvTrackBar", 1, 5, 3, 4263);
  Extrabar_AdvTrackBar->SetHint(QStringLiteral("Stärke der Schärfung"));
  // Stays off until ComputeOn runs with one of the two sharpening effects selected.
  Extrabar_AdvTrackBar->setEnabled(false);
  left->addWidget(Extrabar_AdvTrackBar, 3, 0, 1, 2);
  left->setRowStretch(0, 1);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(400, 300);
  ImageEnView1->setToolTip(QStringLiteral("Zoom=Click left or right"));
  ImageEnView1->SetMouseInteract(miZoom);
  main->addWidget(ImageEnView1, 1);
  connect(ETree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { EListClick(item); });
  for (vcl::TAdvTrackBar* t : {E_AdvTrackBar, Extrabar_AdvTrackBar})
    connect(t, &QSlider::valueChanged, this, [this] {
      // A change during a computation is not taken; a preset's moves arm once, after all of them.
      if (!presetting_ && !Recomputing()) ArmPreview();
    });
  Init();
  forms::RW_FormPos(this, QStringLiteral("PictureEffectsForm"), true);
}

void TPictureEffects_Form::FormClosing() {
  // Counterpart of the constructor's call: the same key, with true when the form is built and
  // false when it closes.
  forms::RW_FormPos(this, QStringLiteral("PictureEffectsForm"), false);
  EffectDialog::FormClosing();
}

// A null item gives -1 like a header, so callers can cover both with one test for a negative
// index.
int TPictureEffects_Form::NodeIndex(const QTreeWidgetItem* item) {
  return item ? item->data(0, kIndexRole).toInt() : -1;
}

// Searches all levels for the whole caption. Captions repeat ("Round" and "Waste" stand under both
// Squeeze and Split), and only the first match is returned; null means no match.
QTreeWidgetItem* TPictureEffects_Form::FindNode(const QString& caption) const {
  const QList<QTreeWidgetItem*> found = ETree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

// Goes by the tree's current item, which is why EListClick makes the clicked item current before
// it arms the preview.
int TPictureEffects_Form::SelectedIndex() const { return NodeIndex(ETree->currentItem()); }

// Only a negative index returns early. Ripple and Texturize have index 0, so a click on them loads
// their 0..100 preset and arms a preview like any effect.
void TPictureEffects_Form::EListClick(QTreeWidgetItem* item) {
  if (!item || NodeIndex(item) < 0) return;
  ETree->setCurrentItem(item);
  const TNode& n = kNodes[item->data(0, kNodeRole).toInt()];
  presetting_ = true;
  // The minimum is at first only lowered, so the new start value is not blocked by the old lower
  // end. From Twist (50..250) to Mosaic (2..30): minimum 2, position 2, maximum 30, and the value
  // already lies inside when the range shrinks.
  E_AdvTrackBar->setMinimum(std::min(n.min, E_AdvTrackBar->minimum()));
  E_AdvTrackBar->SetPosition(n.min);
  E_AdvTrackBar->setMaximum(n.max);
  E_AdvTrackBar->setMinimum(n.min);
  // Set last, because a slider holds its value within the current range: Sättigung's 255 would be
  // cut while the maximum was still 100.
  E_AdvTrackBar->SetPosition(n.pos);
  E_AdvTrackBar->SetDefaultPosition(n.pos);
  presetting_ = false;
  // Armed by hand because the handler was held back above, and because a preset equal to the old
  // position would send no valueChanged at all.
  ArmPreview();
}

// Applies the selected effect to picture in place. The second slider is switched before the early
// return, so choosing a header greys it out too; 56 is Mask Sharpen and 57 is Sharpen.
void TPictureEffects_Form::ComputeOn(TIEBitmap& picture) {
  const int index = SelectedIndex();
  Extrabar_AdvTrackBar->setEnabled(index == 56 || index == 57);
  if (index < 0) return;
  // The same generator for every preview and the result: what the user saw is what OK keeps.
  std::mt19937 rng(seed_);
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  qubfx::FxApply(index, picture, E_AdvTrackBar->Position(), Extrabar_AdvTrackBar->Position(), rng);
}
