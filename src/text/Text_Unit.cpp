/*
 * Runs the dialog in which a text is typed, styled in 3D and tried out on a picture. A label lying
 * over the picture view is the live preview, and the 3D look it owns is the one object that the
 * handlers change and that stamping draws with. Text, font, gradient, texture and background reach
 * the label at once, while the edge, margin and shadow controls are gathered into one settings
 * value and applied when a restartable timer runs out. A double click on the label draws the text
 * into the view's bitmap, and a separate copy of the picture lets those trials be removed.
 */
#include "text/Text_Unit.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QVBoxLayout>

#include "imagepack/view/TImageEnView.h"
#include "text/SmoothLabel3D.h"
#include "vcl/ColorPick.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

TText_Form* Text_Form = nullptr;

namespace {

// A face texture larger than this is refused before it is decoded.
constexpr int kMaxTextureSide = 8192;

vcl::TAdvSpinEdit* newSpin(QWidget* parent, const char* name, int min, int max, int value, const char* hint) {
  auto* s = vcl::Named(new vcl::TAdvSpinEdit(parent, min, max, value), name);
  s->SetHint(QString::fromUtf8(hint));
  return s;
}

vcl::TColorSelector* newSelector(QWidget* parent, const char* name, vcl::TColor colour) {
  return vcl::Named(new vcl::TColorSelector(parent, colour), name);
}

// A colour button shows its colour in its text.
void showColour(QWidget* button, vcl::TColor c) {
  // A style sheet replaces the button's earlier one as a whole, so a further style set elsewhere
  // on these buttons would be lost here.
  button->setStyleSheet(QStringLiteral("color: %1").arg(vcl::ToQColor(c).name()));
}

}  // namespace

// ---- the font dialog ------------------------------------------------------------------

TTextFontDialog::TTextFontDialog(const QFont& font, vcl::TColor color, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FontDialog1"));
  setWindowTitle(QStringLiteral("Font"));
  auto* v = new QVBoxLayout(this);
  // Qt's font chooser, held as a part of this window.
  Fonts = new QFontDialog(font, this);
  // A QFontDialog is a top-level window by default; the plain widget flag lets it sit in this
  // layout. The options below go with it: a native dialog could not be embedded, and its own
  // buttons would compete with the row built here.
  Fonts->setWindowFlags(Qt::Widget);
  Fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
  v->addWidget(Fonts);
  auto* row = new QHBoxLayout;
  row->addWidget(new vcl::TLabel(this, QStringLiteral("Farbe")));
  FontColor_ColorSelector = newSelector(this, "FontColor_ColorSelector", color);
  row->addWidget(FontColor_ColorSelector);
  row->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  row->addWidget(buttons);
  v->addLayout(row);
}

QFont TTextFontDialog::SelectedFont() const { return Fonts->currentFont(); }
void TTextFontDialog::SetSelectedFont(const QFont& f) { Fonts->setCurrentFont(f); }
vcl::TColor TTextFontDialog::SelectedColor() const { return FontColor_ColorSelector->SelectedColor(); }
void TTextFontDialog::SetSelectedColor(vcl::TColor c) { FontColor_ColorSelector->SetSelectedColor(c); }

// ---- the dialog -----------------------------------------------------------------------

