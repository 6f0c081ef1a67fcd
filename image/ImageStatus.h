// Status words of the image codecs: category << 16 | detail, 0 for success.
#pragma once

#include <cstdint>

typedef uint32_t ImageStatus;

enum ImageStatusCategory : uint32_t {
  IMGERR_OK = 0,
  IMGERR_NO_MEMORY = 1,
  IMGERR_READ = 2,
  IMGERR_WRITE = 3,
  IMGERR_BAD_HEADER = 4,
  IMGERR_BAD_FORMAT = 5,
  IMGERR_UNSUPPORTED = 6,
  IMGERR_TRUNCATED = 7,
  IMGERR_NO_BITMAP = 8,
};

// The text of a status word's category.
const char* ImageStatus_CategoryText(ImageStatus status);
