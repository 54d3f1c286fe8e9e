// Visual styles ("Stil1") and tool-bar looks ("Stil2"), and the colour set
// every window applies to its controls.
#include <QApplication>
#include <QPalette>

#include "app/MyTools.h"
#include "app/MainWindow.h"
#include "vcl/Dialogs.h"
#include "vcl/Themes.h"

namespace app {
// Light style colours are darkened a step so that tool bars keep their contrast.
vcl::TColor DarkenStyleColor(vcl::TColor c) {
  QColor q = vcl::ToQColor(c);
  const double l = q.lightnessF();
  if (l > 0.7) q = QColor::fromHslF(q.hslHueF() < 0 ? 0 : q.hslHueF(), q.hslSaturationF(), l - 0.1);
  return vcl::FromQColor(q);
}
}  // namespace app

void TForm1::Carbon1Click(QObject* sender) {
  if (auto* item = qobject_cast<vcl::TMenuItem*>(sender); item && StyleItems.contains(item)) {
    StyleName = item->ImageIndex == 0 ? vcl::TStyleManager::PlainStyleName() : item->text();
    item->setChecked(true);
    if (item->ImageIndex == 0) Programm_Style2->setEnabled(true);
  }
  int position = 0;
  if (!vcl::TStyleManager::IsPlain(StyleName)) {
    for (int i = 1; i < StyleItems.size(); ++i)
      if (StyleItems[i]->text() == StyleName) {
        position = i;
        StyleItems[i]->setChecked(true);
      }
    Programm_Style2->setEnabled(false);
    Programm_Style2->menuAction()->setEnabled(false);
    AdvStyleMenu_Button->hide();
  }
  if (StyleName != PreviousStyleName) {
    ++StyleManagerCalls;
    // "Windows" is the platform's plain look; our own themes carry the other names.
    const bool themed = position != 0 && vcl::TStyleManager::Find(StyleName);
    vcl::TStyleManager::TrySetStyle(themed ? StyleName : vcl::TStyleManager::PlainStyleName());
    PreviousStyleName = StyleName;
  }
  if (position == 0) {
    StyleName = vcl::TStyleManager::PlainStyleName();
    Windows1->setChecked(true);
    Style_MenuItemClick(this);
  }
  SetForm_Style();
}

void TForm1::Style_MenuItemClick(QObject* sender) {
  auto* item = qobject_cast<vcl::TMenuItem*>(sender);
  if (item && !vcl::TStyleManager::IsPlain(StyleName)) {
    vcl::MessageDlg(QStringLiteral("Achtung über Menü \"Ansicht/Stil1/Stil2 anwenden\" ändern und neu starten,\nsonst "
                                   "ist hier keine Änderung möglich !"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  if (item) {
    ToolBarLook = SavedToolBarLook = item->ImageIndex;
    item->setChecked(true);
    AdvStyleMenu_Button->setText(item->text());
    ToolBarLookName = item->text();
  } else {
    if (vcl::TStyleManager::IsPlain(StyleName)) ToolBarLook = SavedToolBarLook;
    for (auto* a : Style2Items)
      if (a->ImageIndex == ToolBarLook) {
        a->setChecked(true);
        ToolBarLookName = a->text();
        AdvStyleMenu_Button->setText(a->text());
      }
  }
  SetForm_Style();
}

void TForm1::SetForm_Style() {
  const QPalette pal = QApplication::palette();
  const vcl::TColor window = vcl::FromQColor(pal.color(QPalette::Window));
  StyleColors.FieldColor = window;
  StyleColors.TextColor = vcl::FromQColor(pal.color(QPalette::WindowText));
  StyleColors.WindowColor = StyleColors.PageColor = StyleColors.GradientBase = StyleColors.GradientEnd = window;
  Customize_Toolbarstyle->setEnabled(vcl::TStyleManager::IsPlain(StyleName));
  if (vcl::TStyleManager::IsPlain(StyleName)) return;
  if (const vcl::TStyleInfo* s = vcl::TStyleManager::Find(StyleName)) {
    StyleColors.BorderColor = s->highlight;
    StyleColors.ButtonNormalColor = s->button;
    StyleColors.ButtonFocusedColor = StyleColors.ButtonHotColor = s->highlight;
    StyleColors.GradientBase = app::DarkenStyleColor(s->button);
    StyleColors.GradientEnd = app::DarkenStyleColor(s->window);
    StyleColors.WindowColor = s->window;
    StyleColors.ButtonTextColor = StyleColors.TextColor = s->text;
    StyleColors.PageColor = mytools::AverageColor(StyleColors.GradientBase, StyleColors.GradientEnd);
  }
  Set_Akt_Sprache(this);
}
