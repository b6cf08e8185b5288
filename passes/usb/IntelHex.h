#pragma once
// Intel HEX firmware records for the receiver's boot loader, and where the firmware file is
// looked for. Decodes text only; the download itself is the receiver link's.
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// One firmware record: length, address and type, and up to 16 data bytes.
struct _INTEL_HEX_RECORD {
    uint32_t Length = 0;
    uint32_t Address = 0;
    uint32_t Type = 0;
    uint8_t Data[16] = {};
};

constexpr uint32_t kHexMaxRecordLength = 16;

// Reads records one after the other from the text of a HEX file.
class HexReader {
public:
    explicit HexReader(std::string theText) : text(std::move(theText)) {}
    // One record from the current position: 0, or kUsbErrorBadImage with the reason in Error().
    // A record whose checksum does not match is refused.
    int hexRead(_INTEL_HEX_RECORD& record);
    const wxString& Error() const { return error; }

private:
    int Next(); // the next character, -1 at the end
    bool Hex(int digits, uint32_t& value);

    std::string text;
    size_t pos = 0;
    wxString error;
};

// The firmware file name for a device: "%04X%04X.HEX" (12750080.HEX for the unprogrammed unit).
wxString FirmwareFileName(uint16_t vendor, uint16_t product);

// The first of the folders (each ending with "/") that holds a readable regular firmware file
// for the device; empty when none does. Only the program's own folders are searched: never the
// working directory or a search path from the environment.
wxString FindFirmwareFile(const std::vector<wxString>& folders, uint16_t vendor, uint16_t product);
