// The layer palette's Objects page: the defaults of the canvas's vector
// objects (font, colours, pen, brush, soft shadow, arrows, label border, text
// shape, angle, transparency), applied to the selected objects whenever a
// control changes and to a new object when the canvas makes it; the
// character format of a memo being typed in; stacking, rotation and flips.
// The shadow, pen-colour and font values are the main window's (Hooks()).
#include <QFontMetrics>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

#include "imagepack/view/TImageEnVect.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

using layerpalette::Hooks;

namespace {

// Indexed by the position in PenStyleSelector, so both lists must keep the same order: entry 1
// "Dash" gives Qt::DashLine, entry 5 "Clear" gives Qt::NoPen. A new style has to go into both, and
// the upper clamp of 5 where the table is read has to grow with them.
constexpr Qt::PenStyle kPenStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine,
                                       Qt::NoPen};
// Parallel to the items of BrushStyleSelector: entry 0 is solid, entry 1 "Clear" is Qt::NoBrush,
// entry 7 is the diagonal cross. The readers clamp to 0..7, so an index of -1 ends as solid.
constexpr Qt::BrushStyle kBrushStyles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                           Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};

// The names are compared exactly, case included. Objects that match get doubled text height, a
// highlighted box and the "Normal" text shape.
bool isMeasure(const QString& name) {
  return name == QLatin1String("Label") || name == QLatin1String("Ruler") || name == QLatin1String("Angle") ||
         name == QLatin1String("Area");
}
bool isTextObject(const QString& name) { return name == QLatin1String("Text Box") || name == QLatin1String("Memo"); }
// Objects that must stay free to change their proportions whatever the aspect check box says.
// "Label" is in this group and in isMeasure too, so it gets both treatments.
bool noAspectLock(const QString& name) { return name == QLatin1String("Label") || name == QLatin1String("Line"); }

// Hands out pointers, not copies: writing through the result changes the owner's variables, and a
// later call sees the new value. That is how takeSharedValues passes the controls' values on to
// styledFont and applyShadow.
layerpalette::TObjectValues values() {
  if (Hooks().ObjectValues) return Hooks().ObjectValues();
  // A palette without a main window keeps its own.
  static int ra = 3, ox = 0, oy = 0, pen = 0xFFFFFF, objTr = 255, layTr = 255;
  static QFont font;
  // All three state flags point at this one false. Without a main window the opacity slider
  // therefore takes neither the layer nor the object branch and just updates its percentage text.
  static const bool off = false;
  // Filled by position, so the order here must follow the field order of TObjectValues.
  return {&ra, &ox, &oy, &pen, &objTr, &layTr, &font, &off, &off, &off};
}

}  // namespace

