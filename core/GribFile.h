#pragma once
// Decoder of GRIB edition 1 files (WMO FM 92 GRIB, edition 1), one record at a time.
//
// A record is read whole with one read, its octets from octet 5 on are turned into 32-bit words in
// host order, and every field is read as a bit field at an absolute bit position counted from the
// record's first octet. Warnings and the details of a failure go to standard error; why a file did
// not load, or loaded only in part, is returned in problem for the caller to show.
#include "core/ReadProgress.h"

#include <wx/string.h>

#include <cstdint>
#include <cstdio>

class CGribFile {
public:
    // One decoded record. Integer fields are 32 bits; octet numbers in the comments are those of
    // the standard, counted from 1 within each section.
    struct GRIBRecord {
        int totalLength = 0;             // IS octets 5-7
        int pdsLength = 0;               // PDS octets 1-3
        unsigned pdsExtensionLength = 0; // octets kept in pdsExtension
        int gdsLength = 0;               // GDS octets 1-3
        int bdsLength = 0;               // BDS octets 1-3
        int isEdition1 = 0;              // 1 for edition 1
        int tableVersion = 0;            // PDS octet 4
        int centre = 0;                  // PDS octet 5
        int process = 0;                 // PDS octet 6
        int gridId = 0;                  // PDS octet 7
        int parameter = 0;               // PDS octet 9 (table 2)
        int levelType = 0;               // PDS octet 10
        int level1 = 0;                  // PDS octets 11-12 for 16-bit level types, else octet 11
        int level2 = 0;                  // PDS octet 12; 0 for 16-bit level types
        int timeUnit = 0;                // PDS octet 18
        int p1 = 0;                      // PDS octet 19
        int p2 = 0;                      // PDS octet 20
        int timeRange = 0;               // PDS octet 21
        int numberAveraged = 0;          // PDS octets 22-23 for averaging time ranges, else 0
        int numberMissing = 0;           // PDS octet 24
        int subCentre = 0;               // PDS octet 26
        int bdsFlags = 0;                // high four bits of BDS octet 4
        int bitsPerValue = 0;            // BDS octet 11
        unsigned hasGds = 0;             // PDS octet 8, bit worth 128
        unsigned hasBms = 0;             // PDS octet 8, bit worth 64
        int year = 0;                    // full year from year of century and century
        int month = 0;                   // 1 to 12
        int day = 0;
        int hourMinute = 0;                    // hour * 100 + minute
        int bitCursor = 0;                     // decoding position in bits from the record's start
        int decimalScale = 0;                  // D, PDS octets 27-28
        int gridType = 0;                      // GDS octet 6
        int ni = 0;                            // points along a parallel (columns)
        int nj = 0;                            // points along a meridian (rows)
        int resolutionFlags = 0;               // GDS octet 17
        int scanMode = 0;                      // GDS octet 28; recorded, not applied
        int projectionCentre = 0;              // GDS octet 27 (grid types 3 and 5)
        double la1 = 0, lo1 = 0;               // first grid point, degrees
        double la2 = 0, lo2 = 0;               // last grid point, degrees (grid types 0, 4, 10)
        double dj = 0;                         // j increment, degrees (type 4: parallels pole to equator)
        double di = 0;                         // i increment, degrees
        double loV = 0;                        // orientation longitude, degrees (grid types 3 and 5)
        int dx = 0, dy = 0;                    // grid lengths in metres (grid types 3 and 5)
        uint32_t* buffer = nullptr;            // the record as words; totalLength plus zeroed spare octets
        unsigned char* pdsExtension = nullptr; // PDS octets beyond its standard part
        double referenceValue = 0;             // R / 10^D
        double** rows = nullptr;               // nj rows of ni values, in the order of the packed data
        unsigned rowCount = 0;                 // rows allocated in rows
        bool rowsInTable = false;              // rows lie in rowTable, not in a block of their own
    };

    CGribFile();
    virtual ~CGribFile();

    CGribFile(const CGribFile&) = delete;
    CGribFile& operator=(const CGribFile&) = delete;

    // Opens a GRIB file for a new load; true when it opened. Only regular files are opened (a pipe
    // would block the open until someone writes to it); otherwise problem says why.
    bool OpenFile(const wxString& path);
    // Closes the file opened by OpenFile; returns 1.
    int CloseFile();

