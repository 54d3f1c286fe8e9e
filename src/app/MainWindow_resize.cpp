// The main window's resize command: the resize dialog, then either the crop
// selection it put on the document or the new size (resampled, or a larger
// canvas with the picture placed by the position group).
#include <QPrinterInfo>

#include "adjust/GeometryRules.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/IEEffects.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/Size_Unit.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

void TForm1::ConnectResize() {
  if (!Resize_Form) return;
  Resize_Form->Target = TResizeTarget{
      .Picture = [this]() -> const TIEBitmap* {
        if (!Active_Child(true)) return nullptr;
        return &ActiveChild->Layers().Layers(0).Bitmap();
      },
      .SetSelection =
          [this](const QRect& r) {
            if (!Active_Child(true)) return;
            if (r.isNull()) ActiveChild->ImageEnVect->Deselect();
            else ActiveChild->ImageEnVect->Select(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
          },
      .SetStatus2 = [this](const QString& t) { if (StatusBar1) StatusBar1->SetPanelText(2, t); },
      .SetResizeSelektion = [](bool on) { resize_selektion = on; },
      .JpegQuality = [this] { return jpeg_quality; },
      .PngCompression = [this] { return PNG_Quality; },
      .PrinterPage = [] {
        const QPrinterInfo p = QPrinterInfo::defaultPrinter();
        if (p.isNull()) return QSize();
        return p.defaultPageSize().sizePixels(600);
      },
      .FirstSelectedFile = {},
  };
}

void TForm1::Size_AdvGlowButtonMouseDown(Qt::MouseButton Button) {
  if (!Resize_Form || !Active_Child(true)) return;
  ConnectResize();
  MergeTemplayer(true);
  hhTopic = QStringLiteral("grösse.htm");
  // The right button on a document without a selection takes the dialog's
  // values again, once the dialog has been shown.
  const bool again = Button == Qt::RightButton && !ActiveChild->ImageEnVect->Selected() && !Resize_Form->startform;
  const int result = again ? int(vcl::mrOk) : vcl::ShowModal(Resize_Form);
  if (!again) Resize_Form->FormClose();
  TMDIChild* doc = ActiveChild;
  if (!doc) return;
  if (result != vcl::mrOk) {
    doc->ImageEnVect->Deselect();
    resize_selektion = false;
    return;
  }
  if (resize_selektion) {
    // The crop selection stands; the user moves and sizes it, then crops.
    if (StatusBar1)
      StatusBar1->SetPanelText(2, QStringLiteral("h:%1 b:%2").arg(doc->ImageEnVect->SelY2() - doc->ImageEnVect->SelY1())
                                      .arg(doc->ImageEnVect->SelX2() - doc->ImageEnVect->SelX1()));
    copy_ok(true);
    return;
  }
  const int w = doc->PictureWidth(), h = doc->Layers().Height();
  const double f = Resize_Form->Factor();
  if (f != 1.0) {
    resizefactorx = resizefactory = Resize_Form->Enlarging() ? f : 1 / f;
  } else if (Resize_Form->Width_AdvSpinEdit->Value() != w || Resize_Form->Height_AdvSpinEdit->Value() != h) {
    resizefactorx = double(Resize_Form->Width_AdvSpinEdit->Value()) / w;
    resizefactory = double(Resize_Form->Height_AdvSpinEdit->Value()) / h;
  } else {
    return;
  }
  decClick();
}

// Resizes the current document by resizefactorx x resizefactory, one undo step.
void TForm1::decClick() {
  if (!Resize_Form || !Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TIELayerList& layers = doc->Layers();
  const int w = layers.Width(), h = layers.Height();
  const int nw = std::max(1, int(vcl::Round((long double)w * resizefactorx)));
  const int nh = std::max(1, int(vcl::Round((long double)h * resizefactory)));
  if (nw == w && nh == h) return;
  if (qint64(nw) > TImageEnIO::MaxSide || qint64(nh) > TImageEnIO::MaxSide ||
      qint64(nw) * nh > TImageEnIO::MaxPixels) {
    vcl::MessageDlg(mytools::LoadResText(4560 + LangOffset).arg(nw).arg(nh), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  usememory = geometry::ResizeMegabytes(w, h, resizefactorx, resizefactory) < 500;
  if (!usememory && ZoomIndex != 0) {
    ZoomIndex = 9;
    doc->ImageEnVect->SetZoomFilter(rfFastLinear);
  }
  mytools::TBusyCursor busy;
  TIEEditScope step(doc->Proc(), QStringLiteral("Größe ändern"));
  try {
    if (Resize_Form->Canvas_AdvOfficeCheckBox->Checked()) {
      resizeCanvas(doc, nw, nh);
    } else {
      const TResampleFilter filter = Resize_Form->Filter();
      for (const geometry::TResizeStep& s :
           geometry::ResizeSteps(w, h, nw, nh, Resize_Form->HiQuali_CheckBox->Checked())) {
        layers.LayersResample(s.size.width(), s.size.height(), filter);
        if (s.sharpen)
          for (int i = 0; i < layers.LayersCount(); ++i)
            if (layers[i].IsImageLayer() && !layers[i].IsMask) IEUnsharpMask(layers[i].Bitmap(), 1.0, 0.0, 0.05);
      }
    }
  } catch (const std::bad_alloc&) {
    // The picture goes back with the step; the user is told.
    vcl::MessageDlg(mytools::LoadResText(4561 + LangOffset), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  step.Commit();
  doc->ImageEnVect->Deselect();
  doc->ImageEnVect->Update();
  Set_Progressbar1(0);
  info(doc, layers.Layers(0).Bitmap().PixelFormat());
}

void TForm1::resizeCanvas(TMDIChild* doc, int nw, int nh) {
  TIELayerList& layers = doc->Layers();
  const int w = layers.Width(), h = layers.Height();
  // Column by column: 0..2 left top/middle/bottom, 3..5 middle, 6..8 right.
  const int pos = std::clamp(Resize_Form->BildPosition_RadioGroup->ItemIndex(), 0, 8);
  const TIEHAlign ha = pos / 3 == 0 ? iehLeft : pos / 3 == 1 ? iehCenter : iehRight;
  const TIEVAlign va = pos % 3 == 0 ? ievTop : pos % 3 == 1 ? ievCenter : ievBottom;
  const vcl::TColor c = Resize_Form->SizeBack_AdvColorSelector->SelectedColor();
  const TRGB fill = CreateRGB(uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
  const QRect old(ha == iehLeft ? 0 : ha == iehCenter ? (nw - w) / 2 : nw - w,
                  va == ievTop ? 0 : va == ievCenter ? (nh - h) / 2 : nh - h, w, h);
  layers.LayersImageResize(nw, nh, ha, va, fill);
  TIEBitmap& bg = layers.Layers(0).Bitmap();
  if (Resize_Form->SizeTransparent_AdvOfficeCheckBox->Checked()) {
    // The new area is see-through; the picture keeps its own alpha.
    const bool hadAlpha = bg.HasAlphaChannel();
    bg.EnsureAlphaChannel();
    for (int y = 0; y < bg.Height(); ++y) {
      uint8_t* a = bg.AlphaScanLine(y);
      for (int x = 0; x < bg.Width(); ++x)
        if (!old.contains(x, y)) a[x] = 0;
        else if (!hadAlpha) a[x] = 255;
    }
  } else if (bg.HasAlphaChannel() && bg.PixelFormat() == ie24RGB) {
    // Nearly clear pixels take the marker colour, every marker pixel becomes
    // clear, and the clear ones turn white: what shows through is white.
    const TRGB marker = CreateRGB(254, 1, 253);
    IESetAlphaRangePixelsColor(bg, 0, 10, marker);
    IESetTransparentColors(bg, marker, marker, 0);
    IESetAlphaRangePixelsColor(bg, 0, 10, TRGB{255, 255, 255});
  }
}
