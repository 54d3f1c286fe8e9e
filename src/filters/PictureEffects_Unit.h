#pragma once
// "Bild Effekte": one of the picture effects (qubFX) picked from a tree, its
// strength set with a slider (the two sharpen effects also with a strength
// 1..5), previewed on a whole copy of the layer 250 ms after the last change,
// each preview from the untouched copy. The dispatcher copies the view back
// into the action layer after OK (undo step "Effects").
#include <QTreeWidget>
#include <random>

#include "filters/FilterControls.h"
#include "forms/EffectDialog.h"

extern int PictureEffectsCountdown;

class TPictureEffects_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TPictureEffects_Form(QWidget* owner = nullptr);

  void ComputeOn(TIEBitmap& picture) override;
  // A click on a node: its slider preset and a preview; headers do nothing.
  void EListClick(QTreeWidgetItem* item);
  // The effect index of a node (-1 for a header without an effect).
  static int NodeIndex(const QTreeWidgetItem* item);
  QTreeWidgetItem* FindNode(const QString& caption) const;
  int SelectedIndex() const;

  QTreeWidget* ETree = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  vcl::TAdvTrackBar* E_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Extrabar_AdvTrackBar = nullptr;

protected:
  void FormClosing() override;

private:
  filters::TTrackLabels trackLabels_;
  bool presetting_ = false;
  uint32_t seed_;
};
