#include "script/JSFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/CDataBin.h"
#include "data/CFile.h"
#include "data/CSaveFile.h"
#include "data/CZIPCrypt.h"
#include "script/RecordFile.h"
#include "script/ScriptHost.h"
#include "script/ScriptHostOutcome.h"

namespace {

const char* const kSourceName = ".\\JSFile";
constexpr uint8_t kCheckByte = 0xFF;

duk_ret_t JSFile_Finalizer(duk_context* ctx);

// Close is one native for both classes, so both derive from one class, which
// names the finalizer as their destroy.
const ScriptClass kRecordFileClass = {"FileReader or FileWriter", nullptr, JSFile_Finalizer};
const ScriptClass kFileReaderClass = {"FileReader", &kRecordFileClass};
const ScriptClass kFileWriterClass = {"FileWriter", &kRecordFileClass};

// The native of a FileReader or FileWriter: the stream (a cipher stream owns
// the file beneath it) and, for a writer, the save file to commit at close.
class RecordFile {
 public:
  RecordFile(std::string path, CDataBin* stream, CSaveFile* save)
      : m_Path(std::move(path)), m_OpenedAt(ScriptHost_Moment()), m_Stream(stream), m_Save(save),
        m_Reader(save ? nullptr : new CRecordReader(stream)), m_Writer(stream) {
    if (m_Save) OpenWriters().push_back(this);
  }
  ~RecordFile() { Forget(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  CDataBin* Stream() { return m_Stream.get(); }
  CRecordReader& Reader() { return *m_Reader; }
  CRecordWriter& Writer() { return m_Writer; }
  const std::string& Path() const { return m_Path; }
  // The moment of the scripts' run it was opened at (ScriptHostOutcome.h).
  uint64_t OpenedAt() const { return m_OpenedAt; }
  bool IsOpenWriter() const { return m_Save != nullptr; }
  // Owned by the work that finishes it once the finalizers of its
  // collection have run (its script object is kept meanwhile).
  bool IsKept() const { return m_Kept; }
  void SetKept() { m_Kept = true; }

  // False when a writer's file could not be completed; the previous file
  // then stays.
  bool Close() {
    const bool saved = !m_Save || m_Save->Commit();
    Release();
    return saved;
  }

  // Closes a writer without saving: the previous file stays. False when it
  // was closed already.
  bool Discard() {
    if (!m_Save) return false;
    Release();
    return true;
  }

  // True for an open writer when a save of its file that was opened after
  // the writer has already taken the file's place.
  bool LaterSaveCommitted() const { return m_Save && m_Save->LaterSaveCommitted(); }

  // The writers whose streams are open, oldest first, also those collected
  // and waiting for the game's outcome.
  static std::vector<RecordFile*>& OpenWriters() {
    static std::vector<RecordFile*> writers;
    return writers;
  }

 private:
  void Release() {
    Forget();
    m_Reader.reset();
    m_Stream.reset();
    m_Save = nullptr;
  }
  void Forget() {
    std::vector<RecordFile*>& open = OpenWriters();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
  }

  std::string m_Path;
  uint64_t m_OpenedAt;
  std::unique_ptr<CDataBin> m_Stream;
  CSaveFile* m_Save;
  std::unique_ptr<CRecordReader> m_Reader;
  CRecordWriter m_Writer;
  bool m_Kept = false;
};

void ReportSaveFailed(const RecordFile& file) {
  std::fprintf(stderr, "Couldn't save file [%s]\n", file.Path().c_str());
}

void ReportDiscarded(const RecordFile& file, const char* why) {
  std::fprintf(stderr, "Couldn't save file [%s]: %s\n", file.Path().c_str(), why);
}

// Why a writer dropped without "Close" was not saved.
const char* const kGameEnded = "the game ended on a script error before the file was closed";
const char* const kScriptEnded = "the script ended on an error before the file was closed";
const char* const kSuperseded =
    "a save of the file begun after this writer was opened has already been made, and this writer was never "
    "closed";

// A writer whose script object was collected is saved, as a closed one is,
// unless an error has ended the game (its data may be cut short), or a save
// of its file that began after it has been made already: its bytes would
// put older data over newer. So of the writers of one file that are saved,
// the one opened last wins, whatever order they are collected in.
void SaveCollected(RecordFile& file) {
  if (ScriptHost_EndedOnError()) {
    if (file.Discard()) ReportDiscarded(file, kGameEnded);
  } else if (file.LaterSaveCommitted()) {
    file.Discard();
    ReportDiscarded(file, kSuperseded);
  } else if (!file.Close()) {
    ReportSaveFailed(file);
  }
}

// A file collected while a script call ran or the heap went: it stays open
// for the finalizers after its own (ScriptHostBinding.h). A writer is then
// saved once that call is seen to go on, discarded when the error it ended
// on reached the engine and the writer was opened during that call
// (ScriptHostOutcome.h). One opened before it is no part of the work the
// error cut short. A reader is closed. Either may have been closed by a
// finalizer meanwhile.
class CollectedFile : public CScriptHeldWork {
 public:
  explicit CollectedFile(std::unique_ptr<RecordFile> file) : m_File(std::move(file)) {}
  void Settle(const SScriptSettlement& settlement) override {
    switch (settlement.outcome) {
      case ScriptOutcome::GOES_ON:
        SaveCollected(*m_File);
        return;
      case ScriptOutcome::ERROR_REPORTED:
        if (!settlement.MadeDuringFailedEntry(m_File->OpenedAt())) {
          SaveCollected(*m_File);
        } else if (m_File->Discard()) {
          ReportDiscarded(*m_File, kScriptEnded);
        }
        return;
      case ScriptOutcome::GAME_ENDED:
        if (m_File->Discard()) ReportDiscarded(*m_File, kGameEnded);
        return;
    }
  }

 private:
  std::unique_ptr<RecordFile> m_File;
};

// The file of this while its stream is open (a writer discarded at shutdown
// keeps its object, without a stream).
RecordFile* ThisFile(const ScriptClass& cls) {
  auto* file = static_cast<RecordFile*>(ScriptHost_GetNativePtr(kScriptThis, cls));
  return file && file->Stream() ? file : nullptr;
}

// The stream for the password argument, when one was passed.
CDataBin* WithCipher(duk_context* ctx, CDataBin* file, bool reader) {
  if (duk_get_top(ctx) < 2) return file;
  const std::string password = ScriptHost_RequireBytes(ctx, 1);
  if (reader) return new CZIPDecrypt(file, password.c_str());
  return new CZIPEncrypt(file, password.c_str(), kCheckByte);
}

duk_ret_t JS_FileReader(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  const std::string path = ScriptHost_RequireBytes(ctx, 0);
  auto file = std::make_unique<CFile>(path.c_str(), "rb");
  RecordFile* native = nullptr;
  if (file->CanRead()) {
    CDataBin* stream = WithCipher(ctx, file.get(), true);
    file.release();
    native = new RecordFile(path, stream, nullptr);
  }
  ScriptHost_SetNativePtr(native, kScriptThis, kFileReaderClass);
  return 0;
}

duk_ret_t JS_FileWriter(duk_context* ctx) {
  if (!duk_is_constructor_call(ctx)) return -6;
  const std::string path = ScriptHost_RequireBytes(ctx, 0);
  auto file = std::make_unique<CSaveFile>(path.c_str());
  RecordFile* native = nullptr;
  if (file->CanWrite()) {
    CSaveFile* save = file.get();
    CDataBin* stream = WithCipher(ctx, save, false);
    file.release();
    native = new RecordFile(path, stream, save);
  }
  ScriptHost_SetNativePtr(native, kScriptThis, kFileWriterClass);
  return 0;
}

[[noreturn]] void ThrowSaveFailed(duk_context* ctx, const std::string& path) {
  ScriptHost_ThrowError(ctx, DUK_ERR_ERROR, kSourceName, __LINE__, "Couldn't save file [%s]", path.c_str());
}

// Puts the file in place also after a newer save of it: the script's own
// order. A kept file stays with the work that owns it.
duk_ret_t JS_File_Close(duk_context* ctx) {
  RecordFile* file = ThisFile(kRecordFileClass);
  if (!file) return 0;
  std::unique_ptr<RecordFile> owned(file->IsKept() ? nullptr : file);
  ScriptHost_ClearNativePtr(kScriptThis);
  if (!file->Close()) ThrowSaveFailed(ctx, file->Path());
  return 0;
}

// Also at heap destruction, which hands the prototypes over too: those have
// no stream of their own. A save that fails here has nobody to tell but the
// game maker's terminal. While a script call runs, this may be where its
// script's error is being caught, so a writer then waits for how that call
// ends; and the other finalizers of the collection (or, at the end, of the
// heap) may still read or write the file, so it stays open for them.
duk_ret_t JSFile_Finalizer(duk_context* ctx) {
  if (!duk_is_object(ctx, 0) || !duk_has_prop_string(ctx, 0, "_ptr")) return 0;
  RecordFile* file = static_cast<RecordFile*>(ScriptHost_GetNativePtr(0, kRecordFileClass));
  if (!file || file->IsKept()) return 0;
  if (ScriptHost_CanKeepUntilSettled()) {
    ScriptHost_KeepUntilSettled(0, [file] {
      file->SetKept();
      return std::make_unique<CollectedFile>(std::unique_ptr<RecordFile>(file));
    });
    return 0;
  }
  std::unique_ptr<RecordFile> owned(file);
  ScriptHost_ClearNativePtr(0);
  SaveCollected(*owned);
  return 0;
}

duk_ret_t JS_File_GetValid(duk_context* ctx) {
  duk_push_boolean(ctx, ThisFile(kRecordFileClass) != nullptr);
  return 1;
}

duk_ret_t JS_FileReader_GetPos(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileReaderClass);
  if (!file) return -4;
  duk_push_uint(ctx, file->Reader().Tell());
  return 1;
}

duk_ret_t JS_FileReader_SetPos(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileReaderClass);
  if (!file) return -4;
  file->Reader().Seek(duk_require_uint(ctx, 0));
  return 0;
}

duk_ret_t JS_FileReader_GetSize(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileReaderClass);
  if (!file) return -4;
  duk_push_uint(ctx, file->Stream()->GetSize());
  return 1;
}

