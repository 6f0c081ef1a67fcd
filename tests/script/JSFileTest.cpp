// FileReader and FileWriter: the bytes of each record, round trips with and
// without a password, every cut of every record, lengths a file cannot hold,
// and saves that are interrupted or fail (the previous file survives).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/StringUtils.h"
#include "support/ChildProcess.h"
#include "ScratchFolder.h"
#include "ScriptTestHeap.h"
#include "script/ScriptHostOutcome.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%s%02x", out.empty() ? "" : " ", c);
    out += two;
  }
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

class RecordFileTest : public ScriptHeapTest {
 protected:
  // A global string of exactly these bytes (scripts cannot spell every one).
  void SetRaw(const char* name, const std::string& bytes) {
    ScriptHost_PushBytes(Ctx(), bytes);
    duk_put_global_string(Ctx(), name);
  }
  // The bytes a writer's call leaves in a new file.
  std::string Written(const std::string& call) {
    EXPECT_EQ(ErrorOf(("var w = new FileWriter('r.dat'); w." + call + "; w.Close();").c_str()), "") << call;
    return Hex(folder.Read("r.dat"));
  }

  ScratchFolder folder;
};

struct RecordBytes {
  const char* call;
  const char* hex;
};

const RecordBytes kRecordBytes[] = {
    {"Write(1)", "49 01 00 00 00"},
    {"Write(-1)", "49 ff ff ff ff"},
    {"Write(-2147483648)", "49 00 00 00 80"},
    {"Write(2147483647)", "49 ff ff ff 7f"},
    {"Write(-0)", "49 00 00 00 00"},
    {"Write(2147483648)", "44 00 00 00 00 00 00 e0 41"},
    {"Write(1.5)", "44 00 00 00 00 00 00 f8 3f"},
    {"Write(NaN)", "44 00 00 00 00 00 00 f8 7f"},
    {"Write(-Infinity)", "44 00 00 00 00 00 00 f0 ff"},
    {"Write('')", "53 00 00 00 00"},
    {"Write('A\\u00e9')", "53 02 00 00 00 41 00 e9 00"},
    {"Write('\\u20ac')", "53 01 00 00 00 ac 20"},
    {"Write('\\ud83d\\ude00')", "53 02 00 00 00 3d d8 00 de"},
    {"Write(null)", "4e"},
    {"Write(undefined)", "56"},
    {"Write(true)", ""},
    {"Write({}, [1], function () {})", ""},
    {"Write(1, 1.5, '\\u00e9', null, undefined, true)",
     "49 01 00 00 00 44 00 00 00 00 00 00 f8 3f 53 01 00 00 00 e9 00 4e 56"},
    {"WriteBinary('abc')", "42 03 00 00 00 61 62 63"},
    {"WriteBinary('\\u00e9')", "42 02 00 00 00 c3 a9"},
    {"WriteBinary('')", "42 00 00 00 00"},
    {"WriteBinary(7)", "49 07 00 00 00"},
    {"WriteBinary(null)", "4e"},
    {"WriteRaw('ab', 12)", "61 62 31 32"},
    {"WriteRaw()", ""},
};

}  // namespace

TEST_F(RecordFileTest, EachValueWritesItsRecordBytes) {
  for (const RecordBytes& c : kRecordBytes) EXPECT_EQ(Written(c.call), c.hex) << c.call;
  EXPECT_EQ(Value("new FileWriter('x.dat').WriteRaw('ab', 12)"), "4");
}

TEST_F(RecordFileTest, TextThatIsNotUtf8IsARangeErrorAfterTheEarlierArguments) {
  const char* const kInvalid[] = {"\xF0\x9F\x98\x80", "\x80", "a\xC3", "\xE2\x28\xA1", "\xE2\x82", "\xFF"};
  for (const char* bytes : kInvalid) {
    SetRaw("bad", bytes);
    EXPECT_EQ(FirstLine(ErrorOf("var w = new FileWriter('bad.dat'); try { w.Write(1, bad, 2); } finally { w.Close(); }")),
              "ERROR: RangeError: error (rc -3)")
        << Hex(bytes);
    EXPECT_EQ(Hex(folder.Read("bad.dat")), "49 01 00 00 00") << Hex(bytes);
  }
  // As a binary record the same bytes go through unchanged.
  SetRaw("bad", "\xF0\x9F\x98\x80");
  EXPECT_EQ(Written("WriteBinary(bad)"), "42 04 00 00 00 f0 9f 98 80");
}

TEST_F(RecordFileTest, ValuesComeBackWithAndWithoutAPassword) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  SetRaw("binary", all);
  const char* kValues =
      "var values = [0, -7, 2147483647, -2147483648, 2147483648, 1.5, -1e300, NaN, Infinity, '', 'text',"
      " 'A\\u00e9\\u20ac\\ud83d\\ude00', null, undefined];";
  for (const char* password : {"", ", 'secret'"}) {
    SCOPED_TRACE(password);
    const std::string open = std::string("('v.dat'") + password + ")";
    ASSERT_EQ(ErrorOf((std::string(kValues) + "var w = new FileWriter" + open +
                       "; for (var i = 0; i < values.length; i++) w.Write(values[i]);"
                       " w.WriteBinary(binary); w.WriteRaw('tail'); w.Close();")
                          .c_str()),
              "");
    EXPECT_EQ(Value(("(function () { var r = new FileReader" + open +
                     "; var same = 0; for (var i = 0; i < values.length; i++) if (Object.is(r.Read(), values[i])) same++;"
                     " var b = r.Read(); var t = r.ReadRaw(100); var end = r.Read();"
                     " return [same, b === binary, t, end, r.pos === r.size].join(); })()")
                        .c_str()),
              "14,true,tail,,true");
  }
  // Through the cipher the file is the 12-byte header and the records, none
  // of it in the clear.
  const std::string encrypted = folder.Read("v.dat");
  EXPECT_EQ(encrypted.find("tail"), std::string::npos);
  EXPECT_EQ(Value("(function () { var r = new FileReader('v.dat', 'secret'); r.Read(); return [r.pos, r.size]; })()"),
            "5," + std::to_string(encrypted.size() - 12));
}

