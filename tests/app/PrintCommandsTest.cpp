// The print commands on a real document, printing into a PDF file: each
// kind hands over the current layer's picture laid over the canvas
// background and leaves the document as it was; the selection question; the
// simple print's margins against the printer's offsets; the kind the print
// button repeats, also after a restart.
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/view/IEPrintPreview.h"
#include "imagepack/view/TImageEnView.h"
#include "print/PosterPrint_Unit.h"
#include "print/PrintSetup.h"
#include "print/PrintUnit.h"

using vcl::mrCancel, vcl::mrNo, vcl::mrOk, vcl::mrYes;

namespace {

class PrintCommands : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The printer cannot reach the outer 4.2 mm.
    mvtest::PrintIntoPdf(TempPath("druck.pdf"), QMarginsF(4.2, 4.2, 4.2, 4.2));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetPrinterFactory(nullptr);
  }
  // A half-transparent picture on a grey canvas.
  TMDIChild* NewDoc() {
    TIEBitmap pic(40, 30);
    pic.Fill(CreateRGB(200, 0, 0));
    pic.FillAlpha(128);
    auto* c = new TMDIChild();
    c->SetCaption("/p/bild.png");
    c->SetPicture(pic);
    form->AdoptMDIChild(c);
    c->ImageEnVect->SetBackground(0x808080);
    c->Changed = false;
    return c;
  }
  static TIEBitmap Flattened(const TIEBitmap& b) {
    TIEBitmap f = b;
    IERemoveAlpha(f, CreateRGB(128, 128, 128));
    return f;
  }
  // Answers the next print window with what it was handed, and prints from the preview.
  TIEBitmap handed;
  QString shownClass;
  void AnswerPrintWindow(int result) {
    Dialogs().Handle([this, result](const vcl::TDialogRequest& rq) {
      shownClass = rq.dialog ? QString::fromLatin1(rq.dialog->metaObject()->className()) : QString();
      if (auto* n = qobject_cast<TPrint_form*>(rq.dialog)) handed = n->ImageEnView3->IEBitmap();
      if (auto* p = qobject_cast<TPosterPrint_Form*>(rq.dialog)) handed = p->ImageEnView2->IEBitmap();
      if (auto* s = qobject_cast<TIEPrintPreviewDialog*>(rq.dialog)) {
        handed = TIEBitmap();
        if (result == mrOk) s->PrintNow();
      }
      return vcl::TDialogAnswer{result};
    });
  }
};

TEST_F(PrintCommands, EachKindHandsOverTheFlattenedPictureAndLeavesTheDocumentAsItWas) {
  TMDIChild* doc = NewDoc();
  const TIEBitmap before = doc->Layers()[0].Bitmap();
  struct Kind {
    void (TForm1::*command)();
    const char* window;
    int kind, image;
  } kinds[] = {{&TForm1::Print1Click, "TPrint_form", 0, 41},
               {&TForm1::Posterdruck1Click, "TPosterPrint_Form", 1, 120},
               {&TForm1::EinfacherDruck1Click, "TIEPrintPreviewDialog", 2, 119}};
  for (const Kind& k : kinds) {
    QFile::remove(TempPath("druck.pdf"));
    AnswerPrintWindow(mrOk);
    (form.get()->*k.command)();
    EXPECT_EQ(shownClass, k.window);
    EXPECT_EQ(form->PrintKind, k.kind);
    EXPECT_EQ(form->Print_AdvGlowButton->ImageIndex(), k.image);
    if (k.kind != 2) {
      EXPECT_TRUE(handed.SameContent(Flattened(before))) << k.window;
      EXPECT_FALSE(handed.HasAlphaChannel());
    } else {
      EXPECT_GT(QFileInfo(TempPath("druck.pdf")).size(), 500);  // the preview printed
    }
    EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before)) << k.window;
    EXPECT_TRUE(doc->Layers()[0].Bitmap().HasAlphaChannel());
    EXPECT_EQ(doc->UndoCount(), 0);
    EXPECT_FALSE(doc->Changed);
  }
  // The stand-in windows print what they were handed.
  QFile::remove(TempPath("druck.pdf"));
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    if (auto* p = qobject_cast<TPosterPrint_Form*>(rq.dialog)) p->Print_AdvGlowButtonClick();
    return vcl::TDialogAnswer{mrOk};
  });
  form->Posterdruck1Click();
  EXPECT_GT(QFileInfo(TempPath("druck.pdf")).size(), 500);
}

TEST_F(PrintCommands, TheButtonRepeatsTheKindAndItsArrowOnlyOpensTheMenu) {
  NewDoc();
  form->Print_AdvGlowButtonMouseDown(40);
  EXPECT_TRUE(Dialogs().Requests().empty());
  AnswerPrintWindow(mrCancel);
  form->Posterdruck1Click();
  shownClass.clear();
  AnswerPrintWindow(mrCancel);
  form->Print_AdvGlowButtonMouseDown(0);
  EXPECT_EQ(shownClass, "TPosterPrint_Form");

  // The kind survives a restart.
  FirstActivationDone = true;
  form->RW_Ini(false);
  for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
  form.reset();
  form = std::make_unique<TForm1>();
  EXPECT_EQ(form->PrintKind, 1);
  EXPECT_EQ(form->Print_AdvGlowButton->ImageIndex(), 120);
}

