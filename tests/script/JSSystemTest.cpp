// The system module without a game: its constants, directory listings,
// drives, file functions and the controller objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "ScriptTestHeap.h"
#include "support/VirtualJoystick.h"

namespace {

// Builds on ScriptHeapTest with a ScratchFolder member, so every test runs in a fresh, empty
// current directory.
class SystemTest : public ScriptHeapTest {
 protected:
  // The member is made with the fixture and moves the process into a new temporary folder; its
  // destructor moves back and deletes the folder with everything in it.
  ScratchFolder folder;
};

}  // namespace

TEST_F(SystemTest, ConstantsInTheirOrder) {
  // The drive types run from 0 to 6 in the order in which they are listed.
  EXPECT_EQ(Value("[DRIVETYPE_UNKNOWN, DRIVETYPE_FLOPPY, DRIVETYPE_REMOVABLE, DRIVETYPE_FIXED, DRIVETYPE_REMOTE,"
                  " DRIVETYPE_CDROM, DRIVETYPE_RAMDISK]"),
            "0,1,2,3,4,5,6");
  // ALTA to ALTZ span 346 - 321 = 25, one step per letter; CTRLH and BACKSPACE share the value 8.
  EXPECT_EQ(Value("[ALTA, ALTZ, CTRLA, CTRLH, BACKSPACE, TAB, ENTER, CTRLZ, ESCAPE, SPACEBAR, PLUS, MINUS, EQUALS]"),
            "321,346,1,8,8,9,13,26,27,32,43,45,61");
  // Printed in hex: F1 prints "3b00", which is 15104, the decimal value that the end of this test
  // reads back.
  EXPECT_EQ(Value("[CTRL, LSHIFT, RSHIFT, F1, F9, F10, F11, F12, HOME, UP, PAGE_UP, LEFT, NUMPAD5, RIGHT, END, DOWN,"
                  " PAGE_DOWN, INSERT, DELETE].map(function (v) { return v.toString(16); })"),
            "1d00,2a00,3600,3b00,4300,4400,5700,5800,4700,4800,4900,4b00,4c00,4d00,4f00,5000,5100,5200,5300");
  // The order of definition, as the global object enumerates them.
  std::string expected = "DRIVETYPE_UNKNOWN,DRIVETYPE_FLOPPY,DRIVETYPE_REMOVABLE,DRIVETYPE_FIXED,DRIVETYPE_REMOTE,"
                         "DRIVETYPE_CDROM,DRIVETYPE_RAMDISK";
  // The 26 ALT names follow the drive types.
  for (char c = 'A'; c <= 'Z'; ++c) expected += std::string(",ALT") + c;
  for (char c = 'A'; c <= 'Z'; ++c) {
    expected += std::string(",CTRL") + c;
    // BACKSPACE, TAB and ENTER come right after CTRLH, CTRLI and CTRLM in the order of definition.
    if (c == 'H') expected += ",BACKSPACE";
    if (c == 'I') expected += ",TAB";
    if (c == 'M') expected += ",ENTER";
  }
  expected += ",ESCAPE,SPACEBAR,PLUS,MINUS,EQUALS,CTRL,LSHIFT,RSHIFT";
  for (int f = 1; f <= 12; ++f) expected += ",F" + std::to_string(f);
  expected += ",HOME,UP,PAGE_UP,LEFT,NUMPAD5,RIGHT,END,DOWN,PAGE_DOWN,INSERT,DELETE";
  // The global keys are cut from DRIVETYPE_UNKNOWN to DELETE, so names defined outside that run do
  // not affect the comparison.
  EXPECT_EQ(Value("(function () { var k = Object.keys(this); var a = k.indexOf('DRIVETYPE_UNKNOWN');"
                  " return k.slice(a, k.indexOf('DELETE') + 1); })()"),
            expected);
  // The assignment raises no error in this non-strict code, yet F1 keeps 15104, because the
  // property is not writable.
  EXPECT_EQ(ErrorOf("F1 = 5"), "");
  EXPECT_EQ(Value("F1"), "15104");
}

