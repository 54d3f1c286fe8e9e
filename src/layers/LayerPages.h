#pragma once
// Property pages of layers: one page per group of properties (general, each
// kind's own, effects), shared by the new-layer dialog, the layer-properties
// dialog and the layer settings editor, so that a property is edited in one
// place.
//
// A page is a table of rows, each binding a control to one property of the
// layer. Load fills the controls from a layer; Store writes back only the
// rows the user changed since the last Load, so a page opened and confirmed
// without a change leaves the layer exactly as it was (no opacity drifting
// from 128 to 127, no missing font replaced by its substitute). Changed
// fires on every edit. Numbers are spin boxes with the model's ranges: no
// other text can reach a layer.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "imagepack/TIELayer.h"
#include "vcl/Controls.h"

class QFormLayout;
class QMenu;

namespace layerdlg {

class TLayerPage : public QWidget {
  Q_OBJECT
public:
  explicit TLayerPage(QWidget* parent = nullptr);
  // Fills the controls; nothing counts as changed afterwards.
  virtual void Load(const TIELayer& layer);
  // Writes the rows changed since the last Load.
  virtual void Store(TIELayer& layer) const;
  // True when a row was changed since the last Load.
  bool Touched() const;

signals:
  void Changed();

protected:
  struct Row {
    std::function<void(const TIELayer&)> load;
    std::function<void(TIELayer&)> store;
    bool touched = false;
  };
  // Adds a row; returns its index. Controls report their edits through touch(index).
  int addRow(std::function<void(const TIELayer&)> load, std::function<void(TIELayer&)> store);
  void touch(int row);
  bool loading() const { return loading_; }
  // The row builders below make the control, its label in the form and the row.
  QFormLayout* form();
  vcl::TAdvSpinEdit* intRow(const QString& name, int tag, const QString& caption, int min, int max,
                            std::function<int&(TIELayer&)> field);
  vcl::TAdvFloatSpinEdit* realRow(const QString& name, int tag, const QString& caption, double min, double max,
                                  std::function<double&(TIELayer&)> field);
  vcl::TCheckBox* boolRow(const QString& name, int tag, const QString& caption, std::function<bool&(TIELayer&)> field);
  vcl::TComboBox* listRow(const QString& name, int tag, const QString& caption, const QStringList& items,
                          std::function<int&(TIELayer&)> field);
  vcl::TColorSelector* colorRow(const QString& name, int tag, const QString& caption,
                                std::function<uint32_t&(TIELayer&)> field);
  // A colour that may be "none": a check box switches it on, the selector picks it.
  vcl::TCheckBox* optionalColorRow(const QString& name, int tag, const QString& caption,
                                   std::function<uint32_t&(TIELayer&)> field, vcl::TColorSelector** selector);
  vcl::TComboBox* shapeRow(const QString& name, int tag, const QString& caption, std::function<int&(TIELayer&)> field);
  vcl::TFontSelector* fontRow(const QString& name, int tag, const QString& caption,
                              std::function<QString&(TIELayer&)> field);
  vcl::TEdit* textRow(const QString& name, int tag, const QString& caption, std::function<QString&(TIELayer&)> field);
  vcl::TLabel* label(const QString& name, int tag, const QString& caption);

private:
  std::vector<Row> rows_;
  QFormLayout* form_ = nullptr;
  bool loading_ = false;
};

// Name, position, size, opacity (percent), blend mode, locked, visible, frame, cropped.
class TGeneralPage : public TLayerPage {
  Q_OBJECT
public:
  explicit TGeneralPage(QWidget* parent);
  void Load(const TIELayer& layer) override;
  // Shows position and size again (after the layer was fitted to its content).
  void LoadGeometry(const TIELayer& layer);
  vcl::TEdit* Name_Edit;
  vcl::TAdvSpinEdit *PosX_SpinEdit, *PosY_SpinEdit, *Width_SpinEdit, *Height_SpinEdit;
  vcl::TAdvSpinEdit* Opacity_SpinEdit;  // percent
  vcl::TAdvGlowButton* Operation_Button;  // the blend-mode menu drops down from it
  QMenu* Operation_Menu;
  vcl::TCheckBox *Locked_CheckBox, *Visible_CheckBox, *Frame_CheckBox, *Cropped_CheckBox;
  // The operation the blend button shows.
  int Operation() const { return operation_; }
  void SetOperation(int op);  // as a click in the menu

private:
  void showOperation();
  int operation_ = 0, operationRow_ = 0;
};

class TShapePage : public TLayerPage {
  Q_OBJECT
public:
  explicit TShapePage(QWidget* parent);
  void Load(const TIELayer& layer) override;
  vcl::TComboBox* Shape_ComboBox;
  vcl::TAdvSpinEdit* Modifier_SpinEdit;  // enabled for the shapes that take one

private:
  void enableModifier();
};

class TLinePage : public TLayerPage {
  Q_OBJECT
public:
  explicit TLinePage(QWidget* parent);
  void Load(const TIELayer& layer) override;
  vcl::TAdvSpinEdit *LineWidth_SpinEdit, *EndSize_SpinEdit, *FontSize_SpinEdit;
  vcl::TColorSelector *LineColor_Selector, *EndColor_Selector, *TextColor_Selector;
  vcl::TComboBox *StartShape_ComboBox, *EndShape_ComboBox, *LabelPos_ComboBox, *LabelShape_ComboBox,
      *Alignment_ComboBox, *RulerUnit_ComboBox;
  vcl::TEdit* Label_Edit;
  vcl::TFontSelector* Font_Selector;
  vcl::TCheckBox *Bold_CheckBox, *Italic_CheckBox, *Underline_CheckBox, *RulerMode_CheckBox;

private:
  void enableLabelShape();
};

class TTextPage : public TLayerPage {
  Q_OBJECT
public:
  explicit TTextPage(QWidget* parent);
  void Load(const TIELayer& layer) override;
  vcl::TEdit* Text_Edit;  // plain texts; rich text is edited in place
  vcl::TFontSelector* Font_Selector;
  vcl::TAdvSpinEdit *FontSize_SpinEdit, *OutlineWidth_SpinEdit;
  vcl::TColorSelector *FontColor_Selector, *OutlineColor_Selector;
  vcl::TCheckBox *Bold_CheckBox, *Italic_CheckBox, *Underline_CheckBox, *WordWrap_CheckBox, *AutoSize_CheckBox;
  vcl::TComboBox *Alignment_ComboBox, *Layout_ComboBox, *Overflow_ComboBox, *BorderShape_ComboBox,
      *OutlineJoin_ComboBox;
};

class TPolylinePage : public TLayerPage {
  Q_OBJECT
public:
  explicit TPolylinePage(QWidget* parent);
  vcl::TCheckBox* Closed_CheckBox;
  vcl::TAdvSpinEdit* LineWidth_SpinEdit;
  vcl::TColorSelector* LineColor_Selector;
  vcl::TComboBox* Polygon_ComboBox;  // choosing a shape makes the points its outline
  vcl::TAdvGlowButton* Simplify_Button;
};

// Image layers: the picture is exchanged through the open-picture dialog.
class TImagePage : public TLayerPage {
  Q_OBJECT
public:
  explicit TImagePage(QWidget* parent);
  vcl::TAdvGlowButton* Replace_Button;
  vcl::TLabel* Size_Label;
  void Load(const TIELayer& layer) override;

signals:
  void ReplacePicture();
};

class TEffectsPage : public TLayerPage {
  Q_OBJECT
public:
  explicit TEffectsPage(QWidget* parent);
  vcl::TCheckBox *Shadow_CheckBox, *Glow_CheckBox, *AntiAlias_CheckBox, *Fill_CheckBox, *Fill2_CheckBox;
  vcl::TAdvFloatSpinEdit *ShadowRadius_SpinEdit, *ShadowAngle_SpinEdit, *ShadowDistance_SpinEdit,
      *GlowRadius_SpinEdit, *GlowAngle_SpinEdit, *GlowDistance_SpinEdit;
  vcl::TAdvSpinEdit *ShadowIntensity_SpinEdit, *Feather_SpinEdit, *BorderWidth_SpinEdit;
  vcl::TCheckBox* Border_CheckBox;
  vcl::TColorSelector *ShadowColor_Selector, *GlowColor_Selector, *BorderColor_Selector, *FillColor_Selector,
      *FillColor2_Selector;
  vcl::TComboBox* Gradient_ComboBox;
};

// The item captions of the lists, in the order of their numbers.
QStringList EndShapeNames();
QStringList LabelPositionNames();
QStringList AlignmentNames();
QStringList GradientNames();

// A button that stays down when clicked and comes up on the next click.
vcl::TAdvGlowButton* ToggleButton(QWidget* parent, const char* name, const QString& caption);

}  // namespace layerdlg
