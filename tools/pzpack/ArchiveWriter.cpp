/*
 * Builds ZIP-layout archives entirely in memory. Add stores or raw-deflates each member and takes
 * the CRC and size of the uncompressed data, then AddRaw optionally encrypts the bytes with the
 * traditional PKWARE scheme and queues the member. Finish lays out each local header, its data and
 * an optional data descriptor, then the central directory and end record. Encryption happens
 * inside AddRaw using the current password, so SetPassword has to be called before any encrypted
 * member is added.
 */
#include "pzpack/ArchiveWriter.h"

#include <zlib.h>

#include <random>
#include <stdexcept>

namespace pzpack {

namespace {

// All ZIP fields are little-endian, so the low byte goes first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void Put64(std::vector<uint8_t>& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

// The keys start from the fixed initial values of the traditional scheme and are stirred by each
// password byte. Encrypt takes its key byte from keys_[2] before updating with the plain byte, so
// bytes have to be encrypted in order.
class PkwareKeys {
 public:
  explicit PkwareKeys(const std::string& password) {
    for (char c : password) Update(static_cast<uint8_t>(c));
  }
  uint8_t Encrypt(uint8_t plain) {
    const uint32_t t = (keys_[2] & 0xFFFF) | 2;
    const uint8_t key = static_cast<uint8_t>((t * (t ^ 1)) >> 8);
    Update(plain);
    return plain ^ key;
  }

