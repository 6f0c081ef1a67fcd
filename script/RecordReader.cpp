#include <algorithm>
#include <cstring>

#include "data/CDataBin.h"
#include "script/RecordFile.h"

namespace {

uint32_t LittleEndian32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
         static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

void AppendUnitAsUtf8(std::string& out, uint16_t unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

CRecordReader::CRecordReader(CDataBin* stream) : m_stream(stream), m_size(stream->GetSize()) {}

uint32_t CRecordReader::Remaining() {
  const uint32_t position = m_stream->Tell();
  return position < m_size ? m_size - position : 0;
}

bool CRecordReader::ReadExactly(void* bytes, uint32_t n) { return m_stream->Read(bytes, n) == n; }

bool CRecordReader::ReadCount(uint32_t* count) {
  uint8_t bytes[4];
  if (!ReadExactly(bytes, sizeof bytes)) return false;
  *count = LittleEndian32(bytes);
  return true;
}

Record CRecordReader::CutShort() {
  m_stream->Seek(m_size);
  return Record{};
}

Record CRecordReader::Read() {
  Record record;
  uint8_t tag;
  if (!ReadExactly(&tag, 1)) return record;
  switch (tag) {
    case RECORD_INT: {
      uint8_t bytes[4];
      if (!ReadExactly(bytes, sizeof bytes)) return record;
      record.kind = Record::NUMBER;
      record.number = static_cast<int32_t>(LittleEndian32(bytes));
      return record;
    }
    case RECORD_DOUBLE: {
      uint8_t bytes[8];
      if (!ReadExactly(bytes, sizeof bytes)) return record;
      const uint64_t bits = LittleEndian32(bytes) | static_cast<uint64_t>(LittleEndian32(bytes + 4)) << 32;
      record.kind = Record::NUMBER;
      std::memcpy(&record.number, &bits, sizeof bits);
      return record;
    }
    case RECORD_BINARY: {
      uint32_t length;
      if (!ReadCount(&length)) return record;
      if (length > Remaining()) return CutShort();
      if (length > RECORD_MAX_BYTES) {
        m_stream->Skip(length);
        record.kind = Record::TOO_LARGE;
        return record;
      }
      record.bytes.resize(length);
      if (!ReadExactly(record.bytes.data(), length)) return CutShort();
      record.kind = Record::BYTES;
      return record;
    }
    case RECORD_STRING: {
      uint32_t count;
      if (!ReadCount(&count)) return record;
      const uint64_t bytes = 2ull * count;
      if (bytes > Remaining()) return CutShort();
      if (count > RECORD_MAX_BYTES / 3) {
        m_stream->Skip(static_cast<uint32_t>(bytes));
        record.kind = Record::TOO_LARGE;
        return record;
      }
      m_units.resize(bytes);
      if (!ReadExactly(m_units.data(), static_cast<uint32_t>(bytes))) return CutShort();
      const auto* units = reinterpret_cast<const uint8_t*>(m_units.data());
      record.bytes.reserve(count);
      for (uint32_t i = 0; i < count; ++i) {
        AppendUnitAsUtf8(record.bytes, static_cast<uint16_t>(units[2 * i] | units[2 * i + 1] << 8));
      }
      record.kind = Record::TEXT;
      return record;
    }
    case RECORD_NULL:
      record.kind = Record::NULL_VALUE;
      return record;
    case RECORD_UNDEFINED:
      record.kind = Record::UNDEFINED;
      return record;
    default:
      return record;
  }
}

std::string CRecordReader::ReadRaw(uint32_t n) {
  std::string bytes(std::min({n, Remaining(), RECORD_MAX_BYTES}), '\0');
  bytes.resize(bytes.empty() ? 0 : m_stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}
