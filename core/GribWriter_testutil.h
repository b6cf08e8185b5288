#pragma once
// A small GRIB edition 1 writer for tests, benchmarks and sample data: one record per call, simple
// packing, optional bit-map, latitude/longitude-style grids (types 0, 4, 10) or projected grids
// (types 3, 5). Header-only so that any test program or tool can include it.
//
//   gribtest::GribRecordSpec recordSpec;
//   recordSpec.parameter = 33; recordSpec.ni = 4; recordSpec.nj = 3; recordSpec.values = {...};
//   std::string bytes = gribtest::EncodeGribRecord(recordSpec);
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace gribtest {

struct GribRecordSpec {
    // Product definition
    int tableVersion = 128;
    int centre = 98;
    int process = 0;
    int gridId = 255;
    int parameter = 33;
    int levelType = 1;
    int level = 0;   // octets 11-12 as one number for the 16-bit level types, else octet 11
    int level2 = 0;  // octet 12 for the other level types
    int year = 2024; // full year (written as year of century and century)
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int timeUnit = 1; // 1 hour
    int p1 = 0;
    int p2 = 0;
    int timeRange = 0;
    int numberAveraged = 0;
    int numberMissing = 0;
    int subCentre = 0;
    int decimalScale = 0;              // D
    std::vector<uint8_t> pdsExtension; // local use octets after the standard part
    bool extensionAt41 = true;         // put them at PDS octet 41 (after 12 reserved octets)

    // Grid description
    bool hasGds = true;
    int gridType = 0;
    int ni = 0;
    int nj = 0;
    double la1 = 0, lo1 = 0; // degrees
    double la2 = 0, lo2 = 0; // degrees (types 0, 4, 10)
    double di = 0;           // degrees (types 0, 4, 10)
    double dj = 0;           // degrees; for type 4 the number of parallels pole to equator
    int resolutionFlags = 128;
    int scanMode = 0;
    double loV = 0;     // types 3 and 5
    int dx = 0, dy = 0; // metres, types 3 and 5
    int projectionCentre = 0;

    // Data: ni * nj values row by row. With useBitmap, a value equal to missing (or NaN) is absent.
    std::vector<double> values;
    int bitsPerValue = 16;
    bool useBitmap = false;
    double missing = 1e30;
};

namespace detail {

class BitWriter {
public:
    void Put(uint64_t value, int bits)
    {
        for (int b = bits - 1; b >= 0; --b) {
            if (used == 0)
                out.push_back('\0');
            if ((value >> b) & 1)
                out.back() = static_cast<char>(out.back() | (0x80 >> used));
            used = (used + 1) & 7;
        }
    }
    std::string out;
    int used = 0; // bits used in the last octet
};

inline void Put(std::string& s, uint64_t value, int octets)
{
    for (int i = octets - 1; i >= 0; --i)
        s.push_back(i < 8 ? static_cast<char>((value >> (8 * i)) & 0xFF) : '\0');
}

inline void PutSigned(std::string& s, long value, int octets)
{
    unsigned long mag = static_cast<unsigned long>(value < 0 ? -value : value);
    unsigned long sign = value < 0 ? 1UL << (8 * octets - 1) : 0;
    Put(s, sign | mag, octets);
}

inline long Milli(double degrees)
{
    return std::lround(degrees * 1000.0);
}

inline void SetLength(std::string& s, size_t at, size_t length)
{
    s[at] = static_cast<char>((length >> 16) & 0xFF);
    s[at + 1] = static_cast<char>((length >> 8) & 0xFF);
    s[at + 2] = static_cast<char>(length & 0xFF);
}

// IBM single-precision float not above v (so packed differences from it are never negative).
inline uint32_t IbmFloor(double v)
{
    if (v == 0)
        return 0;
    uint32_t sign = v < 0 ? 0x80000000u : 0;
    double a = std::fabs(v);
    int e = 0;
    while (a >= 1.0) {
        a /= 16.0;
        ++e;
    }
    while (a < 1.0 / 16.0) {
        a *= 16.0;
        --e;
    }
    double m = a * 16777216.0;
    uint64_t mant = static_cast<uint64_t>(sign ? std::ceil(m) : std::floor(m));
    if (mant >= (1u << 24)) {
        mant >>= 4;
        ++e;
    }
    int exp = std::clamp(e + 64, 0, 127);
    return sign | (static_cast<uint32_t>(exp) << 24) | static_cast<uint32_t>(mant);
}

inline double IbmValue(uint32_t w)
{
    double m = (w & 0xFFFFFF) / 16777216.0;
    double v = m * std::pow(16.0, static_cast<int>((w >> 24) & 0x7F) - 64);
    return (w & 0x80000000u) ? -v : v;
}

inline bool Is16BitLevel(int t)
{
    static const int types[] = {100, 103, 105, 107, 109, 111, 113, 115, 125, 160, 200, 201};
    return std::find(std::begin(types), std::end(types), t) != std::end(types);
}

} // namespace detail

// Packing chosen for a record: binary scale E, reference (IBM float) and the packed values.
struct GribPacking {
    int binaryScale = 0;
    uint32_t referenceIbm = 0;
    std::vector<uint64_t> packed;
    std::vector<bool> present; // per grid point, when a bit-map is used
};

inline GribPacking PackValues(const GribRecordSpec& s)
{
    GribPacking p;
    const double scale = std::pow(10.0, s.decimalScale);
    std::vector<double> scaled;
    for (double v : s.values) {
        bool absent = s.useBitmap && (std::isnan(v) || v == s.missing);
        p.present.push_back(!absent);
        if (!absent)
            scaled.push_back(v * scale);
    }
    if (scaled.empty())
        return p;
    double lo = *std::min_element(scaled.begin(), scaled.end());
    double hi = *std::max_element(scaled.begin(), scaled.end());
    p.referenceIbm = detail::IbmFloor(lo);
    double ref = detail::IbmValue(p.referenceIbm);
    if (s.bitsPerValue == 0)
        return p;
    const double maxX = std::ldexp(1.0, s.bitsPerValue) - 1.0;
    double range = hi - ref;
    int e = range > 0 ? static_cast<int>(std::floor(std::log2(range / maxX))) - 1 : 0;
    while (range / std::ldexp(1.0, e) > maxX)
        ++e;
    p.binaryScale = e;
    for (double v : scaled) {
        double x = std::round((v - ref) / std::ldexp(1.0, e));
        p.packed.push_back(static_cast<uint64_t>(std::clamp(x, 0.0, maxX)));
    }
    return p;
}

// Largest difference between a value and its decoded form for these settings (half a packing step,
// plus the float noise of the decoder).
inline double PackingTolerance(const GribRecordSpec& s)
{
    GribPacking p = PackValues(s);
    double step = std::ldexp(1.0, p.binaryScale) / std::pow(10.0, s.decimalScale);
    double big = 0;
    for (double v : s.values)
        if (!(s.useBitmap && (std::isnan(v) || v == s.missing)))
            big = std::max(big, std::fabs(v));
    return s.bitsPerValue == 0 ? 1e-6 * std::max(1.0, big) + 1e-9 : step / 2 + 1e-9 * std::max(1.0, big);
}

inline std::string EncodeGribRecord(const GribRecordSpec& s)
{
    using namespace detail;
    std::string rec = "GRIB";
    Put(rec, 0, 3); // total length, set at the end
    Put(rec, 1, 1); // edition

    // PDS
    const size_t pdsAt = rec.size();
    Put(rec, 0, 3);
    Put(rec, s.tableVersion, 1);
    Put(rec, s.centre, 1);
    Put(rec, s.process, 1);
    Put(rec, s.gridId, 1);
    Put(rec, (s.hasGds ? 128 : 0) | (s.useBitmap ? 64 : 0), 1);
    Put(rec, s.parameter, 1);
    Put(rec, s.levelType, 1);
    if (Is16BitLevel(s.levelType)) {
        Put(rec, s.level, 2);
    } else {
        Put(rec, s.level, 1);
        Put(rec, s.level2, 1);
    }
    int yoc = (s.year - 1) % 100 + 1;
    int century = (s.year - 1) / 100 + 1;
    Put(rec, yoc, 1);
    Put(rec, s.month, 1);
    Put(rec, s.day, 1);
    Put(rec, s.hour, 1);
    Put(rec, s.minute, 1);
    Put(rec, s.timeUnit, 1);
    Put(rec, s.p1, 1);
    Put(rec, s.p2, 1);
    Put(rec, s.timeRange, 1);
    Put(rec, s.numberAveraged, 2);
    Put(rec, s.numberMissing, 1);
    Put(rec, century, 1);
    Put(rec, s.subCentre, 1);
    PutSigned(rec, s.decimalScale, 2);
    if (!s.pdsExtension.empty()) {
        if (s.extensionAt41)
            Put(rec, 0, 12);
        rec.append(s.pdsExtension.begin(), s.pdsExtension.end());
    }
    SetLength(rec, pdsAt, rec.size() - pdsAt);

    // GDS
    if (s.hasGds) {
        const size_t at = rec.size();
        Put(rec, 0, 3);
        Put(rec, 0, 1);   // NV
        Put(rec, 255, 1); // PV/PL
        Put(rec, s.gridType, 1);
        Put(rec, s.ni, 2);
        Put(rec, s.nj, 2);
        PutSigned(rec, Milli(s.la1), 3);
        PutSigned(rec, Milli(s.lo1), 3);
        Put(rec, s.resolutionFlags, 1);
        if (s.gridType == 3 || s.gridType == 5) {
            PutSigned(rec, Milli(s.loV), 3);
            Put(rec, s.dx, 3);
            Put(rec, s.dy, 3);
            Put(rec, s.projectionCentre, 1);
            Put(rec, s.scanMode, 1);
            Put(rec, 0, 4);
        } else {
            PutSigned(rec, Milli(s.la2), 3);
            PutSigned(rec, Milli(s.lo2), 3);
            Put(rec, Milli(s.di), 2);
            Put(rec, s.gridType == 4 ? std::lround(s.dj) : Milli(s.dj), 2);
            Put(rec, s.scanMode, 1);
            Put(rec, 0, 4);
        }
        SetLength(rec, at, rec.size() - at);
    }

    GribPacking p = PackValues(s);

    // BMS
    if (s.useBitmap) {
        BitWriter bits;
        for (bool b : p.present)
            bits.Put(b ? 1 : 0, 1);
        if (bits.out.size() % 2)
            bits.out.push_back('\0');
        size_t length = 6 + bits.out.size();
        int unused = static_cast<int>(bits.out.size() * 8 - p.present.size());
        const size_t at = rec.size();
        Put(rec, length, 3);
        Put(rec, unused, 1);
        Put(rec, 0, 2);
        rec += bits.out;
        (void)at;
    }

    // BDS
    {
        BitWriter bits;
        for (uint64_t x : p.packed)
            bits.Put(x, s.bitsPerValue);
        if ((11 + bits.out.size()) % 2)
            bits.out.push_back('\0');
        size_t length = 11 + bits.out.size();
        int unused = static_cast<int>(bits.out.size() * 8 - p.packed.size() * s.bitsPerValue);
        Put(rec, length, 3);
        Put(rec, unused & 0x0F, 1); // simple packing, floating point values
        PutSigned(rec, p.binaryScale, 2);
        Put(rec, p.referenceIbm, 4);
        Put(rec, s.bitsPerValue, 1);
        rec += bits.out;
    }

    rec += "7777";
    SetLength(rec, 4, rec.size());
    return rec;
}

// A regular latitude/longitude grid from north-west corner (la1, lo1), south-east corner (la2, lo2),
// filled by f(lat, lon).
template <typename F>
GribRecordSpec LatLonSpec(double la1, double lo1, double la2, double lo2, double step, F f)
{
    GribRecordSpec s;
    s.gridType = 0;
    s.la1 = la1;
    s.lo1 = lo1;
    s.la2 = la2;
    s.lo2 = lo2;
    s.di = step;
    s.dj = step;
    s.ni = static_cast<int>(std::lround((lo2 - lo1) / step)) + 1;
    s.nj = static_cast<int>(std::lround((la1 - la2) / step)) + 1;
    for (int j = 0; j < s.nj; ++j)
        for (int i = 0; i < s.ni; ++i)
            s.values.push_back(f(la1 - j * step, lo1 + i * step));
    return s;
}

inline bool WriteGribFile(const std::string& path, const std::vector<std::string>& records)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (const std::string& r : records)
        ok = ok && std::fwrite(r.data(), 1, r.size(), f) == r.size();
    return std::fclose(f) == 0 && ok;
}