TText_Form::TText_Form(QWidget* parent) : TDialogForm(parent, QStringLiteral("Text_Form"), QStringLiteral("TxtForm")) {
  setWindowTitle(QStringLiteral("Text"));
  // Set before the settings are bound below, whose getters and setters work directly on this font.
  FontDialog1.Font = QFont(QStringLiteral("Georgia"), 20);
  buildControls();
  HelpTopic = QStringLiteral("texteingabe.htm");

  // The preview label's look, as the form sets it.
  TFont3D& look = *SmoothLabel3D->Font3D();
  look.SetFrontColor(vcl::clMaroon);
  look.Gradient.SetActive(true);
  look.Gradient.SetKind(sfgkVertical);
  look.Gradient.SetBeginColor(vcl::clRed);
  look.Gradient.SetEndColor(vcl::clYellow);
  look.Border.SetColor(vcl::clSilver);
  look.Border.SetHeight(1.0L);
  // Holds until the first timer tick, which sets the margin to the spin box's value less 2 (0
  // gives -2) and rewrites the edge height and the shadow from the controls too.
  look.SetCharacterMargin(-1);
  look.Shadow.SetStyle(sfssSharp);
  look.Shadow.SetSite(sfpRaised);
  look.Shadow.SetAltitude(3.0L);
  look.Shadow.SetColor(126);
  look.Shadow.SetViewDirection(128);
  SmoothLabel3D->Font.Name = QStringLiteral("Georgia");
  SmoothLabel3D->Font.Italic = true;

  // Created stopped. restartTimer arms it and Timer1Timer stops it, so a run of changes ends in a
  // single apply.
  Timer1 = new vcl::TTimer(this, 500, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  // Binds a colour member by reference: reading the settings writes straight into the form's
  // field, so the field has to live as long as the binding.
  const auto colour = [](vcl::TColor& c) {
    return forms::TBinding{[&c] { return QVariant(qlonglong(c)); }, [&c](const QVariant& v) { c = vcl::TColor(v.toLongLong()); }};
  };
  // Colours are stored as plain numbers with red in the low byte, so the defaults 255 and 65535
  // are red and yellow, the same gradient as the label's above. The font size is held to 4..500.
  Settings().Add({
      {"Font", forms::TKeyType::Text, QStringLiteral("Georgia"), {},
       {[this] { return QVariant(FontDialog1.Font.family()); },
        [this](const QVariant& v) { FontDialog1.Font.setFamily(v.toString()); }}},
      {"Fontsize", forms::TKeyType::Int, 20, forms::Clamped(4, 500),
       {[this] { return QVariant(FontDialog1.Font.pointSize()); },
        [this](const QVariant& v) { FontDialog1.Font.setPointSize(v.toInt()); }}},
      {"FontColor", forms::TKeyType::Color, 0, {}, colour(FontDialog1.Color)},
      {"FromFontColor", forms::TKeyType::Color, 255, {}, colour(FromColor)},
      {"ToFontColor", forms::TKeyType::Color, 65535, {}, colour(ToColor)},
      {"ShadowFontColor", forms::TKeyType::Color, 8421504, {}, colour(ShadowColor)},
  });
  // Reads the window's place back; FormClosing stores it under the same key, so the two names have
  // to stay equal.
  forms::RW_FormPos(this, QStringLiteral("TextForm"), true);
  Init();
}

TText_Form::~TText_Form() {
  // Clears the global only if it points at this form, so destroying another instance leaves the
  // pointer to the living one intact.
  if (Text_Form == this) Text_Form = nullptr;
}

// Creates the controls row by row and connects their signals only at the end. The handlers reach
// across the form (Settings3D reads nearly all the 3D controls), so none may run before the last
// control exists.
void TText_Form::buildControls() {
  auto* v = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  Text_Edit = vcl::Named(new vcl::TEdit(this, QStringLiteral("Texteingabe")), "Text_Edit");
  top->addWidget(Text_Edit, 1);
  Font_AdvGlowButton = vcl::NewButton(this, "Font_AdvGlowButton", "Font");
  FromCol_AdvGlowButton = vcl::NewButton(this, "FromCol_AdvGlowButton", "von Farbe");
  FromCol_AdvGlowButton->SetTag(4327);
  ToCol_AdvGlowButton = vcl::NewButton(this, "ToCol_AdvGlowButton", "bis Farbe");
  ToCol_AdvGlowButton->SetTag(4328);
  ShadowCol_AdvGlowButton = vcl::NewButton(this, "ShadowCol_AdvGlowButton", "Schattenfarbe");
  ShadowCol_AdvGlowButton->SetTag(2196);
  for (QWidget* w : {static_cast<QWidget*>(Font_AdvGlowButton), static_cast<QWidget*>(FromCol_AdvGlowButton),
                     static_cast<QWidget*>(ToCol_AdvGlowButton), static_cast<QWidget*>(ShadowCol_AdvGlowButton)})
    top->addWidget(w);
  v->addLayout(top);

  auto* face = new QHBoxLayout;
  Grad3DVert_CheckBox = vcl::NewCheck(this, "Grad3DVert_CheckBox", "Gradient vertikal", 4329, true);
  Grad3DHoriz_CheckBox = vcl::NewCheck(this, "Grad3DHoriz_CheckBox", "Gradient horizontal", 4330);
  AdvFileNameEdit1 = vcl::Named(new vcl::TEdit(this), "AdvFileNameEdit1");
  AdvFileNameEdit1->SetHint(QStringLiteral("Textur (Bitmap)"));
  Browse_AdvGlowButton = vcl::NewButton(this, "Browse_AdvGlowButton", "...");
  face->addWidget(Grad3DVert_CheckBox);
  face->addWidget(Grad3DHoriz_CheckBox);
  face->addWidget(AdvFileNameEdit1, 1);
  face->addWidget(Browse_AdvGlowButton);
  v->addLayout(face);

  auto* grid = new QGridLayout;
  Sm3d_CheckBox = vcl::NewCheck(this, "Sm3d_CheckBox", "3D Effect", 0, true);
  Effectstyle = newSpin(this, "Effectstyle", 0, 5, 0, "Effectart 0..5");
  Effectstyle->SetTag(4645);
  Effectcolorhight = newSpin(this, "Effectcolorhight", 0, 500, 0, "Effekt höhe");
  Effectcolorhight->SetTag(4646);
  Effect_ColorSelector = newSelector(this, "Effect_ColorSelector", vcl::clGray);
  grid->addWidget(Sm3d_CheckBox, 0, 0);
  grid->addWidget(Effectstyle, 0, 1);
  grid->addWidget(Effectcolorhight, 0, 2);
  grid->addWidget(Effect_ColorSelector, 0, 3);
  Shadow3D_CheckBox = vcl::NewCheck(this, "Shadow3D_CheckBox", "mit Schatten", 4640);
  Diffuse3D_CheckBox = vcl::NewCheck(this, "Diffuse3D_CheckBox", "diffuse/scharf", 4641);
  Flying3D_CheckBox = vcl::NewCheck(this, "Flying3D_CheckBox", "abgehoben", 4642);
  grid->addWidget(Shadow3D_CheckBox, 1, 0);
  grid->addWidget(Diffuse3D_CheckBox, 1, 1);
  grid->addWidget(Flying3D_CheckBox, 1, 2);
  shadowangle_TrackBar = vcl::NewTrack(this, "shadowangle_TrackBar", 50, 312, 128);
  ShadowStrong_TrackBar = vcl::NewTrack(this, "ShadowStrong_TrackBar", 5, 250, 125);
  grid->addWidget(vcl::NewLabel(this, "Direction_Label", "NE...E...SE...S...SW...W...NW"), 2, 0);
  grid->addWidget(shadowangle_TrackBar, 2, 1, 1, 3);
  grid->addWidget(vcl::NewLabel(this, "Strength_Label", "silver..........gray..........black"), 3, 0);
  grid->addWidget(ShadowStrong_TrackBar, 3, 1, 1, 3);
  Shadow_Width = newSpin(this, "Shadow_Width", 0, 100, 2, "Schattenabstand");
  Shadow_Width->SetTag(4644);
  Margin_AdvSpinEdit = newSpin(this, "Margin_AdvSpinEdit", 0, 100, 0, "Zeichenabstand erweitern");
  Margin_AdvSpinEdit->SetTag(4647);
  grid->addWidget(vcl::NewLabel(this, "Altitude_Label", "Schattenabstand", 4643), 4, 0);
  grid->addWidget(Shadow_Width, 4, 1);
  grid->addWidget(Margin_AdvSpinEdit, 4, 2);
  Tr_CheckBox = vcl::NewCheck(this, "Tr_CheckBox", "Transparent", 0, true);
  BackColor_ColorSelector = newSelector(this, "BackColor_ColorSelector", vcl::clGray);
  grid->addWidget(Tr_CheckBox, 5, 0);
  grid->addWidget(BackColor_ColorSelector, 5, 1);
  v->addLayout(grid);

  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(400, 250);
  v->addWidget(ImageEnView1, 1);
  // A child of the view, so its x and y count from the view's top left corner and not from the
  // dialog's.
  SmoothLabel3D = vcl::Named(new TSmoothLabel3D(ImageEnView1), "SmoothLabel3D");
  SmoothLabel3D->AutoSize = true;
  SmoothLabel3D->setCursor(Qt::SizeAllCursor);
  font3d::ShowOverView(*SmoothLabel3D, *ImageEnView1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(MakeOkButton());
  OK_AdvGlowButton->SetCaption(QStringLiteral("O.K."));
  OK_AdvGlowButton->SetTag(4037);
  Clear_AdvGlowButton = vcl::NewButton(this, "Clear_AdvGlowButton", "Löschen", "Probedrucke entfernen");
  Clear_AdvGlowButton->SetTag(4648);
  bottom->addWidget(Clear_AdvGlowButton);
  bottom->addWidget(MakeHelpButton());
  v->addLayout(bottom);

  // ---- wiring ----
  connect(Text_Edit, &QLineEdit::textChanged, this, [this](const QString& t) {
    SmoothLabel3D->SetCaption(t);
    if (OnTextChanged) OnTextChanged(t);
  });
  connect(Font_AdvGlowButton, &QToolButton::clicked, this, [this] { Font_AdvGlowButtonClick(); });
  for (vcl::TAdvGlowButton* b : {FromCol_AdvGlowButton, ToCol_AdvGlowButton, ShadowCol_AdvGlowButton})
    connect(b, &QToolButton::clicked, this, [this, b] { ColourButtonClick(b); });
  // Uses clicked, which setChecked does not emit: the handlers can untick these boxes from code
  // without starting GradientCheckClick again.
  for (vcl::TCheckBox* c : {Grad3DVert_CheckBox, Grad3DHoriz_CheckBox})
    connect(c, &QCheckBox::clicked, this, [this, c] { GradientCheckClick(c); });
  // Comes on Enter or when the field loses focus, not for each letter, so a half-typed path is not
  // tried. Text set from code does not emit it.
  connect(AdvFileNameEdit1, &QLineEdit::editingFinished, this, [this] { AdvFileNameEdit1Change(); });
  connect(Browse_AdvGlowButton, &QToolButton::clicked, this, [this] { Browse_AdvGlowButtonClick(); });
  for (QSpinBox* s : {Effectstyle, Effectcolorhight, Shadow_Width, Margin_AdvSpinEdit})
    connect(s, &QSpinBox::valueChanged, this, [this] { SettingChange(); });
  for (QSlider* t : {static_cast<QSlider*>(shadowangle_TrackBar), static_cast<QSlider*>(ShadowStrong_TrackBar)})
    connect(t, &QSlider::valueChanged, this, [this] { SettingChange(); });
  // Uses toggled, which also comes when code changes a box. These boxes go straight to the timer
  // and not through SettingChange, which would untick the automatic edge at once.
  for (vcl::TCheckBox* c : {Shadow3D_CheckBox, Diffuse3D_CheckBox, Sm3d_CheckBox, Flying3D_CheckBox})
    connect(c, &QCheckBox::toggled, this, [this] { restartTimer(); });
  connect(Effect_ColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { Effect_ColorSelectorSelect(); });
  connect(BackColor_ColorSelector, &vcl::TColorSelector::ColorSelected, this,
          [this] { BackColor_ColorSelectorSelect(); });
  // Transparency and background belong to the label, not to the 3D look, so they need a repaint
  // but no timer.
  connect(Tr_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    SmoothLabel3D->Transparent = on;
    SmoothLabel3D->update();
  });
  connect(Clear_AdvGlowButton, &QToolButton::clicked, this, [this] { Clear_AdvGlowButtonClick(); });
  // Only a left press begins a drag; a press of another button ends one that is running.
  SmoothLabel3D->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    dragging_ = b == Qt::LeftButton;
  };
  SmoothLabel3D->OnMouseMove = [this](Qt::KeyboardModifiers, int x, int y) {
    if (dragging_) font3d::FollowPointer(*SmoothLabel3D, x, y);
  };
  SmoothLabel3D->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) { dragging_ = false; };
  SmoothLabel3D->OnDblClick = [this] { SmoothLabel3DDblClick(); };
}