TEST_F(SystemTest, FilesAndDirectoriesByPattern) {
  // create_directories makes Sub and Sub/deeper before their files are written; the top-level
  // names also exist to test case and dot handling.
  for (const char* name : {"b.TXT", "a.txt", "_u.txt", "c.dat", "README", "Sub/inner.txt", "Sub/deeper/x"}) {
    std::filesystem::create_directories((folder.path() / name).parent_path());
    folder.Write(name, "x");
  }
  // pack.d is a folder with a dot, which patterns such as '*.' and '*.txt' treat like a file name.
  std::filesystem::create_directory(folder.path() / "sub2");
  std::filesystem::create_directory(folder.path() / "pack.d");
  // Names come in NTFS order, which compares them upper-cased: "_u.txt"
  // after the letters.
  const struct {
    const char* call;
    const char* names;
  } kCases[] = {
      {"GetFiles()", "a.txt,b.TXT,c.dat,README,_u.txt"},
      {"GetFiles('*')", "a.txt,b.TXT,c.dat,README,_u.txt"},
      {"GetFiles('*.*')", "a.txt,b.TXT,c.dat,README,_u.txt"},
      {"GetFiles('*.txt')", "a.txt,b.TXT,_u.txt"},
      {"GetFiles('*.')", "README"},
      {"GetFiles('readme.')", "README"},
      {"GetFiles('?.DAT')", "c.dat"},
      {"GetFiles('sub\\\\*')", "inner.txt"},
      {"GetFiles('Sub/*.txt')", "inner.txt"},
      {"GetFiles('*.none')", ""},
      {"GetFiles('missing\\\\*')", ""},
      {"GetFiles('')", ""},
      {"GetDirectories()", ".,..,pack.d,Sub,sub2"},
      {"GetDirectories('*.')", ".,..,Sub,sub2"},
      {"GetDirectories('s*')", "Sub,sub2"},
      {"GetDirectories('sub\\\\*')", ".,..,deeper"},
      {"GetDirectories('*.txt')", ""},
      {"GetDirectories('nowhere\\\\*')", ""},
  };
  // The call is wrapped so that a result that is not an array fails the comparison as 'not an
  // array' instead of being joined.
  for (const auto& c : kCases) {
    EXPECT_EQ(Value((std::string("(function () { var a = ") + c.call +
                     "; return Array.isArray(a) ? a.join() : 'not an array'; })()")
                        .c_str()),
              c.names)
        << c.call;
  }
  // FirstLine keeps only the first line of the error text; a non-string pattern is a TypeError.
  EXPECT_EQ(FirstLine(ErrorOf("GetFiles(5)")).substr(0, 17), "ERROR: TypeError:");
  EXPECT_EQ(FirstLine(ErrorOf("GetDirectories(null)")).substr(0, 17), "ERROR: TypeError:");
}

TEST_F(SystemTest, DriveTypesOfEveryForm) {
  const struct {
    const char* drive;
    const char* type;
  } kCases[] = {
      {"'c'", "3"},   {"'C'", "3"},  {"'C:\\\\'", "3"}, {"'c:/anything'", "3"}, {"'Cdrom'", "3"},
      {"'d'", "0"},   {"'A'", "0"},  {"'z:\\\\'", "0"},
  };
  // Only the first character counts: any string that starts with c or C gives 3, even 'Cdrom';
  // other letters give 0.
  for (const auto& c : kCases) EXPECT_EQ(Value((std::string("GetDriveType(") + c.drive + ")").c_str()), c.type) << c.drive;
  // A first character that is not a plain letter, or no character at all, throws a TypeError with
  // return code -6.
  for (const char* bad : {"GetDriveType('1')", "GetDriveType('')", "GetDriveType(':')", "GetDriveType('\\u00e9')"}) {
    EXPECT_EQ(FirstLine(ErrorOf(bad)), "ERROR: TypeError: error (rc -6)") << bad;
  }
  // A number is a TypeError of another message, so only its start is compared.
  EXPECT_EQ(FirstLine(ErrorOf("GetDriveType(3)")).substr(0, 17), "ERROR: TypeError:");
  // GetDrives lists the single drive letter C.
  EXPECT_EQ(Value("JSON.stringify(GetDrives())"), "[\"C\"]");
}

