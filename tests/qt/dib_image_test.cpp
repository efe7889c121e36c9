// Packed bitmaps to QImage at every bit count, and clipboard images back.
#include <QTest>
#include <algorithm>
#include <cstring>

#include "image/dib_layout.h"
#include "platform/qt/dib_from_image.h"
#include "platform/qt/dib_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A packed bitmap: header, then `between` (masks and/or colour table), then
// `rows`, bottom line first.
Bytes PackedDib(int width, int height, int bitCount, const Bytes& between, const Bytes& rows,
                uint32_t compression = 0, uint32_t colourCount = 0) {
  // Fields not set below, biSizeImage among them, stay 0, so these blocks do not state the size of
  // their rows.
  ombrix::BitmapInfoHeader header{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bitCount);
  header.biCompression = compression;
  // A count of 0 stands for the full table of the bit count: 2 entries at 1 bit, 4 at 2 bits, 16
  // at 4 bits.
  header.biClrUsed = colourCount;
  // sizeof header has to equal the 40 in biSize, or the table and rows would not begin where the
  // header puts them.
  Bytes block(sizeof header);
  std::memcpy(block.data(), &header, sizeof header);
  block.insert(block.end(), between.begin(), between.end());
  block.insert(block.end(), rows.begin(), rows.end());
  return block;
}

// Each entry takes four bytes in the order blue, green, red, 0, so kRed becomes 0, 0, 255, 0. The
// alpha of the QRgb is dropped.
Bytes Entries(const std::vector<QRgb>& colours) {
  Bytes table;
  for (const QRgb colour : colours)
    table.insert(table.end(), {static_cast<uint8_t>(qBlue(colour)), static_cast<uint8_t>(qGreen(colour)),
                               static_cast<uint8_t>(qRed(colour)), 0});
  return table;
}

// Three 4-byte masks, red first, stand between header and rows when compression is 3. memcpy keeps
// the byte order of the machine, as it does for the header.
Bytes Masks(uint32_t red, uint32_t green, uint32_t blue) {
  Bytes masks(12);
  std::memcpy(masks.data(), &red, 4);
  std::memcpy(masks.data() + 4, &green, 4);
  std::memcpy(masks.data() + 8, &blue, 4);
  return masks;
}

// A refused block gives a null QImage, which EveryBitCount checks for before it reads pixels.
QImage Convert(const Bytes& block) {
  const auto pixels = ombrix::PixelsOfPackedDib(block.data(), block.size());
  return pixels ? ombrix::DibToImage(*pixels) : QImage();
}

// qRgb sets alpha to 255, as QImage::pixel does for opaque pictures, so whole QRgb values can be
// compared.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0), kWhite = qRgb(255, 255, 255);

}  // namespace

Q_DECLARE_METATYPE(Bytes)

class DibImageTest : public QObject {
  Q_OBJECT