TEST_F(RecordFileTest, AWrongPasswordGivesGarbageNotAnError) {
  ASSERT_EQ(ErrorOf("var w = new FileWriter('p.dat', 'right'); for (var i = 0; i < 50; i++) w.Write('value ' + i, i);"
                    " w.Close();"),
            "");
  EXPECT_EQ(ErrorOf("var r = new FileReader('p.dat', 'wrong'); for (var i = 0; i < 200; i++) r.Read();"), "");
  EXPECT_EQ(ErrorOf("var r = new FileReader('p.dat'); for (var i = 0; i < 200; i++) r.Read();"), "");
  folder.Write("plain.dat", Unhex("49 07 00 00 00 53 01 00 00 00 41 00"));
  EXPECT_EQ(ErrorOf("var r = new FileReader('plain.dat', 'secret'); for (var i = 0; i < 5; i++) r.Read();"), "");
}

// Every proper prefix of every record, after one whole record: the whole one
// reads back, the cut one is undefined and leaves the reader at the end.
TEST_F(RecordFileTest, ARecordCutShortIsUndefined) {
  const char* const kRecords[] = {"49 2a 00 00 00", "44 00 00 00 00 00 00 f8 3f", "53 02 00 00 00 68 00 e9 00",
                                  "42 03 00 00 00 78 79 7a"};
  for (const char* record : kRecords) {
    const std::string bytes = Unhex(record);
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      folder.Write("cut.dat", Unhex("49 07 00 00 00") + bytes.substr(0, cut));
      EXPECT_EQ(Value("(function () { var r = new FileReader('cut.dat'); var a = r.Read(), b = r.Read();"
                      " return [a, b === undefined, r.pos === r.size, r.Read() === undefined]; })()"),
                "7,true,true,true")
          << record << " cut at " << cut;
    }
    folder.Write("cut.dat", bytes);
    EXPECT_NE(Value("new FileReader('cut.dat').Read()"), "undefined") << record;
  }
}

TEST_F(RecordFileTest, LengthsBeyondTheFileAllocateNothing) {
  const struct {
    const char* hex;
    const char* expected;
  } kCases[] = {
      {"42 ff ff ff ff 61 62 63", "true,8"},  // a 4 GiB binary record
      {"42 04 00 00 00 61 62 63", "true,8"},  // one byte short
      {"53 ff ff ff 7f 41 00", "true,7"},     // 2^31 units
      {"53 00 00 00 80 41 00", "true,7"},     // 2^32 bytes of units
      {"5a 49 01 00 00 00", "true,1"},        // an unknown tag is consumed
  };
  for (const auto& c : kCases) {
    folder.Write("big.dat", Unhex(c.hex));
    EXPECT_EQ(Value("(function () { var r = new FileReader('big.dat'); return [r.Read() === undefined, r.pos]; })()"),
              c.expected)
        << c.hex;
  }
  folder.Write("raw.dat", "0123456789");
  EXPECT_EQ(Value("(function () { var r = new FileReader('raw.dat'); r.pos = 3;"
                  " return [r.ReadRaw(4294967295), r.pos, r.ReadRaw(5).length]; })()"),
            "3456789,10,0");
  EXPECT_EQ(Value("(function () { var r = new FileReader('raw.dat'); r.pos = 50; return [r.Read(), r.ReadRaw(9).length]; })()"),
            ",0");
}

TEST_F(RecordFileTest, ClosedAndUnopenedFiles) {
  EXPECT_EQ(FirstLine(ErrorOf("FileReader('x.dat')")), "ERROR: TypeError: error (rc -6)");
  EXPECT_EQ(FirstLine(ErrorOf("FileWriter('x.dat')")), "ERROR: TypeError: error (rc -6)");
  EXPECT_EQ(Value("new FileReader('missing.dat').valid"), "false");
  EXPECT_EQ(FirstLine(ErrorOf("new FileReader('missing.dat').Read()")), "ERROR: ReferenceError: error (rc -4)");
  EXPECT_EQ(FirstLine(ErrorOf("new FileReader(5)")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("new FileWriter('x.dat', 5)")).substr(0, 17), "ERROR: TypeError:");
  std::filesystem::create_directory(folder.path() / "dir");
  EXPECT_EQ(Value("[new FileWriter('dir').valid, new FileWriter('nowhere/x.dat').valid, new FileReader('dir').valid]"),
            "false,false,false");

  folder.Write("r.dat", Unhex("49 01 00 00 00"));
  EXPECT_EQ(Value("(function () { var r = new FileReader('r.dat'); var v = r.valid; r.Close(); r.Close();"
                  " return [v, r.valid]; })()"),
            "true,false");
  EXPECT_EQ(FirstLine(ErrorOf("var r = new FileReader('r.dat'); r.Close(); r.pos")),
            "ERROR: ReferenceError: error (rc -4)");
  EXPECT_EQ(FirstLine(ErrorOf("var w = new FileWriter('w.dat'); w.Close(); w.Write(1)")),
            "ERROR: ReferenceError: error (rc -4)");
  // A method of one class on an object of the other.
  EXPECT_EQ(FirstLine(ErrorOf("FileWriter.prototype.Write.call(new FileReader('r.dat'), 1)")),
            "ERROR: TypeError: FileWriter expected");
  EXPECT_EQ(FirstLine(ErrorOf("FileReader.prototype.Close.call({_ptr: 1})")).substr(0, 17), "ERROR: TypeError:");
}

TEST_F(RecordFileTest, AWriterClosedByAnArgumentsConversionStops) {
  EXPECT_EQ(FirstLine(ErrorOf("var w = new FileWriter('w.dat');"
                              " w.WriteRaw('a', {toString: function () { w.Close(); return 'b'; }});")),
            "ERROR: ReferenceError: error (rc -4)");
  EXPECT_EQ(folder.Read("w.dat"), "");
}

