// The traditional PKWARE encryption of the ZIP format as stream filters:
// CZIPDecrypt decrypts what it reads from an inner stream, CZIPEncrypt
// encrypts what it writes to one. Both own their inner stream.
//
// An encrypted stream starts with a 12-byte encryption header whose last
// byte, decrypted, is a check byte: comparing it with the expected value is
// how a caller detects a wrong password (1 time in 256 it matches anyway).
#pragma once

#include <cstdint>

#include "data/CDataBin.h"

class CZIPCrypt : public CDataBin {
 public:
  static constexpr uint32_t HEADER_SIZE = 12;

  ~CZIPCrypt() override;
  CZIPCrypt(const CZIPCrypt&) = delete;
  CZIPCrypt& operator=(const CZIPCrypt&) = delete;

  uint32_t Tell() override { return m_position; }
  uint32_t GetSize() override { return m_size; }
  bool IsOpen() override { return m_inner != nullptr; }

 protected:
  // Takes ownership of inner; a null or empty password gives the same keys.
  CZIPCrypt(CDataBin* inner, const char* password);

  void UpdateKeys(uint8_t plain);
  // In place.
  void Decrypt(uint8_t* bytes, uint32_t n);
  void Encrypt(const uint8_t* plain, uint8_t* cipher, uint32_t n);

  CDataBin* m_inner;
  uint32_t m_size = 0;
  uint32_t m_position = 0;
  uint32_t m_savedKeys[3] = {};
  uint32_t m_keys[3];
};

class CZIPDecrypt : public CZIPCrypt {
 public:
  // Reads and decrypts the encryption header at inner's position.
  CZIPDecrypt(CDataBin* inner, const char* password);

  // Decryption runs forwards only: a backward seek restarts after the header
  // and decrypts again up to the target.
  void Seek(uint32_t position) override;
  uint32_t Write(const void* data, uint32_t n) override { return 0; }
  uint32_t Read(void* data, uint32_t n) override;
  bool CanWrite() override { return false; }
  bool CanRead() override { return IsOpen() && m_inner->CanRead(); }

  // The header's last byte, 0..255; -1 without an inner stream or when the
  // inner stream held fewer than 12 bytes.
  int GetCheckByte() const { return m_checkByte; }

 private:
  int m_checkByte = -1;
  uint32_t m_dataStart = 0;  // inner position just after the header
};

class CZIPEncrypt : public CZIPCrypt {
 public:
  // Writes the encryption header: 11 random bytes and the check byte.
  CZIPEncrypt(CDataBin* inner, const char* password, uint8_t check);

  void Seek(uint32_t position) override {}
  uint32_t Write(const void* data, uint32_t n) override;
  uint32_t Read(void* data, uint32_t n) override { return 0; }
  bool CanWrite() override { return IsOpen() && m_inner->CanWrite(); }
  bool CanRead() override { return false; }
};
