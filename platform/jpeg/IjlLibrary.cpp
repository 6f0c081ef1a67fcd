// The JPEG library calls over libjpeg-turbo. libjpeg reports errors through a
// handler that must not return; here it long-jumps back into the function that
// started the operation, which destroys the libjpeg object and returns a code.
// Only plain C objects live in those functions, so nothing is skipped that
// would need a destructor.
#include "ijl.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Progressive files may hold any number of scans; real ones have a dozen.
constexpr int kMaxScans = 1000;

struct ErrorHandler {
  jpeg_error_mgr base;
  jmp_buf jump;
  IJLERR code;
  bool dataEnded;  // the source ran out and stands in an end marker
};

[[noreturn]] void Fail(j_common_ptr cinfo, IJLERR code) {
  auto* handler = reinterpret_cast<ErrorHandler*>(cinfo->err);
  handler->code = code;
  longjmp(handler->jump, 1);
}

void OnError(j_common_ptr cinfo) {
  Fail(cinfo, cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? IJL_MEMORY_ERROR : IJL_ERR_DATA);
}

// Warnings are silent, except that data running out inside a scan ends the
// decode: the rest of the picture would be made up. Running out alone is no
// fault: a file that lacks only its end marker runs out where the marker
// would stand. Huffman decoders tell when they need bits beyond the marker;
// an arithmetic coder may legally end a scan early, so its data cannot be
// told from data cut short.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* handler = reinterpret_cast<ErrorHandler*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) handler->dataEnded = true;
  if (cinfo->err->msg_code == JWRN_HIT_MARKER && handler->dataEnded) Fail(cinfo, IJL_ERR_DATA);
}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    Fail(cinfo, IJL_ERR_DATA);
}

void InstallHandler(ErrorHandler& handler, jpeg_progress_mgr& progress, j_common_ptr cinfo) {
  cinfo->err = jpeg_std_error(&handler.base);
  handler.base.error_exit = OnError;
  handler.base.emit_message = OnMessage;
  handler.code = IJL_OK;
  handler.dataEnded = false;
  progress.progress_monitor = OnProgress;
}

// A destination that fills the caller's buffer and never grows it.
struct FixedDestination {
  jpeg_destination_mgr base;
  uint8_t* buffer;
  size_t capacity;
};

void DestinationInit(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<FixedDestination*>(cinfo->dest);
  d->base.next_output_byte = d->buffer;
  d->base.free_in_buffer = d->capacity;
}

boolean DestinationFull(j_compress_ptr cinfo) { Fail(reinterpret_cast<j_common_ptr>(cinfo), IJL_BUFFER_TOO_SMALL); }

void DestinationTerm(j_compress_ptr) {}

int64_t RowStride(const JPEG_CORE_PROPERTIES* b) {
  return static_cast<int64_t>(b->DIBWidth) * b->DIBChannels + b->DIBPadBytes;
}

uint8_t* DibRow(const JPEG_CORE_PROPERTIES* b, uint32_t line, uint32_t height) {
  int64_t memoryRow = b->DIBHeight < 0 ? static_cast<int64_t>(height) - 1 - line : line;
  return b->DIBBytes + memoryRow * RowStride(b);
}

J_COLOR_SPACE DibColourSpace(const JPEG_CORE_PROPERTIES* b) {
  switch (b->DIBChannels) {
    case 1: return JCS_GRAYSCALE;
    case 3: return b->DIBColor == IJL_RGB ? JCS_RGB : JCS_EXT_BGR;
    case 4: return b->DIBColor == IJL_RGB ? JCS_EXT_RGBX : JCS_EXT_BGRX;
    default: return JCS_UNKNOWN;
  }
}