TEST_F(RecordFileTest, ASaveReplacesTheOldFileOnlyWhenClosed) {
  folder.Write("save.dat", "OLD");
  ASSERT_EQ(ErrorOf("var w = new FileWriter('save.dat'); w.Write(5);"), "");
  EXPECT_EQ(folder.Read("save.dat"), "OLD");
  EXPECT_NE(folder.Listing(), "save.dat");  // the new file is beside it
  ASSERT_EQ(ErrorOf("w.Close();"), "");
  EXPECT_EQ(Hex(folder.Read("save.dat")), "49 05 00 00 00");
  EXPECT_EQ(folder.Listing(), "save.dat");
  // Letter case and backslashes find the same file.
  ASSERT_EQ(ErrorOf("var w = new FileWriter('.\\\\SAVE.dat'); w.Write(6); w.Close();"), "");
  EXPECT_EQ(Hex(folder.Read("save.dat")), "49 06 00 00 00");
  EXPECT_EQ(folder.Listing(), "save.dat");
}

TEST_F(RecordFileTest, AWriterNobodyClosesIsSavedWhenCollected) {
  ASSERT_EQ(ErrorOf("(function () { var w = new FileWriter('gc.dat'); w.Write(3); })();"), "");
  duk_gc(Ctx(), 0);
  EXPECT_EQ(Hex(folder.Read("gc.dat")), "49 03 00 00 00");
  ASSERT_EQ(ErrorOf("var kept = new FileWriter('end.dat'); kept.Write(4);"), "");
  ScriptHost_Shutdown();
  EXPECT_EQ(Hex(folder.Read("end.dat")), "49 04 00 00 00");
  EXPECT_EQ(folder.Listing(), "end.dat,gc.dat");
}

TEST_F(RecordFileTest, AnInterruptedSaveLeavesTheOldFile) {
  folder.Write("save.dat", "OLD");
  EXPECT_EQ(testsupport::InChild([&] {
              ScriptHost_Eval("var w = new FileWriter('save.dat'); w.Write('new data', 1, 2, 3);", "child");
              return 0;  // the process ends between the writes and the close
            }),
            0);
  EXPECT_EQ(folder.Read("save.dat"), "OLD");
}

// A file-size limit makes the disk refuse bytes: a write that meets it gives
// an Error, a close that meets it (the bytes were still buffered) too, and
// the old file stays, with no temporary file left.
TEST_F(RecordFileTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  folder.Write("save.dat", "OLD");
  const auto limited = [&](const char* code, const char* expected) {
    return testsupport::InChildWithFileSizeLimit(200, [&] {
      const std::string result = ErrorOf(code);
      return FirstLine(result) == expected ? 0 : 1;
    });
  };
  EXPECT_EQ(limited("var w = new FileWriter('save.dat'); try { w.WriteRaw(new Array(5000).join('x')); }"
                    " finally { try { w.Close(); } catch (e) {} }",
                    "ERROR: Error: error (rc -1)"),
            0);
  EXPECT_EQ(limited("var w = new FileWriter('save.dat'); w.Write(new Array(1000).join('y')); w.Close();",
                    "ERROR: Error: Couldn't save file [save.dat]"),
            0);
  EXPECT_EQ(folder.Read("save.dat"), "OLD");
  EXPECT_EQ(folder.Listing(), "save.dat");
}

// Far more records than the reader reads ahead at once: every one in turn,
// then jumps back and forth, with and without the cipher.
TEST_F(RecordFileTest, LongFilesReadInOrderAndAfterSeeks) {
  for (const char* password : {"", ", 'key'"}) {
    SCOPED_TRACE(password);
    const std::string open = std::string("('long.dat'") + password + ")";
    ASSERT_EQ(ErrorOf(("var w = new FileWriter" + open + "; for (var i = 0; i < 70000; i++) w.Write(i);"
                       " w.WriteBinary(new Array(100001).join('b')); w.Write('end'); w.Close();")
                          .c_str()),
              "");
    EXPECT_EQ(Value(("(function () { var r = new FileReader" + open + "; var bad = 0;"
                     " for (var i = 0; i < 70000; i++) if (r.Read() !== i) bad++;"
                     " var b = r.Read(); var e = r.Read();"
                     " return [bad, b.length, e, r.Read(), r.pos === r.size]; })()")
                        .c_str()),
              "0,100000,end,,true");
    EXPECT_EQ(Value(("(function () { var r = new FileReader" + open + "; var got = [];"
                     " [69999, 3, 40000, 0, 13107, 13108].forEach(function (k) { r.pos = 5 * k; got.push(r.Read()); });"
                     " r.pos = 5 * 13107 + 1; got.push(r.ReadRaw(4).length, r.pos);"
                     " r.pos = 350000; got.push(r.Read().length);"
                     " return got; })()")
                        .c_str()),
              "69999,3,40000,0,13107,13108,4,65540,100000");
  }
}

// Bytes that would start a symbol (0x80 to 0x82, 0xFF) come as strings from
// ReadRaw and "B" records, and go back out unchanged: whole, as "B" records,
// and as a copy made of chunks, whatever byte each chunk starts with.
TEST_F(RecordFileTest, BytesOfAnyValueReadAsStringsAndWriteBack) {
  std::string all;
  for (int i = 255; i >= 0; --i) all += static_cast<char>(i);
  std::string file;
  for (int round = 0; round < 8; ++round) file += all.substr(round * 3) + "\xFF\xD8\xE0\x83\xBF\x82";
  folder.Write("in.bin", file);
  EXPECT_EQ(Value("(function () {\n"
                  "  var r = new FileReader('in.bin'), w = new FileWriter('copy.bin'), kinds = {}, written = 0;\n"
                  "  for (var n = 1; r.pos < r.size; n = n % 7 + 1) {\n"
                  "    var chunk = r.ReadRaw(n); kinds[typeof chunk] = true; written += w.WriteRaw(chunk);\n"
                  "  }\n"
                  "  var size = r.size; r.pos = 0; var whole = r.ReadRaw(size); r.Close(); w.Close();\n"
                  "  var b = new FileWriter('records.dat'); b.WriteBinary(whole); b.WriteBinary(whole.substring(1));\n"
                  "  b.Close();\n"
                  "  var back = new FileReader('records.dat'), first = back.Read(), second = back.Read();\n"
                  "  return [Object.keys(kinds), written === size, first === whole, second === whole.substring(1),\n"
                  "          typeof whole, whole.charCodeAt(0)].join();\n"
                  "})()"),
            "string,true,true,true,string,255");
  EXPECT_EQ(folder.Read("copy.bin"), file);
  const std::string records = folder.Read("records.dat");
  ASSERT_GT(records.size(), 5 + file.size());
  EXPECT_EQ(records.substr(5, file.size()), file);
}

