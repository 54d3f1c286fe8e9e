#pragma once
// "Spezialfarben": colour charts (skin tones and four colour tables) from the
// program folder's cfg folder; a click in a chart makes the colour there the
// foreground colour of the main window.
#include <QWidget>
#include <functional>
#include <optional>

#include "imagepack/TIEBitmap.h"
#include "vcl/Controls.h"

class TImageEnView;

// The colour a click at p picks from a chart: the 3 x 3 average around p
// (each channel's sum divided by the pixels inside, the remainder dropped);
// nothing when all three channels are above 250 (the charts' white paper) or
// p lies outside the picture.
std::optional<uint32_t> ChartPick(const TIEBitmap& chart, QPoint p);

// What the window needs of the main window.
struct THautFarbenTarget {
  std::function<void(uint32_t)> ColorPicked;  // the foreground colour and its read-outs
  std::function<QString()> DownloadServer;    // empty: none configured
  std::function<void()> Closed;               // the opener's button is enabled again
};

class THautFarben_Form : public QWidget {
  Q_OBJECT
public:
  THautFarben_Form(QWidget* parent, THautFarbenTarget target);
  // The files, in the order of the radio group.
  static QString ChartFile(int index);

  void FormActivate();  // loads the charts on the first activation
  void Farb_RadioGroupClick();
  void ImageEnView1MouseDown(QPoint viewPoint);
  // Fetches the five charts from the download server; true when all arrived.
  bool DownloadCharts(const QString& server);

  vcl::TRadioGroup* Farb_RadioGroup = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  vcl::TLabel* Missing_Label = nullptr;  // says the charts are missing

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void rwIni(bool read);
  THautFarbenTarget target_;
  bool notLoaded_ = true;
};