// Reads the header into the JPG fields, or (wholeImage) decodes the picture
// into the caller's DIB, whose size must be the file's.
IJLERR Read(JPEG_CORE_PROPERTIES* b, bool wholeImage) {
  if (wholeImage) {
    if (!b->DIBBytes || b->DIBWidth <= 0 || b->DIBHeight == 0 || b->DIBPadBytes < 0) return IJL_INVALID_JPEG_PROPERTIES;
    if (DibColourSpace(b) == JCS_UNKNOWN) return IJL_UNSUPPORTED_FORMAT;
  }
  const uint32_t height = static_cast<uint32_t>(b->DIBHeight < 0 ? -static_cast<int64_t>(b->DIBHeight) : b->DIBHeight);

  jpeg_decompress_struct cinfo;
  ErrorHandler handler;
  jpeg_progress_mgr progress;
  InstallHandler(handler, progress, reinterpret_cast<j_common_ptr>(&cinfo));
  if (setjmp(handler.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return handler.code;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, b->JPGBytes, b->JPGSizeBytes);
  jpeg_read_header(&cinfo, TRUE);
  if (!wholeImage) {
    b->JPGWidth = static_cast<int32_t>(cinfo.image_width);
    b->JPGHeight = static_cast<int32_t>(cinfo.image_height);
    b->JPGChannels = cinfo.num_components;
    b->JPGColor = cinfo.num_components == 1 ? IJL_G : IJL_YCBCR;
    jpeg_destroy_decompress(&cinfo);
    return IJL_OK;
  }
  if (cinfo.image_width != static_cast<JDIMENSION>(b->DIBWidth) || cinfo.image_height != height)
    Fail(reinterpret_cast<j_common_ptr>(&cinfo), IJL_INVALID_JPEG_PROPERTIES);
  // Huffman coding spends at least one bit on every 8x8 block of a complete
  // file: such a file far too small for its size is refused before the
  // decoder allocates its buffers. Arithmetic coding has no such floor (a
  // flat picture takes a few bytes).
  const uint64_t blocks = (static_cast<uint64_t>(cinfo.image_width) + 7) / 8 * ((cinfo.image_height + 7) / 8);
  if (!cinfo.arith_code && static_cast<uint64_t>(b->JPGSizeBytes) * 8 < blocks)
    Fail(reinterpret_cast<j_common_ptr>(&cinfo), IJL_ERR_DATA);
  cinfo.out_color_space = DibColourSpace(b);
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = DibRow(b, cinfo.output_scanline, height);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return IJL_OK;
}

IJLERR WriteWholeImage(JPEG_CORE_PROPERTIES* b) {
  if (!b->DIBBytes || !b->JPGBytes || b->DIBWidth <= 0 || b->DIBHeight == 0 || b->DIBPadBytes < 0)
    return IJL_INVALID_JPEG_PROPERTIES;
  if (DibColourSpace(b) == JCS_UNKNOWN) return IJL_UNSUPPORTED_FORMAT;
  const uint32_t height = static_cast<uint32_t>(b->DIBHeight < 0 ? -static_cast<int64_t>(b->DIBHeight) : b->DIBHeight);

  jpeg_compress_struct cinfo;
  ErrorHandler handler;
  jpeg_progress_mgr progress;
  FixedDestination destination;
  InstallHandler(handler, progress, reinterpret_cast<j_common_ptr>(&cinfo));
  if (setjmp(handler.jump)) {
    jpeg_destroy_compress(&cinfo);
    return handler.code;
  }
  jpeg_create_compress(&cinfo);
  destination.base.init_destination = DestinationInit;
  destination.base.empty_output_buffer = DestinationFull;
  destination.base.term_destination = DestinationTerm;
  destination.buffer = b->JPGBytes;
  destination.capacity = b->JPGSizeBytes;
  cinfo.dest = &destination.base;

  cinfo.image_width = static_cast<JDIMENSION>(b->DIBWidth);
  cinfo.image_height = height;
  cinfo.input_components = b->DIBChannels;
  cinfo.in_color_space = DibColourSpace(b);
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, b->jquality, TRUE);
  if (b->JPGColor == IJL_G || b->DIBChannels == 1) {
    jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  } else {
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    const int h = b->JPGSubsampling == IJL_NONE ? 1 : 2;
    const int v = b->JPGSubsampling == IJL_411 ? 2 : 1;
    cinfo.comp_info[0].h_samp_factor = h;
    cinfo.comp_info[0].v_samp_factor = v;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = DibRow(b, cinfo.next_scanline, height);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  b->JPGSizeBytes = static_cast<uint32_t>(destination.capacity - destination.base.free_in_buffer);
  jpeg_destroy_compress(&cinfo);
  return IJL_OK;
}

}  // namespace

IJLERR ijlInit(JPEG_CORE_PROPERTIES* block) {
  if (!block) return IJL_INVALID_JPEG_PROPERTIES;
  std::memset(block, 0, sizeof(*block));
  block->DIBColor = IJL_BGR;
  block->DIBChannels = 3;
  block->JPGColor = IJL_YCBCR;
  block->JPGSubsampling = IJL_411;
  block->jquality = 75;
  return IJL_OK;
}

IJLERR ijlFree(JPEG_CORE_PROPERTIES* block) { return block ? IJL_OK : IJL_INVALID_JPEG_PROPERTIES; }

IJLERR ijlRead(JPEG_CORE_PROPERTIES* block, IJLIOTYPE mode) {
  if (!block) return IJL_INVALID_JPEG_PROPERTIES;
  switch (mode) {
    case IJL_JBUFF_READPARAMS: return Read(block, false);
    case IJL_JBUFF_READWHOLEIMAGE: return Read(block, true);
    default: return IJL_UNSUPPORTED_FORMAT;
  }
}

IJLERR ijlWrite(JPEG_CORE_PROPERTIES* block, IJLIOTYPE mode) {
  if (!block) return IJL_INVALID_JPEG_PROPERTIES;
  if (mode != IJL_JBUFF_WRITEWHOLEIMAGE) return IJL_UNSUPPORTED_FORMAT;
  return WriteWholeImage(block);
}