// The current directory changes between a writer's open and its close or
// collection (SetCurrentDirectory does the same in a game): the file goes
// where its path pointed at the open, and no temporary file stays anywhere.
TEST_F(RecordFileTest, ASaveGoesWhereItWasOpenedAfterTheDirectoryChanges) {
  const struct {
    const char* open;
    const char* finish;  // run in the other directory
    const char* target;
    size_t size;  // of the saved file: one record, behind the cipher's header with a password
  } cases[] = {
      {"var w = new FileWriter('save.dat');", "w.Write(5); w.Close();", "save.dat", 5},
      {"var w = new FileWriter('slot\\\\save.dat', 'key');", "w.Write(5); w.Close();", "slot/save.dat", 17},
      {"var w = new FileWriter('gc.dat');", "w.Write(5); w = null;", "gc.dat", 5},
  };
  std::filesystem::create_directories(folder.path() / "slot" / "slot");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    folder.Write(c.target, "OLD");
    ASSERT_EQ(ErrorOf(c.open), "");
    std::filesystem::current_path(folder.path() / "slot");
    ASSERT_EQ(ErrorOf(c.finish), "");
    duk_gc(Ctx(), 0);
    std::filesystem::current_path(folder.path());
    EXPECT_EQ(folder.Read(c.target).size(), c.size);
  }
  EXPECT_EQ(Hex(folder.Read("save.dat")), "49 05 00 00 00");
  EXPECT_EQ(Hex(folder.Read("gc.dat")), "49 05 00 00 00");
  EXPECT_EQ(folder.Listing(), "gc.dat,save.dat,slot");
  std::vector<std::string> inSlot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path() / "slot")) {
    inSlot.push_back(entry.path().lexically_relative(folder.path()));
  }
  std::sort(inSlot.begin(), inSlot.end());
  EXPECT_EQ(inSlot, (std::vector<std::string>{"slot/save.dat", "slot/slot"}));
}

namespace {

const char* const kDiscarded =
    "Couldn't save file [save.dat]: the game ended on a script error before the file was closed\n";

// Calls its function argument through the host, as the engine calls an
// element's handler from inside a native such as "Display": a nested entry
// whose error goes on into the calling script.
duk_ret_t CallNested(duk_context* ctx) {
  duk_dup(ctx, 0);
  ScriptHost_Call(0);
  return 0;
}

// Calls its function argument as the engine calls a global handler: an
// error is reported and the game goes on.
duk_ret_t CallSurviving(duk_context* ctx) {
  duk_dup(ctx, 0);
  std::string error;
  ScriptHost_CallCatching(0, &error, nullptr);
  duk_push_boolean(ctx, !error.empty());
  return 1;
}

}  // namespace

// A save cut short by an error that no script catches ends the game: the
// writer, open or already dropped, is not saved; the previous file stays and
// one line on stderr names the file. Each way a save can be left: a global
// writer, one in the failing function's frame, one in a cycle that only the
// collector finds, one in a handler the engine called from a native.
TEST_F(RecordFileTest, AWriterLeftByAnUncaughtErrorIsNotSaved) {
  const char* const kSaves[] = {
      "var w = new FileWriter('save.dat'); w.Write(1, 2, 3); throw new Error('cut short');",
      "(function () { var w = new FileWriter('save.dat');"
      " for (var i = 0; i < 1500; i++) { w.Write(i); if (i == 1000) throw new Error('cut short'); } })();",
      "(function () { var w = new FileWriter('save.dat'); w.self = w; w.Write(1); throw 'cut short'; })();",
      "CallNested(function () { var w = new FileWriter('save.dat'); w.Write(1); throw new Error('cut short'); });",
      "function Save() { var w = new FileWriter('save.dat'); w.Write(1); null.x; } Save();",
      // A finalizer that runs as the heap goes finds the writer closed.
      "var w = new FileWriter('save.dat'); w.Write(1); var keeper = {};"
      " Duktape.fin(keeper, function () { w.Write(2); w.Close(); }); throw new Error('cut short');",
  };
  duk_push_c_function(Ctx(), CallNested, 1);
  duk_put_global_string(Ctx(), "CallNested");
  for (const char* save : kSaves) {
    SCOPED_TRACE(save);
    folder.Write("save.dat", "OLD");
    testing::internal::CaptureStderr();
    EXPECT_NE(ErrorOf(save), "");
    const std::string beforeShutdown = folder.Read("save.dat");
    ScriptHost_Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kDiscarded);
    EXPECT_EQ(beforeShutdown, "OLD");
    EXPECT_EQ(folder.Read("save.dat"), "OLD");
    EXPECT_EQ(folder.Listing(), "save.dat");
    ASSERT_TRUE(ScriptHost_Init(nullptr));
    duk_push_c_function(Ctx(), CallNested, 1);
    duk_put_global_string(Ctx(), "CallNested");
  }
}

// An error outside any entry kills the heap: it is never destroyed (the
// sanitizer build leaves this test out for that leak), yet its open writer
// is not saved and leaves no temporary file.
TEST_F(RecordFileTest, AFailedHeapSavesNothingAndLeavesNoTemporaryFile) {
  folder.Write("save.dat", "OLD");
  ASSERT_EQ(ErrorOf("var w = new FileWriter('save.dat'); w.Write(1);"), "");
  duk_push_string(Ctx(), "text");
  EXPECT_THROW(duk_require_int(Ctx(), -1), std::string);
  testing::internal::CaptureStderr();
  ScriptHost_Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kDiscarded);
  EXPECT_EQ(folder.Read("save.dat"), "OLD");
  EXPECT_EQ(folder.Listing(), "save.dat");
  ASSERT_TRUE(ScriptHost_Init(nullptr));
}

