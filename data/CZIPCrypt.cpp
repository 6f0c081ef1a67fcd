/*
 * Keeps the three 32-bit keys of the traditional ZIP cipher. The constructor seeds them with fixed
 * values and feeds each password byte through them. Decrypt and Encrypt then advance the keys by
 * each plain byte, so both sides must process the same bytes in the same order. Each works on
 * local copies and stores them back once.
 */
#include "data/CZIPCrypt.h"

#include "data/CRC32.h"

namespace {

// The cipher state lives in locals while a block is processed: stores to the
// bytes could otherwise alias the keys and keep them in memory.
inline void Update(uint32_t& k0, uint32_t& k1, uint32_t& k2, uint8_t plain) {
  k0 = CRC32Table[(k0 ^ plain) & 0xFF] ^ (k0 >> 8);
  k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
  k2 = CRC32Table[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8);
}

inline uint8_t KeyStream(uint32_t k2) {
  const uint32_t t = (k2 & 0xFFFF) | 2;
  return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

}  // namespace

CZIPCrypt::CZIPCrypt(CDataBin* inner, const char* password)
    : m_inner(inner), m_keys{0x12345678, 0x23456789, 0x34567890} {
  if (password == nullptr) return;
  for (const char* p = password; *p != '\0'; ++p) UpdateKeys(static_cast<uint8_t>(*p));
}

CZIPCrypt::~CZIPCrypt() { delete m_inner; }

void CZIPCrypt::UpdateKeys(uint8_t plain) { Update(m_keys[0], m_keys[1], m_keys[2], plain); }

void CZIPCrypt::Decrypt(uint8_t* bytes, uint32_t n) {
  uint32_t k0 = m_keys[0], k1 = m_keys[1], k2 = m_keys[2];
  for (uint32_t i = 0; i < n; ++i) {
    // The key stream byte comes from k2 before this byte moves it, and the keys then follow the
    // recovered plain byte.
    const uint8_t plain = bytes[i] ^ KeyStream(k2);
    Update(k0, k1, k2, plain);
    bytes[i] = plain;
  }
  m_keys[0] = k0, m_keys[1] = k1, m_keys[2] = k2;
}

void CZIPCrypt::Encrypt(const uint8_t* plain, uint8_t* cipher, uint32_t n) {
  uint32_t k0 = m_keys[0], k1 = m_keys[1], k2 = m_keys[2];
  for (uint32_t i = 0; i < n; ++i) {
    // Take the key before Update: it must come from the state before this plain byte, as in
    // Decrypt.
    const uint8_t key = KeyStream(k2);
    const uint8_t p = plain[i];
    Update(k0, k1, k2, p);
    cipher[i] = p ^ key;
  }
  m_keys[0] = k0, m_keys[1] = k1, m_keys[2] = k2;
}
