// The look customiser: saving asks before it overwrites, loading takes a
// ".sty" alone, screen-pixel picking ends only with a left click, and
// "apply" writes the look the main window reads.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "MervaloTest.h"
#include "views/Customizer_Unit.h"

namespace {

// Drives the look customiser's form against a temporary folder and checks what reaches the files,
// the form's two looks and its owner. The form gets pointers to the fixture's colour fields and a
// callback that records the applied font names, so the fixture's members must outlive it. Tests
// queue dialog answers first, then call the click handlers directly. The pixel source is one
// object shared by the whole process, so a test that replaces it relies on the tear-down to put it
// back.
class Customizer : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    cfg = TempPath("cfg/");
    QDir().mkpath(cfg);
    TCustomizerTarget t;
    t.CfgFolder = cfg;
    t.FieldColor = &field;
    t.TextColor = &text;
    t.Applied = [this](const QString& root, const QString& sub) { applied << root << sub; };
    form = std::make_unique<TCustomizer_Form>(nullptr, std::move(t));
  }
  // The form goes first, while the fields it points to still exist. The pixel source is then
  // restored, because a test's replacement refers to a local variable that is gone by now.
  void TearDown() override {
    form.reset();
    TCustomizer_Form::PixelSource() = savedSource;
    MervaloTest::TearDown();
  }
  // A file that cannot be opened gives an empty array, so a missing file and an empty one compare
  // equal.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString cfg;
  vcl::TColor field = 0xC0C0C0, text = 0;
  QStringList applied;
  std::unique_ptr<TCustomizer_Form> form;
  std::function<QColor(QPoint)> savedSource = TCustomizer_Form::PixelSource();
};

TEST_F(Customizer, SavingOverAnExistingLookAsksAndNoKeepsBothFiles) {
  const QString sty = cfg + "mine.sty", mty = cfg + "mine.mty";
  ASSERT_TRUE(looks::SaveToolbarLook(sty, looks::TToolbarLook{}));
  ASSERT_TRUE(looks::SaveMenuLook(mty, looks::TMenuLook{}));
  const QByteArray styBefore = Bytes(sty), mtyBefore = Bytes(mty);
  form->Toolbar.PanelColor = 0x123456;
  form->Menu.MenuColor = 0x654321;
  // Answers are used in the order they were queued: the file dialog's path first, then the reply
  // to the overwrite question.
  Dialogs().Answer(vcl::mrOk, sty);
  Dialogs().Answer(vcl::mrNo);
  form->SaveClick();
  EXPECT_EQ(Dialogs().Requests().back().text, "Style Datei schon vorhanden !\nSoll diese jetzt überschrieben werden ?");
  EXPECT_EQ(Bytes(sty), styBefore);
  EXPECT_EQ(Bytes(mty), mtyBefore);

  Dialogs().Answer(vcl::mrOk, sty);
  Dialogs().Answer(vcl::mrYes);
  form->SaveClick();
  looks::TToolbarLook t;
  looks::TMenuLook m;
  ASSERT_TRUE(looks::LoadToolbarLook(sty, t));
  ASSERT_TRUE(looks::LoadMenuLook(mty, m));
  EXPECT_EQ(t.PanelColor, 0x123456u);
  EXPECT_EQ(m.MenuColor, 0x654321u);
}