TEST_F(PrintCommands, TheSelectionQuestionComesOnlyWithASelection) {
  TMDIChild* doc = NewDoc();
  const TIEBitmap whole = Flattened(doc->Layers()[0].Bitmap());
  AnswerPrintWindow(mrCancel);
  form->Print1Click();
  EXPECT_EQ(Dialogs().Requests().size(), 1u);  // only the window
  EXPECT_TRUE(handed.SameContent(whole));

  doc->ImageEnVect->Select(5, 5, 15, 10);
  Dialogs().Answer(mrNo);
  AnswerPrintWindow(mrCancel);
  form->Print1Click();
  EXPECT_EQ(Dialogs().Requests()[1].text, "Nur Selektion drucken ? ");
  EXPECT_TRUE(handed.SameContent(whole));

  Dialogs().Answer(mrYes);
  AnswerPrintWindow(mrCancel);
  form->Print1Click();
  EXPECT_EQ(handed.Width(), 10);
  EXPECT_EQ(handed.Height(), 5);
  EXPECT_EQ(handed.Pixel(0, 0), whole.Pixel(5, 5));
}

TEST_F(PrintCommands, SimplePrintMarginsNeverLieInsideThePrintersOffsets) {
  NewDoc();
  TIEPrintPreviewParams seen;
  auto answer = [&seen](double top, double bottom, int result) {
    return [&seen, top, bottom, result](const vcl::TDialogRequest& rq) {
      auto* s = qobject_cast<TIEPrintPreviewDialog*>(rq.dialog);
      EXPECT_NE(s, nullptr);
      if (!s) return vcl::TDialogAnswer{mrCancel};
      seen = s->Params();
      s->Top_Edit->setValue(top);
      s->Bottom_Edit->setValue(bottom);
      if (result == mrOk) s->PrintNow();
      return vcl::TDialogAnswer{result};
    };
  };
  // First run: the margins are the printer's offsets, 4.2 mm -> 0.42 cm.
  Dialogs().Handle(answer(0.2, 2.5, mrOk));
  form->EinfacherDruck1Click();
  EXPECT_DOUBLE_EQ(seen.MarginTop, 0.42);
  EXPECT_DOUBLE_EQ(seen.MarginLeft, 0.42);
  EXPECT_DOUBLE_EQ(seen.Width, 11);
  EXPECT_DOUBLE_EQ(seen.Height, 15);
  EXPECT_DOUBLE_EQ(form->offsetY, 0.2);
  // Next run: 0.2 lies inside the offset and comes back as 0.42; 2.5 is kept.
  Dialogs().Handle(answer(1, 1, mrCancel));
  form->EinfacherDruck1Click();
  EXPECT_DOUBLE_EQ(seen.MarginTop, 0.42);
  EXPECT_DOUBLE_EQ(seen.MarginBottom, 2.5);
  EXPECT_DOUBLE_EQ(form->offsetY1, 2.5);  // Cancel keeps every setting
}

TEST(PrintLayout, PlacesThePictureBetweenTheMargins) {
  TIEPrintPreviewParams p;
  p.MarginLeft = 1;
  p.MarginTop = 2;
  p.MarginRight = 1;
  p.MarginBottom = 2;
  const QSizeF a4(21, 29.7);
  // 96 dpi: 384 pixels are 10.16 cm.
  p.Size = 0;
  p.Position = 0;
  EXPECT_EQ(IEPrintPictureRect(p, a4, QSize(384, 192)), QRectF(1, 2, 10.16, 5.08));
  p.Position = 8;
  EXPECT_EQ(IEPrintPictureRect(p, a4, QSize(384, 192)), QRectF(20 - 10.16, 27.7 - 5.08, 10.16, 5.08));
  // Fitted: as wide as the space between the margins, proportions kept, centred.
  p.Size = 1;
  p.Position = 4;
  const QRectF fit = IEPrintPictureRect(p, a4, QSize(400, 200));
  EXPECT_DOUBLE_EQ(fit.width(), 19);
  EXPECT_DOUBLE_EQ(fit.height(), 9.5);
  EXPECT_DOUBLE_EQ(fit.top(), 2 + (25.7 - 9.5) / 2);
  p.Size = 2;
  EXPECT_EQ(IEPrintPictureRect(p, a4, QSize(400, 200)), QRectF(1, 2, 19, 25.7));
  p.Size = 3;
  p.Position = 0;
  EXPECT_EQ(IEPrintPictureRect(p, a4, QSize(400, 200)), QRectF(1, 2, 11, 15));
}

}  // namespace