// Hands out the label's own look, not a copy: a change made through it affects both the preview
// and later stamps.
std::shared_ptr<TFont3D> TText_Form::Font3D() const { return SmoothLabel3D->Font3D(); }

vcl::TFont TText_Form::OutputFont() const {
  vcl::TFont f;
  const QFont& q = FontDialog1.Font;
  f.Name = q.family();
  // QFont reports -1 points when its size was set in pixels; 20, the default size, stands in then.
  f.Size = q.pointSize() > 0 ? q.pointSize() : 20;
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  f.StrikeOut = q.strikeOut();
  f.Color = FontDialog1.Color;
  return f;
}

// Keeps the picture in picture_ besides showing it. Stamps go only into the view's bitmap, which
// is why Clear can bring this state back.
void TText_Form::SetPicture(const TIEBitmap& picture) {
  picture_ = picture;
  ImageEnView1->IEBitmap() = picture_;
  ImageEnView1->Update();
}

// True only for OK with some text; blanks count as text, since only an empty string is turned
// down.
bool TText_Form::Execute() { return vcl::ShowModal(this) == vcl::mrOk && !Text_Edit->text().isEmpty(); }

// Reads the controls as they stand, without clamping: ApplyText3DSettings clamps its own copy, and
// SettingChange clamps to correct the bars.
font3d::TText3DSettings TText_Form::Settings3D() const {
  font3d::TText3DSettings s;
  s.Margin = Margin_AdvSpinEdit->Value();
  s.AutoEdge = Sm3d_CheckBox->isChecked();
  // The sign follows the font height convention, negative for a character height in pixels: 90
  // pixels become -90, for which the automatic edge is 3.
  s.FontHeight = -OutputFont().PixelSize();
  s.EffectStyle = Effectstyle->Value();
  s.EffectHeight = Effectcolorhight->Value();
  s.EffectColor = Effect_ColorSelector->SelectedColor();
  s.Shadow = Shadow3D_CheckBox->isChecked();
  s.Diffuse = Diffuse3D_CheckBox->isChecked();
  s.Flying = Flying3D_CheckBox->isChecked();
  s.Direction = shadowangle_TrackBar->Position();
  s.Strength = ShadowStrong_TrackBar->Position();
  s.Altitude = Shadow_Width->Value();
  return s;
}

