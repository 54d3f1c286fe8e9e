// The new-picture dialog, shown for real offscreen and driven with mouse and key events.
#include <QColorDialog>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "MervaloTest.h"
#include "layers/NewPicture_Unit.h"
#include "platform/Paths.h"
#include "vcl/IniFiles.h"

using namespace newpicture;

namespace {

// Runs the new-picture dialog with real events and checks its fields, the values it shares with
// its surroundings and the ini file it keeps. The shared settings and printer metrics are members
// handed to the dialog by pointer, so they outlive each form made in a test. Run shows the dialog
// inside a modal call, lets the test act on it and passes the result on; the action has to close
// the dialog. Settings are read when the form is created and written when it closes, so seeding
// the ini file must come before the constructor.
class NewPictureDialog : public mvtest::MervaloTest {
protected:
  TNewImageShared main;
  TPrinterMetrics print;

  // Runs the dialog modally through the seam; act works on the shown dialog
  // and ends it (OK, Esc, ...). Returns the modal result.
  int Run(TNew_Image_Form& f, const std::function<void(TNew_Image_Form&)>& act) {
    // The handler runs inside the ShowModal call below, while act and f still exist, so capturing
    // by reference works here.
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.dialog, &f);
      EXPECT_EQ(rq.caption, "Leeres Bild");
      f.show();
      mvtest::ProcessEvents();
      act(f);
      mvtest::ProcessEvents();
      EXPECT_FALSE(f.isVisible()) << "the test ends the dialog";
      // Closes a dialog that the action left open, so that one failed test does not leave a window
      // behind for the steps that follow.
      if (f.isVisible()) f.reject();
      vcl::TDialogAnswer a;
      a.result = f.result() == QDialog::Accepted ? vcl::mrOk : vcl::mrCancel;
      return a;
    });
    return vcl::ShowModal(&f);
  }

  static void ClickOK(TNew_Image_Form& f) { QTest::mouseClick(f.OK_AdvGlowButton, Qt::LeftButton); }
  static void PressEsc(TNew_Image_Form& f) { QTest::keyClick(&f, Qt::Key_Escape); }
  // Check boxes take clicks on their box and label only: click the box.
  static void Click(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }
  // format counts the paper buttons from 0: in the tests 0 is A3, 1 is A4 and 3 is A6. The click
  // goes near the left edge, for the same reason as with the check boxes.
  static void ClickPaper(TNew_Image_Form& f, int format) {
    QTest::mouseClick(f.DruckerFormat->Button(format), Qt::LeftButton, {}, QPoint(6, 6));
  }
  // Ctrl+A selects the old number first, so that the typed text replaces it and is not added to
  // it.
  static void Type(QSpinBox* s, const QString& text) {
    QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(s, text);
  }
  static QSize PictureSize(const TNew_Image_Form& f) {
    return QSize(f.Width_AdvSpinEdit->Value(), f.Height_AdvSpinEdit->Value());
  }
  // Answers the colour chooser that a colour selector opens with c.
  void AnswerColour(const QColor& c) {
    // Captures the colour by value, because the chooser opens later, when the selector is clicked.
    // One call answers one chooser, and it can be queued while the main dialog's own handler is
    // still running.
    Dialogs().Handle([c](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<QColorDialog*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (d) {
        d->setCurrentColor(c);
        d->accept();
      }
      vcl::TDialogAnswer a;
      a.result = vcl::mrOk;
      return a;
    });
  }
  QString IniPath() const { return ProgramDir() + "Mervalo.ini"; }
};

}  // namespace

