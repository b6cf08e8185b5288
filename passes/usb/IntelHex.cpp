/*
 * Reads Intel HEX records one at a time from text held in the reader, and finds a firmware file
 * named after a USB vendor and product ID. hexRead takes the colon, length, address, type, data
 * bytes and checksum in order, then skips trailing whitespace so the next call starts at the next
 * record. Any failure puts a message in error and returns kUsbErrorBadImage. FindFirmwareFile
 * tries absolute folders in the given order.
 */
#include "passes/usb/IntelHex.h"

#include "passes/usb/UsbHost.h"

#include <sys/stat.h>
#include <unistd.h>

int HexReader::Next()
{
    if (pos >= text.size())
        return -1;
    return static_cast<unsigned char>(text[pos++]);
}

// Reads exactly the given number of hex digits, most significant first: "1A" gives 1*16+10 = 26.
// On a missing or non-hex character it returns false, with pos left on that character and value
// partly built.
bool HexReader::Hex(int digits, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        if (pos >= text.size())
            return false;
        const char c = text[pos];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            return false;
        ++pos;
        value = value * 16 + static_cast<uint32_t>(v);
    }
    return true;
}

int HexReader::hexRead(_INTEL_HEX_RECORD& record)
{
    error.clear();
    const int first = Next();
    if (first != ':') {
        error.Printf("Line does not start with colon (%d)\n", first);
        return kUsbErrorBadImage;
    }
    if (!Hex(2, record.Length) || !Hex(4, record.Address) || !Hex(2, record.Type)) {
        error.Printf("Could not read line preamble %d\n", 0);
        return kUsbErrorBadImage;
    }
    if (record.Length > kHexMaxRecordLength) {
        error.Printf("length is more than can fit %d, %d\n", static_cast<int>(record.Length),
                     static_cast<int>(kHexMaxRecordLength));
        return kUsbErrorBadImage;
    }
    // The sum covers the length, both address bytes, the type and the data, and the check byte
    // must be the two's complement of its low byte. Length 0x02, address 0x0010, type 0, data 01
    // 02: the sum is 0x15, so 0xEB is expected.
    uint32_t sum = record.Length + (record.Address >> 8) + (record.Address & 0xFF) + record.Type;
    for (uint32_t i = 0; i < record.Length; ++i) {
        uint32_t byte;
        if (!Hex(2, byte)) {
            error.Printf("Line finished at wrong time %d, %ld\n", static_cast<int>(i),
                         static_cast<long>(record.Length));
            return kUsbErrorBadImage;
        }
        record.Data[i] = static_cast<uint8_t>(byte);
        sum += byte;
    }
    uint32_t check;
    if (!Hex(2, check)) {
        error = "Check not found\n";
        return kUsbErrorBadImage;
    }
    // A damaged file must never reach the unit's memory.
    const uint32_t expected = (0x100 - (sum & 0xFF)) & 0xFF;
    if (check != expected) {
        error.Printf("Checksum wrong %02X, expected %02X\n", static_cast<unsigned>(check),
                     static_cast<unsigned>(expected));
        return kUsbErrorBadImage;
    }
    // Line ends and blanks after the check byte are passed over, so the next record must begin
    // with its colon.
    while (pos < text.size() &&
           (text[pos] == '\r' || text[pos] == '\n' || text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return 0;
}

wxString FirmwareFileName(uint16_t vendor, uint16_t product)
{
    return wxString::Format("%04X%04X.HEX", static_cast<unsigned>(vendor), static_cast<unsigned>(product));
}

wxString FindFirmwareFile(const std::vector<wxString>& folders, uint16_t vendor, uint16_t product)
{
    const wxString name = FirmwareFileName(vendor, product);
    for (const wxString& folder : folders) {
        if (folder.empty() || !folder.StartsWith("/"))
            continue; // a relative folder would be the working directory again
        const wxString path = folder + name;
        struct stat st {};
        const wxScopedCharBuffer fn = path.fn_str();
        // Only a regular file the process can read counts. The first folder holding one wins, and
        // an empty string means no folder did.
        if (::stat(fn.data(), &st) == 0 && S_ISREG(st.st_mode) && ::access(fn.data(), R_OK) == 0)
            return path;
    }
    return wxString();
}