duk_ret_t JS_FileReader_Read(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileReaderClass);
  if (!file) return -4;
  if (!file->Stream()->CanRead()) return -1;
  const Record record = file->Reader().Read();
  switch (record.kind) {
    case Record::NUMBER:
      duk_push_number(ctx, record.number);
      return 1;
    case Record::TEXT:
    case Record::BYTES:
      ScriptHost_PushBytes(ctx, record.data.get(), record.size);
      return 1;
    case Record::NULL_VALUE:
      duk_push_null(ctx);
      return 1;
    case Record::TOO_LARGE:
      return -3;
    case Record::UNDEFINED:
    case Record::NONE:
      return 0;
  }
  return 0;
}

duk_ret_t JS_FileReader_ReadRaw(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileReaderClass);
  if (!file) return -4;
  ScriptHost_PushBytes(ctx, file->Reader().ReadRaw(duk_require_uint(ctx, 0)));
  return 1;
}

// The typed record of the value at the index; other types write nothing.
RecordWriteResult WriteTyped(duk_context* ctx, CRecordWriter& writer, duk_idx_t index, bool binaryStrings) {
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NUMBER:
      return writer.WriteNumber(duk_get_number(ctx, index));
    case DUK_TYPE_STRING: {
      const std::string bytes = ScriptHost_RequireBytes(ctx, index);
      const auto n = static_cast<uint32_t>(bytes.size());
      return binaryStrings ? writer.WriteBinary(bytes.data(), n) : writer.WriteText(bytes.data(), n);
    }
    case DUK_TYPE_UNDEFINED:
      return writer.WriteEmpty(RECORD_UNDEFINED);
    case DUK_TYPE_NULL:
      return writer.WriteEmpty(RECORD_NULL);
    default:
      return RecordWriteResult::OK;
  }
}

