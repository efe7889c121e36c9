// The clipboard side of LOADIMAGE and SAVEIMAGE "CLIPBOARD". An image block
// travels as "image/bmp" (a BMP file: the 14-byte file header and the block),
// which brings it back unchanged, and for other programs as "image/png" when
// it has alpha, else as a plain image. What other programs offer is read as
// the image file it is, by the core's own decoders.
#include "platform/qt/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <limits>

#include "image/png_codec.h"
#include "image/image_formats.h"
#include "image/dib_layout.h"
#include "image/pixel_access.h"
#include "platform/qt/dib_from_image.h"
#include "platform/qt/dib_image.h"

namespace ombrix {

namespace {

const QString kBmpFormat = QStringLiteral("image/bmp");
const QString kPngFormat = QStringLiteral("image/png");
// Files of the formats the core reads, in the order they are preferred.
const char* const kFileFormats[] = {"image/png", "image/webp", "image/tiff", "image/jpeg", "image/bmp"};
constexpr size_t kFileHeaderSize = 14;

void PutWord(char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

QByteArray BmpFileOf(const uint8_t* block, size_t size) {
  BitmapInfoHeader header;
  std::memcpy(&header, block, sizeof header);
  QByteArray file(static_cast<qsizetype>(kFileHeaderSize), '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutWord(file.data() + 2, static_cast<uint32_t>(kFileHeaderSize + size), 4);
  PutWord(file.data() + 10, static_cast<uint32_t>(kFileHeaderSize + RowsOffset(header)), 4);
  file.append(reinterpret_cast<const char*>(block), static_cast<qsizetype>(size));
  return file;
}

// The block inside a BMP file, when it is laid out as an image block is.
std::vector<uint8_t> BlockOfBmpFile(const QByteArray& file) {
  if (file.size() <= static_cast<qsizetype>(kFileHeaderSize) || !file.startsWith("BM")) return {};
  const auto* block = reinterpret_cast<const uint8_t*>(file.constData()) + kFileHeaderSize;
  const size_t size = static_cast<size_t>(file.size()) - kFileHeaderSize;
  if (!PixelsOfPackedDib(block, size)) return {};
  return std::vector<uint8_t>(block, block + size);
}

// The first image file offered that the core's decoders read, as a block.
std::vector<uint8_t> DecodedFileOffered(const QMimeData& data) {
  for (const char* format : kFileFormats) {
    if (!data.hasFormat(QLatin1String(format))) continue;
    const QByteArray file = data.data(QLatin1String(format));
    MemorySource source(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size()));
    const ImageReadResult read = ReadImage(source);
    if (read.status != ImageReadStatus::kLoaded) continue;
    std::vector<uint8_t> block(read.block->bytes, read.block->bytes + read.block->size);
    ImageRecord owner{};
    owner.memory = read.block;
    ReleaseImage(owner);
    return block;
  }
  return {};
}

// The block as an image record that borrows it.
ImageRecord Borrowed(const uint8_t* block, size_t size) {
  ImageBlock borrowed{};
  borrowed.bytes = const_cast<uint8_t*>(block);
  borrowed.size = size;
  ImageRecord image{};
  AttachBlock(image, &borrowed);
  image.memory = nullptr;
  return image;
}

// A PNG file of a block with alpha, for the programs that paste it.
QByteArray PngOf(const uint8_t* block, size_t size) {
  if (!PixelsOfPackedDib(block, size)) return {};
  const ImageRecord image = Borrowed(block, size);
  EncodedFile png;
  if (!HasAlpha(image) || !WritePng(image, kNoQuality, png)) return {};
  const std::vector<uint8_t> bytes = png.Joined();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

bool CopyImageFromClipboard(std::vector<uint8_t>& block) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return false;
  std::vector<uint8_t> copied;
  if (data->hasFormat(kBmpFormat)) copied = BlockOfBmpFile(data->data(kBmpFormat));
  if (copied.empty()) copied = DecodedFileOffered(*data);
  // Only what comes as no file at all (a bitmap of the window system) goes
  // through Qt's conversion.
  if (copied.empty() && data->hasImage()) copied = DibFromImage(qvariant_cast<QImage>(data->imageData()));
  if (copied.empty()) return false;
  block = std::move(copied);
  return true;
}

bool TakeImageFromClipboard(std::vector<uint8_t>& block) {
  if (!CopyImageFromClipboard(block)) return false;
  QGuiApplication::clipboard()->clear();
  return true;
}

bool PutImageOnClipboard(const uint8_t* block, size_t size) {
  if (size < kInfoHeaderSize || size > std::numeric_limits<uint32_t>::max() - kFileHeaderSize)
    return false;
  auto* data = new QMimeData;
  data->setData(kBmpFormat, BmpFileOf(block, size));
  const QByteArray png = PngOf(block, size);
  if (!png.isEmpty()) data->setData(kPngFormat, png);
  else if (const std::optional<DibPixels> pixels = PixelsOfPackedDib(block, size)) {
    const QImage picture = DibToImage(*pixels);
    if (!picture.isNull()) data->setImageData(picture);
  }
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

}  // namespace ombrix
