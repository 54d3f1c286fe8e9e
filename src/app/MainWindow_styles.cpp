// Visual styles ("Stil1") and tool-bar looks ("Stil2"), and the colour set
// every window applies to its controls.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPalette>
#include <QToolBar>

#include "app/MainWindow.h"
#include "app/MainWindow_settings.h"
#include "mytools/MyTools.h"
#include "platform/Paths.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"
#include "vcl/Themes.h"
#include "views/Customizer_Unit.h"

namespace app {
// Light style colours are darkened a step so that tool bars keep their contrast.
vcl::TColor DarkenStyleColor(vcl::TColor c) {
  // Only colours with an HSL lightness above 0.7 change, by a fixed 0.1. RGB(212, 208, 200) has
  // (212 + 200) / 510 = 0.81 and drops to 0.71, while RGB(83, 83, 83) at 0.33 comes back as it
  // was.
  QColor q = vcl::ToQColor(c);
  const double l = q.lightnessF();
  // Qt reports the hue of a grey as -1, so 0 is passed instead; with a saturation of 0 the hue
  // does not show.
  if (l > 0.7) q = QColor::fromHslF(q.hslHueF() < 0 ? 0 : q.hslHueF(), q.hslSaturationF(), l - 0.1);
  return vcl::FromQColor(q);
}

// The row number is the look number, 0 to 19, so rows must not be moved. Row 8 holds stand-by
// colours: the window itself takes look 8 from CustomToolbarLook, in currentLookColours and
// applyLookSheets. Any number outside the table, negative ones included, falls through to
// StyleColors.
TToolBarLookColours ToolBarLookColours(int look) {
  using vcl::RGBColor;
  // Dock, glow face, hot and down colours of each look of the tool-bar styler
  // (the drop-down's order; the View menu offers the first sixteen).
  static const TToolBarLookColours looks[] = {
      {RGBColor(158, 190, 245), RGBColor(221, 236, 254), RGBColor(255, 244, 204), RGBColor(254, 186, 102)},  // Office2003Blue
      {RGBColor(215, 215, 229), RGBColor(243, 244, 250), RGBColor(255, 238, 194), RGBColor(254, 186, 102)},  // Office2003Silver
      {RGBColor(217, 217, 167), RGBColor(244, 247, 222), RGBColor(255, 238, 194), RGBColor(254, 186, 102)},  // Office2003Olive
      {RGBColor(212, 208, 200), RGBColor(249, 248, 247), RGBColor(182, 189, 210), RGBColor(133, 146, 181)},  // Office2003Classic
      {RGBColor(191, 219, 255), RGBColor(227, 239, 255), RGBColor(255, 231, 162), RGBColor(255, 171, 63)},   // Office2007Luna
      {RGBColor(83, 83, 83), RGBColor(101, 101, 101), RGBColor(255, 231, 162), RGBColor(255, 171, 63)},      // Office2007Obsidian
      {RGBColor(236, 233, 216), RGBColor(255, 255, 255), RGBColor(182, 189, 210), RGBColor(133, 146, 181)},  // WindowsXP
      {RGBColor(229, 229, 215), RGBColor(250, 250, 246), RGBColor(193, 210, 238), RGBColor(152, 181, 226)},  // Whidbey
      {RGBColor(212, 208, 200), RGBColor(240, 240, 240), RGBColor(196, 225, 255), RGBColor(150, 200, 255)},  // own look
      {RGBColor(208, 212, 221), RGBColor(238, 240, 244), RGBColor(255, 231, 162), RGBColor(255, 171, 63)},   // Office2007Silver
      {RGBColor(227, 232, 240), RGBColor(245, 248, 252), RGBColor(210, 233, 252), RGBColor(168, 212, 248)},  // WindowsVista
      {RGBColor(220, 230, 244), RGBColor(245, 249, 254), RGBColor(216, 234, 249), RGBColor(184, 214, 251)},  // Windows7
      {RGBColor(0, 0, 0), RGBColor(48, 48, 48), RGBColor(0, 128, 0), RGBColor(0, 192, 0)},                  // Terminal
      {RGBColor(207, 221, 238), RGBColor(233, 240, 248), RGBColor(255, 236, 181), RGBColor(255, 212, 120)},  // Office2010Blue
      {RGBColor(233, 236, 239), RGBColor(246, 247, 248), RGBColor(255, 236, 181), RGBColor(255, 212, 120)},  // Office2010Silver
      {RGBColor(70, 70, 70), RGBColor(96, 96, 96), RGBColor(255, 236, 181), RGBColor(255, 212, 120)},        // Office2010Black
      {RGBColor(240, 240, 240), RGBColor(252, 252, 252), RGBColor(213, 230, 247), RGBColor(163, 206, 249)},  // Windows 8
      {RGBColor(255, 255, 255), RGBColor(255, 255, 255), RGBColor(213, 225, 242), RGBColor(163, 189, 227)},  // Office2013White
      {RGBColor(243, 243, 243), RGBColor(250, 250, 250), RGBColor(213, 225, 242), RGBColor(163, 189, 227)},  // Office2013LightGray
      {RGBColor(227, 227, 227), RGBColor(240, 240, 240), RGBColor(213, 225, 242), RGBColor(163, 189, 227)},  // Office2013Gray
  };
  if (look >= 0 && look < int(std::size(looks))) return looks[look];
  // Look 8888: with a visual style the styler takes the style's own colours.
  const TStyleColors& s = StyleColors;
  // Read afresh on each call, so the result follows the last SetForm_Style. After a visual style
  // has been applied there, hot and down are the same highlight colour.
  return {s.WindowColor, s.ButtonNormalColor, s.ButtonFocusedColor, s.ButtonHotColor};
}

// Spreads the four base colours over the two halves of each gradient: the outer ends get the plain
// colour and the two middle stops the darkened one. Where DarkenStyleColor changes nothing the
// area is flat: the down colour of look 0, RGB(254, 186, 102), has a lightness of 356 / 510 =
// 0.698 and stays just under the limit.
looks::TToolbarLook ToolbarLookOf(int look) {
  const TToolBarLookColours c = ToolBarLookColours(look);
  looks::TToolbarLook l;
  l.ToolbarColor = l.PanelColor = c.dock;
  l.ToolbarColorTo = l.PanelColorTo = DarkenStyleColor(c.dock);
  l.Normal.Color = l.Normal.MirrorColorTo = c.face;
  l.Normal.ColorTo = l.Normal.MirrorColor = DarkenStyleColor(c.face);
  l.Hot.Color = l.Hot.MirrorColorTo = c.hot;
  l.Hot.ColorTo = l.Hot.MirrorColor = DarkenStyleColor(c.hot);
  l.Down.Color = l.Down.MirrorColorTo = c.down;
  l.Down.ColorTo = l.Down.MirrorColor = DarkenStyleColor(c.down);
  return l;
}

// The menus of a look: the bar in the dock colours, the hover band in the hot
// colour framed by the down colour, the menus on the face colour. Text is
// black, or white on a dark look, so that it stays readable.
looks::TMenuLook MenuLookOf(int look) {
  const TToolBarLookColours c = ToolBarLookColours(look);
  // Lightness here is the mean of the largest and smallest channel. For look 5 the dock RGB(83,
  // 83, 83) gives 0.33 and white text, but the hot colour RGB(255, 231, 162) gives 0.82 and black,
  // so each area has to be asked separately.
  const auto readableOn = [](vcl::TColor back) {
    return vcl::ToQColor(back).lightnessF() < 0.5 ? vcl::TColor(0xFFFFFF) : vcl::TColor(0x000000);
  };
  looks::TMenuLook l;
  l.MenuColor = c.dock;
  l.MenuColorTo = DarkenStyleColor(c.dock);
  l.MenuOver = {c.hot, DarkenStyleColor(c.hot), c.down};
  l.OverFontColor = readableOn(c.hot);
  l.SubMenuColor = l.SubMenuColorTo = c.face;
  l.Check = l.Radio = {c.down, DarkenStyleColor(c.down), DarkenStyleColor(c.down)};
  l.RootFont.Color = readableOn(c.dock);
  l.SubMenuFont.Color = readableOn(c.face);
  return l;
}

}  // namespace app

