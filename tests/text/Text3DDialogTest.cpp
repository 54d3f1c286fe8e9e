// The 3D text dialog, driven as the user drives it: the bars' clamps and the
// timer's step on the preview look, the gradient checks and the texture,
// the shadow colour's strength, trial prints and "Löschen", O.K. with and
// without a text, and [TxtForm] across a restart.
#include <QColorDialog>
#include <QFontDialog>
#include <gtest/gtest.h>

#include "HeldTimers.h"
#include "glyphs/TestFonts.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "text/SmoothLabel3D.h"
#include "text/Text_Unit.h"
#include "vcl/IniFiles.h"

namespace {

// Drives one TText_Form through its public controls. Ticks of Timer1 are made by calling Fire(),
// so a test decides when the look takes over the controls' values.
class TextDialog : public mvtest::WithHeldTimers<glyphtest::CacheTest> {
protected:
  void SetUp() override {
    WithHeldTimers::SetUp();
    form = std::make_unique<TText_Form>();
    TIEBitmap picture(300, 200);
    picture.Fill(TRGB{240, 240, 240});
    form->SetPicture(picture);
  }
  void TearDown() override {
    // The form goes before the base is torn down, the reverse of SetUp(), so it never outlives the
    // cache and timers it was built on.
    form.reset();
    WithHeldTimers::TearDown();
  }
  // Runs the dialog modally; user plays in it, then O.K. (or Esc when it returns false).
  bool Run(const std::function<bool(TText_Form&)>& user) {
    // Handle() only queues the lambda; it runs inside Execute() below. The dialog is shown before
    // user is called because the activation sets the label's place and caption, which would
    // otherwise overwrite or miss what user does.
    Dialogs().Handle([user](const vcl::TDialogRequest& rq) {
      auto* f = qobject_cast<TText_Form*>(rq.dialog);
      if (!f) return vcl::TDialogAnswer{vcl::mrCancel};
      f->show();
      if (user(*f)) f->OK_AdvGlowButtonClick();
      else f->reject();
      return vcl::TDialogAnswer{f->result()};
    });
    return form->Execute();
  }
  // The next colour dialog answers with c.
  void AnswerColour(QColor c) {
    // c is captured by value, as the handler runs at a later click, when this function has long
    // returned.
    Dialogs().Handle([c](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<QColorDialog*>(rq.dialog);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->setCurrentColor(c);
      d->accept();  // takes the current colour as the selected one
      return vcl::TDialogAnswer{vcl::mrOk};
    });
  }
  // The reference belongs to the present form's look. Call Look() again after form is replaced, as
  // the restart test does, and do not keep the result.
  TFont3D& Look() { return *form->Font3D(); }
  std::unique_ptr<TText_Form> form;
};

TEST_F(TextDialog, TheBarsClampAndTheTimerAppliesTheLook) {
  struct Case {
    vcl::TAdvTrackBar* TText_Form::*bar;
    int set, shown;
  };
  const Case cases[] = {
      {&TText_Form::shadowangle_TrackBar, 50, 51},   {&TText_Form::shadowangle_TrackBar, 312, 311},
      {&TText_Form::shadowangle_TrackBar, 200, 200}, {&TText_Form::ShadowStrong_TrackBar, 5, 6},
      {&TText_Form::ShadowStrong_TrackBar, 250, 249}, {&TText_Form::ShadowStrong_TrackBar, 100, 100},
  };
  // The table tries each bar one step outside both ends and once inside: the angle stays within 51
  // to 311 and the strength within 6 to 249. The check box and timer are put back every round, so
  // each row proves its own bar move.
  for (const Case& k : cases) {
    form->Sm3d_CheckBox->setChecked(true);
    form->Timer1->SetEnabled(false);
    (form.get()->*k.bar)->SetPosition(k.set);
    EXPECT_EQ((form.get()->*k.bar)->Position(), k.shown) << k.set;
    EXPECT_FALSE(form->Sm3d_CheckBox->isChecked()) << "a bar switches the automatic edge off";
    EXPECT_TRUE(form->Timer1->Enabled());
  }
  // The tick: the shadow from the controls, the margin less 2, the manual edge.
  form->Shadow3D_CheckBox->setChecked(true);
  form->Flying3D_CheckBox->setChecked(true);
  form->Diffuse3D_CheckBox->setChecked(false);
  form->Shadow_Width->SetValue(7);
  form->Margin_AdvSpinEdit->SetValue(0);
  form->Effectcolorhight->SetValue(12);
  form->Timer1->Fire();
  EXPECT_FALSE(form->Timer1->Enabled()) << "the timer stops itself";
  // 200 and 100 are what the last row of each bar left behind in the loop above; reordering the
  // table changes these two expectations.
  EXPECT_EQ(Look().Shadow.ViewDirection(), 200);
  EXPECT_EQ(Look().Shadow.Color(), 100);
  EXPECT_EQ(Look().Shadow.Altitude(), 7.0L);
  EXPECT_EQ(Look().Shadow.Site(), sfpFlying);
  EXPECT_EQ(Look().Shadow.Style(), sfssSharp);
  EXPECT_EQ(Look().CharacterMargin(), -2);
  // The typed height counts only because the bar moves left Sm3d_CheckBox unchecked. When it is
  // checked, the tick works the height out from the font, as the next test shows.
  EXPECT_EQ(Look().Border.Height(), 12.0L);
  // "mit Schatten" off: no shadow at all.
  form->Shadow3D_CheckBox->setChecked(false);
  form->Timer1->Fire();
  EXPECT_EQ(Look().Shadow.Style(), sfssNone);
}

TEST_F(TextDialog, TheAutomaticEdgeFollowsTheFontHeight) {
  struct Case {
    int points;
    long double edge;
  };
  // 36 pt is 48 pixels (a thirtieth cut to 1); 68 pt is 91 pixels (3).
  const Case cases[] = {{36, 1.0L}, {68, 3.0L}, {10, 1.0L}};
  // 36 points at 96 dpi are 36 * 96 / 72 = 48 pixels, and 48 / 30 = 1.6 is cut to 1. 10 points are
  // about 13 pixels, whose thirtieth would be cut to 0, so the expected 1 there is the lower
  // limit.
  for (const Case& k : cases) {
    form->FontDialog1.Font.setPointSize(k.points);
    form->Sm3d_CheckBox->setChecked(true);
    form->Timer1->Fire();
    EXPECT_EQ(Look().Border.Height(), k.edge) << k.points;
  }
}

TEST_F(TextDialog, TheGradientChecksExcludeEachOtherAndATextureEndsThem) {
  // click() is used rather than setChecked() because in Qt only a click emits clicked();
  // setChecked() emits just toggled().
  form->Grad3DHoriz_CheckBox->click();
  EXPECT_FALSE(form->Grad3DVert_CheckBox->isChecked());
  EXPECT_TRUE(Look().Gradient.Active());
  EXPECT_EQ(Look().Gradient.Kind(), sfgkHorizontal);
  form->Grad3DHoriz_CheckBox->click();
  EXPECT_FALSE(Look().Gradient.Active());
  form->Grad3DVert_CheckBox->click();
  EXPECT_EQ(Look().Gradient.Kind(), sfgkVertical);
  EXPECT_TRUE(Look().Gradient.Active());
  // A texture file: the checks go off and the picture is the face.
  QImage texture(6, 4, QImage::Format_RGB32);
  texture.fill(QColor(1, 2, 3));
  const QString file = TempPath("face.bmp");
  ASSERT_TRUE(texture.save(file, "BMP"));
  form->AdvFileNameEdit1->setText(file);
  form->AdvFileNameEdit1Change();
  EXPECT_FALSE(form->Grad3DVert_CheckBox->isChecked());
  EXPECT_FALSE(Look().Gradient.Active());
  // The texture is not square, so swapped width and height would be noticed.
  EXPECT_EQ(Look().Bitmap().size(), QSize(6, 4));
  // A gradient again empties texture and file name.
  form->Grad3DVert_CheckBox->click();
  EXPECT_TRUE(Look().Bitmap().isNull());
  EXPECT_TRUE(form->AdvFileNameEdit1->text().isEmpty());
  // A file that is no picture says so and leaves no texture.
  const QString bad = TempPath("bad.bmp");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("BM not a picture");
  f.close();
  // The answer is queued beforehand, because the message opens while AdvFileNameEdit1Change() is
  // still running. The file carries a picture's extension and begins with the BMP signature, so
  // only reading its content can show that it is none.
  Dialogs().Answer(vcl::mrOk);
  form->AdvFileNameEdit1->setText(bad);
  form->AdvFileNameEdit1Change();
  ASSERT_FALSE(Dialogs().Texts().isEmpty());
  EXPECT_TRUE(Dialogs().Texts().back().contains(bad));
  EXPECT_TRUE(Look().Bitmap().isNull());
}

TEST_F(TextDialog, TheShadowColourGivesTheStrengthOfWhatItsRedLeaves) {
  struct Case {
    QColor colour;
    int strength, bar;
  };
  // The strength is 255 less the red part: 255 - 155 = 100. The look takes the full range from 0
  // to 255, while the bar's position ends at 5 and 250.
  const Case cases[] = {{Qt::red, 0, 5}, {Qt::black, 255, 250}, {QColor(155, 0, 0), 100, 100}};
  for (const Case& k : cases) {
    AnswerColour(k.colour);
    form->ShadowCol_AdvGlowButton->click();
    EXPECT_EQ(Look().Shadow.Color(), k.strength) << k.colour.name().toStdString();
    EXPECT_EQ(form->ShadowStrong_TrackBar->Position(), k.bar);
    EXPECT_EQ(form->ShadowColor, vcl::FromQColor(k.colour));
  }
}

TEST_F(TextDialog, TrialPrintsLandInTheViewAndLoeschenTakesThemAway) {
  Run([this](TText_Form& f) {
    f.Text_Edit->setText(QStringLiteral("Ab"));
    f.FontDialog1.Font = QFont(QStringLiteral("DejaVu Sans"), 20);
    // The font was put straight into FontDialog1 without its button, so the label has to be given
    // the matching output font by hand.
    f.SmoothLabel3D->Font = f.OutputFont();
    f.ImageEnView1->SetZoom(100);
    f.ImageEnView1->SetViewXY(0, 0);
    // The label over the picture's point (20, 20).
    const QPoint screen(int(f.ImageEnView1->XBmp2Scr(20)), int(f.ImageEnView1->YBmp2Scr(20)));
    // The screen point counts from the viewport, but the label is placed in the view around it, so
    // mapTo() adds the viewport's own offset. Without it the point found below could miss (20,
    // 20).
    f.SmoothLabel3D->move(f.ImageEnView1->viewport()->mapTo(f.ImageEnView1, screen));
    const TIEBitmap before = f.ImageEnView1->IEBitmap();
    const QPoint at = font3d::PicturePointOf(*f.SmoothLabel3D, *f.ImageEnView1);
    const QPoint labelAt = f.SmoothLabel3D->pos();
    // Picture, point and look are all captured before the double-click, since the print changes
    // the picture and moves the label by (3, 3). Computed afterwards, expected would start from
    // the wrong state.
    TFont3D look = Look();
    const TIEBitmap expected = font3d::StampText3D(before, at, QStringLiteral("Ab"), f.OutputFont(), look);
    f.SmoothLabel3DDblClick();
    EXPECT_EQ(at, QPoint(20, 20));
    EXPECT_TRUE(f.ImageEnView1->IEBitmap().SameContent(expected));
    EXPECT_FALSE(f.ImageEnView1->IEBitmap().SameContent(before));
    EXPECT_EQ(f.SmoothLabel3D->pos(), labelAt + QPoint(3, 3));
    f.Clear_AdvGlowButton->click();
    EXPECT_TRUE(f.ImageEnView1->IEBitmap().SameContent(before));
    return false;
  });
}

TEST_F(TextDialog, OKNeedsAText) {
  EXPECT_TRUE(Run([](TText_Form& f) {
    f.Text_Edit->setText(QStringLiteral("Hallo"));
    return true;
  }));
  // O.K. is pressed here too, yet Execute() must return false: an empty text counts like Esc.
  EXPECT_FALSE(Run([](TText_Form& f) {
    f.Text_Edit->clear();
    return true;
  }));
  EXPECT_FALSE(Run([](TText_Form& f) {
    f.Text_Edit->setText(QStringLiteral("Hallo"));
    return false;
  }));
}

TEST_F(TextDialog, TheActivationShowsTheTextAndTheChosenColours) {
  QString seen;
  form->OnTextChanged = [&seen](const QString& t) { seen = t; };
  Run([&](TText_Form& f) {
    EXPECT_EQ(f.SmoothLabel3D->pos(), QPoint(150, 150));
    EXPECT_EQ(f.SmoothLabel3D->Caption(), f.Text_Edit->text());
    EXPECT_EQ(Look().Gradient.BeginColor(), f.FromColor);
    EXPECT_EQ(Look().Gradient.EndColor(), f.ToColor);
    f.Text_Edit->setText(QStringLiteral("neu"));
    // The caption follows each change of the text at once; no tick is fired in between.
    EXPECT_EQ(f.SmoothLabel3D->Caption(), QStringLiteral("neu"));
    return true;
  });
  EXPECT_EQ(seen, QStringLiteral("neu"));
}

TEST_F(TextDialog, TxtFormSurvivesARestart) {
  Run([this](TText_Form& f) {
    // The answers of the font dialog and the two colour dialogs, in order.
    Dialogs().Handle([](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TTextFontDialog*>(rq.dialog);
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->SetSelectedFont(QFont(QStringLiteral("DejaVu Serif"), 31));
      d->SetSelectedColor(vcl::RGBColor(10, 20, 30));
      return vcl::TDialogAnswer{vcl::mrOk};
    });
    AnswerColour(QColor(1, 2, 3));
    AnswerColour(QColor(4, 5, 6));
    // The clicks must come in the order of the queued answers. Another order would hand a colour
    // dialog to the font handler, whose cast fails and which then cancels.
    f.Font_AdvGlowButton->click();
    f.FromCol_AdvGlowButton->click();
    f.ToCol_AdvGlowButton->click();
    return true;
  });
  EXPECT_EQ(Look().FrontColor(), vcl::RGBColor(10, 20, 30));
  EXPECT_EQ(Look().Gradient.BeginColor(), vcl::RGBColor(1, 2, 3));
  // The first form still exists here, so the keys must have been written by O.K. and not by its
  // destructor.
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadString("TxtForm", "Font", QString()), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(ini.ReadInteger("TxtForm", "Fontsize", 0), 31);
  EXPECT_EQ(ini.ReadInteger("TxtForm", "FontColor", 0), int(vcl::RGBColor(10, 20, 30)));
  form = std::make_unique<TText_Form>();
  Run([](TText_Form& f) {
    EXPECT_EQ(f.FontDialog1.Font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(f.FontDialog1.Font.pointSize(), 31);
    EXPECT_EQ(f.FontDialog1.Color, vcl::RGBColor(10, 20, 30));
    EXPECT_EQ(f.FromColor, vcl::RGBColor(1, 2, 3));
    EXPECT_EQ(f.ToColor, vcl::RGBColor(4, 5, 6));
    // No shadow colour was picked in the first run, so this is the default, 0x808080, a middle
    // grey.
    EXPECT_EQ(f.ShadowColor, vcl::TColor(8421504));
    EXPECT_EQ(f.SmoothLabel3D->Font.Name, QStringLiteral("DejaVu Serif"));
    return false;
  });
}

}  // namespace