// When the script catches the error (also one that came out of a handler the
// engine called from a native), a writer that the error dropped is saved as
// any collected writer is.
TEST_F(RecordFileTest, AWriterDroppedByAnErrorTheScriptCatchesIsSaved) {
  duk_push_c_function(Ctx(), CallNested, 1);
  duk_put_global_string(Ctx(), "CallNested");
  const char* const kThrows = "function () { var w = new FileWriter('save.dat'); w.Write(7); throw new Error('x'); }";
  const std::string kSaves[] = {
      std::string("try { (") + kThrows + ")(); } catch (e) {}",
      std::string("try { CallNested(") + kThrows + "); } catch (e) {}",
  };
  for (const std::string& save : kSaves) {
    SCOPED_TRACE(save);
    folder.Write("save.dat", "OLD");
    ASSERT_EQ(ErrorOf(save.c_str()), "");
    EXPECT_EQ(Hex(folder.Read("save.dat")), "49 07 00 00 00");
    EXPECT_EQ(folder.Listing(), "save.dat");
  }
}

// A writer collected while the script runs is saved when the engine's call
// into the script ends; a newer save of the same file closed before then is
// not overwritten by it (one line on stderr says so), and the collected
// writers of other files are saved.
TEST_F(RecordFileTest, ACollectedWriterNeverOverwritesANewerSave) {
  folder.Write("save.dat", "OLD");
  testing::internal::CaptureStderr();
  ASSERT_EQ(ErrorOf("function Forget(name, value) { var w = new FileWriter(name); w.Write(value); }"
                    "Forget('save.dat', 1); Forget('other.dat', 2);"
                    "var newer = new FileWriter('SAVE.dat'); newer.Write(3); newer.Close();"
                    "Forget('last.dat', 4);"),
            "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't save file [save.dat]: a save of the file begun after this writer was opened has already been "
            "made, and this writer was never closed\n");
  EXPECT_EQ(Hex(folder.Read("save.dat")), "49 03 00 00 00");
  EXPECT_EQ(Hex(folder.Read("other.dat")), "49 02 00 00 00");
  EXPECT_EQ(Hex(folder.Read("last.dat")), "49 04 00 00 00");
  EXPECT_EQ(folder.Listing(), "last.dat,other.dat,save.dat");
}

namespace {

const char* const kCutShort =
    "Couldn't save file [save.dat]: the script ended on an error before the file was closed\n";

// A frame's message pump, which a game loop that never returns reaches.
duk_ret_t Pump(duk_context*) {
  ScriptHost_GameGoesOn();
  return 0;
}

struct EntryEnding {
  const char* what;
  const char* script;  // run at the top, which goes on to its end
  bool saved;          // else discarded with the line kCutShort
};

// The save: a writer of one record, and an error before its close.
#define SAVE_CUT_SHORT "var w = new FileWriter('save.dat'); w.Write(7); throw new Error('cut short');"

const EntryEnding kEntryEndings[] = {
    {"a global handler's error is reported", "CallSurviving(function () { " SAVE_CUT_SHORT " });", false},
    {"a handler catches its own error",
     "CallSurviving(function () { try { (function () { " SAVE_CUT_SHORT " })(); } catch (e) {} });", true},
    {"the writer is in a cycle with an inner function of the handler",
     "CallSurviving(function () { var w = new FileWriter('save.dat'); function put(v) { w.Write(v); }"
     " put(7); throw new Error('cut short'); });",
     false},
    {"a writer the handler dropped before its error",
     "CallSurviving(function () { var w = new FileWriter('save.dat'); w.Write(7); w = null;"
     " throw new Error('later'); });",
     false},
    {"an element method's error goes on into the handler, which ends on it",
     "CallSurviving(function () { CallNested(function () { " SAVE_CUT_SHORT " }); });", false},
    {"an element method's error goes on into the handler, which catches it",
     "CallSurviving(function () { try { CallNested(function () { " SAVE_CUT_SHORT " }); } catch (e) {} });", true},
    {"the handler catches a method's error, runs another method, then ends on an error",
     "CallSurviving(function () { try { CallNested(function () { " SAVE_CUT_SHORT " }); } catch (e) {}"
     " CallNested(function () {}); throw new Error('later'); });",
     false},
    {"two methods deep, the one between catches",
     "CallSurviving(function () { CallNested(function () {"
     " try { CallNested(function () { " SAVE_CUT_SHORT " }); } catch (e) {} }); });",
     true},
    {"two methods deep, the error goes on through both into the handler",
     "CallSurviving(function () { CallNested(function () { CallNested(function () { " SAVE_CUT_SHORT " }); }); });",
     false},
    {"two methods deep, the script at the top catches",
     "try { CallNested(function () { CallNested(function () { " SAVE_CUT_SHORT " }); }); } catch (e) {}", true},
    {"a method that returned before the handler's error",
     "CallSurviving(function () { CallNested(function () { var w = new FileWriter('save.dat'); w.Write(7); });"
     " throw new Error('later'); });",
     true},
    {"the writer outlives the handler's error and is closed later",
     "CallSurviving(function () { kept = new FileWriter('save.dat'); kept.Write(7); throw new Error('x'); });"
     " kept.Close();",
     true},
    {"a loop that never returns reaches its next frame after catching",
     "try { (function () { " SAVE_CUT_SHORT " })(); } catch (e) {} Pump();"
     " var r = new FileReader('save.dat'); if (r.size != 5) throw new Error('not saved at the frame');",
     true},
    // What the handler's error cut short is only what was made while it
    // ran: a writer opened before it is saved, also when the collection
    // that the error makes is what finds it, or when the handler dropped it.
    {"a writer opened before the handler, left in a cycle, found by the collection at its error",
     "(function () { var w = new FileWriter('save.dat'); w.self = w; w.Write(7); })();"
     " CallSurviving(function () { throw new Error('unrelated'); });",
     true},
    {"a writer opened before the handler and dropped by it before its error",
     "var kept = new FileWriter('save.dat'); kept.Write(7);"
     " CallSurviving(function () { kept = null; throw new Error('x'); });",
     true},
    {"a writer opened before a method whose error goes on into the handler",
     "var kept = new FileWriter('save.dat'); kept.Write(7);"
     " CallSurviving(function () { CallNested(function () { kept = null; throw new Error('x'); }); });",
     true},
    // The interpreter drops an error thrown inside a finalizer: nothing
    // reaches the engine, and the handler returns.
    {"a finalizer's error inside the handler",
     "CallSurviving(function () { var o = {}; Duktape.fin(o, function () { " SAVE_CUT_SHORT " }); o = null; });",
     true},
};

#undef SAVE_CUT_SHORT

}  // namespace