// Wind (parameters 33 and 34, 5 m/s) and pressure (parameter 2, rising northwards) over the North
// Atlantic on a 5-degree grid from 2024-03-05 00 UTC, at each of the forecast hours given.
inline std::vector<std::string> WindAndPressureRecords(std::initializer_list<int> hours)
{
    std::vector<std::string> records;
    for (int p1 : hours)
        for (int parameter : {33, 34, 2}) {
            GribRecordSpec record = LatLonSpec(70, -80, 10, 10, 5, [&](double lat, double) {
                return parameter == 2 ? 101000 + 10 * lat : 5.0;
            });
            record.parameter = parameter;
            record.year = 2024;
            record.month = 3;
            record.day = 5;
            record.p1 = p1;
            records.push_back(EncodeGribRecord(record));
        }
    return records;
}

// Wind pairs (parameters 33 and 34) 6 hours apart from 2026-03-05 00 UTC on a 0.5-degree grid, with
// values varied enough that bzip2 in 100 kB blocks spreads a few pairs over several blocks.
inline std::vector<std::string> VariedWindRecords(int pairs)
{
    std::vector<std::string> out;
    for (int k = 0; k < pairs; ++k)
        for (int parameter : {33, 34}) {
            GribRecordSpec s = LatLonSpec(60, -40, 30, 0, 0.5, [k, parameter](double lat, double lon) {
                return std::sin(lat * 0.37 + k) * 12 + std::cos(lon * 0.053 * parameter + k) * 7;
            });
            s.parameter = parameter;
            s.year = 2026;
            s.month = 3;
            s.day = 5;
            s.p1 = 6 * k;
            out.push_back(EncodeGribRecord(s));
        }
    return out;
}

