// The record reader on arbitrary files, plain or through the cipher (the
// first byte's low bit), record after record with raw reads mixed in; and
// the writer's text records of arbitrary bytes, read back.
//
// The reader reads ahead in 64 KiB blocks, so the loop follows the reader's
// position, not the stream's: every read before the end takes at least a
// byte, a raw read takes what it asks or what is left (the file's own bytes
// when plain), and the reader never passes the end. A plain file is read a
// second time after nearly a block of padding that one raw read takes, so
// that the next block begins inside the file (where the last two bytes say);
// the cipher would spend most of the run deciphering the padding.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/CBuffer.h"
#include "data/CZIPCrypt.h"
#include "script/RecordFile.h"

namespace {

constexpr uint32_t kBlock = 1u << 16;

// A read-only file of `padding` null records and then the bytes given, made
// without copying them.
class PaddedFile : public CDataBin {
 public:
  PaddedFile(uint32_t padding, const uint8_t* bytes, uint32_t size) : m_padding(padding), m_bytes(bytes), m_size(size) {}

  void Seek(uint32_t position) override { m_position = std::min(position, GetSize()); }
  uint32_t Tell() override { return m_position; }
  uint32_t GetSize() override { return m_padding + m_size; }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  uint32_t Read(void* data, uint32_t n) override {
    auto* out = static_cast<uint8_t*>(data);
    const uint32_t count = std::min(n, GetSize() - m_position);
    const uint32_t padded = m_position < m_padding ? std::min(count, m_padding - m_position) : 0;
    std::memset(out, RECORD_NULL, padded);
    if (count > padded) std::memcpy(out + padded, m_bytes + (m_position + padded - m_padding), count - padded);
    m_position += count;
    return count;
  }
  bool IsOpen() override { return true; }
  bool CanWrite() override { return false; }
  bool CanRead() override { return true; }

 private:
  uint32_t m_padding;
  const uint8_t* m_bytes;
  uint32_t m_size;
  uint32_t m_position = 0;
};

// The file (data after the first byte) behind `padding` bytes, to its end.
void ReadAll(const uint8_t* data, size_t size, uint32_t padding) {
  const bool plain = !(data[0] & 1);
  CDataBin* stream = new PaddedFile(padding, data + 1, static_cast<uint32_t>(size - 1));
  if (!plain) stream = new CZIPDecrypt(stream, "fuzz");
  {
    CRecordReader reader(stream);
    const uint32_t end = stream->GetSize();
    if (reader.ReadRaw(padding).size() != padding) __builtin_trap();
    // Raw reads of 0 bytes take nothing: at most one read in eight is raw.
    for (size_t i = 0; i <= 2 * size && reader.Tell() < end; ++i) {
      const uint32_t before = reader.Tell();
      if ((i & 7) == (data[0] >> 5)) {
        const uint32_t n = data[0] & 0x1F;
        const std::string bytes = reader.ReadRaw(n);
        if (bytes.size() != std::min(n, end - before) || reader.Tell() != before + bytes.size()) __builtin_trap();
        if (plain && std::memcmp(bytes.data(), data + 1 + (before - padding), bytes.size()) != 0) __builtin_trap();
      } else {
        reader.Read();
        if (reader.Tell() <= before || reader.Tell() > end) __builtin_trap();
      }
    }
    if (reader.Tell() != end) __builtin_trap();
  }
  delete stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ReadAll(data, size, 0);
  if (!(data[0] & 1) && size >= 3) {
    const uint32_t nextBlockAt = (data[size - 1] << 8 | data[size - 2]) % static_cast<uint32_t>(size);
    ReadAll(data, size, kBlock - nextBlockAt);
  }

  CBuffer out;
  CRecordWriter writer(&out);
  if (writer.WriteText(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)) == RecordWriteResult::OK) {
    out.Seek(0);
    CRecordReader back(&out);
    const Record record = back.Read();
    if (record.kind != Record::TEXT) __builtin_trap();
  }
  return 0;
}