TEST_F(NewPictureDialog, FirstShowingWithoutPrinterMetricsUses200Dpi) {
  main.New_image_color = 0x123456;  // the dialog's own settings win at creation
  // Unlike the colour, this index is kept: the dialog takes the size preset from the shared
  // settings.
  main.new_sizefilterindex = 8;
  TNew_Image_Form f(&main, &print);
  EXPECT_EQ(main.New_image_color, 0xFFFFFFu);
  EXPECT_EQ(main.New_image_color2, 0u);
  EXPECT_EQ(main.new_image_Gradient_color, 0xFF0000u);
  // Connected after the constructor, so the single signal counted below comes from the showing.
  QSignalSpy help(&f, &TNew_Image_Form::HelpTopicChanged);

  EXPECT_EQ(Run(f, [&](TNew_Image_Form& d) {
              EXPECT_EQ(print.DPI, 200);
              EXPECT_FLOAT_EQ(print.PpMMx, 200 / 25.4f);
              EXPECT_FLOAT_EQ(print.PpMMy, 200 / 25.4f);
              EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 200);
              // Preset 1024 x 768 with "Hochformat" checked at design.
              EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 8);
              // The preset's sides are swapped for portrait. At 200 DPI, 768 pixels are 97.5 mm,
              // shown as 98, and 1024 are 130.
              EXPECT_EQ(PictureSize(d), QSize(768, 1024));
              EXPECT_EQ(d.breite->Caption(), "98");
              EXPECT_EQ(d.hoehe->Caption(), "130");
              // Three bytes a pixel: 768 * 1024 * 3 = 2359296 bytes, which is 2.25 times 1048576.
              EXPECT_EQ(d.Memory->Caption(), "2.250MB");
              // -1 means that no paper format is chosen, as the size comes from a preset.
              EXPECT_EQ(d.DruckerFormat->ItemIndex(), -1);
              EXPECT_EQ(d.Style_ComboBox->ItemIndex(), 7);
              EXPECT_FALSE(d.gradientcolor_AdvColorSelector1->isEnabled());
              ClickOK(d);
            }),
            vcl::mrOk);
  ASSERT_EQ(help.count(), 1);
  EXPECT_EQ(help.at(0).at(0).toString(), "neu.htm");
  EXPECT_EQ(main.new_sizefilterindex, 8);
}

TEST_F(NewPictureDialog, KnownPrinterMetricsAreLeftAlone) {
  // Metrics that are already filled must survive the showing, even though the field starts with
  // another resolution.
  print.PpMMx = print.PpMMy = 600 / 25.4f;
  print.DPI = 600;
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 200) << "the field keeps its own resolution";
    PressEsc(d);
  });
  EXPECT_FLOAT_EQ(print.PpMMx, 600 / 25.4f);
  EXPECT_EQ(print.DPI, 600);
}

TEST_F(NewPictureDialog, A4At200DpiInBothOrientations) {
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    ClickPaper(d, 1);
    EXPECT_EQ(d.DruckerFormat->ItemIndex(), 1);
    // 210 mm * 200 / 25.4 = 1653.5 and 297 mm * 200 / 25.4 = 2338.6, both rounded to the nearest
    // pixel.
    EXPECT_EQ(PictureSize(d), QSize(1654, 2339));
    EXPECT_EQ(d.hoehe->Caption(), "297");
    EXPECT_EQ(d.breite->Caption(), "210");
    // A paper format has no preset of its own. Item 0 stands for it and changes its text to say
    // so.
    EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 0);
    EXPECT_EQ(d.Size_ComboBox->currentText(), "Druckerformat");
    EXPECT_EQ(d.Memory->Caption(), MemoryEstimate(1654, 2339));
    EXPECT_EQ(d.ImageEnView1->Bitmap().Width(), 90) << "the example stands upright";

    // Turning the sheet swaps the pixels, the millimetres and the shape of the example, while the
    // paper stays chosen.
    Click(d.HF_AdvOfficeCheckBox);
    EXPECT_FALSE(d.HF_AdvOfficeCheckBox->Checked());
    EXPECT_EQ(PictureSize(d), QSize(2339, 1654));
    EXPECT_EQ(d.hoehe->Caption(), "210");
    EXPECT_EQ(d.breite->Caption(), "297");
    EXPECT_EQ(d.ImageEnView1->Bitmap().Width(), 150);
    ClickOK(d);
  });
  EXPECT_EQ(main.new_sizefilterindex, 0);
}

