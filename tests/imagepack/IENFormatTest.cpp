/*
 * Checks that layers, a selection and vector objects survive being encoded to bytes and decoded
 * again, in memory and through a file, and that damaged or forged input is refused with a message.
 * Two builders supply documents whose fields mostly differ from their defaults. Three small
 * helpers write the file layout by hand, a header followed by tagged blocks with valid checksums,
 * so a forged value gets past the checksum and meets the check meant for it. Refused input must
 * also leave the caller's list as it was, and must not make the decoder allocate what it merely
 * claims.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "MervaloTest.h"
#include "imagepack/IENFormat.h"
#include "vcl/AtomicFile.h"

namespace {

// Every description and effect field away from its default, so that a
// property the file forgets shows in the comparison.
void setEveryVectorProperty(TIELayer& v) {
  TIEVectorData& d = v.Vector();
  d.Shape = 111;
  d.ShapeModifier = 17;
  d.LineColor = 0x123456;
  d.LineWidth = 4;
  d.LineStyle = 2;
  d.StartShape = ieesCircle;
  d.EndShape = ieesBackArrow;
  d.LineEndSize = 33;
  d.LineEndColor = 0x0000FF;
  // One coordinate is negative and the others are fractions that binary floating point holds
  // exactly, so the round trip can be compared for equality.
  d.Points = {QPointF(0.5, 1.25), QPointF(0.75, -0.5), QPointF(0.125, 0.25)};
  d.Closed = true;
  d.Text = QStringLiteral("Your Text – ä");
  d.IsRichText = true;
  d.FontName = QStringLiteral("DejaVu Sans");
  d.FontSize = 31;
  d.FontColor = 0x445566;
  d.Bold = d.Italic = d.Underline = true;
  d.Alignment = iejCenter;
  d.TextLayout = ietlBottom;
  d.TextOverflow = ieoShrink;
  d.WordWrap = false;
  d.AutoSize = true;
  d.BorderShape = 0;
  d.TextOutlineWidth = 3;
  d.TextOutlineColor = 0x00AA00;
  d.TextOutlineJoin = ieljRound;
  d.TextFillTransparency = 100;
  d.TextFillTransparency2 = 20;
  d.TextFillGradient = gpgDiagonal2;
  d.TextFillColor2 = 0x010203;
  d.TextOffsetX = -0.25;
  d.TextOffsetY = 0.5;
  d.LabelPosition = ielpAutoBelow;
  d.LabelShape = 5;
  d.RulerMode = true;
  d.RulerUnit = ieruMillimeters;
  d.RulerDpi = 300;
  TIELayerEffects& e = v.Effects;
  e.AntiAlias = false;
  e.ShadowEnabled = true;
  e.ShadowRadius = 7.5;
  e.ShadowAngle = -45;
  e.ShadowDistance = 12;
  e.ShadowIntensity = 60;
  e.ShadowColor = 0x202020;
  e.GlowEnabled = true;
  e.GlowRadius = 4.5;
  e.GlowColor = 0x00FF00;
  e.GlowAngle = 90;
  e.GlowDistance = 3;
  e.EdgeFeather = 9;
  e.BorderColor = 0x000080;
  e.BorderWidth = 6;
  e.FillColor = 0x00FFFF;
  e.FillColor2 = 0xFF00FF;
  e.FillGradient = gpgVertCenter;
}

// Gives eight layers that the tests address by index: 0 the background, 1 a picture with alpha, 2
// a grey mask, and 3 to 7 one of each vector kind. The selection is written through sel, which
// must not be null.
TIELayerList sample(TIEMask* sel) {
  TIELayerList l;
  TIEBitmap bg(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) bg.SetPixel(x, y, CreateRGB(x * 30, y * 50, 7));
  l.Reset(bg);
  TIEBitmap img(3, 2);
  img.Fill(CreateRGB(1, 2, 3));
  // The alpha plane has to exist before a single pixel of it is set. One odd value in it shows
  // whether the plane is stored at all.
  img.EnsureAlphaChannel();
  img.SetAlpha(1, 1, 9);
  l.LayersAdd(img, -2, 3);
  // The layer just added is the current one. The reference is used only up to the next LayersAdd,
  // which may move the layers.
  TIELayer& a = l.CurrentLayer();
  a.Name = QStringLiteral("Ebene – ü");
  a.Tag = 9999;
  // The layer's size differs from its 3 x 2 picture, so a file that kept only the picture's size
  // would fail the comparison.
  a.Width = 6;
  a.Height = 4;
  a.Transparency = 127;
  a.Operation = ielLuminosity2;
  a.Locked = true;
  a.Visible = false;
  a.VisibleBox = true;
  a.Selectable = false;
  a.Selected = true;
  a.Cropped = true;
  a.DrawOuter = true;
  a.Rotate = 12.5;
  a.AspectRatioLocked = true;
  a.ResampleFilter = rfLanczos3;
  // The length is given because the data starts with a zero byte, which would end a C string at
  // once. The 9 bytes include the literal's closing zero.
  a.UserData = QByteArray("\x00\x01\xff text", 9);
  TIEBitmap grey(7, 5, ie8g);
  grey.ScanLine(2)[3] = 200;
  l.LayersAdd(TIELayer(grey));
  l.CurrentLayer().IsMask = true;
  for (TIELayerKind k : {ielkShape, ielkLine, ielkPolyline, ielkText, ielkAngle}) {
    TIELayer v(k);
    v.Name = QStringLiteral("kind %1").arg(int(k));
    v.Width = 40;
    v.Height = 20;
    setEveryVectorProperty(v);
    l.LayersAdd(v);
  }
  // Adding layers moves the current one to the end, so it is set to an index that is neither the
  // first nor the last. The round trip expects it back.
  l.SetLayersCurrent(1);
  sel->SetSize(7, 5);
  sel->SelectEllipse(QRect(1, 1, 5, 3));
  // A single value between 0 and 255 shows that the selection is stored as levels, not as on and
  // off.
  sel->SetValue(0, 0, 77);
  return l;
}

// Writes one block: the four tag bytes, the payload's length, the payload and a checksum, with
// both numbers in little-endian order. An empty payload thus takes 12 bytes, a size other tests
// count on when they cut or insert before the closing block.
QByteArray block(const char tag[4], const QByteArray& payload) {
  QByteArray b(tag, 4);
  uint32_t n = qToLittleEndian(uint32_t(payload.size()));
  b.append(reinterpret_cast<const char*>(&n), 4);
  b.append(payload);
  uint32_t c = IENCrc32(tag, 4);
  // The checksum runs on from the tag into the payload and leaves out the length. It is turned to
  // little-endian only at the end, because the second call needs the plain value.
  c = qToLittleEndian(IENCrc32(payload.constData(), size_t(payload.size()), c));
  b.append(reinterpret_cast<const char*>(&c), 4);
  return b;
}

QByteArray u32s(std::initializer_list<uint32_t> v) {
  QByteArray b;
  for (uint32_t x : v) {
    uint32_t le = qToLittleEndian(x);
    b.append(reinterpret_cast<const char*>(&le), 4);
  }
  return b;
}

// Twelve bytes: the eight-byte signature, then the major and minor version as 16-bit little-endian
// numbers. Another major version can be passed in to test its refusal.
QByteArray header(uint16_t major = IENVersionMajor) {
  QByteArray b("MVIEN\r\n\x1a", 8);
  uint16_t v[2] = {qToLittleEndian(major), qToLittleEndian(uint16_t(0))};
  b.append(reinterpret_cast<const char*>(v), 4);
  return b;
}

}  // namespace

TEST(IENFormat, RoundTripsEveryLayerKindPropertiesUserDataAndSelection) {
  TIEMask sel;
  const TIELayerList in = sample(&sel);
  const QByteArray data = IENEncode(in, &sel);
  EXPECT_TRUE(IENIsFormat(data));
  TIELayerList out;
  TIEMask outSel;
  QString err;
  ASSERT_TRUE(IENDecode(data, out, &outSel, &err)) << err.toStdString();
  ASSERT_EQ(out.LayersCount(), in.LayersCount());
  for (int i = 0; i < in.LayersCount(); ++i) EXPECT_TRUE(out[i].SameContent(in[i])) << "layer " << i;
  EXPECT_EQ(out.LayersCurrent(), 1);
  EXPECT_TRUE(outSel == sel);
  // Layer 3 is the first vector layer. Its points are counted here on their own, apart from
  // SameContent.
  EXPECT_EQ(out[3].Vector().Points.size(), 3);

  // Without a selection the picture gets an empty one of its size.
  ASSERT_TRUE(IENDecode(IENEncode(in, nullptr), out, &outSel, &err));
  // outSel still holds the selection of the first decode, so this also shows that a file without
  // one clears it.
  EXPECT_TRUE(outSel.IsEmpty());
  EXPECT_EQ(outSel.Width(), 7);
}

TEST(IENFormat, SavesAtomicallyAndLoadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bild.ien");
  TIEMask sel;
  TIELayerList in = sample(&sel);
  QString err;
  ASSERT_TRUE(SaveLayersToFile(in, &sel, path, &err)) << err.toStdString();
  TIELayerList out;
  ASSERT_TRUE(LoadLayersFromFile(path, out, nullptr, &err));
  EXPECT_EQ(out.LayersCount(), in.LayersCount());
  // A failed write leaves the old file whole.
  TIELayerList small;
  // The replacement has one layer, so the count checked after the failed save tells the old file
  // from the new one.
  small.Reset(1, 1);
  // Makes the next write fail, so the save below has to report an error and leave the existing
  // file in place.
  vcl::testing::FailNextWrites(1);
  EXPECT_FALSE(SaveLayersToFile(small, nullptr, path, &err));
  EXPECT_FALSE(err.isEmpty());
  ASSERT_TRUE(LoadLayersFromFile(path, out, nullptr, &err));
  EXPECT_EQ(out.LayersCount(), in.LayersCount());
  EXPECT_FALSE(LoadLayersFromFile(dir.filePath("missing.ien"), out, nullptr, &err));
  EXPECT_TRUE(err.contains("missing.ien"));
}

TEST(IENFormat, TruncatedOrBitFlippedInputGivesAnErrorNeverACrash) {
  TIEMask sel;
  const QByteArray good = IENEncode(sample(&sel), &sel);
  TIELayerList keep;
  keep.Reset(2, 2);
  // The name marks the caller's list, so a decode that fails after changing it would be noticed.
  keep.CurrentLayer().Name = "untouched";
  // Every proper prefix is tried, from no bytes at all to one byte short. None may pass for a
  // whole file.
  for (qsizetype n = 0; n < good.size(); ++n) {
    TIELayerList out = keep;
    QString err;
    ASSERT_FALSE(IENDecode(good.left(n), out, nullptr, &err)) << "cut at " << n;
    ASSERT_FALSE(err.isEmpty());
    ASSERT_EQ(out[0].Name, "untouched");
  }
  for (qsizetype i = 0; i < good.size(); ++i)
    for (int bit : {0, 5}) {
      QByteArray bad = good;
      bad[i] = char(bad[i] ^ (1 << bit));
      TIELayerList out;
      TIEMask s;
      QString err;
      // A flipped bit need not make the file unreadable, so success is allowed. Only a refusal
      // without a message counts as an error.
      if (!IENDecode(bad, out, &s, &err)) {
        ASSERT_FALSE(err.isEmpty());
      }
    }
}

TEST(IENFormat, ForgedSizesVersionsAndForeignDataAreRefused) {
  // The message is only a part of the expected text, compared without regard to case. It ties each
  // refusal to its own cause, so input turned down for another reason fails the test.
  struct Case {
    const char* what;
    QByteArray data;
    const char* message;  // part of the error
  } cases[] = {
      {"not ours", QByteArray("\x89PNG\r\n\x1a\n...."), "not a layered picture"},
      {"newer major version", header(2) + block("HEAD", u32s({1, 1, 1, 0})) + block("IEND", {}), "version 2.0"},
      {"100000 x 100000 picture", header() + block("HEAD", u32s({100000, 100000, 1, 0})) + block("IEND", {}),
       "bad picture header"},
      {"no layers", header() + block("HEAD", u32s({1, 1, 0, 0})) + block("IEND", {}), "bad picture header"},
      {"layer missing", header() + block("HEAD", u32s({1, 1, 1, 0})) + block("IEND", {}), "layers are missing"},
      {"layer before header", header() + block("LAYR", QByteArray(1, '\0')), "unexpected layer"},
      {"layer cut short", header() + block("HEAD", u32s({1, 1, 1, 0})) + block("LAYR", QByteArray(1, '\0')), "layer 0"},
  };
  for (const auto& c : cases) {
    TIELayerList out;
    QString err;
    EXPECT_FALSE(IENDecode(c.data, out, nullptr, &err)) << c.what;
    EXPECT_TRUE(err.contains(c.message, Qt::CaseInsensitive)) << c.what << ": " << err.toStdString();
  }
  // Pixel blocks whose size disagrees with their header are refused before inflating.
  auto layer = [](uint32_t w, uint32_t h, const QByteArray& plane) {
    // Builds a layer payload by hand in the order the decoder reads it: kind, properties, pixel
    // format, width and height, alpha flag, then the length of the pixel plane and its bytes.
    QByteArray p(1, '\0');  // image kind
    p += u32s({0});         // no properties
    p += char(ie24RGB);
    p += u32s({w, h});
    p += char(0);           // no alpha
    p += u32s({uint32_t(plane.size())});
    return p + plane;
  };
  // qCompress puts the unpacked size in front of its data. Here that is 1000 bytes, far more than
  // a 2 x 2 picture of 24-bit pixels can take.
  const QByteArray big = qCompress(QByteArray(1000, 'x'));
  const Case pixelCases[] = {
      {"plane larger than the picture", header() + block("HEAD", u32s({2, 2, 1, 0})) + block("LAYR", layer(2, 2, big)),
       "pixel data damaged"},
      {"plane not compressed", header() + block("HEAD", u32s({2, 2, 1, 0})) + block("LAYR", layer(2, 2, "abc")),
       "pixel data damaged"},
      {"huge layer picture", header() + block("HEAD", u32s({2, 2, 1, 0})) + block("LAYR", layer(70000, 70000, big)),
       "bad picture header"},
  };
  for (const auto& c : pixelCases) {
    TIELayerList out;
    QString err;
    EXPECT_FALSE(IENDecode(c.data, out, nullptr, &err)) << c.what;
    EXPECT_TRUE(err.contains(c.message, Qt::CaseInsensitive)) << c.what << ": " << err.toStdString();
  }
  TIELayerList one;
  TIEBitmap px(2, 2);
  one.Reset(px);
  QByteArray data = IENEncode(one, nullptr);
  TIELayerList out;
  QString err;
  ASSERT_TRUE(IENDecode(data, out, nullptr, &err));
  // Blocks of later versions are skipped.
  QByteArray withExtra = data;
  // The closing block is empty and 12 bytes long, so this position lies just before it. The added
  // block has a valid checksum and only its tag is unknown to the reader.
  withExtra.insert(withExtra.size() - 12, block("VECT", "objects of a later version"));
  EXPECT_TRUE(IENDecode(withExtra, out, nullptr, &err)) << err.toStdString();
}

namespace {

// One object each for six kinds, with the fields that matter to that kind moved off their
// defaults. Names and texts go beyond ASCII, the box has a negative height and the picture carries
// an alpha plane.
TIEVObjectList sampleObjects() {
  TIEVObjectList objects;
  TIEVObject box;
  box.Kind = iekBOX;
  box.Name = QStringLiteral("Box");
  box.Left = 1.5;
  box.Top = 2;
  box.Width = 30;
  box.Height = -12.25;
  box.PenColor = 0x112233;
  box.PenWidth = 3;
  box.PenStyle = Qt::DashDotLine;
  box.BrushColor = 0x445566;
  box.BrushStyle = Qt::Dense4Pattern;
  box.Transparency = 128;
  box.SoftShadow = true;
  box.ShadowRadius = 5;
  box.ShadowOffsetX = -3;
  box.ShadowOffsetY = 4;
  box.ShadowColor = 0x0000FF;
  box.AspectRatioLocked = true;
  box.Style = ievsSelectable | ievsVisible;
  objects.push_back(box);
  TIEVObject text;
  text.Kind = iekTEXT;
  text.Name = QStringLiteral("Text Box");
  text.Text = QStringLiteral("Grüße – curve");
  text.FontName = QStringLiteral("DejaVu Serif");
  text.FontHeight = 40;
  text.Bold = text.Italic = text.Underline = text.StrikeOut = true;
  text.FontAngle = 33.5;
  text.TextAlign = Qt::AlignHCenter | Qt::AlignBottom;
  text.TextAutoSize = true;
  text.AntiAlias = false;
  text.CurveShape = iecArc;
  text.CurveForward = false;
  text.CurvePhase = -120;
  text.CharRotation = 45;
  objects.push_back(text);
  TIEVObject label;
  label.Kind = iekLINELABEL;
  label.Name = QStringLiteral("Label");
  label.BeginShape = ieaInner;
  label.EndShape = ieaOuter;
  label.LabelBorder = ielbRoundRect;
  label.LabelBrushColor = 0x00FFFF;
  label.LabelBrushStyle = Qt::CrossPattern;
  label.LabelPosition = 1;
  label.BoxHighlight = true;
  objects.push_back(label);
  TIEVObject area;
  area.Kind = iekPOLYLINE;
  area.Name = QStringLiteral("Area");
  area.Points = {QPointF(1, 2), QPointF(40.5, 3), QPointF(20, 30)};
  objects.push_back(area);
  TIEVObject memo;
  memo.Kind = iekMEMO;
  memo.Text = QStringLiteral("<p><b>Memo</b> text</p>");
  memo.BitmapBorder = true;
  objects.push_back(memo);
  TIEVObject pic;
  pic.Kind = iekBITMAP;
  pic.Bitmap = TIEBitmap(5, 3);
  pic.Bitmap.Fill(CreateRGB(9, 8, 7));
  pic.Bitmap.EnsureAlphaChannel(200);
  objects.push_back(pic);
  return objects;
}

}  // namespace

TEST(IENFormat, VectorObjectsRoundTripAndDamageIsRefusedWhole) {
  TIELayerList layers;
  layers.Reset(20, 10);
  const TIEVObjectList objects = sampleObjects();
  const QByteArray data = IENEncode(layers, nullptr, &objects);
  TIELayerList out;
  TIEVObjectList back;
  QString err;
  ASSERT_TRUE(IENDecode(data, out, nullptr, &err, &back)) << err.toStdString();
  ASSERT_EQ(back.size(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_TRUE(back[i].SameContent(objects[i])) << "object " << i;
  // A file without objects gives none.
  ASSERT_TRUE(IENDecode(IENEncode(layers, nullptr), out, nullptr, &err, &back));
  // The list still held six objects from the decode above, so being empty shows that the decoder
  // clears it.
  EXPECT_TRUE(back.empty());

  // Every cut and a flip in every byte: an error or a whole result, never a
  // half-read object list.
  const TIEVObjectList untouched = {TIEVObject()};
  for (qsizetype n = 0; n < data.size(); ++n) {
    // A fresh list with one object goes into each attempt. After a refusal it must still hold
    // exactly one, so objects read before the damage may not be handed over.
    TIEVObjectList o = untouched;
    ASSERT_FALSE(IENDecode(data.left(n), out, nullptr, &err, &o)) << n;
    ASSERT_EQ(o.size(), 1u);
  }
  for (qsizetype i = 0; i < data.size(); ++i) {
    QByteArray bad = data;
    bad[i] = char(bad[i] ^ 0x10);
    TIEVObjectList o = untouched;
    if (!IENDecode(bad, out, nullptr, &err, &o)) {
      ASSERT_FALSE(err.isEmpty());
      ASSERT_EQ(o.size(), 1u);
    }
  }
}

TEST(IENFormat, ForgedObjectCountsAndPointsAreRefusedBeforeAllocating) {
  const QByteArray head = header() + block("HEAD", u32s({1, 1, 1, 0}));
  TIELayerList one;
  one.Reset(1, 1);
  const QByteArray good = IENEncode(one, nullptr);
  // A real layer block is cut out of an encoded picture: the front is as long as head, and the
  // last 12 bytes are the closing block. This holds only while a picture without selection or
  // objects is written as header, HEAD, LAYR and IEND.
  const QByteArray layer = good.mid(head.size(), good.size() - head.size() - 12);  // the LAYR block
  auto objectWithPoints = [](uint32_t count) {
    // The value holds nothing but its count, so any count above 0 promises points that aren't
    // there. The lengths around it are true, which leaves the count as the only lie.
    QByteArray value = u32s({count});  // a points value claiming count points, holding none
    QByteArray props = u32s({1});
    // The two key bytes include a zero, so their length has to be given.
    props += QByteArray("\x07\x00", 2) + char(6);  // key 7 (Points), type 6 (points)
    props += u32s({uint32_t(value.size())}) + value;
    return u32s({1}) + u32s({uint32_t(props.size())}) + props;
  };
  const struct {
    const char* what;
    QByteArray payload;
    const char* message;
  } cases[] = {
      {"billions of objects", u32s({0xFFFFFFFFu}), "bad object list"},
      {"more objects than bytes", u32s({1000}) + QByteArray(16, '\0'), "bad object list"},
      {"a billion points", objectWithPoints(1u << 30), "property 7 is damaged"},
      {"points beyond the value", objectWithPoints(3), "property 7 is damaged"},
      {"unknown kind", u32s({1}) + u32s({15}) + u32s({1}) + QByteArray("\x01\x00", 2) + char(1) + u32s({4}) +
                           u32s({999}), "property 1 is damaged"},
  };
  for (const auto& c : cases) {
    TIELayerList out;
    TIEVObjectList objects;
    QString err;
    // The header and the layer in front are valid, so the refusal can only come from the object
    // block.
    EXPECT_FALSE(IENDecode(head + layer + block("VOBJ", c.payload) + block("IEND", {}), out, nullptr, &err, &objects))
        << c.what;
    EXPECT_TRUE(err.contains(c.message)) << c.what << ": " << err.toStdString();
  }
}

TEST(IENFormat, AVersion10FileStillOpens) {
  QFile f(QStringLiteral(":/ien/layers-1.0.ien"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray data = f.readAll();
  // Guards the test data itself: saved again by a newer encoder, the file would no longer show
  // that the old layout is read.
  ASSERT_EQ(data.mid(8, 4), QByteArray("\x01\x00\x00\x00", 4));  // written as 1.0
  TIELayerList l;
  QString err;
  ASSERT_TRUE(IENDecode(data, l, nullptr, &err)) << err.toStdString();
  // Asserted before the layers 1 to 3 are indexed below.
  ASSERT_EQ(l.LayersCount(), 4);
  EXPECT_EQ(l.Width(), 8);
  EXPECT_EQ(l[1].Name, "Rot");
  EXPECT_EQ(l[1].Bitmap().Pixel(0, 0), CreateRGB(255, 0, 0));
  const TIELayer& line = l[2];
  EXPECT_EQ(line.Kind(), ielkLine);
  // Its points were layer pixels; now they are shares of the 4 x 4 box.
  EXPECT_EQ(line.Vector().Points, (QVector<QPointF>{QPointF(0, 0), QPointF(1, 0.5)}));
  EXPECT_EQ(line.Vector().LineColor, 0x008000u);
  EXPECT_EQ(line.Vector().LineWidth, 3);
  EXPECT_EQ(line.Effects.BorderColor, 0x000080u);
  EXPECT_EQ(line.Effects.BorderWidth, 2);
  EXPECT_EQ(line.Effects.FillColor, 0x00FFFFu);
  const TIELayer& text = l[3];
  EXPECT_EQ(text.Vector().Text, QStringLiteral("Grüße"));
  EXPECT_TRUE(text.Vector().Bold);
  EXPECT_EQ(text.Vector().Alignment, iejCenter);  // 1.0 numbered centre 1
  EXPECT_EQ(text.Transparency, 200);
  // New properties take their defaults; the picture draws.
  EXPECT_EQ(text.Vector().TextOverflow, ieoTruncate);
  EXPECT_FALSE(text.Effects.ShadowEnabled);
  TIEBitmap out;
  // Drawing goes through the converted points and the default effects, so it shows that the old
  // layers are usable and not merely readable.
  l.Render(out);
  EXPECT_EQ(out.Width(), 8);
}

TEST(IENFormat, ATinyFileClaimingHugeLayersIsRefusedWithBoundedMemory) {
  // 88 bytes that claim a 20000 x 20000 layer of 48-bit pixels (2.4 GB) and
  // its alpha: the planes are checked against the bytes present first.
  auto layer = [](uint32_t w, uint32_t h, TIEPixelFormat pf, bool alpha, uint32_t claimed) {
    QByteArray p(1, '\0');
    p += u32s({0});
    p += char(pf);
    p += u32s({w, h});
    p += char(alpha ? 1 : 0);
    QByteArray plane(4, '\0');
    // The plane opens with its claimed unpacked size in big-endian order, the way qCompress writes
    // it. Only eight bytes follow, whatever the claim.
    qToBigEndian(claimed, plane.data());
    plane += QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    p += u32s({uint32_t(plane.size())});
    p += plane;
    if (alpha) p += u32s({uint32_t(plane.size())}) + plane;
    return p;
  };
  // The unsigned factors matter: 20000 * 20000 * 6 is 2.4 billion, which fits in 32 unsigned bits
  // but not in a signed int.
  const QByteArray tiny = header() + block("HEAD", u32s({20000, 20000, 1, 0})) +
                          block("LAYR", layer(20000, 20000, ie48RGB, false, 20000u * 20000u * 6u));
  EXPECT_LE(tiny.size(), 100);
  const QByteArray tinyAlpha = header() + block("HEAD", u32s({15000, 15000, 1, 0})) +
                               block("LAYR", layer(15000, 15000, ie8g, true, 15000u * 15000u));
  // The selection block makes the same kind of claim: 20000 x 20000 values backed by 12 bytes.
  const QByteArray tinySelection = header() + block("HEAD", u32s({20000, 20000, 1, 0})) +
                                   block("SELE", u32s({20000, 20000, 12}) + QByteArray(12, 'z'));
  for (const QByteArray& data : {tiny, tinyAlpha, tinySelection}) {
    // Each decode runs under a cap of 64 MiB, far below any of the claimed sizes, so allocating
    // first and checking later can't go unnoticed.
    const mvtest::TCappedRun run = mvtest::RunWithMemoryCap(64 << 20, [&] {
      TIELayerList out;
      TIEMask sel;
      QString err;
      const bool ok = IENDecode(data, out, &sel, &err);
      // A message about memory counts as a failure, because it would mean that the decoder tried
      // the allocation before it looked at the data.
      return !ok && err.contains("damaged") && !err.contains("memory");
    });
    EXPECT_TRUE(run.finished && run.result) << run.what;
  }
  // The same through the file loader, which reads only regular files.
  QTemporaryDir dir;
  const QString path = dir.filePath("tiny.ien");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(tiny);
  // Closing flushes the bytes, so the loader below finds the whole file.
  f.close();
  TIELayerList out;
  QString err;
  EXPECT_FALSE(LoadLayersFromFile(path, out, nullptr, &err));
  EXPECT_TRUE(err.contains("damaged")) << err.toStdString();
  // A folder is no regular file, so the loader has to turn it down with a message that says so.
  EXPECT_FALSE(LoadLayersFromFile(dir.path(), out, nullptr, &err));
  EXPECT_TRUE(err.contains("folder")) << err.toStdString();
}