// Nothing is put between progdir and "cfg/", so progdir must already end in a separator. The
// result ends in one too, and callers append file names directly.
QString TForm1::CfgFolder() const { return progdir + QStringLiteral("cfg/"); }

app::TToolBarLookColours TForm1::currentLookColours() const {
  if (ToolBarLook != 8) return app::ToolBarLookColours(ToolBarLook);
  const looks::TToolbarLook& l = CustomToolbarLook;
  return {l.PanelColor, l.Normal.Color, l.Hot.Color, l.Down.Color};
}

// A file that does not exist is no error and leaves that look as it is in memory. Only a file that
// exists and cannot be read counts as a failure.
void TForm1::loadCustomLook() {
  const QString sty = CfgFolder() + QStringLiteral("Mervalotmp.sty"), mty = CfgFolder() + QStringLiteral("Mervalotmp.mty");
  bool failed = false;
  if (QFileInfo::exists(sty)) failed = !looks::LoadToolbarLook(sty, CustomToolbarLook);
  // The load stands to the left of the "or failed", so the menu file is read even after the
  // tool-bar file has failed.
  if (QFileInfo::exists(mty)) failed = !looks::LoadMenuLook(mty, CustomMenuLook) || failed;
  // This function runs on every refresh of look 8 without a visual style; the flag keeps the
  // message from coming up each time.
  if (failed && !LookReadErrorShown) {
    LookReadErrorShown = true;
    vcl::MessageDlg(QStringLiteral("Fehler ! Mervalo neu starten."), vcl::TMsgDlgType::mtError, vcl::mbOK);
  }
  // The menu fonts are the settings' ([Text] RootFont and SubMenuFont).
  const vcl::TIniFile ini(platform::SettingsFile());
  // Set after the menu file is loaded, so the names from the settings win over whatever that file
  // put there. Only the names are replaced, not the font colours.
  CustomMenuLook.RootFont.Name = ini.ReadString(QStringLiteral("Text"), QStringLiteral("RootFont"), QStringLiteral("Arial"));
  CustomMenuLook.SubMenuFont.Name = ini.ReadString(QStringLiteral("Text"), QStringLiteral("SubMenuFont"), QStringLiteral("Arial"));
}

