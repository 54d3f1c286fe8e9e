/*
 * Creates a form around one hidden button with a blend-mode menu, then fills Values from the
 * settings section and moves itself to the position found there. The bindings tie each key to a
 * field of Values, so they must be added before Read, and Read must run before the fields are
 * used.
 */
#include "text/CopyRight_Unit.h"

#include <QVBoxLayout>

#include "layers/BlendModeMenu.h"
#include "vcl/Controls.h"

TCopyright_Form::TCopyright_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Copyright_Form"), QString()) {
  setWindowTitle(QStringLiteral("Add Copyright"));
  Operation_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Normal"));
  Operation_AdvGlowButton->setObjectName(QStringLiteral("Operation_AdvGlowButton"));
  Operation_AdvGlowButton->SetTag(611);
  Operation_AdvGlowButton->hide();
  // The callback is empty, so choosing a menu entry changes nothing.
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"), [](vcl::TMenuItem*) {});
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Operation_AdvGlowButton);

  using forms::Bind;
  using forms::TKeyType;
  // The bindings refer to the member itself, not to a local copy, so they stay valid after the
  // constructor returns.
  TValues& v = Values;
  // Each default repeats the initialiser of its field in TValues; change both together.
  copyright_.Add({
      {"Form_Top", TKeyType::Int, 80, {}, Bind(v.FormTop)},
      {"Form_Left", TKeyType::Int, 200, {}, Bind(v.FormLeft)},
      {"Font", TKeyType::Text, QStringLiteral("arial"), {}, Bind(v.Font)},
      {"copyrightsize", TKeyType::Int, 20, {}, Bind(v.CopyrightSize)},
      {"TextColor", TKeyType::Color, 0, {}, Bind(v.TextColor)},
      {"Fontsize", TKeyType::Int, 10, {}, Bind(v.FontSize)},
      {"Bold", TKeyType::Bool, false, {}, Bind(v.Bold)},
      {"Italic", TKeyType::Bool, false, {}, Bind(v.Italic)},
      {"Underline", TKeyType::Bool, false, {}, Bind(v.Underline)},
      {"CopyrightText", TKeyType::Text, QStringLiteral("Copyright © by Mervalo"), {}, Bind(v.CopyrightText)},
      {"withFrame", TKeyType::Bool, false, {}, Bind(v.WithFrame)},
      {"AutoSize", TKeyType::Bool, false, {}, Bind(v.AutoSize)},
      {"PictureFrame", TKeyType::Bool, false, {}, Bind(v.PictureFrame)},
      {"FrameSize", TKeyType::Int, 60, {}, Bind(v.FrameSize)},
      {"SoftShadow", TKeyType::Bool, true, {}, Bind(v.SoftShadow)},
      {"ShadowColor", TKeyType::Color, 0, {}, Bind(v.ShadowColor)},
      {"Transparent", TKeyType::Int, 100, {}, Bind(v.Transparent)},
      {"Radius", TKeyType::Int, 2, {}, Bind(v.Radius)},
      {"Xofs", TKeyType::Int, 0, {}, Bind(v.Xofs)},
      {"Yofs", TKeyType::Int, 0, {}, Bind(v.Yofs)},
      {"Angle", TKeyType::Int, 0, {}, Bind(v.Angle)},
      {"Antialias", TKeyType::Bool, true, {}, Bind(v.Antialias)},
  });
  copyright_.Read();
  // Takes left before top: with the defaults the form goes to x 200, y 80.
  move(v.FormLeft, v.FormTop);
  Init();
}
