/*
 * Reads typed records back from a CDataBin through a 64 KiB read-ahead block. The reader's
 * position is m_bufferStart plus m_next, so Seek discards the block. Read takes a tag byte and
 * then either a fixed payload or a 32-bit count, which it checks against the bytes left in the
 * stream before allocating anything. It converts string units to UTF-8. ReadRaw reads bytes
 * without a tag through the same block.
 */
#include <algorithm>
#include <cstring>

#include "data/CDataBin.h"
#include "script/RecordFile.h"

namespace {

// The reader's read-ahead block.
constexpr uint32_t kBlock = 1u << 16;

// The lowest byte comes first: bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t LittleEndian32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
         static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// Writes one UTF-16 unit's UTF-8 form (one to three bytes; a surrogate half
// alone) at out; the position after it.
char* PutUnitAsUtf8(char* out, uint16_t unit) {
  // Below 0x80 a unit takes one byte, below 0x800 two, otherwise three. For example, 0xE9 becomes
  // 0xC3 0xA9.
  if (unit < 0x80) {
    *out++ = static_cast<char>(unit);
  } else if (unit < 0x800) {
    *out++ = static_cast<char>(0xC0 | (unit >> 6));
    *out++ = static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (unit >> 12));
    *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (unit & 0x3F));
  }
  return out;
}

// UTF-16LE units as UTF-8 at out (room for three bytes a unit); the end.
// Runs of four ASCII units go at once.
char* UnitsToUtf8(const uint8_t* units, uint32_t count, char* out) {
  uint32_t i = 0;
  while (i < count) {
    if (count - i >= 4) {
      uint64_t four;
      std::memcpy(&four, units + 2 * i, sizeof four);
      // The mask keeps each 16-bit lane's bits above 0x7F. Zero means all four units are ASCII, so
      // their low bytes are the characters.
      if ((four & 0xFF80FF80FF80FF80ull) == 0) {
        out[0] = static_cast<char>(four);
        out[1] = static_cast<char>(four >> 16);
        out[2] = static_cast<char>(four >> 32);
        out[3] = static_cast<char>(four >> 48);
        out += 4;
        i += 4;
        continue;
      }
    }
    // The unit is assembled from its low byte, then its high byte.
    out = PutUnitAsUtf8(out, static_cast<uint16_t>(units[2 * i] | units[2 * i + 1] << 8));
    ++i;
  }
  return out;
}

}  // namespace

CRecordReader::CRecordReader(CDataBin* stream)
    : m_stream(stream), m_size(stream->GetSize()), m_buffer(new uint8_t[kBlock]), m_bufferStart(stream->Tell()) {}

void CRecordReader::Seek(uint32_t position) {
  m_stream->Seek(position);
  // A stream that cannot go that far stops where it can.
  m_bufferStart = m_stream->Tell();
  // Emptying the block makes the next read refill it from the new position.
  m_next = m_filled = 0;
}

uint32_t CRecordReader::Remaining() const {
  const uint32_t position = Tell();
  // The result is clamped to zero once the position passes the size taken at construction.
  return position < m_size ? m_size - position : 0;
}

uint32_t CRecordReader::ReadUpTo(void* bytes, uint32_t n) {
  auto* out = static_cast<uint8_t*>(bytes);
  // Bytes still in the block are served first. If n is 10 and 3 are left, done is 3.
  uint32_t done = std::min(n, m_filled - m_next);
  std::memcpy(out, m_buffer.get() + m_next, done);
  m_next += done;
  if (done == n) return n;
  // The block is used up: large reads go straight to the caller, small ones
  // through a new block.
  m_bufferStart += m_filled;
  m_next = m_filled = 0;
  // The rest of a large read bypasses the block, and the block stays empty afterwards.
  if (n - done >= kBlock) {
    const uint32_t got = m_stream->Read(out + done, n - done);
    m_bufferStart += got;
    return done + got;
  }
  // A short read at the end of the stream leaves more, and so the total, below n.
  m_filled = m_stream->Read(m_buffer.get(), kBlock);
  const uint32_t more = std::min(n - done, m_filled);
  std::memcpy(out + done, m_buffer.get(), more);
  m_next = more;
  return done + more;
}

