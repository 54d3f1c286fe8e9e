#pragma once
// The filter dialogs that preview the part of the layer their view shows,
// with their controls in a grid to the left of the view: the relief, the
// high-pass and the detail-sharpening dialogs. They share the apply buttons
// ("Anwenden", "Abbrechen", sliders reset by a right click), the way a row of
// the grid is added (a track bar with its value label, a read-only value
// field beside its caption, a control across both columns), the
// blend-operation choice of the sharpening reliefs and the place and size
// keys of their settings ("Top", "Left", then "Hight", "Width").
#include <QGridLayout>
#include <QHBoxLayout>
#include <functional>

#include "filters/FilterControls.h"
#include "forms/EffectDialog.h"

class TSidePanelDialog : public EffectDialog {
  Q_OBJECT
public:
  TSidePanelDialog(QWidget* owner, const QString& name, const QString& section);

protected:
  // A track bar across both columns of the next row.
  vcl::TAdvTrackBar* AddTrack(const char* name, int min, int max, int pos, int tag, const char* hint);
  // The label of a track bar in the next row: "%d" of the format becomes its position.
  vcl::TLabel* AddTrackLabel(vcl::TAdvTrackBar* track, const char* format);
  vcl::TLabel* AddTrackLabel(vcl::TAdvTrackBar* track, std::function<QString(int)> text);
  // A read-only field beside its caption.
  vcl::TEdit* AddValueField(const char* name, const char* caption, int tag, const char* text);
  // Any control across both columns of the next row.
  void AddRow(QWidget* control);
  // " Operation ": overlay, hard light or soft light (item 0 chosen); a change re-arms with 1.
  vcl::TRadioGroup* AddOperationGroup();
  // The last row: the space below the controls stretches.
  void EndRows() { controls_->setRowStretch(row_, 1); }
  // The preview, right of the controls.
  TImageEnView* AddSideView(const QString& name);
  // The settings' first rows: the place as "Top"/"Left", the size as "Hight"/"Width".
  void AddPlaceAndSizeRows(int top, int left, int height, int width);

  QGridLayout* controls_ = nullptr;
  int row_ = 0;
  filters::TTrackLabels trackLabels_;

private:
  QHBoxLayout* main_ = nullptr;
};