void TText_Form::FormActivate() {
  // Has to come first: the button colours, the label's font and the gradient ends below are all
  // taken from the fields this call fills.
  RW_Ini(true);
  showButtonColours();
  SmoothLabel3D->Font = OutputFont();
  SmoothLabel3D->SetCaption(Text_Edit->text());
  Font3D()->Gradient.SetBeginColor(FromColor);
  Font3D()->Gradient.SetEndColor(ToColor);
  // Puts the label back to a fixed place in the view and on top, wherever it was dragged to
  // before.
  SmoothLabel3D->move(150, 150);
  SmoothLabel3D->show();
  SmoothLabel3D->raise();
}

void TText_Form::FormClosing() {
  // Drops an apply that is still waiting, so the look no longer changes once the form has closed.
  Timer1->SetEnabled(false);
  dragging_ = false;
  forms::RW_FormPos(this, QStringLiteral("TextForm"), false);
}

void TText_Form::showButtonColours() {
  showColour(Font_AdvGlowButton, FontDialog1.Color);
  showColour(FromCol_AdvGlowButton, FromColor);
  showColour(ToCol_AdvGlowButton, ToColor);
  showColour(ShadowCol_AdvGlowButton, ShadowColor);
}

// Switching off and on begins the wait afresh. With changes at 0 and 200 ms the tick comes at 700
// ms, and it applies both.
void TText_Form::restartTimer() {
  Timer1->SetEnabled(false);
  Timer1->SetEnabled(true);
}