// Creates the controls, lays them out in rows and connects the signals last. The start values set
// on the way therefore reach no handler while some of the controls do not exist yet.
void TLayer_Option_Form::buildObjectPage() {
  QWidget* page = Object_AdvTabSheet;
  auto* outer = new QVBoxLayout(page);
  auto* group = vcl::Named(new QGroupBox(QStringLiteral("Objekte"), page), "Obj_GroupBox");
  vcl::SetTag(group, 620);
  outer->addWidget(group);
  outer->addStretch();
  auto* ov = new QVBoxLayout(group);
  QWidget* o = group;
  // Returns the widget in its own type, so that creating, naming, tagging and assigning to the
  // typed member fit in one expression.
  auto tagged = [](auto* w, int tag) {
    vcl::SetTag(w, tag);
    return w;
  };
  Obj_TextEdit = vcl::Named(new vcl::TEdit(o, QStringLiteral("Text...")), "Obj_TextEdit");
  font_combobox = tagged(vcl::Named(new vcl::TFontSelector(o), "font_combobox"), 1028);
  font_combobox->setToolTip(QStringLiteral("Fontauswahl"));
  TextObject_Fontsize = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, 2, 100, 20), "TextObject_Fontsize"), 1029);
  auto toggle = [o](const char* name, const char* caption) {
    auto* b = vcl::Named(new vcl::TAdvGlowButton(o, QString::fromLatin1(caption)), name);
    b->setCheckable(true);
    return b;
  };
  Bold_AdvGlowButton = toggle("Bold_AdvGlowButton", "B");
  Italic_AdvGlowButton = toggle("Italic_AdvGlowButton", "I");
  Underline_AdvGlowButton = toggle("Underline_AdvGlowButton", "U");
  Strikeout_AdvGlowButton = toggle("Strikeout_AdvGlowButton", "S");
  Left_AdvGlowButton = toggle("Left_AdvGlowButton", "L");
  Center_AdvGlowButton = toggle("Center_AdvGlowButton", "M");
  Right_AdvGlowButton = toggle("Right_AdvGlowButton", "R");
  justify_AdvGlowButton = toggle("justify_AdvGlowButton", "J");
  Pen_AdvColorSelector = tagged(vcl::Named(new vcl::TColorSelector(o, vcl::clBlack), "Pen_AdvColorSelector"), 1023);
  PenStyleSelector = tagged(vcl::Named(new vcl::TComboBox(o), "PenStyleSelector"), 1024);
  // The order is that of kPenStyles; the text is display only, the index picks the style.
  PenStyleSelector->SetItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                              QStringLiteral("DashDot"), QStringLiteral("DashDotDot"), QStringLiteral("Clear")});
  Obj_Pen_Width_edit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, 0, 100, 1), "Obj_Pen_Width_edit"), 624);
  Brush_AdvColorSelector = tagged(vcl::Named(new vcl::TColorSelector(o, vcl::clWhite), "Brush_AdvColorSelector"), 1025);
  BrushStyleSelector = tagged(vcl::Named(new vcl::TComboBox(o), "BrushStyleSelector"), 1026);
  BrushStyleSelector->SetItems({QStringLiteral("Solid"), QStringLiteral("Clear"), QStringLiteral("Horizontal"),
                                QStringLiteral("Vertical"), QStringLiteral("FDiagonal"), QStringLiteral("BDiagonal"),
                                QStringLiteral("Cross"), QStringLiteral("DiagCross")});
  // Entry 1 is "Clear", so objects start without a fill. setObjectproperties switches the selector
  // to solid when a label is made.
  BrushStyleSelector->SetItemIndex(1);
  Soft_AdvOfficeCheckBox =
      tagged(vcl::Named(new vcl::TAdvOfficeCheckBox(o, QStringLiteral("weicher Schatten")), "Soft_AdvOfficeCheckBox"), 622);
  Shadow_AdvColorSelector =
      tagged(vcl::Named(new vcl::TColorSelector(o, vcl::clBlack), "Shadow_AdvColorSelector"), 1059);
  Object_shadow_Ra_Edit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, 0, 50, 3), "Object_shadow_Ra_Edit"), 1065);
  Object_shadow_offsX_Edit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, -100, 100, 0), "Object_shadow_offsX_Edit"), 1067);
  Object_shadow_offsY_Edit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, -100, 100, 0), "Object_shadow_offsY_Edit"), 1066);
  ObjAspectRatio_AdvOfficeCheckBox = tagged(
      vcl::Named(new vcl::TAdvOfficeCheckBox(o, QStringLiteral("Seitenverhältnis beachten")), "ObjAspectRatio_AdvOfficeCheckBox"),
      621);
  ObjAspectRatio_AdvOfficeCheckBox->SetChecked(true);
  ObjFrame_CheckBox = tagged(vcl::Named(new vcl::TCheckBox(o, QStringLiteral("mit Rahmen")), "ObjFrame_CheckBox"), 641);
  AutoFontsize_CheckBox = tagged(vcl::Named(new vcl::TCheckBox(o, QStringLiteral("Autosize")), "AutoFontsize_CheckBox"), 640);
  AutoFontsize_CheckBox->setToolTip(QStringLiteral("Fläche an Text anpassen"));
  // The position in this list is stored directly as BeginShape or EndShape, and the label code
  // selects an entry with ieaOuter, so the order must agree with the arrow constants.
  const QStringList arrows{QStringLiteral("nothing"), QStringLiteral("inner"), QStringLiteral("outer")};
  LArrow_ComboBox = tagged(vcl::Named(new vcl::TComboBox(o), "LArrow_ComboBox"), 1070);
  RArrow_ComboBox = tagged(vcl::Named(new vcl::TComboBox(o), "RArrow_ComboBox"), 1071);
  for (vcl::TComboBox* a : {LArrow_ComboBox, RArrow_ComboBox}) {
    a->SetItems(arrows);
    a->SetItemIndex(0);
    a->setToolTip(QStringLiteral("Pfeile für Linie oder Label"));
  }
  Labelborder_AdvComboBox = tagged(vcl::Named(new vcl::TComboBox(o), "Labelborder_AdvComboBox"), 1022);
  Labelborder_AdvComboBox->SetItems(
      {QStringLiteral("Ohne"), QStringLiteral("Rechteck"), QStringLiteral("Rundrechteck"), QStringLiteral("Ellipse")});
  Schrift_Form_ComboBox = vcl::Named(new vcl::TComboBox(o), "Schrift_Form_ComboBox");
  // The position becomes CurveShape, and the word "Normal" is compared as text in applyTextObject.
  // Reordering or translating the entries changes behaviour, not just the display.
  Schrift_Form_ComboBox->SetItems({QStringLiteral("Normal"), QStringLiteral("Ellipse"), QStringLiteral("Cosine"),
                                   QStringLiteral("Vertical"), QStringLiteral("Horizontal"), QStringLiteral("Arc")});
  Schrift_Form_ComboBox->setEditable(true);  // "Curve" is typed
  Forward_CheckBox = tagged(vcl::Named(new vcl::TCheckBox(o, QStringLiteral("Vorwärts")), "Forward_CheckBox"), 634);
  Forward_CheckBox->SetChecked(true);
  Phase_SpinEdit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, -365, 365, 0), "Phase_SpinEdit"), 1031);
  Richtung_SpinEdit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, -360, 360, 0), "Richtung_SpinEdit"), 1032);
  Angle_SpinEdit = tagged(vcl::Named(new vcl::TAdvSpinEdit(o, 0, 180, 0), "Angle_SpinEdit"), 1030);
  Transparent_TrackBar = tagged(vcl::Named(new vcl::TAdvTrackBar(o, 1, 255, 255), "Transparent_TrackBar"), 600);
  Transparent_TrackBar->setOrientation(Qt::Horizontal);
  obj_deckung_edit = vcl::Named(new vcl::TEdit(o, QStringLiteral("100 %")), "obj_deckung_edit");
  obj_deckung_edit->setReadOnly(true);
  OnTop_AdvGlowButton = tagged(vcl::Named(new vcl::TAdvGlowButton(o, QStringLiteral("OnTop")), "OnTop_AdvGlowButton"), 642);
  OnBack_AdvGlowButton = tagged(vcl::Named(new vcl::TAdvGlowButton(o, QStringLiteral("OnBack")), "OnBack_AdvGlowButton"), 643);
  ObjRotate_AdvGlowButton = tagged(vcl::Named(new vcl::TAdvGlowButton(o, QStringLiteral("90°")), "ObjRotate_AdvGlowButton"), 1060);
  ObjRotate_AdvGlowButton->setToolTip(QStringLiteral("selektierte Objekte 90° rotieren,\nrotate selected objects 90°"));
  Fliphor_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(o, QStringLiteral("<>")), "Fliphor_AdvGlowButton");
  Fliphor_AdvGlowButton->setToolTip(
      QStringLiteral("selektierte BitmapObjekte horizontal kippen,\nflip selected bitmap objects horizontally"));
  Flipvert_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(o, QStringLiteral("^v")), "Flipvert_AdvGlowButton");
  Flipvert_AdvGlowButton->setToolTip(
      QStringLiteral("selektierte BitmapObjekte vertikal kippen,\nflip selected bitmap objects vertically"));
  auto addRow = [ov, o](std::initializer_list<QWidget*> ws) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : ws) row->addWidget(w);
    ov->addLayout(row);
  };
  addRow({Obj_TextEdit});
  addRow({font_combobox, TextObject_Fontsize});
  addRow({Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton, Strikeout_AdvGlowButton,
          Left_AdvGlowButton, Center_AdvGlowButton, Right_AdvGlowButton, justify_AdvGlowButton});
  addRow({Pen_AdvColorSelector, PenStyleSelector, Obj_Pen_Width_edit});
  addRow({Brush_AdvColorSelector, BrushStyleSelector});
  addRow({Soft_AdvOfficeCheckBox, Shadow_AdvColorSelector, Object_shadow_Ra_Edit, Object_shadow_offsX_Edit,
          Object_shadow_offsY_Edit});
  addRow({ObjAspectRatio_AdvOfficeCheckBox, ObjFrame_CheckBox, AutoFontsize_CheckBox});
  addRow({LArrow_ComboBox, RArrow_ComboBox, Labelborder_AdvComboBox});
  addRow({Schrift_Form_ComboBox, Forward_CheckBox, Phase_SpinEdit, Richtung_SpinEdit, Angle_SpinEdit});
  addRow({Transparent_TrackBar, obj_deckung_edit});
  addRow({OnTop_AdvGlowButton, OnBack_AdvGlowButton, ObjRotate_AdvGlowButton, Fliphor_AdvGlowButton,
          Flipvert_AdvGlowButton});

  // Every value control leads to the shared handler; the colour and style selectors and the buttons have their own.
  auto shared = [this](QObject* sender) { font_comboboxChange(sender); };
  // valueChanged also fires when code sets a value. Handlers that write to these spin boxes must
  // block the signal or rely on changing_ to keep from feeding back.
  for (vcl::TAdvSpinEdit* s : {TextObject_Fontsize, Obj_Pen_Width_edit, Object_shadow_Ra_Edit, Object_shadow_offsX_Edit,
                               Object_shadow_offsY_Edit, Phase_SpinEdit, Richtung_SpinEdit, Angle_SpinEdit})
    connect(s, &QSpinBox::valueChanged, this, [shared, s] { shared(s); });
  // clicked comes from the user and not from setting the check state in code, so
  // setObjectproperties can untick the aspect box without starting another apply.
  for (vcl::TCheckBox* b : {static_cast<vcl::TCheckBox*>(Soft_AdvOfficeCheckBox),
                            static_cast<vcl::TCheckBox*>(ObjAspectRatio_AdvOfficeCheckBox), ObjFrame_CheckBox,
                            AutoFontsize_CheckBox, Forward_CheckBox})
    connect(b, &QCheckBox::clicked, this, [shared, b] { shared(b); });
  // activated likewise follows a user's choice, not an index set in code. Moving the right arrow
  // box for a new label does not run the handler again.
  for (vcl::TComboBox* c : {LArrow_ComboBox, RArrow_ComboBox, Labelborder_AdvComboBox, PenStyleSelector})
    connect(c, &QComboBox::activated, this, [shared, c] { shared(c); });
  // Listens to the text rather than to a chosen entry, because the box is editable and a typed
  // word has to count as well.
  connect(Schrift_Form_ComboBox, &QComboBox::currentTextChanged, this,
          [this] { font_comboboxChange(Schrift_Form_ComboBox); });
  connect(font_combobox, &QFontComboBox::currentFontChanged, this, [shared, this] { shared(font_combobox); });
  // textEdited reports typing and not setText, so the placeholder that applyTextObject puts in
  // does not call the handler again.
  connect(Obj_TextEdit, &QLineEdit::textEdited, this, [shared, this] { shared(Obj_TextEdit); });
  for (vcl::TAdvGlowButton* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton, Strikeout_AdvGlowButton,
                                 Left_AdvGlowButton, Center_AdvGlowButton, Right_AdvGlowButton, justify_AdvGlowButton})
    connect(b, &QToolButton::clicked, this, [shared, b] { shared(b); });
  connect(Pen_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { Pen_AdvColorSelectorSelect(); });
  connect(Brush_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { Brush_AdvColorSelectorSelect(); });
  connect(Shadow_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [shared, this] { shared(Shadow_AdvColorSelector); });
  connect(BrushStyleSelector, &QComboBox::activated, this, [this] { BrushStyleSelectorSelect(); });
  // Two signals share the work: valueChanged applies the opacity continuously during a drag,
  // sliderReleased reports the final position to the main window once.
  connect(Transparent_TrackBar, &QSlider::valueChanged, this, [this] { Transparent_TrackBarChange(); });
  connect(Transparent_TrackBar, &QSlider::sliderReleased, this, [this] { Transparent_TrackBarMouseUp(); });
  connect(OnTop_AdvGlowButton, &QToolButton::clicked, this, [this] { OnTop_AdvGlowButtonClick(); });
  connect(OnBack_AdvGlowButton, &QToolButton::clicked, this, [this] { OnBack_AdvGlowButtonClick(); });
  connect(ObjRotate_AdvGlowButton, &QToolButton::clicked, this, [this] { ObjRotate_AdvGlowButtonClick(); });
  connect(Fliphor_AdvGlowButton, &QToolButton::pressed, this, [this] { Flip_AdvGlowButtonMouseDown(true); });
  connect(Flipvert_AdvGlowButton, &QToolButton::pressed, this, [this] { Flip_AdvGlowButtonMouseDown(false); });

}

