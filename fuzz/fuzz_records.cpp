// The record reader on arbitrary files, plain or through the cipher (the
// first byte's low bit), with raw reads mixed in; and the writer's text
// records of arbitrary bytes, read back.
#include <cstdint>
#include <string>

#include "data/CBuffer.h"
#include "data/CZIPCrypt.h"
#include "script/RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto* file = new CBuffer();
  if (size > 1) file->Write(data + 1, static_cast<uint32_t>(size - 1));
  file->Seek(0);
  CDataBin* stream = file;
  if (data[0] & 1) stream = new CZIPDecrypt(file, "fuzz");
  {
    CRecordReader reader(stream);
    for (int i = 0; i < 4096 && stream->Tell() < stream->GetSize(); ++i) {
      if ((i & 7) == (data[0] >> 5)) {
        reader.ReadRaw(data[0] & 0x1F);
      } else {
        reader.Read();
      }
    }
  }
  delete stream;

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