// Where the error that cut a save short ends decides: an error that reaches
// the engine (here a global handler's, which is reported while the game goes
// on) drops every writer collected during that entry, also those its methods
// dropped, and those only the collector finds; an error a script catches
// leaves them to be saved.
TEST_F(RecordFileTest, AWriterCollectedAsAnEntryEndsOnAnErrorIsNotSaved) {
  const std::pair<const char*, duk_c_function> kNatives[] = {
      {"CallNested", CallNested}, {"CallSurviving", CallSurviving}, {"Pump", Pump}};
  for (const auto& [name, function] : kNatives) {
    duk_push_c_function(Ctx(), function, name == std::string("Pump") ? 0 : 1);
    duk_put_global_string(Ctx(), name);
  }
  for (const EntryEnding& c : kEntryEndings) {
    SCOPED_TRACE(c.what);
    folder.Write("save.dat", "OLD");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ErrorOf(c.script), "");
    duk_gc(Ctx(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.saved ? "" : kCutShort);
    EXPECT_EQ(Hex(folder.Read("save.dat")), c.saved ? "49 07 00 00 00" : Hex("OLD"));
    EXPECT_EQ(folder.Listing(), "save.dat");
  }
}

namespace {

const char* const kSuperseded =
    "Couldn't save file [%s]: a save of the file begun after this writer was opened has already been made, and "
    "this writer was never closed\n";

std::string Superseded(const char* path) { return Format(kSuperseded, path); }

}  // namespace

