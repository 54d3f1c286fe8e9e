// The cursor picker on a target of its own: six pages that wrap around,
// the load text on the first page only, what a press selects, and the
// first slot's pointer file (cancelled, refused, loaded).
#include <QTest>

#include "MervaloTest.h"
#include "views/CursorUnit.h"

namespace {

class CursorPicker : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    picker.Target = TCursorPickerTarget{
        .HasDocument = [this] { return document; },
        .Picture = [this](int n, QPoint*) { return n == 20 ? first : QImage(); },
        .LoadFirst =
            [this](const QString& path, QString* error) {
              loads << path;
              if (path.endsWith(QLatin1String("bad.ani"))) {
                *error = "damaged";
                return false;
              }
              first = QImage(32, 32, QImage::Format_ARGB32);
              first.fill(Qt::red);
              return true;
            },
        .Select = [this](int n) { selected.push_back(n); },
    };
    picker.ShowPage();
  }
  std::vector<int> Tags() const {
    std::vector<int> t;
    for (auto* b : picker.SpeedButtons) t.push_back(vcl::TagOf(b));
    return t;
  }
  static std::vector<int> Run(int from) {
    std::vector<int> v;
    for (int i = 0; i < 12; ++i) v.push_back(from + i);
    return v;
  }
  TCursor_Form picker;
  bool document = true;
  QImage first;
  QStringList loads;
  std::vector<int> selected;
};

TEST_F(CursorPicker, SixPagesWrapAroundAndOnlyTheFirstTellsOfLoading) {
  picker.show();
  EXPECT_EQ(Tags(), Run(20));
  EXPECT_TRUE(picker.LoadText->isVisible());
  for (int i = 0; i < 6; ++i) picker.SpeedButton13->click();
  EXPECT_EQ(picker.Page(), 0);
  EXPECT_EQ(Tags(), Run(20));
  picker.SpeedButton14->click();  // back from the first page: the last one
  EXPECT_EQ(picker.Page(), 5);
  EXPECT_EQ(Tags(), Run(80));
  EXPECT_FALSE(picker.LoadText->isVisible());
  picker.SpeedButton13->click();
  picker.SpeedButton13->click();
  EXPECT_EQ(Tags(), Run(32));
}

TEST_F(CursorPicker, APressSelectsOnlyWithADocumentAndADoubleClickCloses) {
  picker.show();
  QTest::mousePress(picker.SpeedButtons[3], Qt::LeftButton);
  EXPECT_EQ(selected, std::vector<int>{23});
  document = false;
  QTest::mousePress(picker.SpeedButtons[4], Qt::LeftButton);
  EXPECT_EQ(selected, std::vector<int>{23});
  QTest::mouseDClick(picker.SpeedButtons[4], Qt::LeftButton);
  EXPECT_FALSE(picker.isVisible());
}

TEST_F(CursorPicker, TheFirstSlotTakesAPointerFile) {
  picker.show();
  // Cancelled: pointer 20 stays and is still taken.
  Dialogs().Answer(vcl::mrCancel);
  QTest::mousePress(picker.SpeedButtons[0], Qt::RightButton);
  EXPECT_TRUE(loads.isEmpty());
  EXPECT_EQ(selected, std::vector<int>{20});
  // Refused: said so, pointer 20 stays and is taken.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.filter, "Cursor|*.cur;*.ani");
    return vcl::TDialogAnswer{vcl::mrOk, "/x/bad.ani"};
  });
  Dialogs().Answer(vcl::mrOk);
  QTest::mousePress(picker.SpeedButtons[0], Qt::RightButton);
  EXPECT_EQ(loads, QStringList{"/x/bad.ani"});
  EXPECT_TRUE(Dialogs().Texts().back().contains("damaged"));
  EXPECT_EQ(selected, (std::vector<int>{20, 20}));
  EXPECT_TRUE(first.isNull());
  // Loaded: the button shows the new pointer.
  Dialogs().Answer(vcl::mrOk, "/x/good.cur");
  QTest::mousePress(picker.SpeedButtons[0], Qt::RightButton);
  EXPECT_EQ(picker.SpeedButtons[0]->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
  EXPECT_EQ(selected, (std::vector<int>{20, 20, 20}));
  // The right button elsewhere loads nothing.
  QTest::mousePress(picker.SpeedButtons[1], Qt::RightButton);
  EXPECT_EQ(loads.size(), 2);
}

}  // namespace
