// The 3D text dialog switched between the two table languages: its shadow
// checks, the shadow distance and the spin hints follow the switch, and no
// control of the dialog holds a text number without both texts.
#include <gtest/gtest.h>

#include "MervaloTest.h"
#include "app/Language.h"
#include "mytools/StringTable.h"
#include "text/Text_Unit.h"

namespace {

// LangOffset is shared by the whole test program, so the fixture saves it and puts it back;
// otherwise the language of the last switch would carry over into later tests.
class Text3DLanguage : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    saved = LangOffset;
  }
  void TearDown() override {
    LangOffset = saved;
    MervaloTest::TearDown();
  }
  // The environment points at the local state, which is valid just for this call. Windows names
  // the one dialog, so no other window is translated.
  void Switch(TText_Form& f, bool english) {
    app::LanguageState state;
    state.english = english;
    state.german = !english;
    app::TLanguageEnv env;
    env.State = &state;
    env.Windows = [&f] { return QWidgetList{&f}; };
    app::SetAktSprache(&f, env);
  }
  int saved = 0;
};

TEST_F(Text3DLanguage, TheShadowControlsFollowTheLanguage) {
  TText_Form f;
  // Found by its object name. The cast further down is unchecked, so this object must really be a
  // vcl::TLabel.
  auto* distance = f.findChild<QWidget*>(QStringLiteral("Altitude_Label"));
  ASSERT_NE(distance, nullptr);
  struct Texts {
    bool english;
    const char *shadow, *diffuse, *flying, *distance, *distanceHint, *style, *clear, *clearHint;
  } cases[] = {
      {true, "with shadow", "diffuse/sharp", "floating", "Shadow distance", "Shadow distance", "Effect style 0..5",
       "Clear", "Remove trial prints"},
      {false, "mit Schatten", "diffuse/scharf", "abgehoben", "Schattenabstand", "Schattenabstand", "Effectart 0..5",
       "Löschen", "Probedrucke entfernen"},
  };
  // English comes first and German second on the same dialog, so the second pass shows that
  // translated texts are replaced again.
  for (const Texts& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "German");
    Switch(f, c.english);
    EXPECT_EQ(f.Shadow3D_CheckBox->text(), QString::fromUtf8(c.shadow));
    EXPECT_EQ(f.Diffuse3D_CheckBox->text(), QString::fromUtf8(c.diffuse));
    EXPECT_EQ(f.Flying3D_CheckBox->text(), QString::fromUtf8(c.flying));
    EXPECT_EQ(static_cast<vcl::TLabel*>(distance)->text(), QString::fromUtf8(c.distance));
    EXPECT_EQ(f.Shadow_Width->toolTip(), QString::fromUtf8(c.distanceHint));
    EXPECT_EQ(f.Effectstyle->toolTip(), QString::fromUtf8(c.style));
    EXPECT_EQ(f.Clear_AdvGlowButton->text(), QString::fromUtf8(c.clear));
    EXPECT_EQ(f.Clear_AdvGlowButton->toolTip(), QString::fromUtf8(c.clearHint));
    // A spin edit's value is not touched by its text.
    EXPECT_EQ(f.Shadow_Width->value(), 2);
  }
}

TEST_F(Text3DLanguage, EveryTextNumberOfTheDialogHasBothTexts) {
  TText_Form f;
  // Each gap is reported as a failure of its own, so one run names all controls that need a text;
  // an empty list passes.
  const auto missing = app::MissingTexts({&f});
  for (const app::TMissingText& m : missing)
    ADD_FAILURE() << m.component.toStdString() << " tag " << m.tag << " english " << m.english << " german "
                  << m.german;
}

}  // namespace