duk_ret_t WriteResultCode(RecordWriteResult result) {
  switch (result) {
    case RecordWriteResult::INVALID_TEXT:
      return -3;
    case RecordWriteResult::FAILED:
      return -1;
    case RecordWriteResult::OK:
      break;
  }
  return 0;
}

duk_ret_t JS_FileWriter_Write(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileWriterClass);
  if (!file) return -4;
  if (!file->Stream()->CanWrite()) return -1;
  const duk_idx_t count = duk_get_top(ctx);
  for (duk_idx_t i = 0; i < count; ++i) {
    const duk_ret_t code = WriteResultCode(WriteTyped(ctx, file->Writer(), i, false));
    if (code != 0) return code;
  }
  return 0;
}

duk_ret_t JS_FileWriter_WriteBinary(duk_context* ctx) {
  RecordFile* file = ThisFile(kFileWriterClass);
  if (!file) return -4;
  if (!file->Stream()->CanWrite()) return -1;
  return WriteResultCode(WriteTyped(ctx, file->Writer(), 0, true));
}

duk_ret_t JS_FileWriter_WriteRaw(duk_context* ctx) {
  if (!ThisFile(kFileWriterClass)) return -4;
  // Converting an object runs its toString, which may close this writer:
  // every argument is text before the writer is looked at again.
  const duk_idx_t count = duk_get_top(ctx);
  for (duk_idx_t i = 0; i < count; ++i) duk_to_lstring(ctx, i, nullptr);
  RecordFile* file = ThisFile(kFileWriterClass);
  if (!file) return -4;
  if (!file->Stream()->CanWrite()) return -1;
  double total = 0;
  for (duk_idx_t i = 0; i < count; ++i) {
    const bool ok = ScriptHost_RequireBytesInPieces(ctx, i, [&](const char* bytes, size_t size) {
      uint32_t written = 0;
      const RecordWriteResult result = file->Writer().WriteRaw(bytes, static_cast<uint32_t>(size), &written);
      total += written;
      return result == RecordWriteResult::OK;
    });
    if (!ok) return -1;
  }
  duk_push_number(ctx, total);
  return 1;
}