TEST_F(NewPictureDialog, A3LandscapeAtATyped300Dpi) {
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    Click(d.HF_AdvOfficeCheckBox);
    Type(d.DPI_AdvSpinEdit, "300");
    EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 300);
    ClickPaper(d, 0);
    // The resolution is typed before the paper is picked, so the sides are worked out at 300: 420
    // * 300 / 25.4 = 4960.6 and 297 * 300 / 25.4 = 3507.9.
    EXPECT_EQ(PictureSize(d), QSize(4961, 3508));
    EXPECT_EQ(d.Memory->Caption(), MemoryEstimate(4961, 3508));

    // The paper stays when the resolution steps: the pixels follow.
    QTest::keyClick(d.DPI_AdvSpinEdit, Qt::Key_Up);
    EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 301);
    EXPECT_EQ(PictureSize(d), QSize(MMToPixels(420, 301), MMToPixels(297, 301)));
    EXPECT_EQ(d.breite->Caption(), "420");
    EXPECT_EQ(d.DruckerFormat->ItemIndex(), 0);
    ClickOK(d);
  });
}

TEST_F(NewPictureDialog, PrinterResolutionAndItsUncheckingByTheUser) {
  TNew_Image_Form f(&main, &print);
  // Replaces the question to the printer with a fixed answer, so the test needs no printer.
  f.PrinterDpi = [] { return 600; };
  Run(f, [&](TNew_Image_Form& d) {
    ClickPaper(d, 1);  // A4 portrait at 200 DPI
    // Checking the box takes over the printer's resolution and recalculates the paper chosen
    // before it. The order of the two clicks is what tests this.
    Click(d.DPI_AdvOfficeCheckBox);
    EXPECT_TRUE(d.DPI_AdvOfficeCheckBox->Checked());
    EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 600);
    EXPECT_FLOAT_EQ(print.PpMMx, 600 / 25.4f);
    EXPECT_EQ(PictureSize(d), QSize(MMToPixels(210, 600), MMToPixels(297, 600)));

    ClickPaper(d, 3);  // A6 at the printer's resolution
    // A paper picked afterwards uses the 600 as well, not the 200 that the field started with.
    EXPECT_EQ(PictureSize(d), PaperPixels(3, true, 600));

    QTest::keyClick(d.DPI_AdvSpinEdit, Qt::Key_Down);
    EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 599);
    EXPECT_FALSE(d.DPI_AdvOfficeCheckBox->Checked()) << "a stepped resolution is not the printer's";
    ClickOK(d);
  });
}

TEST_F(NewPictureDialog, PrinterResolutionAtShowingFillsInEveryMetricAndIsAskedOnce) {
  {
    // The block ends the ini object before the dialog is created, so the flag is in place when the
    // constructor reads it.
    vcl::TIniFile ini(IniPath());
    ini.WriteBool("New", "DPI", true);
  }
  TNew_Image_Form f(&main, &print);
  int asked = 0;
  // Counts the calls and answers 300. Asking a printer can be slow, so one showing must get by
  // with one question.
  f.PrinterDpi = [&] { return ++asked, 300; };
  Run(f, [&](TNew_Image_Form& d) {
    EXPECT_EQ(d.DPI_AdvSpinEdit->Value(), 300);
    EXPECT_FLOAT_EQ(print.PpMMx, 300 / 25.4f);
    EXPECT_FLOAT_EQ(print.PpMMy, 300 / 25.4f);
    EXPECT_EQ(print.DPI, 300);
    // Two changes of paper both need the resolution, but must use the one already fetched.
    ClickPaper(d, 0);
    ClickPaper(d, 1);
    EXPECT_EQ(PictureSize(d), PaperPixels(1, true, 300));
    ClickOK(d);
  });
  EXPECT_EQ(asked, 1);
  // The same form is shown again, so the fetched value must not outlast a showing.
  Run(f, [&](TNew_Image_Form& d) { ClickOK(d); });
  EXPECT_EQ(asked, 2) << "asked again at the next showing";
}

