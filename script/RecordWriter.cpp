/*
 * Turns numbers, text, binary blobs and bare tags into tagged records written to the writer's
 * stream. A record begins with a one-byte tag, followed where there is one by a little-endian
 * 32-bit count or value. Text is converted from UTF-8 to UTF-16LE in a member buffer that is
 * reused between calls, and only then is its header written. Each writer answers OK only when the
 * stream took every byte it was given.
 */
#include <cmath>
#include <cstring>

#include "data/CDataBin.h"
#include "script/RecordFile.h"

namespace {

// Writes the value least significant byte first: 0x12345678 becomes 78 56 34 12.
void PutLittleEndian32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}

// Continuation bytes of UTF-8 have the form 10xxxxxx.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The UTF-16LE bytes of UTF-8 text; false at the first sequence that is not
// one of one to three bytes.
bool EncodeUnits(const unsigned char* p, uint32_t length, std::string& out) {
  // Each input byte yields at most one unit, so 2*length bytes always suffice; the buffer is
  // trimmed to the real size at the end.
  out.resize(static_cast<size_t>(length) * 2);
  char* units = out.data();
  const unsigned char* end = p + length;
  size_t count = 0;
  while (p < end) {
    uint32_t unit;
    if (p[0] < 0x80) {
      unit = p[0];
      p += 1;
    } else if ((p[0] & 0xE0) == 0xC0) {
      if (end - p < 2 || !IsContinuation(p[1])) return false;
      // Two-byte example: C3 A9 gives (0x03<<6)|0x29 = 0xE9.
      unit = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      p += 2;
    } else if ((p[0] & 0xF0) == 0xE0) {
      if (end - p < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2])) return false;
      unit = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      p += 3;
    } else {
      return false;
    }
    units[2 * count] = static_cast<char>(unit);
    units[2 * count + 1] = static_cast<char>(unit >> 8);
    ++count;
  }
  out.resize(2 * count);
  return true;
}

}  // namespace

RecordWriteResult CRecordWriter::Put(const void* bytes, uint32_t length) {
  // An empty write skips the stream and counts as success.
  if (length == 0) return RecordWriteResult::OK;
  return m_stream->Write(bytes, length) == length ? RecordWriteResult::OK : RecordWriteResult::FAILED;
}

RecordWriteResult CRecordWriter::PutHeader(RecordTag tag, uint32_t count) {
  uint8_t header[5] = {tag};
  PutLittleEndian32(header + 1, count);
  return Put(header, sizeof header);
}

RecordWriteResult CRecordWriter::WriteNumber(double value) {
  double whole;
  // Whole numbers in int32 range become 5-byte INT records (3.0 gives 03 00 00 00); others, such
  // as 3.5 or 2^31, become 9-byte DOUBLE records holding the IEEE bits, low word first.
  if (std::modf(value, &whole) == 0 && value >= -2147483648.0 && value <= 2147483647.0) {
    uint8_t record[5] = {RECORD_INT};
    PutLittleEndian32(record + 1, static_cast<uint32_t>(static_cast<int32_t>(value)));
    return Put(record, sizeof record);
  }
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t record[9] = {RECORD_DOUBLE};
  PutLittleEndian32(record + 1, static_cast<uint32_t>(bits));
  PutLittleEndian32(record + 5, static_cast<uint32_t>(bits >> 32));
  return Put(record, sizeof record);
}

RecordWriteResult CRecordWriter::WriteText(const char* utf8, uint32_t length) {
  if (!EncodeUnits(reinterpret_cast<const unsigned char*>(utf8), length, m_units)) {
    return RecordWriteResult::INVALID_TEXT;
  }
  // Two bytes a unit, a unit at most a byte: below 2^32 for any script string.
  const uint32_t bytes = static_cast<uint32_t>(m_units.size());
  // The header counts units, not bytes: "é" has 2 UTF-8 bytes, so the count is 1 with 2 payload
  // bytes.
  RecordWriteResult result = PutHeader(RECORD_STRING, bytes / 2);
  if (result == RecordWriteResult::OK) result = Put(m_units.data(), bytes);
  return result;
}

RecordWriteResult CRecordWriter::WriteBinary(const void* bytes, uint32_t length) {
  RecordWriteResult result = PutHeader(RECORD_BINARY, length);
  if (result == RecordWriteResult::OK) result = Put(bytes, length);
  return result;
}

RecordWriteResult CRecordWriter::WriteEmpty(RecordTag tag) {
  const uint8_t record = tag;
  return Put(&record, 1);
}

RecordWriteResult CRecordWriter::WriteRaw(const void* bytes, uint32_t length, uint32_t* written) {
  *written = length == 0 ? 0 : m_stream->Write(bytes, length);
  return *written == length ? RecordWriteResult::OK : RecordWriteResult::FAILED;
}