void RegisterClass(const char* name, const char* prototypeName, duk_c_function constructor,
                   const duk_function_list_entry* methods, void (*accessors)(duk_context*)) {
  duk_context* ctx = ScriptHost_GetContext();
  duk_push_object(ctx);
  duk_push_c_function(ctx, JSFile_Finalizer, 1);
  duk_set_finalizer(ctx, -2);
  accessors(ctx);
  duk_put_function_list(ctx, -1, methods);
  duk_put_global_string(ctx, prototypeName);
  duk_push_c_function(ctx, constructor, DUK_VARARGS);
  duk_get_global_string(ctx, prototypeName);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_global_string(ctx, name);
}

const duk_function_list_entry kReaderMethods[] = {
    {"Close", JS_File_Close, 0},
    {"Read", JS_FileReader_Read, DUK_VARARGS},
    {"ReadRaw", JS_FileReader_ReadRaw, 1},
    {nullptr, nullptr, 0},
};

const duk_function_list_entry kWriterMethods[] = {
    {"Close", JS_File_Close, 0},
    {"Write", JS_FileWriter_Write, DUK_VARARGS},
    {"WriteBinary", JS_FileWriter_WriteBinary, 1},
    {"WriteRaw", JS_FileWriter_WriteRaw, DUK_VARARGS},
    {nullptr, nullptr, 0},
};

}  // namespace

bool JSFileReader_Register() {
  RegisterClass("FileReader", "\xFF" "FileReader:proto", JS_FileReader, kReaderMethods, [](duk_context*) {
    ScriptHost_DefineAccessor(-1, "pos", JS_FileReader_GetPos, JS_FileReader_SetPos);
    ScriptHost_DefineAccessor(-1, "size", JS_FileReader_GetSize, nullptr);
    ScriptHost_DefineAccessor(-1, "valid", JS_File_GetValid, nullptr);
  });
  return true;
}

// Before the heap goes: when the scripts ended on an error, no writer still
// open is saved (the heap's finalizers would save them, and after a failed
// heap nothing would close them).
void JSFileWriter_Shutdown() {
  if (!ScriptHost_EndedOnError()) return;
  const std::vector<RecordFile*> open = RecordFile::OpenWriters();
  for (RecordFile* file : open) {
    if (file->Discard()) ReportDiscarded(*file, kGameEnded);
  }
}

bool JSFileWriter_Register() {
  RegisterClass("FileWriter", "\xFF" "FileWriter:proto", JS_FileWriter, kWriterMethods,
                [](duk_context*) { ScriptHost_DefineAccessor(-1, "valid", JS_File_GetValid, nullptr); });
  return true;
}