    // Decodes the next record of the file: 0 decoded, -1 end of data (or the read was stopped:
    // cancelled), 1 truncated or undecodable (problem then says why when it is known).
    int unpackgrib(FILE* file, GRIBRecord* record);
    // Finds the next record and reads it into record->buffer; results as for unpackgrib.
    int unpackIS(FILE* file, GRIBRecord* record);
    // Decode one section each from record->buffer at record->bitCursor and leave the cursor at the
    // next section: 0 done, 1 the record cannot be decoded (problem says why).
    int unpackPDS(GRIBRecord* record);
    int unpackGDS(GRIBRecord* record);
    int unpackBDS(GRIBRecord* record);

    // Field of count bits (1 to 32) at bit offset of words, most significant bit first. The caller
    // keeps offset + count within the words it passes, plus one successor word.
    void getBits(const uint32_t* words, int* out, unsigned long offset, unsigned long count);
    // IBM single-precision float at a bit offset of words.
    double ibm2real(const uint32_t* words, unsigned long offset);
    // Reverses each group of 4 octets at 0, step, 2 step, ... below length.
    void byteSwap(unsigned char* octets, unsigned long length, unsigned long step);
    // Releases the record's PDS extension, rows and buffer.
    int CleanUp(GRIBRecord* record);

    // Largest grid (columns times rows) a record may ask for; a larger one is refused.
    static unsigned long long maxGridPoints;

    uint32_t* ownedBuffer = nullptr; // buffer of the record being decoded
    bool ownsBuffer = false;         // ownedBuffer must be released
    size_t ownedWords = 0;           // words in ownedBuffer; kept for the next record that fits
    double missingValue = 1e30;      // written where the bit-map marks a point absent
    GRIBRecord record;               // the record of the last unpackgrib call
    // Where unpackBDS puts the values of a grid that fits: row j at rowTable + j * rowTableStride,
    // for at most rowTableRows rows of at most rowTableStride values each. Null: a block of the
    // record's own.
    double* rowTable = nullptr;
    int rowTableStride = 0;
    int rowTableRows = 0;
    FILE* file = nullptr;            // the file opened by OpenFile
    unsigned long long fileSize = 0; // its size in octets when it was opened
    // Its name in what goes to standard error: the path OpenFile opened, or what the caller names
    // it (the compressed file a work file was unpacked from). Empty: a stream without a name.
    wxString fileName;
    // Why the last OpenFile failed or the last record could not be read, as words that follow
    // the file's name ("not found", "is GRIB edition 2, ..."); empty when the cause is not known.
    wxString problem;
    // Told how far the search for records has come in the file opened by OpenFile, as often as a
    // window needs to stay answering; when it returns false the load ends as at the end of the
    // file, with cancelled set. Empty: nothing is told.
    ReadProgress progress;
    bool cancelled = false; // the last load was stopped by progress

private:
    // The stages of unpackBDS, in order: the bit-map section, the packing of the binary data
    // section, the check that the grid fits what both hold, the rows for the values, the values.
    struct Bitmap;
    struct Packing;
    bool ReadBitmapSection(GRIBRecord* record, Bitmap* bitmap);
    bool ReadPackingHeader(GRIBRecord* record, Packing* packing);
    bool GridFitsItsData(const GRIBRecord& record, const Bitmap& bitmap, const Packing& packing);
    bool PlaceRows(GRIBRecord* record);
    void UnpackEveryPoint(GRIBRecord* record, const Packing& packing);
    void UnpackThroughBitmap(GRIBRecord* record, const Bitmap& bitmap, const Packing& packing);
    // A field of count bits at a bit position of the record.
    int BitsAt(const GRIBRecord& record, unsigned long bit, int count);

    int SkipEdition0(FILE* file, const unsigned char* head);
    // Finds the next "GRIB" at or after the file's position, the first kept octets of window
    // standing before it, and leaves the position just after it: 0 found, -1 none (or stopped).
    int FindRecordStart(FILE* file, unsigned char* window, size_t kept);
    // Tells progress where the read stands; false when it says stop.
    bool StillWanted(FILE* file);
    // A record that cannot be decoded: why, as words that follow the file's name; returns 1.
    int Damaged(const wxString& why);
    bool ReadRecordBody(FILE* file, unsigned char* into, size_t count);
    void ReleaseRows(GRIBRecord* record);
};

// Opens path for reading when it is a regular file, without blocking on a pipe or device. Null
// otherwise, with why (words that follow the file's name) in *whyNot when given.
FILE* OpenRegularFile(const wxString& path, wxString* whyNot);