TEST_F(SystemTest, CreatingDeletingAndRenaming) {
  // Creating the same name again gives false, and a path whose parent folder is missing also gives
  // false.
  EXPECT_EQ(Value("[CreateDirectory('New'), CreateDirectory('New'), CreateDirectory('a/b')]"), "true,false,false");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "New"));
  folder.Write("5", "five");
  folder.Write("one.txt", "1");
  folder.Write("two.txt", "2");
  // The number 5 serves as the name "5" and deletes that file; the second delete finds nothing, a
  // folder is not deleted, and 'ONE.TXT' finds one.txt. CreateDirectory, by contrast, rejects a
  // number.
  EXPECT_EQ(Value("[DeleteFile(5), DeleteFile(5), DeleteFile('New'), DeleteFile('ONE.TXT')]"), "true,false,false,true");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "one.txt"));
  // one.txt is written again for the rename checks.
  folder.Write("one.txt", "1");
  // An existing target is refused, as on Windows; a change of letter case is not.
  EXPECT_EQ(Value("[RenameFile('one.txt', 'two.txt'), RenameFile('missing', 'x'), RenameFile('one.txt', 'ONE.txt'),"
                  " RenameFile('ONE.txt', 'New\\\\moved.txt')]"),
            "false,false,true,true");
  // The refused rename left two.txt with its own content.
  EXPECT_EQ(folder.Read("two.txt"), "2");
  // The last rename moved the file into New under a new name.
  EXPECT_EQ(folder.Read("New/moved.txt"), "1");
  // A second name of the same file is an existing target too.
  std::filesystem::create_hard_link(folder.path() / "two.txt", folder.path() / "link.txt");
  EXPECT_EQ(Value("RenameFile('two.txt', 'LINK.txt')"), "false");
  // The refused rename kept two.txt in place.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "two.txt"));
  // Once the link is gone, renames that change only the case of letters succeed in both
  // directions.
  EXPECT_EQ(Value("[DeleteFile('link.txt'), RenameFile('two.txt', 'Two.txt'), RenameFile('Two.txt', 'two.txt')]"),
            "true,true,true");
  EXPECT_EQ(FirstLine(ErrorOf("CreateDirectory(5)")).substr(0, 17), "ERROR: TypeError:");
  // A name is a name, never a command.
  EXPECT_EQ(Value("[CreateDirectory('$(touch pwned)'), RenameFile('$(touch pwned)', '; touch pwned2')]"), "true,true");
  // The sorted listing shows the renamed folder, New and two.txt: the first name is gone after its
  // rename, and no other entry appeared.
  EXPECT_EQ(folder.Listing(), "; touch pwned2,New,two.txt");
  // GetCurrentDirectory reports the process's current path, which is the scratch folder.
  EXPECT_EQ(Value("GetCurrentDirectory()"), std::filesystem::current_path().string());
}