 private:
  void Update(uint8_t c) {
    const z_crc_t* crc = get_crc_table();
    keys_[0] = crc[(keys_[0] ^ c) & 0xFF] ^ (keys_[0] >> 8);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = crc[(keys_[2] ^ (keys_[1] >> 24)) & 0xFF] ^ (keys_[2] >> 8);
  }
  uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

uint32_t Crc32(const std::vector<uint8_t>& data) {
  // zlib's crc32 seeded with 0, computed over the whole buffer in a single call.
  return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

}  // namespace

std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& data, int level) {
  z_stream z{};
  // Negative window bits select raw Deflate without the zlib header and checksum, which is the
  // form ZIP members use.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib cannot start Deflate");
  }
  // deflateBound gives enough room for one Z_FINISH call to finish the stream, and the extra 16
  // bytes are a margin.
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  // total_out is read before deflateEnd frees the stream state. The stream is also freed when
  // deflate fails, before the throw.
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib Deflate failed");
  return out;
}

std::vector<uint8_t> PkwareEncrypt(const std::vector<uint8_t>& data, const std::string& password, uint8_t check) {
  PkwareKeys keys(password);
  std::random_device random;
  std::vector<uint8_t> out;
  out.reserve(data.size() + 12);
  // The eleven random bytes and the check byte go through the key stream too, so they advance the
  // keys before the data is encrypted.
  for (int i = 0; i < 11; ++i) out.push_back(keys.Encrypt(static_cast<uint8_t>(random())));
  out.push_back(keys.Encrypt(check));
  for (uint8_t b : data) out.push_back(keys.Encrypt(b));
  return out;
}

void ArchiveWriter::Add(const std::string& name, const std::vector<uint8_t>& data,
                        const ArchiveMemberOptions& options) {
  // Only stored and Deflate data can be produced here. Other method numbers need AddRaw with
  // ready-made data.
  if (options.method != 0 && options.method != 8) throw std::runtime_error("pzpack writes methods 0 and 8 only");
  const std::vector<uint8_t> stored = options.method == 8 ? DeflateRaw(data, options.level) : data;
  // The CRC and size always describe the original data, even when the stored bytes are compressed.
  AddRaw(name, stored, options.method, static_cast<uint32_t>(data.size()), Crc32(data), options);
}

void ArchiveWriter::AddRaw(const std::string& name, const std::vector<uint8_t>& data, uint16_t method,
                           uint32_t uncompressedSize, uint32_t crc, const ArchiveMemberOptions& options) {
  // Both limits match the 16-bit name length field and the 32-bit size fields.
  if (name.size() > 0xFFFF) throw std::runtime_error("member name too long: " + name.substr(0, 64));
  if (data.size() > 0xFFFFFFF0u) throw std::runtime_error("member too large for a ZIP archive: " + name);
  Member m{name, data, method, 0, crc, uncompressedSize, options};
  // Bit 3 marks a data descriptor and bit 0 marks encryption.
  if (options.dataDescriptor) m.flags |= 8;
  if (options.encrypt) {
    m.flags |= 1;
    // The check byte is the high byte of the CRC (0x12345678 gives 0x12). With a data descriptor
    // it is the high byte of the modification time instead.
    const uint8_t check = options.dataDescriptor ? options.modificationTime >> 8 : crc >> 24;
    // The encrypted bytes, 12 longer than the input, replace the data, so every size written later
    // includes the encryption header.
    m.data = PkwareEncrypt(data, m_password, check);
  }
  m_members.push_back(std::move(m));
}

std::vector<uint8_t> ArchiveWriter::Finish(bool centralDirectory) const {
  std::vector<uint8_t> out;
  std::vector<uint32_t> offsets;
  for (const Member& m : m_members) {
    // The test is written as a subtraction so the sum of offset and member never wraps past 32
    // bits. The 64 bytes cover the fixed header fields.
    if (out.size() > 0xFFFFFFFFu - m.data.size() - m.name.size() - m.options.extraField.size() - 64) {
      throw std::runtime_error("archive too large for the ZIP format");
    }
    // Each local header's offset is kept for its central directory entry.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    const bool zeros = m.options.dataDescriptor && m.options.zeroSizesInHeader;
    const bool zip64 = m.options.zip64;
    std::vector<uint8_t> extra = m.options.extraField;
    // The zip64 record has header id 1 and 16 bytes: the uncompressed size, then the compressed
    // size. It is zeroed in the streamed form.
    if (zip64) {
      Put16(extra, 0x0001);
      Put16(extra, 16);
      Put64(extra, zeros ? 0 : m.uncompressedSize);
      Put64(extra, zeros ? 0 : m.data.size());
    }
    if (extra.size() > 0xFFFF) throw std::runtime_error("extra field too long for member " + m.name);
    Put32(out, m_signature);
    Put16(out, zip64 ? 45 : 20);
    Put16(out, m.flags);
    Put16(out, m.method);
    Put16(out, m.options.modificationTime);
    Put16(out, m.options.modificationDate);
    Put32(out, zeros ? 0 : m.crc);
    // In zip64 form both size fields hold 0xFFFFFFFF, and the real sizes are in the extra record.
    Put32(out, zip64 ? 0xFFFFFFFF : zeros ? 0 : static_cast<uint32_t>(m.data.size()));
    Put32(out, zip64 ? 0xFFFFFFFF : zeros ? 0 : m.uncompressedSize);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, static_cast<uint32_t>(extra.size()));
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), m.data.begin(), m.data.end());
    if (m.options.dataDescriptor) {
      // The descriptor carries its own signature, then the CRC and the sizes, which take 8 bytes
      // each in zip64 form.
      Put32(out, 0x08074B50);
      Put32(out, m.crc);
      if (zip64) {
        Put64(out, m.data.size());
        Put64(out, m.uncompressedSize);
      } else {
        Put32(out, static_cast<uint32_t>(m.data.size()));
        Put32(out, m.uncompressedSize);
      }
    }
  }
  // Without the directory, only local records are written, the shape a streaming writer leaves
  // behind.
  if (!centralDirectory) return out;

  const uint32_t directoryStart = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < m_members.size(); ++i) {
    const Member& m = m_members[i];
    Put32(out, 0x02014B50);
    Put16(out, 20);
    Put16(out, 20);
    Put16(out, m.flags);
    Put16(out, m.method);
    Put16(out, m.options.modificationTime);
    Put16(out, m.options.modificationDate);
    Put32(out, m.crc);
    Put32(out, static_cast<uint32_t>(m.data.size()));
    Put32(out, m.uncompressedSize);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, 0);  // extra field
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, 0);  // external attributes
    // The entry points back to its member's local header, using the offsets recorded in the first
    // pass.
    Put32(out, offsets[i]);
    out.insert(out.end(), m.name.begin(), m.name.end());
  }
  const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryStart;
  const uint32_t count = static_cast<uint32_t>(m_members.size());
  // The end record holds the member count in 16-bit fields.
  if (count > 0xFFFF) throw std::runtime_error("too many members for a ZIP archive");
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, count);
  Put16(out, count);
  Put32(out, directorySize);
  // The end record closes with the directory size, the directory's start offset and a zero comment
  // length.
  Put32(out, directoryStart);
  Put16(out, 0);
  return out;
}

}  // namespace pzpack