TEST_F(NewPictureDialog, PresetsTurnPortraitAndClearThePaperFormat) {
  main.new_sizefilterindex = 7;
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    // Preset 7 is 800 x 600, turned because portrait is checked.
    EXPECT_EQ(PictureSize(d), QSize(600, 800));
    // Puts the size box on item 0, from which the arrow keys below start counting: one step to 1
    // and seven more to 8.
    ClickPaper(d, 2);
    d.Size_ComboBox->setFocus();
    QTest::keyClick(d.Size_ComboBox, Qt::Key_Down);
    EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 1) << "from the paper format's first item";
    for (int i = 0; i < 7; ++i) QTest::keyClick(d.Size_ComboBox, Qt::Key_Down);
    EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 8);
    // Item 0 loses the paper format's text as soon as a preset is taken.
    EXPECT_EQ(d.Size_ComboBox->itemText(0), "<selbst definiert>");
    EXPECT_EQ(PictureSize(d), QSize(768, 1024));
    EXPECT_EQ(d.Memory->Caption(), "2.250MB");
    EXPECT_EQ(d.DruckerFormat->ItemIndex(), -1);
    // The shared index follows each choice at once, not only after OK.
    EXPECT_EQ(main.new_sizefilterindex, 8);

    Click(d.HF_AdvOfficeCheckBox);
    // Only the orientation changes; the preset stays chosen, so its index is still 8.
    EXPECT_EQ(PictureSize(d), QSize(1024, 768));
    EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 8);
    QTest::keyClick(d.Size_ComboBox, Qt::Key_Down);
    EXPECT_EQ(PictureSize(d), QSize(1280, 1024)) << "landscape presets stay landscape";
    QTest::keyClick(&d, Qt::Key_Return);
  });
  EXPECT_EQ(f.result(), QDialog::Accepted) << "Enter is OK";
  EXPECT_EQ(main.new_sizefilterindex, 9);
}