// The whole of a file's bytes; false when it cannot be opened.
inline bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes.clear();
    char piece[65536];
    for (size_t got; (got = std::fread(piece, 1, sizeof piece, f)) > 0;)
        bytes.append(piece, got);
    std::fclose(f);
    return true;
}

// Compresses plain with the bzip2 tool in 100 kB blocks into compressed, then cuts the result at
// the share at of its length (cut), or changes the octet there (damaged part-way).
inline bool CompressAndDamage(const std::string& plain, const std::string& compressed, double at, bool cut)
{
    const std::string command = "/usr/bin/bzip2 -1 -c '" + plain + "' > '" + compressed + "'";
    if (std::system(command.c_str()) != 0)
        return false;
    std::string bytes;
    if (!ReadFileBytes(compressed, bytes))
        return false;
    const size_t where = static_cast<size_t>(bytes.size() * at);
    if (cut)
        bytes.resize(where);
    else
        bytes[where] = static_cast<char>(bytes[where] ^ 0x5A);
    return WriteGribFile(compressed, {bytes});
}

// Compresses plain as CompressAndDamage does, then changes the start pointer (origPtr) of the
// block numbered block (from 0). Such a block still decodes: it unpacks in full to its own text
// turned round, wrong from its first octet, and only its check value at the end finds the fault.
// A reader that keeps what a damaged block gave out reads records of the wrong values.
inline bool CompressAndTurnBlock(const std::string& plain, const std::string& compressed, int block)
{
    if (!CompressAndDamage(plain, compressed, 1.0, true))
        return false;
    std::string bytes;
    if (!ReadFileBytes(compressed, bytes))
        return false;
    // Blocks are not aligned on octets: look for each one's 48-bit mark bit by bit.
    const uint64_t blockMark = 0x314159265359ULL;
    const uint64_t mask = (1ULL << 48) - 1;
    uint64_t window = 0;
    int seen = -1;
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        window = ((window << 1) | ((static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1)) & mask;
        if (bit < 47 || window != blockMark || ++seen != block)
            continue;
        // After the mark: 32 bits of check value, 1 bit "randomised", 24 bits of origPtr; its
        // lowest bit changes.
        const size_t target = bit + 1 + 32 + 1 + 23;
        if (target / 8 >= bytes.size())
            return false;
        bytes[target / 8] = static_cast<char>(bytes[target / 8] ^ (0x80 >> (target % 8)));
        return WriteGribFile(compressed, {bytes});
    }
    return false;
}

} // namespace gribtest