TEST_F(Customizer, LoadingAStyWithoutItsMtyChangesTheToolBarsOnly) {
  looks::TToolbarLook saved;
  saved.PanelColor = 0x00AA11;
  saved.Grip = looks::gsNone;
  ASSERT_TRUE(looks::SaveToolbarLook(cfg + "alone.sty", saved));
  // This value, set by hand, shows whether loading touches the menu look when there is no
  // alone.mty.
  form->Menu.MenuColor = 0x777777;
  Dialogs().Answer(vcl::mrOk, cfg + "alone.sty");
  form->LoadClick();
  EXPECT_TRUE(form->Toolbar == saved);
  EXPECT_EQ(form->Menu.MenuColor, 0x777777u);
  EXPECT_EQ(form->StyleSelector->ItemIndex(), 8) << "shows the own look";
  // The controls show what was loaded; a control's change goes back into the look.
  auto* panel = qobject_cast<vcl::TColorSelector*>(form->PropertyControl("PanelColor"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->SelectedColor(), 0x00AA11u);
  auto* grip = qobject_cast<vcl::TComboBox*>(form->PropertyControl("Grip"));
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->currentText(), "None");
  // The enum value serves as the list index, so the entries must stand in the enum's order.
  grip->setCurrentIndex(looks::gsSingleLine);
  EXPECT_EQ(form->Toolbar.Grip, looks::gsSingleLine);

  // A file that is no look file changes nothing and says so.
  QFile junk(cfg + "junk.sty");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The literal is split because a hex escape takes in all the hex digits that follow: unsplit,
  // the E of ELF would join the number.
  junk.write("\x7f" "ELF not a look");
  junk.close();
  const looks::TToolbarLook before = form->Toolbar;
  Dialogs().Answer(vcl::mrOk, cfg + "junk.sty");
  Dialogs().Answer(vcl::mrOk);
  form->LoadClick();
  EXPECT_TRUE(form->Toolbar == before);
  EXPECT_EQ(Dialogs().Requests().back().type, vcl::TMsgDlgType::mtError);
}

TEST_F(Customizer, ScreenPickingEndsOnlyWithALeftClick) {
  if (!TCustomizer_Form::AutomaticAvailable()) GTEST_SKIP() << "no screen pixels on this platform";
  QColor under(10, 20, 30);
  // The colour is captured by reference, so assigning to the variable later changes the pixel
  // without installing a new source.
  TCustomizer_Form::PixelSource() = [&under](QPoint) { return under; };
  auto* button = qobject_cast<vcl::TColorSelector*>(form->PropertyControl("ButtonColor"));
  ASSERT_NE(button, nullptr);
  form->show();
  form->StartAutomatic(button);
  EXPECT_TRUE(form->AutomaticRunning());
  EXPECT_FALSE(form->AdvPageControl->isEnabled()) << "the pages wait for the click";
  form->AutomaticTick();
  EXPECT_EQ(form->Automatic_Label->text(), "Automatic: R: 10; G: 20; B: 30");
  EXPECT_EQ(button->SelectedColor(), vcl::FromQColor(under));

  auto press = [&](Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), b, b, Qt::NoModifier);
    QApplication::sendEvent(form->Automatic_Label, &e);
  };
  press(Qt::RightButton);
  EXPECT_TRUE(form->AutomaticRunning());
  EXPECT_FALSE(form->AdvPageControl->isEnabled());
  // No tick is run between this change and the click, so 200, 100, 50 reaches the look only if the
  // click reads the pixel itself.
  under = QColor(200, 100, 50);
  press(Qt::LeftButton);
  EXPECT_FALSE(form->AutomaticRunning());
  EXPECT_TRUE(form->AdvPageControl->isEnabled());
  EXPECT_EQ(form->Toolbar.Normal.Color, vcl::FromQColor(QColor(200, 100, 50))) << "the colour at the click";
  EXPECT_EQ(form->StyleSelector->ItemIndex(), 8);
}

TEST_F(Customizer, ApplyWritesTheLookTheMainWindowReads) {
  form->Toolbar.Hot.Color = 0x0000FF;
  // Two different names prove the callback's order: root font first, submenu font second.
  form->Menu.RootFont.Name = "DejaVu Sans";
  form->Menu.SubMenuFont.Name = "DejaVu Serif";
  form->ApplyClick();
  looks::TToolbarLook t;
  looks::TMenuLook m;
  ASSERT_TRUE(looks::LoadToolbarLook(cfg + "Mervalotmp.sty", t));
  ASSERT_TRUE(looks::LoadMenuLook(cfg + "Mervalotmp.mty", m));
  EXPECT_TRUE(t == form->Toolbar);
  EXPECT_TRUE(m == form->Menu);
  EXPECT_EQ(applied, QStringList({"DejaVu Sans", "DejaVu Serif"}));
  // The form colours page writes the colours every window paints with.
  form->Textfeldcolor->SetSelectedColor(0x102030);
  // The signal is emitted by hand, as a user's choice would do it; the new colour then arrives in
  // the fixture's field through the FieldColor pointer.
  emit form->Textfeldcolor->ColorSelected(0x102030);
  EXPECT_EQ(field, 0x102030u);
}

}  // namespace
