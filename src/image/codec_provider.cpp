// Part of the codecs themselves: hands them to the program as it starts (when
// linked in) or as the module is loaded.
#include "image/foreign_codecs.h"
#include "image/gif_codec.h"
#include "image/heif_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"
#include "image/tiff_codec.h"
#include "image/webp_codec.h"

namespace ombrix {
namespace {

const ForeignCodecs kCodecs = {
    {ReadPng, WritePng},
    {ReadJpeg, WriteJpeg},
    {ReadTiff, WriteTiff},
    {ReadWebp, WriteWebp},
    {ReadGif, WriteGif},
    {ReadHeif, nullptr},
};

[[maybe_unused]] const bool provided = (ProvideCodecs(&kCodecs), true);

}  // namespace
}  // namespace ombrix