void TText_Form::Font_AdvGlowButtonClick() {
  TTextFontDialog dlg(FontDialog1.Font, FontDialog1.Color, this);
  if (vcl::ShowModal(&dlg) != vcl::mrOk) return;
  // Nothing is taken over before this point, so Cancel leaves font, colour and preview as they
  // were.
  FontDialog1.Font = dlg.SelectedFont();
  FontDialog1.Color = dlg.SelectedColor();
  showColour(Font_AdvGlowButton, FontDialog1.Color);
  SmoothLabel3D->Font = OutputFont();
  TFont3D& look = *Font3D();
  look.Gradient.SetBeginColor(FromColor);
  look.Gradient.SetEndColor(ToColor);
  look.SetFrontColor(FontDialog1.Color);
  SmoothLabel3D->Aktualisieren();
  // In automatic mode the edge height is derived from the font size, so a new font needs the timed
  // apply as well.
  restartTimer();
}

void TText_Form::ColourButtonClick(vcl::TAdvGlowButton* button) {
  // A reference to the field behind the pressed button; whichever button is neither of the first
  // two counts as the shadow's. The picker works on the copy c, so a cancelled choice does not
  // touch the field.
  vcl::TColor& chosen = button == FromCol_AdvGlowButton ? FromColor : button == ToCol_AdvGlowButton ? ToColor : ShadowColor;
  vcl::TColor c = chosen;
  if (!vcl::PickColor(this, c, vcl::TColorPickStyle::Cube)) return;
  chosen = c;
  showColour(button, c);
  TFont3D& look = *Font3D();
  if (button == FromCol_AdvGlowButton) {
    look.Gradient.SetBeginColor(c);
  } else if (button == ToCol_AdvGlowButton) {
    look.Gradient.SetEndColor(c);
  } else {
    // The strength is what the red part leaves; the bar shows it (within its range).
    look.Shadow.SetColor(font3d::ShadowStrengthOf(c));
    // Without the guard the bar's valueChanged would run SettingChange, which unticks the
    // automatic edge and starts the timer. Black gives strength 255 and the bar stops at 250; the
    // look keeps 255 until the next tick, which reads the bar and applies 249.
    syncing_ = true;
    ShadowStrong_TrackBar->SetPosition(look.Shadow.Color());
    syncing_ = false;
  }
}

