#include "data/CZIPCrypt.h"

#include "data/CRC32.h"

CZIPCrypt::CZIPCrypt(CDataBin* inner, const char* password)
    : m_inner(inner), m_keys{0x12345678, 0x23456789, 0x34567890} {
  if (password == nullptr) return;
  for (const char* p = password; *p != '\0'; ++p) UpdateKeys(static_cast<uint8_t>(*p));
}

CZIPCrypt::~CZIPCrypt() { delete m_inner; }

void CZIPCrypt::UpdateKeys(uint8_t plain) {
  m_keys[0] = CRC32Table[(m_keys[0] ^ plain) & 0xFF] ^ (m_keys[0] >> 8);
  m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
  m_keys[2] = CRC32Table[(m_keys[2] ^ (m_keys[1] >> 24)) & 0xFF] ^ (m_keys[2] >> 8);
}

uint8_t CZIPCrypt::KeyStreamByte() const {
  const uint32_t t = (m_keys[2] & 0xFFFF) | 2;
  return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

uint8_t CZIPCrypt::DecryptByte(uint8_t cipher) {
  const uint8_t plain = cipher ^ KeyStreamByte();
  UpdateKeys(plain);
  return plain;
}

uint8_t CZIPCrypt::EncryptByte(uint8_t plain) {
  const uint8_t key = KeyStreamByte();
  UpdateKeys(plain);
  return plain ^ key;
}
