#pragma once
// The histogram window: the red, green, blue and brightness histograms of
// the current layer, its mean brightness, its darkest and brightest occupied
// values with a short exposure verdict, a list of the counts, and the counts
// saved as a text file.
#include <array>

#include "forms/DialogForm.h"
#include "imagepack/IEColorOps.h"

class THistogramBox;

// What the window reads from the counts.
struct THistogramAnalysis {
  std::array<uint32_t, 256> R{}, G{}, B{}, Y{};  // Y: 0.33 R + 0.56 G + 0.11 B of the counts, rounded
  uint32_t Max = 0;    // the tallest red, green or blue bin
  long double Mean = 0;
  int Lo = 255, Hi = 0;  // darkest and brightest occupied values of the checked channels
  QString Verdict;       // empty: no verdict (the label keeps its text)
};
// Channels: red, green, blue, brightness. A value is occupied in a channel
// when its count is at least 1.5 % of Max; a channel with none takes no part.
THistogramAnalysis AnalyseHistogram(const TIEHistogram& h, const std::array<bool, 4>& channels);
// "Value<TAB>Red..." with the value right-aligned in six places, and
// "Value;Red;Green;Blue" with the values as they are: 257 lines each.
QStringList HistogramListLines(const THistogramAnalysis& a);
QStringList HistogramCsvLines(const THistogramAnalysis& a);

class THistogramm_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit THistogramm_Form(QWidget* owner = nullptr);

  THistogramBox* HistogramBox = nullptr;
  vcl::TLabel *Label6 = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label5 = nullptr;
  vcl::TAdvOfficeCheckBox *Red_AdvOfficeCheckBox = nullptr, *Green_AdvOfficeCheckBox = nullptr,
                          *Blue_AdvOfficeCheckBox = nullptr, *LUM_AdvOfficeCheckBox = nullptr,
                          *Kurven_AdvOfficeCheckBox = nullptr, *Memo_AdvOfficeCheckBox = nullptr;
  vcl::TMemo* Histogramm_Memo = nullptr;
  vcl::TAdvGlowButton* Save_Daten_AdvGlowButton = nullptr;
  const THistogramAnalysis& Analysis() const { return analysis_; }

  void FormActivate() override;
  void DisplayChanged();  // the channel and "Kurven" boxes
  void Memo_AdvOfficeCheckBoxClick();
  void Save_Daten_AdvGlowButtonClick();

private:
  THistogramAnalysis analysis_;
};