TEST_F(SystemTest, ControllerObjects) {
  // With no device attached, the result is an empty array.
  EXPECT_EQ(Value("JSON.stringify(ReadGameControllers())"), "[]");
  // After name, vendor and product (1118 and 654 in decimal), the counts give two axes, three
  // buttons and one hat, as the JSON below shows.
  VirtualJoystick pad("Pad", 0x045E, 0x028E, 2, 3, 1);
  // The axis ends -32768 and 32767 read as -1 and 1.
  pad.SetAxis(0, -32768);
  pad.SetAxis(1, 32767);
  // A hat pressed right reads as pov 90, in degrees.
  pad.SetHat(SDL_HAT_RIGHT);
  pad.SetButton(1, true);
  EXPECT_EQ(Value("JSON.stringify(ReadGameControllers())"),
            "[{\"id\":0,\"vendor_id\":1118,\"product_id\":654,\"name\":\"Pad\",\"axes\":{\"x\":-1,\"y\":1},"
            "\"pov\":90,\"buttons\":[false,true,false]}]");
  pad.SetHat(SDL_HAT_LEFTUP);
  // Left-up reads as 315.
  EXPECT_EQ(Value("ReadGameControllers()[0].pov"), "315");
  pad.SetHat(SDL_HAT_CENTERED);
  pad.SetAxis(0, 0);
  // A centred hat reads as false rather than as a number; axis value 0 does not map to exactly 0
  // but shows 0.00002 at five places. The object and its axes have null prototypes and only the
  // axes the device has.
  EXPECT_EQ(Value("(function () { var c = ReadGameControllers()[0]; return [c.pov, Object.getPrototypeOf(c) === null,"
                  " Object.getPrototypeOf(c.axes) === null, c.axes.x.toFixed(5), 'z' in c.axes]; })()"),
            "false,true,true,0.00002,false");

  // A second device gets id 1, six axes named x, y, z, r, u and v, no buttons, and no pov property
  // at all because it has no hat.
  VirtualJoystick stick("Stick", 1, 2, 6, 0, 0);
  EXPECT_EQ(Value("(function () { var c = ReadGameControllers(); return [c.length, c[1].id, 'pov' in c[1],"
                  " Object.keys(c[1].axes).join(''), c[1].buttons.length]; })()"),
            "2,1,false,xyzruv,0");
  // After the first device is gone, the remaining one keeps id 1 instead of being renumbered.
  pad.Unplug();
  EXPECT_EQ(Value("(function () { var c = ReadGameControllers(); return [c.length, c[0].name, c[0].id]; })()"),
            "1,Stick,1");
}

// Names that are not UTF-8 (0xFF first, Windows-1252 letters) are listed as
// strings, and the same strings open, rename and delete those files.
TEST_F(SystemTest, NamesOfAnyBytesAreStringsThatNameTheirFiles) {
  // The written names hold raw bytes that are not valid UTF-8.
  folder.Write("\xFF" "class", "a");
  folder.Write("caf\xE9.sav", "b");
  std::filesystem::create_directory(folder.path() / "\x82" "dir");
  // Each raw byte becomes one character whose code equals the byte, as the lengths 6 and 8 and the
  // codes 255, 0xE9 and 0x82 show; those same strings then open, rename and delete the files, and
  // they work as a pattern prefix.
  EXPECT_EQ(Value("(function () {\n"
                  "  var files = GetFiles(), types = [];\n"
                  "  files.concat(GetDirectories()).forEach(function (n) { types.push(typeof n); });\n"
                  "  var named = files.filter(function (n) { return n.charCodeAt(0) === 255; })[0];\n"
                  "  var cafe = files.filter(function (n) { return n.charCodeAt(3) === 0xE9; })[0];\n"
                  "  var dir = GetDirectories().filter(function (n) { return n.charCodeAt(0) === 0x82; })[0];\n"
                  "  var r = new FileReader(named), valid = r.valid; r.Close();\n"
                  "  return [types.join(' '), named.length, cafe.length, valid, RenameFile(cafe, 'moved.sav'),\n"
                  "          DeleteFile(named), GetDirectories(dir.charAt(0) + '*').join() === dir].join();\n"
                  "})()"),
            "string string string string string,6,8,true,true,true,true");
  // The renamed file kept its content.
  EXPECT_EQ(folder.Read("moved.sav"), "b");
  // DeleteFile removed the file whose name starts with the 0xFF byte.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / ("\xFF" "class")));
}
