/*
 * Checks the Intel HEX record reader against well-formed and malformed lines, and checks the
 * firmware file lookup. The reader tests feed literal text to a HexReader and compare the return
 * code and the start of Error(). The lookup tests build folders in a temporary directory and then
 * ask FindFirmwareFile for a device. They check that folder order decides the result, that a
 * directory is not taken for the file, and that neither the working directory nor an environment
 * variable is ever searched.
 */
#include "passes/usb/IntelHex.h"

#include "passes/usb/UsbHost.h"
#include "platform/TestChild.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <unistd.h>

namespace {

struct HexCase {
    const char* text;
    int result;
    const char* error; // start of the message, or "" for success
};

TEST(IntelHex, RecordsReadOrRefused)
{
    // Each case gets a fresh reader, so a failure in one row cannot leave a position or an error
    // behind for the next.
    const HexCase cases[] = {
        {":03000000020120DA\r\n", 0, ""},
        {":0201200080fe5f\n", 0, ""}, // lower-case digits
        {":00000001FF", 0, ""},
        {":10010000000102030405060708090A0B0C0D0E0F77\n", 0, ""}, // 16 data bytes fit
        {":1101000000010203040506070809"
         "0A0B0C0D0E0F1056\n",
         kUsbErrorBadImage, "length is more than can fit 17, 16"},
        {":03000000020120DB\r\n", kUsbErrorBadImage, "Checksum wrong DB, expected DA"},
        {"", kUsbErrorBadImage, "Line does not start with colon (-1)"},
        {"03000000020120DA", kUsbErrorBadImage, "Line does not start with colon (48)"},
        {":0300", kUsbErrorBadImage, "Could not read line preamble"},
        {":030000000201", kUsbErrorBadImage, "Line finished at wrong time 2, 3"},
        {":03000000020120", kUsbErrorBadImage, "Check not found"},
        {":0300000002G120DA", kUsbErrorBadImage, "Line finished at wrong time 1, 3"},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        HexReader reader(c.text);
        _INTEL_HEX_RECORD record;
        EXPECT_EQ(c.result, reader.hexRead(record));
        // An empty expected message is a prefix of every string, so the success rows check only
        // the return code.
        EXPECT_TRUE(reader.Error().StartsWith(c.error)) << reader.Error();
    }
}

TEST(IntelHex, FieldsAndConsecutiveRecords)
{
    // Blank lines and leading spaces between records must be skipped, or the second read would
    // fail on the first character.
    HexReader reader(":03000000020120DA\r\n\r\n  :0201200080FE5F\n:00000001FF\n");
    _INTEL_HEX_RECORD r;
    ASSERT_EQ(0, reader.hexRead(r));
    EXPECT_EQ(3u, r.Length);
    EXPECT_EQ(0u, r.Address);
    EXPECT_EQ(0u, r.Type);
    EXPECT_EQ(0x02, r.Data[0]);
    EXPECT_EQ(0x20, r.Data[2]);
    ASSERT_EQ(0, reader.hexRead(r));
    EXPECT_EQ(0x0120u, r.Address);
    EXPECT_EQ(0xFE, r.Data[1]);
    ASSERT_EQ(0, reader.hexRead(r));
    EXPECT_EQ(1u, r.Type);
    // Past the end-of-file record there is nothing more.
    EXPECT_EQ(kUsbErrorBadImage, reader.hexRead(r));
    EXPECT_TRUE(reader.Error().StartsWith("Line does not start with colon (-1)"));
}

class FirmwareLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        root = folder.Path() + "/";
        // wxPATH_MKDIR_FULL also creates any missing parent folders.
        wxFileName::Mkdir(root + "a", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(root + "b", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void Put(const wxString& path)
    {
        wxFFile f(path, "w");
        f.Write(":00000001FF\n");
    }
    TestTempDir folder;
    wxString root;
};

TEST_F(FirmwareLookup, OnlyTheGivenFoldersInOrder)
{
    EXPECT_EQ("12750080.HEX", FirmwareFileName(0x1275, 0x0080));
    EXPECT_EQ("00AB0C0D.HEX", FirmwareFileName(0xAB, 0xC0D));
    // Neither folder holds the file yet, so the result is empty rather than a guessed path.
    EXPECT_EQ("", FindFirmwareFile({root + "a/", root + "b/"}, 0x1275, 0x0080));
    Put(root + "b/12750080.HEX");
    EXPECT_EQ(root + "b/12750080.HEX", FindFirmwareFile({root + "a/", root + "b/"}, 0x1275, 0x0080));
    Put(root + "a/12750080.HEX");
    // With the file in both folders, the first folder in the list wins.
    EXPECT_EQ(root + "a/12750080.HEX", FindFirmwareFile({root + "a/", root + "b/"}, 0x1275, 0x0080));
    // A directory of that name is no file.
    wxFileName::Mkdir(root + "c/12750081.HEX", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_EQ("", FindFirmwareFile({root + "c/"}, 0x1275, 0x0081));
}

TEST_F(FirmwareLookup, NeverTheWorkingDirectoryOrPath)
{
    Put(root + "a/12750080.HEX");
    char old[4096];
    ASSERT_NE(nullptr, getcwd(old, sizeof old));
    // The working directory now holds the firmware file, so finding it through "" or "./" would
    // show that the working directory was searched.
    ASSERT_EQ(0, chdir((root + "a").fn_str()));
    setenv("HEXPATH", (root + "a").utf8_str(), 1);
    const wxString found = FindFirmwareFile({"", "./", "a/", root + "b/"}, 0x1275, 0x0080);
    // The environment and the working directory are restored before the EXPECT, so later tests do
    // not run inside the temporary folder.
    unsetenv("HEXPATH");
    ASSERT_EQ(0, chdir(old));
    EXPECT_EQ("", found);
}

} // namespace