// Gives null when there is no canvas or when it is not a TImageEnVect. Every handler on this page
// tests for that before touching objects.
TImageEnVect* TLayer_Option_Form::objectCanvas() const { return qobject_cast<TImageEnVect*>(canvas()); }

// Steps of the shared handler that every apply runs first: the main window's values and the canvas's options.
void TLayer_Option_Form::takeSharedValues(TImageEnVect& v) {
  // The struct holds pointers, so the assignments below store into the main window's variables
  // even though the struct itself is const.
  const layerpalette::TObjectValues s = values();
  *s.ra_softshadow = Object_shadow_Ra_Edit->Value();
  *s.offsx_softshadow = Object_shadow_offsX_Edit->Value();
  *s.offsy_softshadow = Object_shadow_offsY_Edit->Value();
  // Built from the family name alone, which leaves bold, italic, underline and strikeout off.
  // styledFont adds them from the buttons.
  QFont f(font_combobox->currentText());
  f.setPointSize(TextObject_Fontsize->Value());
  *s.Cr_Font = f;
  v.SetForceALTkey(ObjAspectRatio_AdvOfficeCheckBox->isChecked());
}

// Starts from the shared font, so takeSharedValues has to run first; otherwise family and size are
// those of the previous change.
QFont TLayer_Option_Form::styledFont() const {
  QFont f = *values().Cr_Font;
  f.setBold(Bold_AdvGlowButton->Down());
  f.setStrikeOut(Strikeout_AdvGlowButton->Down());
  f.setItalic(Italic_AdvGlowButton->Down());
  f.setUnderline(Underline_AdvGlowButton->Down());
  return f;
}