void TForm1::chooseCustomLookFile() {
  // The customiser's open dialog picks the file; cancelling keeps the earlier look files.
  TCustomizer_Form picker(this, {.CfgFolder = CfgFolder()});
  // The choice goes into local copies and from there to the two files in the cfg folder. The look
  // in use changes only when Style_MenuItemClick calls loadCustomLook afterwards.
  looks::TToolbarLook toolbar;
  if (!picker.LoadCustom(toolbar)) return;
  // Starts as a copy of the menu look in use, because the result of the load below is not tested
  // and the copy is saved in either case.
  looks::TMenuLook menu = CustomMenuLook;
  looks::LoadMenuLook(looks::MenuFile(picker.OpenFileName), menu);
  QDir().mkpath(CfgFolder());
  QString error;
  // The menu look is written only if the tool-bar look could be saved, so at most one error is
  // shown.
  if (!looks::SaveToolbarLook(CfgFolder() + QStringLiteral("Mervalotmp.sty"), toolbar, &error) ||
      !looks::SaveMenuLook(CfgFolder() + QStringLiteral("Mervalotmp.mty"), menu, &error))
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TForm1::Customizer1Click() {
  TCustomizerTarget t;
  t.CfgFolder = CfgFolder();
  t.ToolBarLook = ToolBarLook;
  t.PlainStyle = vcl::TStyleManager::IsPlain(StyleName);
  t.BaseLook = app::ToolbarLookOf;
  // These four are addresses of the shared StyleColors fields, not copies, whereas the two system
  // colours below are passed by value.
  t.FieldColor = &StyleColors.FieldColor;
  t.TextColor = &StyleColors.TextColor;
  t.ButtonBorderColor = &StyleColors.ButtonBorderColor;
  t.ButtonBorderDownColor = &StyleColors.ButtonBorderDownColor;
  t.SystemFieldColor = StyleColors.PageColor;
  t.SystemTextColor = CustomMenuLook.RootFont.Color;
  // The fonts must be in the settings file before the refresh, since loadCustomLook reads them
  // back from there. Both look fields become 8 because the refresh copies SavedToolBarLook over
  // ToolBarLook. Passing the form as sender selects the refresh path, which opens no file picker.
  t.Applied = [this](const QString& rootFont, const QString& subMenuFont) {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteString(QStringLiteral("Text"), QStringLiteral("RootFont"), rootFont);
    ini.WriteString(QStringLiteral("Text"), QStringLiteral("SubMenuFont"), subMenuFont);
    QString error;
    if (!ini.UpdateFile(&error)) vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    ToolBarLook = SavedToolBarLook = 8;
    Style_MenuItemClick(this);
  };
  TCustomizer_Form form(this, std::move(t));
  Set_Akt_Sprache(&form);
  vcl::ShowModal(&form);
}

// Works in two ways: a menu item from StyleItems first sets StyleName from its text, or the plain
// name for ImageIndex 0; any other sender just applies the StyleName already set.
void TForm1::Carbon1Click(QObject* sender) {
  if (auto* item = qobject_cast<vcl::TMenuItem*>(sender); item && StyleItems.contains(item)) {
    StyleName = item->ImageIndex == 0 ? vcl::TStyleManager::PlainStyleName() : item->text();
    item->setChecked(true);
    if (item->ImageIndex == 0) Programm_Style2->setEnabled(true);
  }
  // Position 0 means the plain style. The search starts at 1, so a name that matches no menu entry
  // also leaves 0 and ends in the plain branch below.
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
  // The style manager is called only when the name differs from the last one applied; the colours
  // and sheets below are refreshed in any case.
  if (StyleName != PreviousStyleName) {
    ++StyleManagerCalls;
    // "Windows" is the platform's plain look; our own themes carry the other names.
    const bool themed = position != 0 && vcl::TStyleManager::Find(StyleName);
    vcl::TStyleManager::TrySetStyle(themed ? StyleName : vcl::TStyleManager::PlainStyleName());
    PreviousStyleName = StyleName;
  }
  // StyleName must be plain before the call to Style_MenuItemClick, which brings back
  // SavedToolBarLook only under the plain style.
  if (position == 0) {
    StyleName = vcl::TStyleManager::PlainStyleName();
    Windows1->setChecked(true);
    Style_MenuItemClick(this);
  }
  // Has to follow the style change, because it reads the application palette.
  SetForm_Style();
}

// A menu item as sender picks a new look, its ImageIndex being the look number. Any other sender,
// such as the form itself, refreshes the present look and brings the menu check mark and button
// text into line with it.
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
    // Under a visual style ToolBarLook keeps its value; SavedToolBarLook holds the last picked
    // look until the plain style returns.
    if (vcl::TStyleManager::IsPlain(StyleName)) ToolBarLook = SavedToolBarLook;
    for (auto* a : Style2Items)
      if (a->ImageIndex == ToolBarLook) {
        a->setChecked(true);
        ToolBarLookName = a->text();
        AdvStyleMenu_Button->setText(a->text());
      }
  }
  // Order matters: the picker writes the look files, then loadCustomLook reads them. Only a click
  // on one of these two items opens the picker, so a refresh merely reloads the files.
  if (ToolBarLook == 8) {
    Custom_MenuItem->setChecked(true);
    if (item == Style_MenuItem || item == Custom_MenuItem) chooseCustomLookFile();
    if (vcl::TStyleManager::IsPlain(StyleName)) loadCustomLook();
  }
  SetForm_Style();
}