 private slots:
  // Each block is 3 x 2 or 3 x 1 pixels; `expected` lists the colours from the
  // top-left pixel on, line by line.
  void EveryBitCount_data() {
    QTest::addColumn<Bytes>("block");
    QTest::addColumn<QList<QRgb>>("expected");
    const Bytes table = Entries({kRed, kBlue, kGreen, kWhite});
    // The high bit is the leftmost pixel. 0x60 starts 0, 1, 1: red, blue, blue, the bottom line.
    // 0xA0 starts 1, 0, 1: blue, red, blue, the top line, so it comes first in the expected list.
    QTest::newRow("1 bit, rows bottom first")
        << PackedDib(3, 2, 1, Entries({kRed, kBlue}), {0x60, 0, 0, 0, 0xA0, 0, 0, 0})
        << QList<QRgb>{kBlue, kRed, kBlue, kRed, kBlue, kBlue};
    // 0xE4 is the bit pairs 3, 2, 1, 0. The first three give white, green and blue; the last lies
    // beyond the width of 3.
    QTest::newRow("2 bits") << PackedDib(3, 1, 2, table, {0xE4, 0, 0, 0})
                            << QList<QRgb>{kWhite, kGreen, kBlue};
    Bytes sixteen = Entries({kRed, kBlue, kGreen});
    // Sixteen entries of 4 bytes make 64; those after green are filled with zeros. The row's
    // nibbles are 2, 1 and 15, and entry 15 is one of the zero ones, hence black.
    sixteen.resize(64);
    QTest::newRow("4 bits, an index past the table is black")
        << PackedDib(3, 1, 4, sixteen, {0x21, 0xF0, 0, 0}) << QList<QRgb>{kGreen, kBlue, kBlack};
    // The header counts two colours, so the rows start 8 bytes after it. Index 2 has no entry and
    // comes out black; the fourth byte is padding.
    QTest::newRow("8 bits, short table")
        << PackedDib(3, 1, 8, Entries({kRed, kBlue}), {1, 0, 2, 0}, 0, 2)
        << QList<QRgb>{kBlue, kRed, kBlack};
    // The words are stored low byte first: 0x7C00, 0x03E0, 0x4210. The last has 16 in each 5-bit
    // field, which widens to 8 bits as 16 * 8 + 16 / 4 = 132.
    QTest::newRow("16 bits, 5-5-5") << PackedDib(3, 1, 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42, 0, 0})
                                    << QList<QRgb>{kRed, kGreen, qRgb(132, 132, 132)};
    QTest::newRow("16 bits, 5-6-5 masks")
        << PackedDib(3, 1, 16, Masks(0xF800, 0x07E0, 0x001F), {0xE0, 0x07, 0x1F, 0x00, 0x00, 0xF8, 0, 0}, 3)
        << QList<QRgb>{kGreen, kBlue, kRed};
    // Nine bytes of pixels are padded to a row of 12. Bytes 10, 20, 30 are blue, green, red, hence
    // qRgb(30, 20, 10).
    QTest::newRow("24 bits") << PackedDib(3, 1, 24, {}, {0, 0, 255, 0, 255, 0, 10, 20, 30, 0, 0, 0})
                             << QList<QRgb>{kRed, kGreen, qRgb(30, 20, 10)};
    QTest::newRow("32 bits") << PackedDib(3, 1, 32, {}, {255, 0, 0, 0, 0, 255, 0, 0, 1, 2, 3, 4})
                             << QList<QRgb>{kBlue, kGreen, qRgb(3, 2, 1)};
    // These masks put red in the lowest byte, the reverse of the row above, so 1, 2, 3, 4 reads as
    // qRgb(1, 2, 3). The fourth byte belongs to no mask.
    QTest::newRow("32 bits, masks")
        << PackedDib(3, 1, 32, Masks(0xFF, 0xFF00, 0xFF0000), {255, 0, 0, 0, 0, 0, 255, 0, 1, 2, 3, 4}, 3)
        << QList<QRgb>{kRed, kBlue, qRgb(1, 2, 3)};
  }
  void EveryBitCount() {
    QFETCH(Bytes, block);
    QFETCH(QList<QRgb>, expected);
    const QImage image = Convert(block);
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), 3);
    QCOMPARE(image.width() * image.height(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
      QCOMPARE(image.pixel(i % 3, i / 3), expected[i]);
  }

  // 24-bit rows are read several pixels at a time: every width up to a few
  // steps of that, from the first column and from further in, with rows that
  // end exactly at the end of the block (no padding) as well as padded ones,
  // and written into the corner of a larger picture as into a new one.
  void TrueColourRowsOfEveryWidth() {
    for (int width = 1; width <= 19; ++width) {
      // Rows are rounded up to a multiple of 4 bytes: width 5 needs 15 and takes 16, width 4 needs
      // 12 and gets no padding.
      const int stride = (3 * width + 3) / 4 * 4;
      Bytes rows(static_cast<size_t>(stride) * 2);
      // Two rows are at most 120 bytes, and steps of 7 modulo 256 do not repeat within that, so a
      // read from a wrong offset gives a wrong value.
      for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7 + 1);
      const Bytes block = PackedDib(width, 2, 24, {}, rows);
      const auto pixels = ombrix::PixelsOfPackedDib(block.data(), block.size());
      QVERIFY(pixels);
      const uint8_t* bits = block.data() + 40;
      for (int column = 0; column < std::min(width, 3); ++column) {
        const ombrix::SourceRect source{column, 0, width - column, 2};
        const QImage fresh = ombrix::DibToImage(*pixels, source);
        // The band is 5 or more columns wider and one line taller than the part. A new QImage is
        // uninitialised, so only the converted corner is compared.
        QImage band(width + 5, 3, QImage::Format_RGB32);
        ombrix::ConvertInto(*pixels, source, band);
        QCOMPARE(band.copy(0, 0, width - column, 2), fresh);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < width - column; ++x) {
            const uint8_t* pixel = bits + (1 - y) * stride + 3 * (column + x);
            QCOMPARE(fresh.pixel(x, y), qRgb(pixel[2], pixel[1], pixel[0]));
          }
      }
    }
  }

  void PartOfThePicture() {
    // 1 x 4 at 8 bits: lines 0 to 3 from the top show entries 3, 2, 1, 0.
    const Bytes block = PackedDib(1, 4, 8, Entries({kBlack, kRed, kGreen, kBlue}),
                                  {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}, 0, 4);
    const auto pixels = ombrix::PixelsOfPackedDib(block.data(), block.size());
    QVERIFY(pixels);
    // The second number of the rectangle counts rows from the bottom, while the result is top line
    // first: row 2, green, then row 1, red.
    const QImage middle = ombrix::DibToImage(*pixels, {0, 1, 1, 2});  // block rows 1 and 2
    QCOMPARE(middle.height(), 2);
    QCOMPARE(middle.pixel(0, 0), kGreen);
    QCOMPARE(middle.pixel(0, 1), kRed);
    QVERIFY(ombrix::DibToImage(*pixels, {0, 3, 1, 2}).isNull());  // past the top
  }

  void BlocksThatAreNotImages_data() {
    QTest::addColumn<Bytes>("block");
    // Eight bytes are enough for a single 24-bit pixel, whose row takes 4, so the rows with width
    // 0 or height -1 are refused for their header and not for missing data.
    const Bytes rows(8);
    QTest::newRow("shorter than a header") << Bytes(39);
    Bytes longHeader = PackedDib(1, 1, 24, {}, rows);
    longHeader[0] = 108;
    QTest::newRow("other header size") << longHeader;
    // A 3 x 2 picture needs two rows of 12 bytes, 24 in all; 20 are given.
    QTest::newRow("rows cut short") << PackedDib(3, 2, 24, {}, Bytes(20));
    QTest::newRow("width 0") << PackedDib(0, 1, 24, {}, rows);
    QTest::newRow("top-down") << PackedDib(1, -1, 24, {}, rows);
    QTest::newRow("3 bits") << PackedDib(1, 1, 3, {}, rows);
    // A thousand entries would take 4000 bytes, and only 8 follow the header.
    QTest::newRow("table larger than the block") << PackedDib(1, 1, 8, {}, rows, 0, 1000);
    // One row would take 0x7FFFFFFF * 4 bytes, just under 2^33. That does not fit in 32 bits, so
    // the size must not be worked out there.
    QTest::newRow("width overflowing the stride") << PackedDib(0x7FFFFFFF, 1, 32, {}, rows);
  }
  void BlocksThatAreNotImages() {
    QFETCH(Bytes, block);
    QVERIFY(!ombrix::PixelsOfPackedDib(block.data(), block.size()));
  }

  void TrueColourImageBecomes24Bits() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, kRed);
    image.setPixel(1, 0, kGreen);
    image.setPixel(2, 0, qRgba(1, 2, 3, 4));
    image.setPixel(0, 1, kBlue);
    image.setPixel(1, 1, kWhite);
    image.setPixel(2, 1, kBlack);
    const Bytes block = ombrix::DibFromImage(image);
    ombrix::BitmapInfoHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    QCOMPARE(header.biSize, 40u);
    QCOMPARE(header.biBitCount, uint16_t(24));
    QCOMPARE(header.biPlanes, uint16_t(1));
    QCOMPARE(header.biSizeImage, 24u);
    // The header takes 40 bytes and the rows 24, which leaves 1024 more. The rows are read from
    // byte 40 below, so the extra bytes stand after them.
    QCOMPARE(block.size(), size_t(24 + 1064));
    // The bottom line comes first, blue-green-red.
    QCOMPARE(block[40], uint8_t(255));
    // Skipping the header and the 12-byte bottom line gives the top line; its third pixel starts
    // at byte 6 with blue 3 and ends at byte 8 with red 1.
    QCOMPARE(block[40 + 12 + 6], uint8_t(3));
    QCOMPARE(block[40 + 12 + 8], uint8_t(1));
    const QImage back = Convert(block);
    QCOMPARE(back.pixel(0, 0), kRed);
    QCOMPARE(back.pixel(2, 0), qRgb(1, 2, 3));
    QCOMPARE(back.pixel(1, 1), kWhite);
  }

  void PaletteImagesKeepTheirTable_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bitCount");
    QTest::newRow("mono") << int(QImage::Format_Mono) << 1;
    // Here the lowest bit is the leftmost pixel, while the block wants the highest there, so the
    // bits of each byte have to be turned round.
    QTest::newRow("mono, low bit first") << int(QImage::Format_MonoLSB) << 1;
    QTest::newRow("indexed") << int(QImage::Format_Indexed8) << 8;
  }
  void PaletteImagesKeepTheirTable() {
    QFETCH(int, format);
    QFETCH(int, bitCount);
    // Nine pixels at 1 bit run into a second byte: pixel 8 is the first one there, and pixel 7,
    // the last of the first byte, must stay red.
    QImage image(9, 2, static_cast<QImage::Format>(format));
    image.setColorTable({kRed, kBlue});
    image.fill(0);
    image.setPixel(8, 0, 1);
    image.setPixel(0, 1, 1);
    const Bytes block = ombrix::DibFromImage(image);
    ombrix::BitmapInfoHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    QCOMPARE(int(header.biBitCount), bitCount);
    const QImage back = Convert(block);
    QCOMPARE(back.size(), QSize(9, 2));
    QCOMPARE(back.pixel(8, 0), kBlue);
    QCOMPARE(back.pixel(7, 0), kRed);
    QCOMPARE(back.pixel(0, 1), kBlue);
  }
};

// No application object is created; QImage works without one.
QTEST_APPLESS_MAIN(DibImageTest)
#include "dib_image_test.moc"