TEST_F(NewPictureDialog, TypedSizesShowMillimetresAndSurviveTheNextShowing) {
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    Click(d.HF_AdvOfficeCheckBox);
    ClickPaper(d, 1);
    Type(d.Width_AdvSpinEdit, "1000");
    // 1000 pixels at 200 DPI are 5 inches, which is 127 mm.
    EXPECT_EQ(d.breite->Caption(), "127");
    // The index was already 0 for the paper format. Only the text tells a typed size from a paper
    // size.
    EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 0);
    EXPECT_EQ(d.Size_ComboBox->currentText(), "<selbst definiert>");
    EXPECT_EQ(d.DruckerFormat->ItemIndex(), -1) << "a typed size is no paper format";
    Type(d.Height_AdvSpinEdit, "601");
    EXPECT_EQ(d.hoehe->Caption(), QString::number(PixelsToMM(601, 200)));
    EXPECT_EQ(d.Memory->Caption(), MemoryEstimate(1000, 601));
    ClickOK(d);
  });
  Run(f, [&](TNew_Image_Form& d) {
    // 601 px is 76 mm, and 76 mm would be 598 px: the typed pixels must stay.
    EXPECT_EQ(PictureSize(d), QSize(1000, 601));
    // The print window writes the page size straight into the fields.
    d.Width_AdvSpinEdit->SetValue(2000);
    // Setting the value from code must update the millimetres just as typing does: 2000 * 25.4 /
    // 200 = 254.
    EXPECT_EQ(d.breite->Caption(), "254");
    PressEsc(d);
  });
  EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(NewPictureDialog, StyleAndColoursGoToTheMainWindowAndTheExample) {
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    d.Style_ComboBox->setFocus();
    // The style box starts at 7, so four steps down reach 11, the gradient. The second gradient
    // colour can be chosen for that style but not for 10, checked further down.
    for (int i = 0; i < 4; ++i) QTest::keyClick(d.Style_ComboBox, Qt::Key_Down);
    EXPECT_EQ(d.Style_ComboBox->ItemIndex(), 11);
    EXPECT_TRUE(d.gradientcolor_AdvColorSelector1->isEnabled());
    EXPECT_EQ(main.new_image_BackStyle, 11);
    EXPECT_EQ(d.ImageEnView1->BackgroundStyle(), iebsGradient);

    AnswerColour(QColor(255, 0, 0));
    QTest::mouseClick(d.Backcolor_AdvColorSelector, Qt::LeftButton);
    // The chooser's red arrives in the shared settings at once, and the example takes it too,
    // before OK is pressed.
    EXPECT_EQ(main.New_image_color, vcl::clRed);
    EXPECT_EQ(d.ImageEnView1->Background(), vcl::clRed);
    AnswerColour(QColor(0, 255, 0));
    QTest::mouseClick(d.gradientcolor_AdvColorSelector1, Qt::LeftButton);
    EXPECT_EQ(main.new_image_Gradient_color, vcl::clLime);
    const TIEBitmap shown = d.ImageEnView1->Rendered();
    EXPECT_EQ(shown.Pixel(0, 0), CreateRGB(255, 0, 0)) << "the gradient starts with the background colour";
    // The gradient runs from top to bottom and ends in the second colour on the last row.
    EXPECT_EQ(shown.Pixel(0, shown.Height() - 1), CreateRGB(0, 255, 0));
    const QRect pic = d.ImageEnView1->PictureRect();
    // Two pixels in from the corner, to be inside the example picture and off its edge.
    EXPECT_EQ(shown.Pixel(pic.left() + 2, pic.top() + 2), CreateRGB(255, 255, 0)) << "the example picture";

    AnswerColour(QColor(0, 0, 255));
    QTest::mouseClick(d.BackColor2_AdvColorSelector, Qt::LeftButton);
    EXPECT_EQ(main.New_image_color2, vcl::clBlue);
    // The second background colour must not overwrite the first.
    EXPECT_EQ(main.New_image_color, vcl::clRed);

    QTest::keyClick(d.Style_ComboBox, Qt::Key_Up);
    EXPECT_FALSE(d.gradientcolor_AdvColorSelector1->isEnabled());
    EXPECT_EQ(main.new_image_BackStyle, 10);
    ClickOK(d);
  });
  // No queued answer is left over, so each colour click really opened its chooser.
  EXPECT_EQ(Dialogs().Pending(), 0);
}