// Without a visual style the tool bars and menus are drawn in the Stil2 look;
// a visual style draws them itself.
void TForm1::applyLookSheets() {
  // Both strings stay empty under a visual style, and setting an empty sheet removes the one left
  // by an earlier look.
  QString bars, menus;
  if (vcl::TStyleManager::IsPlain(StyleName)) {
    bars = looks::ToolbarStyleSheet(ToolBarLook == 8 ? CustomToolbarLook : app::ToolbarLookOf(ToolBarLook));
    menus = looks::MenuStyleSheet(ToolBarLook == 8 ? CustomMenuLook : app::MenuLookOf(ToolBarLook));
  }
  for (QToolBar* t : findChildren<QToolBar*>()) t->setStyleSheet(bars);
  if (menuBar()) menuBar()->setStyleSheet(menus);
}

void TForm1::SetForm_Style() {
  const QPalette pal = QApplication::palette();
  // Without a visual style the forms take the tool-bar look's background.
  const vcl::TColor window = vcl::TStyleManager::IsPlain(StyleName) ? currentLookColours().dock
                                                                    : vcl::FromQColor(pal.color(QPalette::Window));
  // First every window colour gets the same value, which makes the gradient flat. The plain style
  // keeps it so; a visual style overwrites most of these fields further down.
  StyleColors.FieldColor = window;
  StyleColors.TextColor = vcl::FromQColor(pal.color(QPalette::WindowText));
  StyleColors.WindowColor = StyleColors.PageColor = StyleColors.GradientBase = StyleColors.GradientEnd = window;
  Customize_Toolbarstyle->setEnabled(vcl::TStyleManager::IsPlain(StyleName));
  applyLookSheets();
  // The plain style ends here, so the border and button colours keep their earlier values.
  if (vcl::TStyleManager::IsPlain(StyleName)) return;
  // If the style is not found, the colours taken from the palette above remain.
  if (const vcl::TStyleInfo* s = vcl::TStyleManager::Find(StyleName)) {
    StyleColors.BorderColor = s->highlight;
    StyleColors.ButtonNormalColor = s->button;
    StyleColors.ButtonFocusedColor = StyleColors.ButtonHotColor = s->highlight;
    StyleColors.GradientBase = app::DarkenStyleColor(s->button);
    StyleColors.GradientEnd = app::DarkenStyleColor(s->window);
    StyleColors.WindowColor = s->window;
    StyleColors.ButtonTextColor = StyleColors.TextColor = s->text;
    // Needs both gradient colours, so it must come after they are set; it replaces the window
    // colour given to PageColor above.
    StyleColors.PageColor = mytools::AverageColor(StyleColors.GradientBase, StyleColors.GradientEnd);
  }
  Set_Akt_Sprache(this);
}
