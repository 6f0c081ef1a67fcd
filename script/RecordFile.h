// Typed record files: a plain sequence of records, each a tag byte and a
// little-endian payload, no file header.
//
//   "I" int32 | "D" double | "S" u32 count, count UTF-16LE units |
//   "B" u32 length, length raw bytes | "N" null | "V" undefined
//
// CRecordWriter turns values into records on a stream, CRecordReader turns
// them back. Both work on any CDataBin (a save file, a cipher stream over
// one), which they do not own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CDataBin;

enum RecordTag : uint8_t {
  RECORD_INT = 'I',
  RECORD_DOUBLE = 'D',
  RECORD_STRING = 'S',
  RECORD_BINARY = 'B',
  RECORD_NULL = 'N',
  RECORD_UNDEFINED = 'V',
};

// The most bytes a record read gives (a script string's limit); a string
// record of more units than a third of it could exceed it in UTF-8.
constexpr uint32_t RECORD_MAX_BYTES = 0x7FFFFFFF;

enum class RecordWriteResult {
  OK,
  INVALID_TEXT,  // a string that is not UTF-8 of one to three bytes a character: nothing written
  FAILED,        // the stream took fewer bytes than given
};

class CRecordWriter {
 public:
  explicit CRecordWriter(CDataBin* stream) : m_stream(stream) {}

  // An "I" record when the number is an integer in the int32 range (-0 is
  // 0), else a "D" record (fractions, larger numbers, NaN, infinities).
  RecordWriteResult WriteNumber(double value);
  // An "S" record of the UTF-8 text's UTF-16 units. Sequences of one to
  // three bytes are taken, overlong forms and surrogate halves included.
  RecordWriteResult WriteText(const char* utf8, uint32_t length);
  // A "B" record of the bytes unchanged.
  RecordWriteResult WriteBinary(const void* bytes, uint32_t length);
  // "N" or "V".
  RecordWriteResult WriteEmpty(RecordTag tag);
  // Bytes without a tag; FAILED when the stream took fewer (*written says
  // how many it took).
  RecordWriteResult WriteRaw(const void* bytes, uint32_t length, uint32_t* written);

 private:
  RecordWriteResult Put(const void* bytes, uint32_t length);
  RecordWriteResult PutHeader(RecordTag tag, uint32_t count);

  CDataBin* m_stream;
  std::string m_units;  // the UTF-16LE bytes of the string being written
};

struct Record {
  enum Kind {
    NONE,       // the end of the file, a record cut short, or an unknown tag
    TOO_LARGE,  // a payload beyond RECORD_MAX_BYTES (skipped)
    NUMBER,
    TEXT,  // bytes: the UTF-8 form of the units
    BYTES,
    NULL_VALUE,
    UNDEFINED,
  };
  Kind kind = NONE;
  double number = 0;
  // TEXT and BYTES: the payload (left uninitialised until read, as it may be
  // large).
  std::unique_ptr<char[]> data;
  size_t size = 0;
};

class CRecordReader {
 public:
  // The stream's size is taken now: lengths in records are checked against
  // what it holds before anything is allocated. The reader reads ahead in
  // blocks, so the position is the reader's (Tell, Seek), not the stream's.
  explicit CRecordReader(CDataBin* stream);

  // The next record. One cut short by the end of the stream (a length or
  // count beyond what is left) is NONE and leaves the reader at the end; an
  // unknown tag is NONE with the tag consumed.
  Record Read();
  // Up to n bytes (fewer at the end, at most RECORD_MAX_BYTES).
  std::string ReadRaw(uint32_t n);

  uint32_t Tell() const { return m_bufferStart + m_next; }
  void Seek(uint32_t position);

 private:
  uint32_t Remaining() const;
  // n bytes, or false (with what was there consumed) at the end.
  bool ReadExactly(void* bytes, uint32_t n);
  // Up to n bytes; how many.
  uint32_t ReadUpTo(void* bytes, uint32_t n);
  bool ReadCount(uint32_t* count);
  // A payload that the stream does not hold: NONE, at the end.
  Record CutShort();

  CDataBin* m_stream;
  uint32_t m_size;
  std::unique_ptr<uint8_t[]> m_buffer;
  uint32_t m_bufferStart;  // the stream position of m_buffer[0]
  uint32_t m_next = 0;     // the next byte to hand out
  uint32_t m_filled = 0;   // bytes of m_buffer read
  std::string m_units;
};