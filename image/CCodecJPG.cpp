/*
 * Reads and writes JPEG data through the IJL calls ijlInit, ijlRead and ijlWrite. Reading loads
 * the whole source into memory, reads the header parameters to size a CBitmap, then describes that
 * bitmap's pixel layout with DescribeDib and decodes straight into its pixels. Writing describes
 * the bitmap the same way and encodes into a buffer that doubles until the encoder fits, then
 * sends the used bytes to the target. Failures are thrown as status codes or passed to FailWith
 * inside GuardRead and GuardWrite, and Properties frees the library block on each way out.
 */
#include "image/CCodecJPG.h"

#include <ijl.h>

#include <vector>

#include "image/CBitmap.h"

namespace {

constexpr ImageStatus kCannotInitialise = 0x60002, kCannotEncode = 0x60003, kCannotDecode = 0x50003;

// The library's properties block, released on every way out.
struct Properties {
  JPEG_CORE_PROPERTIES block;
  // Set only after ijlInit succeeds, so the destructor never frees a block that was never
  // initialised.
  bool initialised = false;
  ~Properties() {
    if (initialised) ijlFree(&block);
  }
};

void DescribeDib(JPEG_CORE_PROPERTIES& block, CBitmapInterface& bitmap) {
  const bool grey = bitmap.bitsPerPixel == 8;
  block.DIBBytes = bitmap.pixels;
  block.DIBWidth = bitmap.width;
  block.DIBHeight = -bitmap.height;  // rows are stored bottom-up
  // Pitch minus the packed row size, e.g. width 10 at 24 bits packs (240+7)/8 = 30 bytes, so a
  // pitch of 32 gives 2 pad bytes.
  block.DIBPadBytes = bitmap.pitch - (bitmap.bitsPerPixel * bitmap.width + 7) / 8;
  block.DIBChannels = bitmap.bitsPerPixel / 8;
  block.DIBColor = grey ? IJL_G : IJL_BGR;
}

}  // namespace

CBitmapInterface* CCodecJPG::ReadBitmap(CDataBin* source) {
  return GuardRead([&](CBitmapInterface*& result) {
    if (!source) throw static_cast<int>(IMGERR_READ);
    const uint32_t size = source->GetSize();
    std::vector<uint8_t> file(size);
    ReadExact(source, file.data(), size);

    Properties props;
    if (ijlInit(&props.block) != IJL_OK) FailWith(kCannotInitialise);
    props.initialised = true;
    props.block.JPGBytes = file.data();
    props.block.JPGSizeBytes = size;
    if (ijlRead(&props.block, IJL_JBUFF_READPARAMS) != IJL_OK) throw static_cast<int>(IMGERR_BAD_HEADER);

    // One channel is read as 8-bit grey; any other channel count is read as 24-bit.
    const int bits = props.block.JPGChannels == 1 ? 8 : 24;
    if (!Bitmap_IsSaneSize(props.block.JPGWidth, props.block.JPGHeight, bits)) throw static_cast<int>(IMGERR_NO_BITMAP);
    auto* bitmap = new CBitmap(props.block.JPGWidth, props.block.JPGHeight, bits, nullptr);
    // Stored in result before the pixel check, so the bitmap is already in result when that check
    // throws.
    result = bitmap;
    if (!bitmap->pixels) throw static_cast<int>(IMGERR_NO_BITMAP);

    DescribeDib(props.block, *bitmap);
    // Grey files decode as grey, while colour files are taken as YCbCr and land in the DIB as BGR.
    props.block.JPGColor = bits == 8 ? IJL_G : IJL_YCBCR;
    if (ijlRead(&props.block, IJL_JBUFF_READWHOLEIMAGE) != IJL_OK) FailWith(kCannotDecode);
  });
}

bool CCodecJPG::WriteBitmap(CBitmapInterface* bitmap, CDataBin* target) {
  return GuardWrite([&] {
    if (!bitmap || !bitmap->pixels) throw static_cast<int>(IMGERR_READ);
    if (!target) throw static_cast<int>(IMGERR_WRITE);
    Properties props;
    if (ijlInit(&props.block) != IJL_OK) FailWith(kCannotInitialise);
    props.initialised = true;

    const bool grey = bitmap->bitsPerPixel == 8;
    // Starts at the raw image size plus one byte, e.g. pitch 32 and height 10 give 321 bytes.
    uint64_t capacity = static_cast<uint64_t>(bitmap->pitch) * static_cast<uint64_t>(bitmap->height) + 1;
    std::vector<uint8_t> output(capacity);
    DescribeDib(props.block, *bitmap);
    props.block.JPGWidth = bitmap->width;
    props.block.JPGHeight = bitmap->height;
    props.block.JPGChannels = bitmap->bitsPerPixel / 8;
    props.block.JPGColor = grey ? IJL_G : IJL_YCBCR;
    props.block.JPGSubsampling = grey ? IJL_NONE : IJL_411;
    props.block.jquality = 80;
    for (;;) {
      props.block.JPGBytes = output.data();
      props.block.JPGSizeBytes = static_cast<uint32_t>(output.size());
      const IJLERR result = ijlWrite(&props.block, IJL_JBUFF_WRITEWHOLEIMAGE);
      if (result == IJL_OK) break;
      if (result != IJL_BUFFER_TOO_SMALL) FailWith(kCannotEncode);
      // Too small: try again with twice the room, while a size still fits.
      capacity *= 2;
      // Doubling stops above 0x7FFFFFFF, so the size still fits the 32-bit JPGSizeBytes cast.
      if (capacity > 0x7FFFFFFFu) throw static_cast<int>(IMGERR_NO_MEMORY);
      output.assign(capacity, 0);
    }
    // After a successful write this field holds the encoded length, and only that many bytes go to
    // the target.
    const uint32_t written = props.block.JPGSizeBytes;
    if (target->Write(output.data(), written) < written) throw static_cast<int>(IMGERR_WRITE);
  });
}

// Only 0x60001 to 0x60003 get JPEG-specific text; other statuses use the base codec's text.
const char* CCodecJPG::GetErrorText() {
  switch (m_status) {
    case 0x60001: return "Unable to load IJL15.DLL";
    case 0x60002: return "Can't initialise library.";
    case 0x60003: return "Can't encode image.";
    default: return CImageCodec::GetErrorText();
  }
}