// FontHeight receives the point size. Measuring objects overwrite it with twice the size
// afterwards, so their special case must come after this call.
void TLayer_Option_Form::applyFont(TIEVObject& ob, const QFont& f) const {
  ob.FontName = f.family();
  ob.FontHeight = f.pointSize();
  ob.Bold = f.bold();
  ob.Italic = f.italic();
  ob.Underline = f.underline();
  ob.StrikeOut = f.strikeOut();
}

// The text of a text box or memo, its size, the frame and the line shape (step h of the shared handler).
void TLayer_Option_Form::applyTextObject(TImageEnVect& v, TIEVObject& ob, QObject* sender, bool fresh) {
  ob.FontName = font_combobox->currentText();
  // An empty string would measure to no usable box. The placeholder goes into the edit field
  // itself, and the caller copies it into the object afterwards.
  if (Obj_TextEdit->text().isEmpty()) Obj_TextEdit->setText(QStringLiteral("your Text!"));
  const bool memo = ob.Name == QLatin1String("Memo");
  // A text box is centred and a new memo starts at the left. For an existing memo the alignment
  // buttons go to the open editor through Controls2Text, which does nothing if no editor is open.
  if (!memo) ob.TextAlign = Qt::AlignHCenter;
  else if (fresh) ob.TextAlign = Qt::AlignLeft;
  else Controls2Text();
  // Overrides the pen style set by applyPenAndBrush, so this function must run after it.
  if (!ObjFrame_CheckBox->isChecked()) ob.PenStyle = Qt::NoPen;
  const QFontMetrics fm(styledFont());
  const QRect box = fm.boundingRect(Obj_TextEdit->text());
  int w = box.width(), h = box.height();
  const QString shape = Schrift_Form_ComboBox->currentText();
  const bool normal = shape == QLatin1String("Normal");
  // Turned text needs more height: the sine of the angle times the text width is added. With width
  // 100, height 20 and an angle of 90 the height becomes 100 + 20 = 120. The spin box range 0 to
  // 180 keeps the sine from going negative; the width is left as measured.
  if (normal && Angle_SpinEdit->Value() != 0)
    h = int(vcl::Trunc(std::sin(Angle_SpinEdit->Value() * M_PI / 180.0L) * w + h));
  ob.TextAutoSize = false;
  // From here on it is about fitting the box and bending the line, which a memo does not take part
  // in: it keeps its size.
  if (memo) return;
  // Phase and direction are unlocked when the shape box itself was the sender. A new object comes
  // with a null sender and leaves them as they are.
  if (!normal && sender == Schrift_Form_ComboBox) {
    Phase_SpinEdit->setEnabled(true);
    Richtung_SpinEdit->setEnabled(true);
  }
  if (normal) {
    // The measured size replaces the object's size when Autosize is ticked or the object is new.
    // Otherwise a box that the user has resized would snap back at every change of a control.
    if (AutoFontsize_CheckBox->isChecked() || fresh) {
      ob.Width = w;
      ob.Height = h;
    }
    Phase_SpinEdit->setEnabled(false);
    Richtung_SpinEdit->setEnabled(false);
  }
  if (shape == QLatin1String("Curve")) {
    vcl::MessageDlg(QStringLiteral("Please draw a curve"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    // The curve is drawn as a line: our canvas places no free polylines.
    v.SetMouseInteractVt(miPutLine);
    // Undoes the Qt::NoPen that a missing frame tick set above, so the line has a visible pen.
    ob.PenStyle = Qt::SolidLine;
  } else {
    // An editable box can have index -1; that becomes 0, "Normal".
    ob.CurveShape = std::max(0, Schrift_Form_ComboBox->currentIndex());
    ob.CurveForward = Forward_CheckBox->isChecked();
    bool ok = false;
    // Text that is not a whole number counts as phase 0.
    const int phase = Phase_SpinEdit->text().toInt(&ok);
    ob.CurvePhase = ok ? phase : 0;
  }
  bool ok = false;
  const int turn = Richtung_SpinEdit->text().toInt(&ok);
  // Unlike the phase, unreadable text gives -1 here, so it stays distinct from an entered 0.
  ob.CharRotation = ok ? turn : -1;
}

// Radius and offsets come from the shared values, so takeSharedValues must have run. The tick and
// the colour are read straight from their controls.
void TLayer_Option_Form::applyShadow(TIEVObject& ob) const {
  const layerpalette::TObjectValues s = values();
  ob.SoftShadow = Soft_AdvOfficeCheckBox->isChecked();
  ob.ShadowRadius = *s.ra_softshadow;
  ob.ShadowOffsetX = *s.offsx_softshadow;
  ob.ShadowOffsetY = *s.offsy_softshadow;
  ob.ShadowColor = Shadow_AdvColorSelector->SelectedColor();
}

// Sets the general case. Frame, label and curve rules change some of these fields later, so this
// has to come before them.
void TLayer_Option_Form::applyPenAndBrush(TIEVObject& ob) const {
  ob.PenWidth = Obj_Pen_Width_edit->Value();
  ob.PenColor = Pen_AdvColorSelector->SelectedColor();
  // With nothing selected the index is -1, which the clamp turns into 0, a solid line.
  ob.PenStyle = kPenStyles[std::clamp(PenStyleSelector->ItemIndex(), 0, 5)];
  ob.BrushColor = Brush_AdvColorSelector->SelectedColor();
  ob.BrushStyle = kBrushStyles[std::clamp(BrushStyleSelector->ItemIndex(), 0, 7)];
}

// Stores the shared values, then rewrites the whole set of properties on each selected object,
// whichever control was the sender. Common properties come first, the rules for measuring and text
// objects after them, since those overwrite part of what was set.
void TLayer_Option_Form::font_comboboxChange(QObject* Sender) {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  for (vcl::TAdvSpinEdit* e : {Object_shadow_Ra_Edit, Obj_Pen_Width_edit})
    if (e->Value() < 1) {
      // Raising a 0 to 1 would otherwise emit valueChanged and run this handler again inside
      // itself.
      const QSignalBlocker quiet(e);
      e->SetValue(1);
    }
  takeSharedValues(*v);
  // While objects are being moved they are left alone, but the shared values above are already
  // stored. A missing hook counts as not moving.
  if (Hooks().ObjectMoving && Hooks().ObjectMoving()) return;
  const QFont font = styledFont();
  // Works on a copy because the loop body can open a message box and change the canvas mode, and
  // the selection could change meanwhile. The IsObject test skips a handle that has gone by then.
  for (int h : std::vector<int>(v->SelObjects())) {
    if (!v->IsObject(h)) continue;
    TIEVObject& ob = v->Object(h);
    applyShadow(ob);
    applyPenAndBrush(ob);
    if (noAspectLock(ob.Name)) {
      ob.AspectRatioLocked = false;
      // This switch belongs to the canvas, not to the object: one label or line in a mixed
      // selection turns it off for the whole canvas until takeSharedValues sets it again.
      v->SetForceALTkey(false);
    } else {
      ob.AspectRatioLocked = ObjAspectRatio_AdvOfficeCheckBox->isChecked();
    }
    ob.AntiAlias = true;
    ob.BitmapBorder = ObjFrame_CheckBox->isChecked();
    ob.BeginShape = std::max(0, LArrow_ComboBox->ItemIndex());
    ob.EndShape = std::max(0, RArrow_ComboBox->ItemIndex());
    applyFont(ob, font);
    // A memo keeps what was typed into it.
    if (!(ob.Name == QLatin1String("Memo") && !ob.Text.isEmpty())) ob.Text = Obj_TextEdit->text();
    ob.Style = ievsAll;
    if (isMeasure(ob.Name)) {
      Schrift_Form_ComboBox->SetItemIndex(0);
      // Replaces the height from applyFont: a font size of 20 gives 40 here.
      ob.FontHeight = 2 * TextObject_Fontsize->Value();
      ob.BoxHighlight = true;
      ob.LabelBorder = std::max(0, Labelborder_AdvComboBox->ItemIndex());
      // Copied from the object's own brush, so applyPenAndBrush must already have filled it.
      ob.LabelBrushStyle = ob.BrushStyle;
      ob.LabelBrushColor = ob.BrushColor;
    }
    if (isTextObject(ob.Name)) {
      applyTextObject(*v, ob, Sender, false);
      // Text is assigned a second time because applyTextObject may just have put the placeholder
      // into the edit field. A memo takes it only while it is still empty.
      if (ob.Text.isEmpty() || ob.Name != QLatin1String("Memo")) ob.Text = Obj_TextEdit->text();
    }
    ob.Transparency = *values().object_tr;
    ob.FontAngle = Angle_SpinEdit->Value();
  }
  v->Update();
}

// The counterpart of font_comboboxChange for one new object. It applies the same groups of values
// but passes fresh as true, so a text box is fitted to its text and a memo starts left-aligned.
void TLayer_Option_Form::setObjectproperties(int obj) {
  TImageEnVect* v = objectCanvas();
  if (!v || !v->IsObject(obj)) return;
  takeSharedValues(*v);
  if (Hooks().ObjectMoving && Hooks().ObjectMoving()) return;
  TIEVObject& ob = v->Object(obj);
  applyPenAndBrush(ob);
  applyShadow(ob);
  applyFont(ob, styledFont());
  ob.BeginShape = std::max(0, LArrow_ComboBox->ItemIndex());
  ob.EndShape = std::max(0, RArrow_ComboBox->ItemIndex());
  ob.Text = Obj_TextEdit->text();
  ob.Style = ievsAll;
  if (isMeasure(ob.Name)) {
    Schrift_Form_ComboBox->SetItemIndex(0);
    ob.FontHeight = 2 * TextObject_Fontsize->Value();
    ob.BoxHighlight = true;
  }
  if (ob.Name == QLatin1String("Label")) {
    // A new label points outwards at its end and is filled.
    ob.EndShape = ieaOuter;
    // The selector follows the object; if it kept its old entry, the next change of any control
    // would write that entry back and the label would lose its arrow. The brush style below is
    // kept in step for the same reason.
    RArrow_ComboBox->SetItemIndex(ieaOuter);
    ob.BrushStyle = Qt::SolidPattern;
    BrushStyleSelector->SetItemIndex(0);
    ob.BrushColor = ob.LabelBrushColor = Brush_AdvColorSelector->SelectedColor();
    ob.LabelPosition = 0;
    // Unticked as well as switched off on the canvas, because takeSharedValues sets the canvas
    // option from this box each time.
    ObjAspectRatio_AdvOfficeCheckBox->SetChecked(false);
    v->SetForceALTkey(false);
  }
  // Must follow applyPenAndBrush, whose pen style it may clear when no frame is wanted.
  if (isTextObject(ob.Name)) applyTextObject(*v, ob, nullptr, true);
  if (noAspectLock(ob.Name)) ob.AspectRatioLocked = false;
  ob.Transparency = *values().object_tr;
  ob.FontAngle = Angle_SpinEdit->Value();
  ob.AntiAlias = true;
  // Leaves the drawing mode, so the next mouse action selects instead of placing another object.
  v->SetMouseInteractVt(miObjectSelect);
  v->Update();
}

// Writes the controls into the open memo editor. With a selection the format applies to the
// selected text, without one to what is typed next.
void TLayer_Option_Form::Controls2Text() {
  TImageEnVect* v = objectCanvas();
  if (changing_ || !v || !v->TextEditor()) return;
  // Shared with Text2Controls: while one direction is running, a call of either returns at once,
  // so editor and controls cannot keep triggering each other.
  changing_ = true;
  QPlainTextEdit* memo = v->TextEditor();
  QTextCursor cur = memo->textCursor();
  QTextCharFormat f = cur.charFormat();
  f.setFontWeight(Bold_AdvGlowButton->Down() ? QFont::Bold : QFont::Normal);
  f.setFontItalic(Italic_AdvGlowButton->Down());
  f.setFontUnderline(Underline_AdvGlowButton->Down());
  f.setFontFamilies({font_combobox->currentText()});
  f.setFontPointSize(TextObject_Fontsize->Value());
  f.setForeground(QColor(vcl::ToQColor(vcl::TColor(*values().cr_pen_color))));
  cur.setCharFormat(f);
  // Tested left, centre, right, justified: the last pressed one wins.
  Qt::Alignment a = Qt::AlignLeft;
  if (Left_AdvGlowButton->Down()) a = Qt::AlignLeft;
  if (Center_AdvGlowButton->Down()) a = Qt::AlignHCenter;
  if (Right_AdvGlowButton->Down()) a = Qt::AlignRight;
  if (justify_AdvGlowButton->Down()) a = Qt::AlignJustify;
  QTextBlockFormat b = cur.blockFormat();
  b.setAlignment(a);
  cur.setBlockFormat(b);
  // textCursor() returned a copy, so the editor takes over the new typing format only when the
  // cursor is set back.
  memo->setTextCursor(cur);
  changing_ = false;
}

// The opposite direction: shows the format at the text cursor in the controls.
void TLayer_Option_Form::Text2Controls() {
  TImageEnVect* v = objectCanvas();
  if (changing_ || !v || !v->TextEditor()) return;
  // Setting the font and size below runs the shared handler, which can reach Controls2Text.
  // Without the flag, half-updated controls would be written back over the memo's format.
  changing_ = true;
  const QTextCursor cur = v->TextEditor()->textCursor();
  const QTextCharFormat f = cur.charFormat();
  // Text without an explicit family leaves the selector unchanged; of several families the first
  // is shown.
  if (!f.fontFamilies().toStringList().isEmpty()) font_combobox->setCurrentFont(QFont(f.fontFamilies().toStringList().first()));
  // The size is 0 when the format sets none. Fractions are cut off, so 10.5 shows as 10.
  if (f.fontPointSize() > 0) TextObject_Fontsize->SetValue(int(f.fontPointSize()));
  // Weights below QFont::Bold, such as demi-bold, show as not bold.
  Bold_AdvGlowButton->SetDown(f.fontWeight() >= QFont::Bold);
  Italic_AdvGlowButton->SetDown(f.fontItalic());
  Underline_AdvGlowButton->SetDown(f.fontUnderline());
  // Text without a colour of its own has no foreground brush; the shared pen colour then stays as
  // it was.
  if (f.foreground().style() != Qt::NoBrush) *values().cr_pen_color = int(vcl::FromQColor(f.foreground().color()));
  const Qt::Alignment a = cur.blockFormat().alignment();
  // Left also lights up when the block has no horizontal alignment set at all.
  Left_AdvGlowButton->SetDown(a & Qt::AlignLeft || !(a & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)));
  Right_AdvGlowButton->SetDown(a & Qt::AlignRight);
  Center_AdvGlowButton->SetDown(a & Qt::AlignHCenter);
  justify_AdvGlowButton->SetDown(a & Qt::AlignJustify);
  changing_ = false;
}

void TLayer_Option_Form::HSVBox1Change() {
  if (!objectCanvas()) return;
  const vcl::TColor c = HSVBox1->Color();
  *values().cr_pen_color = int(c);
  if (Hooks().PenColorShown) Hooks().PenColorShown(c);
  // Must come before the shared handler, because applyPenAndBrush takes the pen colour from this
  // selector.
  Pen_AdvColorSelector->SetSelectedColor(c);
  font_comboboxChange(HSVBox1);
}

void TLayer_Option_Form::Pen_AdvColorSelectorSelect() {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  const vcl::TColor c = Pen_AdvColorSelector->SelectedColor();
  // Set first because HSVBox1Change, called at the end, reads the colour back from HSVBox1 and
  // spreads it to the shared value and the objects.
  HSVBox1->SetColor(c);
  for (int h : v->SelObjects()) {
    v->Object(h).PenColor = c;
    v->Object(h).PenStyle = kPenStyles[std::clamp(PenStyleSelector->ItemIndex(), 0, 5)];
  }
  v->Update();
  HSVBox1Change();
}

void TLayer_Option_Form::Brush_AdvColorSelectorSelect() {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  // Written directly as well, since the shared handler returns early while objects are being
  // moved.
  for (int h : v->SelObjects()) v->Object(h).BrushColor = Brush_AdvColorSelector->SelectedColor();
  font_comboboxChange(Brush_AdvColorSelector);
}

void TLayer_Option_Form::BrushStyleSelectorSelect() {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  if (BrushStyleSelector->ItemIndex() < 0) BrushStyleSelector->SetItemIndex(0);  // the automatic entry: solid
  for (int h : v->SelObjects()) v->Object(h).BrushStyle = kBrushStyles[std::clamp(BrushStyleSelector->ItemIndex(), 0, 7)];
  font_comboboxChange(BrushStyleSelector);
}

void TLayer_Option_Form::Transparent_TrackBarChange() {
  const int position = Transparent_TrackBar->Position();
  // Converts 1..255 to a rounded percentage: 255 gives 100, 128 gives 50.2 + 0.5, cut to 50, and 1
  // gives 0. This is done before the canvas test, so the text follows the slider even without a
  // canvas.
  obj_deckung_edit->setText(QString::number(int(vcl::Trunc(position / 2.55L + 0.5L))) + QStringLiteral(" %"));
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  const layerpalette::TObjectValues s = values();
  TIELayerList& layers = v->LayerList();
  // The layer has priority over the objects, and the layer at index 0 is never changed here. If no
  // branch applies, the transparency values stay as they are.
  if (*s.layer_da && layers.LayersCurrent() > 0) {
    layers.CurrentLayer().Transparency = position;
    *s.layer_tr = position;
  } else if (*s.cr || *s.myobj) {
    for (int h : v->SelObjects()) v->Object(h).Transparency = position;
    *s.object_tr = position;
  }
  v->Update();
}

void TLayer_Option_Form::Transparent_TrackBarMouseUp() {
  // Passes the raw slider position, not the percentage shown.
  if (Hooks().ObjectOpacityShown) Hooks().ObjectOpacityShown(Transparent_TrackBar->Position());
}

void TLayer_Option_Form::OnTop_AdvGlowButtonClick() {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  // Iterates over a copy, since restacking could alter the selection list during the loop.
  for (int h : std::vector<int>(v->SelObjects())) v->BringToFront(h);
}

void TLayer_Option_Form::OnBack_AdvGlowButtonClick() {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  for (int h : std::vector<int>(v->SelObjects())) v->SendToBack(h);
}

void TLayer_Option_Form::ObjRotate_AdvGlowButtonClick() {
  // Lets the button come up again even when there is no canvas.
  ObjRotate_AdvGlowButton->SetDown(false);
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  // Text objects are left out of the quarter turn; their angle comes from Angle_SpinEdit by way of
  // FontAngle.
  for (int h : v->SelObjects())
    if (v->ObjKind(h) != iekTEXT) v->RotateObject90(h);
}

void TLayer_Option_Form::Flip_AdvGlowButtonMouseDown(bool horizontal) {
  TImageEnVect* v = objectCanvas();
  if (!v) return;
  // Goes through the selection in its order and passes over objects of other kinds until it meets
  // a bitmap.
  for (int h : v->SelObjects())
    if (v->ObjKind(h) == iekBITMAP) {
      v->FlipObjectBitmap(h, horizontal);
      break;  // only the first
    }
  v->Update();
}