bool CRecordReader::ReadExactly(void* bytes, uint32_t n) { return ReadUpTo(bytes, n) == n; }

bool CRecordReader::ReadCount(uint32_t* count) {
  uint8_t bytes[4];
  if (!ReadExactly(bytes, sizeof bytes)) return false;
  *count = LittleEndian32(bytes);
  return true;
}

// Moving to the end makes every later Read return NONE.
Record CRecordReader::CutShort() {
  Seek(m_size);
  return Record{};
}

Record CRecordReader::Read() {
  Record record;
  uint8_t tag;
  if (!ReadExactly(&tag, 1)) return record;
  switch (tag) {
    case RECORD_INT: {
      uint8_t bytes[4];
      // A fixed payload cut short is NONE, with the reader left after the partial bytes.
      if (!ReadExactly(bytes, sizeof bytes)) return record;
      record.kind = Record::NUMBER;
      record.number = static_cast<int32_t>(LittleEndian32(bytes));
      return record;
    }
    case RECORD_DOUBLE: {
      uint8_t bytes[8];
      if (!ReadExactly(bytes, sizeof bytes)) return record;
      // The two little-endian halves form the 64 bits, and memcpy reinterprets them as the double.
      const uint64_t bits = LittleEndian32(bytes) | static_cast<uint64_t>(LittleEndian32(bytes + 4)) << 32;
      record.kind = Record::NUMBER;
      std::memcpy(&record.number, &bits, sizeof bits);
      return record;
    }
    case RECORD_BINARY: {
      uint32_t length;
      if (!ReadCount(&length)) return record;
      // Remaining is checked first, so a huge length in a short file is cut short rather than
      // TOO_LARGE.
      if (length > Remaining()) return CutShort();
      if (length > RECORD_MAX_BYTES) {
        // The payload is skipped so the next Read starts at the following record.
        Seek(Tell() + length);
        record.kind = Record::TOO_LARGE;
        return record;
      }
      record.data.reset(new char[length]);
      record.size = length;
      if (!ReadExactly(record.data.get(), length)) return CutShort();
      record.kind = Record::BYTES;
      return record;
    }
    case RECORD_STRING: {
      uint32_t count;
      if (!ReadCount(&count)) return record;
      // The byte count is 64-bit because a count of 0x80000000 units is 2^32 bytes, beyond uint32.
      const uint64_t bytes = 2ull * count;
      if (bytes > Remaining()) return CutShort();
      // Each unit can need three UTF-8 bytes, so more than 715827882 units could exceed the limit.
      if (count > RECORD_MAX_BYTES / 3) {
        Seek(Tell() + static_cast<uint32_t>(bytes));
        record.kind = Record::TOO_LARGE;
        return record;
      }
      // Units the block holds are converted where they are.
      const uint8_t* units = m_buffer.get() + m_next;
      // No refill happens before the conversion, so the pointer into m_buffer stays valid.
      if (m_filled - m_next >= bytes) {
        m_next += static_cast<uint32_t>(bytes);
      } else {
        m_units.resize(bytes);
        if (!ReadExactly(m_units.data(), static_cast<uint32_t>(bytes))) return CutShort();
        units = reinterpret_cast<const uint8_t*>(m_units.data());
      }
      // The buffer allows the worst case of three bytes a unit, while size is what was written.
      // Units 'A' and 0xE9 give 3 bytes.
      record.data.reset(new char[3ull * count]);
      record.size = static_cast<size_t>(UnitsToUtf8(units, count, record.data.get()) - record.data.get());
      record.kind = Record::TEXT;
      return record;
    }
    case RECORD_NULL:
      record.kind = Record::NULL_VALUE;
      return record;
    case RECORD_UNDEFINED:
      record.kind = Record::UNDEFINED;
      return record;
    // An unknown tag has been consumed and returns NONE.
    default:
      return record;
  }
}

std::string CRecordReader::ReadRaw(uint32_t n) {
  // The request is clamped to what the stream holds and to the record limit; resize trims any
  // shortfall.
  std::string bytes(std::min({n, Remaining(), RECORD_MAX_BYTES}), '\0');
  bytes.resize(ReadUpTo(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}