// Switching off only deactivates the gradient and leaves its colours. Switching on also removes
// the texture and its file name, because the face shows either a gradient or a texture.
void TText_Form::setGradient(bool on, TSmoothFontGradientKind kind) {
  TFont3D& look = *Font3D();
  if (!on) {
    look.Gradient.SetActive(false);
    return;
  }
  look.Gradient.SetActive(true);
  look.Gradient.SetKind(kind);
  look.Gradient.SetBeginColor(FromColor);
  look.Gradient.SetEndColor(ToColor);
  look.SetBitmap(QImage());
  AdvFileNameEdit1->clear();
}

void TText_Form::GradientCheckClick(vcl::TCheckBox* box) {
  vcl::TCheckBox* other = box == Grad3DVert_CheckBox ? Grad3DHoriz_CheckBox : Grad3DVert_CheckBox;
  // The two boxes exclude each other, yet both may be off, and then the gradient is off too.
  if (box->isChecked()) other->setChecked(false);
  setGradient(box->isChecked(), box == Grad3DVert_CheckBox ? sfgkVertical : sfgkHorizontal);
}

void TText_Form::AdvFileNameEdit1Change() {
  const QString file = AdvFileNameEdit1->text();
  // An empty name changes nothing: a texture already loaded stays in the look.
  if (file.isEmpty()) return;
  TFont3D& look = *Font3D();
  // The old texture and the gradient go before the new file is looked at, so after a failed load
  // the look has neither of them.
  look.SetBitmap(QImage());
  Grad3DVert_CheckBox->setChecked(false);
  Grad3DHoriz_CheckBox->setChecked(false);
  // Needed besides unticking the boxes, since setChecked does not run their click handler.
  look.Gradient.SetActive(false);
  // Checked before decoding: a regular file, of a size worth a texture.
  QImageReader reader(file);
  // Asks for the size without decoding the image. It is invalid if the format cannot tell it, and
  // such a file is refused. A side of 8192 passes, 8193 does not.
  const QSize size = reader.size();
  QImage texture;
  if (QFileInfo(file).isFile() && size.isValid() && size.width() <= kMaxTextureSide && size.height() <= kMaxTextureSide)
    texture = reader.read();
  // Catches both cases, a file refused by the checks and one whose decoding failed.
  if (texture.isNull()) {
    vcl::MessageDlg(QStringLiteral("Die Texturdatei kann nicht gelesen werden:\n%1").arg(file),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  look.SetBitmap(texture);
}

void TText_Form::Browse_AdvGlowButtonClick() {
  QString file = AdvFileNameEdit1->text();
  if (!vcl::PromptOpenFile(QStringLiteral("Textur"), QStringLiteral("Bitmap| *.bmp"), file)) return;
  AdvFileNameEdit1->setText(file);
  // Called by hand, because setText does not emit editingFinished.
  AdvFileNameEdit1Change();
}

void TText_Form::SettingChange() {
  if (syncing_) return;
  // A change to a spin box or bar means manual settings; with the automatic edge still on, the
  // style, height and colour of the edge would be ignored.
  Sm3d_CheckBox->setChecked(false);
  // The bars' clamps show on the bars themselves.
  font3d::TText3DSettings s = Settings3D();
  font3d::ClampText3DSettings(s);
  // Moving the bars emits valueChanged, which would call this method again from within itself. A
  // strength bar dragged to 250 jumps back to 249, and a direction of 50 to 51.
  syncing_ = true;
  shadowangle_TrackBar->SetPosition(s.Direction);
  ShadowStrong_TrackBar->SetPosition(s.Strength);
  Effectcolorhight->SetValue(s.EffectHeight);
  syncing_ = false;
  restartTimer();
}

void TText_Form::Effect_ColorSelectorSelect() {
  // The style goes to 0 silently, and SettingChange is then called once. Relying on the spin box's
  // signal would fail when the style is already 0, as no change is reported then.
  syncing_ = true;
  Effectstyle->SetValue(0);
  syncing_ = false;
  SettingChange();
}

void TText_Form::BackColor_ColorSelectorSelect() {
  SmoothLabel3D->Color = BackColor_ColorSelector->SelectedColor();
  SmoothLabel3D->update();
}

void TText_Form::Timer1Timer() {
  // Stopped first, which makes the repeating timer fire once for each restart.
  Timer1->SetEnabled(false);
  font3d::ApplyText3DSettings(Settings3D(), *Font3D());
}

void TText_Form::SmoothLabel3DDblClick() {
  // The presses of the double click have begun a drag; ended here, so that the label does not
  // follow the pointer after the stamp.
  dragging_ = false;
  // Taken before the label moves below, so the text lands where the preview was seen.
  const QPoint at = font3d::PicturePointOf(*SmoothLabel3D, *ImageEnView1);
  // Draws on the view's present bitmap, so several stamps add up until Clear is pressed.
  ImageEnView1->IEBitmap() = font3d::StampText3D(ImageEnView1->IEBitmap(), at, SmoothLabel3D->Caption(),
                                                 SmoothLabel3D->Font, *Font3D());
  ImageEnView1->Update();
  // Shifts the label by 3 pixels each way so the stamped text shows from behind it; stamping again
  // without dragging gives a stepped row.
  SmoothLabel3D->move(SmoothLabel3D->x() + 3, SmoothLabel3D->y() + 3);
}

void TText_Form::Clear_AdvGlowButtonClick() {
  // Removes all stamps together; the label, its text and its look stay.
  ImageEnView1->IEBitmap() = picture_;
  ImageEnView1->Update();
}

// With no text, OK closes the form with the cancel result, so a caller that reads only the result
// also sees that there is nothing to insert.
void TText_Form::OK_AdvGlowButtonClick() { done(Text_Edit->text().isEmpty() ? CancelResult : vcl::mrOk); }