// A writer dropped without "Close" never puts its data over a save of the
// same file made after it was opened, whichever of the two came first to the
// collector, and however the path of either was spelled; an explicit "Close"
// is the script's own order and always saves.
TEST_F(RecordFileTest, AnAbandonedWriterNeverReplacesANewerSave) {
  std::filesystem::create_directories(folder.path() / "slot");
  std::filesystem::create_directory_symlink("slot", folder.path() / "link");
  const std::string absolute = (folder.path() / "slot" / "save.dat").string();
  const auto newerClose = [](const std::string& older, const std::string& newer) {
    return "var a = new FileWriter('" + older + "'); a.WriteRaw('OLD'); var b = new FileWriter('" + newer +
           "'); b.WriteRaw('NEW'); b.Close(); a = null; Duktape.gc();";
  };
  const struct {
    const char* what;
    std::string script;
    const char* target;  // in the scratch folder
    const char* bytes;   // what it begins with at the end
    std::string line;    // on stderr
  } cases[] = {
      {"collected after the newer close", newerClose("save.dat", "save.dat"), "save.dat", "NEW",
       Superseded("save.dat")},
      {"collected before the newer one was opened",
       "var a = new FileWriter('save.dat'); a.WriteRaw('OLD'); a = null;"
       " var b = new FileWriter('save.dat'); b.WriteRaw('NEW'); b.Close();",
       "save.dat", "NEW", Superseded("save.dat")},
      // The abandoned one is the newer: an older save closed first never
      // stops it.
      {"one opened before it and closed while it is open",
       "var b = new FileWriter('save.dat'); var a = new FileWriter('save.dat'); a.WriteRaw('NEW');"
       " b.WriteRaw('OLD'); b.Close(); a = null;",
       "save.dat", "NEW", ""},
      {"two abandoned in one go, the older dropped first",
       "var a = new FileWriter('save.dat'); a.WriteRaw('OLD'); var b = new FileWriter('save.dat');"
       " b.WriteRaw('NEW'); a = null; b = null;",
       "save.dat", "NEW", ""},
      {"two abandoned in one go, the newer dropped first",
       "var a = new FileWriter('save.dat'); a.WriteRaw('OLD'); var b = new FileWriter('save.dat');"
       " b.WriteRaw('NEW'); b = null; a = null;",
       "save.dat", "NEW", Superseded("save.dat")},
      {"an older writer closed after the newer one",
       "var a = new FileWriter('save.dat'); a.WriteRaw('OLD');"
       " var b = new FileWriter('save.dat'); b.WriteRaw('NEW'); b.Close(); a.Close();",
       "save.dat", "OLD", ""},
      {"a save of another file",
       "var a = new FileWriter('save.dat'); a.WriteRaw('NEW'); var b = new FileWriter('other.dat'); b.Close();"
       " a = null;",
       "save.dat", "NEW", ""},
      {"a newer SaveImage of the file",
       "var a = new FileWriter('shot.bmp'); a.WriteRaw('OLD'); SaveImage('shot.bmp', new Image(1, 1)); a = null;",
       "shot.bmp", "BM", Superseded("shot.bmp")},
      {"letter case and a backslash", newerClose("save.dat", ".\\\\SAVE.Dat"), "save.dat", "NEW",
       Superseded("save.dat")},
      {"a symbolic link to the folder", newerClose("slot/save.dat", "link/save.dat"), "slot/save.dat", "NEW",
       Superseded("slot/save.dat")},
      {"an absolute path", newerClose("link/save.dat", absolute), "slot/save.dat", "NEW",
       Superseded("link/save.dat")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write(c.target, "FIRST");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ErrorOf(c.script.c_str()), "");
    duk_gc(Ctx(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(folder.Read(c.target).substr(0, std::string(c.bytes).size()), c.bytes);
    std::filesystem::remove(folder.path() / "other.dat");
  }
  EXPECT_EQ(folder.Listing(), "link,save.dat,shot.bmp,slot");
}

// The engine's own collection, outside any entry, after the current
// directory changed: the same holds.
TEST_F(RecordFileTest, AWriterCollectedOutsideTheScriptsNeverReplacesANewerSave) {
  std::filesystem::create_directories(folder.path() / "slot");
  folder.Write("save.dat", "FIRST");
  ASSERT_EQ(ErrorOf("var a = new FileWriter('save.dat'); a.WriteRaw('OLD');"), "");
  std::filesystem::current_path(folder.path() / "slot");
  // In a cycle, the writer waits for the collector.
  ASSERT_EQ(ErrorOf("var b = new FileWriter('../SAVE.dat'); b.WriteRaw('NEW'); b.Close(); a.self = a; a = null;"),
            "");
  std::filesystem::current_path(folder.path());
  EXPECT_EQ(folder.Read("save.dat"), "NEW");
  testing::internal::CaptureStderr();
  duk_gc(Ctx(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), Superseded("save.dat"));
  EXPECT_EQ(folder.Read("save.dat"), "NEW");
  EXPECT_EQ(folder.Listing(), "save.dat,slot");
}

// Writers collected outside the scripts (by the engine's own collection, as
// the heap goes): of two writers of one file, the one opened last is what
// the file keeps, whichever of them the collector reaches first.
TEST_F(RecordFileTest, TwoWritersCollectedOutsideTheScriptsLeaveTheLaterOpened) {
  const struct {
    const char* what;
    const char* firstDropped;
    const char* secondDropped;
    std::string line;
  } cases[] = {
      {"the older collected first", "older", "newer", ""},
      {"the newer collected first", "newer", "older", Superseded("save.dat")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("save.dat", "FIRST");
    // In cycles, each waits for a collection outside any entry.
    ASSERT_EQ(ErrorOf("var older = new FileWriter('save.dat'); older.WriteRaw('OLD'); older.self = older;"
                      " var newer = new FileWriter('save.dat'); newer.WriteRaw('NEW'); newer.self = newer;"),
              "");
    testing::internal::CaptureStderr();
    for (const char* dropped : {c.firstDropped, c.secondDropped}) {
      ASSERT_EQ(ErrorOf((std::string(dropped) + " = null;").c_str()), "");
      duk_gc(Ctx(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(folder.Read("save.dat"), "NEW");
    EXPECT_EQ(folder.Listing(), "save.dat");
  }
}

// The autosave of a game that never closes its writer: each frame saves the
// writer just replaced, so the file always holds the state before the
// current one, and the last writer is saved as the heap goes.
TEST_F(RecordFileTest, AWriterReplacedEachFrameIsSavedAtTheNextFrameAndTheLastAtTheEnd) {
  duk_push_c_function(Ctx(), Pump, 0);
  duk_put_global_string(Ctx(), "Pump");
  ASSERT_EQ(ErrorOf("var w, seen = [];"
                    " for (var n = 1; n <= 30; n++) {"
                    "   w = new FileWriter('auto.dat'); w.WriteRaw('state ' + n); Pump();"
                    "   var r = new FileReader('auto.dat'); seen.push(r.valid ? r.ReadRaw(100) : 'none');"
                    " }"),
            "");
  std::string expected = "none";
  for (int n = 1; n < 30; ++n) expected += ",state " + std::to_string(n);
  EXPECT_EQ(Value("seen"), expected);
  testing::internal::CaptureStderr();
  ScriptHost_Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(folder.Read("auto.dat"), "state 30");
  EXPECT_EQ(folder.Listing(), "auto.dat");
  ASSERT_TRUE(ScriptHost_Init(nullptr));
}

// Once an error has ended the game, no writer dropped without "Close" is
// saved: not one the collector finds outside the scripts, not one dropped by
// a later entry that returns (a finalizer's, as the heap goes), not one made
// by a finalizer as the heap goes.
TEST_F(RecordFileTest, OnceAnErrorEndedTheGameNoCollectedWriterIsSaved) {
  folder.Write("save.dat", "OLD");
  testing::internal::CaptureStderr();
  EXPECT_NE(ErrorOf("var keeper = {}; Duktape.fin(keeper, function () {"
                    "   var late = new FileWriter('save.dat'); late.Write(3); });"
                    " var cycle = new FileWriter('save.dat'); cycle.Write(1); cycle.self = cycle; cycle = null;"
                    " throw new Error('ended');"),
            "");
  EXPECT_EQ(ErrorOf("var after = new FileWriter('save.dat'); after.Write(2); after = null;"), "");
  duk_gc(Ctx(), 0);
  const std::string beforeShutdown = folder.Read("save.dat");
  ScriptHost_Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kDiscarded) + kDiscarded + kDiscarded);
  EXPECT_EQ(beforeShutdown, "OLD");
  EXPECT_EQ(folder.Read("save.dat"), "OLD");
  EXPECT_EQ(folder.Listing(), "save.dat");
  ASSERT_TRUE(ScriptHost_Init(nullptr));
}

// An error that ends the game while the heap goes (an entry a finalizer's
// native made, as "Quit ()" run by a finalizer's frame is) has nobody above
// the interpreter to catch it: its text is kept for the shutdown to show,
// and a writer it dropped is not saved. A second error keeps the first.
TEST_F(RecordFileTest, AnErrorThatEndsTheGameAsTheHeapGoesIsKeptAndSavesNothing) {
  duk_push_c_function(Ctx(), CallNested, 1);
  duk_put_global_string(Ctx(), "CallNested");
  ASSERT_EQ(ErrorOf("var keeper = {}; Duktape.fin(keeper, function () {"
                    "   try { CallNested(function () { var w = new FileWriter('quit.dat'); w.Write(2);"
                    "     throw new Error('quit failed'); }); } catch (e) {}"
                    "   CallNested(function () { throw new Error('second'); });"
                    " });"),
            "");
  testing::internal::CaptureStderr();
  ScriptHost_Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't save file [quit.dat]: the game ended on a script error before the file was closed\n");
  EXPECT_EQ(FirstLine(ScriptHost_TakeErrorAtShutdown()), "ERROR: Error: quit failed");
  EXPECT_EQ(ScriptHost_TakeErrorAtShutdown(), "");
  EXPECT_EQ(folder.Listing(), "");
  ASSERT_TRUE(ScriptHost_Init(nullptr));
}

// What settles a writer is its class's, not anything a script reaches: with
// its prototype's finalizer replaced, or its prototype taken away, a writer
// collected as its function ends is saved, and one dropped by an error that
// ends the game is not; neither leaves a temporary file.
TEST_F(RecordFileTest, AWriterIsSettledWhateverItsPrototypeBecame) {
  const struct {
    const char* before;  // run first
    const char* made;    // run with the writer w
  } kRedirects[] = {
      {"Duktape.fin(FileWriter.prototype, function () {});", ""},
      {"Duktape.fin(FileWriter.prototype, Duktape.fin(new FileReader('none.dat')));", ""},
      {"Duktape.fin(FileWriter.prototype, DestroyBuckets);", ""},
      {"", "Object.setPrototypeOf(w, null);"},
  };
  const struct {
    const char* end;
    const char* file;
    const char* stderrText;
  } kEndings[] = {
      {"", "49 07 00 00 00", ""},
      {"throw new Error('cut short');", "4f 4c 44", kDiscarded},
  };
  for (const auto& redirect : kRedirects) {
    for (const auto& ending : kEndings) {
      const std::string script = std::string(redirect.before) +
                                 " (function () { var w = new FileWriter('save.dat'); w.Write(7); " +
                                 redirect.made + ending.end + " })(); Duktape.gc();";
      SCOPED_TRACE(script);
      folder.Write("save.dat", "OLD");
      testing::internal::CaptureStderr();
      EXPECT_EQ(ErrorOf(script.c_str()).empty(), *ending.end == '\0');
      ScriptHost_Shutdown();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), ending.stderrText);
      EXPECT_EQ(Hex(folder.Read("save.dat")), ending.file);
      EXPECT_EQ(folder.Listing(), "save.dat");
      ASSERT_TRUE(ScriptHost_Init(nullptr));
    }
  }
}

// The interpreter finalizes the objects of one collection in an order of its
// own. A file that only a finalizer's object held stays open for that
// finalizer, whichever of the two is finalized first (made first, made
// last): a writer is saved with the finalizer's record, a reader still
// reads. Once the script call that collected them ends, the file is closed,
// and one that the finalizer kept is no longer a file object.
TEST_F(RecordFileTest, DuringTheGameAFileStaysOpenForTheFinalizerOfWhatHeldIt) {
  folder.Write("in.dat", Unhex("49 05 00 00 00"));
  ASSERT_EQ(ErrorOf("var report = [], rescued = [];"
                    "function Drop(make, fileFirst) {"
                    "  var file, holder;"
                    "  if (fileFirst) { file = make(); holder = {}; } else { holder = {}; file = make(); }"
                    "  holder.self = holder; holder.file = file;"  // a cycle: only a collection finds it
                    "  Duktape.fin(holder, function (h) {"
                    "    try { report.push(h.file instanceof FileWriter ? (h.file.Write(2), 'wrote') : h.file.Read()); }"
                    "    catch (e) { report.push(e.name + ': ' + e.message); }"
                    "    rescued.push(h.file);"
                    "  });"
                    "}"
                    "function Writer(name) { return function () { var w = new FileWriter(name); w.Write(1); return w; }; }"
                    "function Reader() { return new FileReader('in.dat'); }"
                    "Drop(Writer('first.dat'), true); Drop(Writer('last.dat'), false);"
                    "Drop(Reader, true); Drop(Reader, false);"
                    "Duktape.gc(); Duktape.gc();"),
            "");
  EXPECT_EQ(Value("report.sort()"), "5,5,wrote,wrote");
  for (const char* name : {"first.dat", "last.dat"}) {
    EXPECT_EQ(Hex(folder.Read(name)), "49 01 00 00 00 49 02 00 00 00") << name;
  }
  EXPECT_EQ(folder.Listing(), "first.dat,in.dat,last.dat");
  for (int i = 0; i < 4; ++i) {
    const std::string kept = "rescued[" + std::to_string(i) + "].valid";
    EXPECT_EQ(FirstLine(ErrorOf(kept.c_str())), "ERROR: TypeError: FileReader or FileWriter expected") << kept;
  }
}

// As the heap goes, every object is finalized, the newest first: a file made
// after a finalizer's object is open for that finalizer all the same, and a
// writer is saved once every finalizer has run.
TEST_F(RecordFileTest, AtTheEndAFileStaysOpenForEveryFinalizer) {
  folder.Write("in.dat", Unhex("49 05 00 00 00"));
  ASSERT_EQ(ErrorOf("var keeper = {};"
                    "var reader = new FileReader('in.dat'), writer = new FileWriter('end.dat'); writer.Write(1);"
                    "Duktape.fin(keeper, function () { writer.Write(reader.Read()); });"
                    "var later = {}; Duktape.fin(later, function () { writer.Write(3); });"),
            "");
  testing::internal::CaptureStderr();
  ScriptHost_Shutdown();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string records = Hex(folder.Read("end.dat"));
  EXPECT_TRUE(records == "49 01 00 00 00 49 03 00 00 00 49 05 00 00 00" ||
              records == "49 01 00 00 00 49 05 00 00 00 49 03 00 00 00")
      << records;
  EXPECT_EQ(folder.Listing(), "end.dat,in.dat");
  ASSERT_TRUE(ScriptHost_Init(nullptr));
}

// A kept file goes once the call that collected it ends, and its going may
// run finalizers at once (of what only it held) that make new files, one of
// them where the kept one lay: each of those is a file of its own, saved when
// closed, and leaves no temporary file.
TEST_F(RecordFileTest, AFileMadeAsAKeptOneGoesIsAFileOfItsOwn) {
  ASSERT_EQ(ErrorOf("var late = [];"
                    "function MakeLate(note) {"
                    "  var w = new FileWriter('late' + note.i + '.dat'); late.push(w); w.Write(note.i);"
                    "}"
                    "function Drop(i) {"
                    "  var kept = new FileWriter('kept' + i + '.dat'); kept.Write(i);"
                    "  var note = {i: i}; Duktape.fin(note, MakeLate); kept.note = note;"  // no cycle: it goes with kept
                    "}"
                    "for (var i = 0; i < 50; i++) Drop(i);"),
            "");
  ASSERT_EQ(Value("late.length"), "50");
  EXPECT_EQ(Value("late.map(function (w) { try { w.Close(); return 'saved'; } catch (e) { return e.message; } })"
                  ".filter(function (what) { return what !== 'saved'; }).join(', ')"),
            "");
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    const std::string record = Hex(std::string("I") + static_cast<char>(i) + std::string(3, '\0'));
    EXPECT_EQ(Hex(folder.Read("kept" + std::to_string(i) + ".dat")), record) << i;
    EXPECT_EQ(Hex(folder.Read("late" + std::to_string(i) + ".dat")), record) << i;
  }
  EXPECT_EQ(folder.Listing().find(".pze-save-"), std::string::npos) << folder.Listing();
}