TEST_F(NewPictureDialog, SettingsAreWrittenAtCloseAndReadAtCreation) {
  {
    TNew_Image_Form f(&main, &print);
    // Changed after the constructor has read the settings, so the showing has to fetch the values
    // again.
    main.New_image_color = 0x123456;  // e.g. set by the background dialog meanwhile
    main.new_image_BackStyle = 3;
    Run(f, [&](TNew_Image_Form& d) {
      EXPECT_EQ(d.Backcolor_AdvColorSelector->SelectedColor(), 0x123456u);
      EXPECT_EQ(d.Style_ComboBox->ItemIndex(), 3);
      Click(d.HF_AdvOfficeCheckBox);
      Click(d.DPI_AdvOfficeCheckBox);
      ClickPaper(d, 2);
      d.move(140, 120);
      // The dialog is cancelled on purpose: the settings are written at closing whatever the
      // result is.
      PressEsc(d);
    });
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  {
    vcl::TIniFile ini(IniPath());
    // The orientation was unchecked and the printer box checked above, hence 0 and 1. Size 0 with
    // its text stands for the paper format.
    EXPECT_EQ(ini.ReadString("New", "HochFormat", ""), "0");
    EXPECT_EQ(ini.ReadString("New", "DPI", ""), "1");
    EXPECT_EQ(ini.ReadInteger("New", "BackColor", -1), 0x123456);
    EXPECT_EQ(ini.ReadInteger("New", "BackColor2", -1), 0);
    EXPECT_EQ(ini.ReadInteger("New", "GradColor", -1), 0xFF0000);
    EXPECT_EQ(ini.ReadInteger("New", "Style", -1), 3);
    EXPECT_EQ(ini.ReadInteger("New", "Size", -1), 0);
    EXPECT_EQ(ini.ReadString("New", "Txt", ""), "Druckerformat");
    EXPECT_EQ(ini.ReadInteger("New", "Left", -1), 140);
    EXPECT_EQ(ini.ReadInteger("New", "Top", -1), 120);
  }
  // Fresh shared values show what the second form takes from the ini file. The colour goes into
  // them, but the stored style 3 reaches only the style box and leaves the shared 5 alone.
  TNewImageShared main2;
  main2.new_image_BackStyle = 5;
  TNew_Image_Form g(&main2, &print);
  EXPECT_EQ(main2.new_image_BackStyle, 5) << "the main window's style is only changed by the user";
  EXPECT_FALSE(g.HF_AdvOfficeCheckBox->Checked());
  EXPECT_TRUE(g.DPI_AdvOfficeCheckBox->Checked());
  EXPECT_EQ(g.Style_ComboBox->ItemIndex(), 3);
  EXPECT_EQ(main2.New_image_color, 0x123456u);
  EXPECT_EQ(g.pos(), QPoint(140, 120));
}

TEST_F(NewPictureDialog, GarbledSettingsAndSharedValuesGiveUsableDefaults) {
  {
    vcl::TIniFile ini(IniPath());
    // Each value is wrong in its own way: a style above the range, a negative size, a negative
    // colour, a flag that is no number and a foreign text.
    ini.WriteString("New", "Style", "99");
    ini.WriteString("New", "Size", "-4");
    ini.WriteString("New", "BackColor", "-1");
    ini.WriteString("New", "HochFormat", "abc");
    ini.WriteString("New", "Txt", "<b>anything</b>");
    // Writes the file now and stops if that fails, since the test would otherwise run on missing
    // settings and pass for the wrong reason.
    ASSERT_TRUE(ini.UpdateFile());
  }
  // The shared values are out of range too, one above and one below, so neither source can supply
  // a usable index. The style falls back to 7 and the size to 0.
  main.new_sizefilterindex = 99;
  main.new_image_BackStyle = -3;
  TNew_Image_Form f(&main, &print);
  EXPECT_EQ(f.Style_ComboBox->ItemIndex(), 7);
  EXPECT_EQ(f.Size_ComboBox->ItemIndex(), 0);
  EXPECT_EQ(f.Size_ComboBox->itemText(0), "<selbst definiert>");
  EXPECT_EQ(main.New_image_color, 0xFFFFFFu);
  Run(f, [&](TNew_Image_Form& d) {
    EXPECT_EQ(d.Style_ComboBox->ItemIndex(), 7);
    EXPECT_EQ(d.Size_ComboBox->ItemIndex(), 0);
    ClickOK(d);
  });
  EXPECT_EQ(main.new_sizefilterindex, 0);
}

TEST_F(NewPictureDialog, AFailedSettingsWriteIsReported) {
  // A file cannot be opened for writing where a folder of the same name exists, so the write at
  // closing is sure to fail.
  ASSERT_TRUE(QDir().mkpath(IniPath()));  // a folder where the file should go
  TNew_Image_Form f(&main, &print);
  Run(f, [&](TNew_Image_Form& d) {
    // Queued before Esc, because the message appears while the dialog is closing.
    Dialogs().Answer(vcl::mrOk);
    PressEsc(d);
  });
  // The dialog itself is the first request and the message the second. The count is asserted
  // because the lines below read index 1.
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[1].kind, vcl::TDialogRequest::Message);
  EXPECT_TRUE(Dialogs().Requests()[1].text.contains("Einstellungen")) << Dialogs().Requests()[1].text.toStdString();
}
