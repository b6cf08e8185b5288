#pragma once
// Depth and elevation grids for tests: sparse files of the real size and layout in a fresh
// temporary data folder, with only the cells a test reads written. The shared folder points at
// an empty folder of the same temporary directory for the test's lifetime.
#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"

#include "platform/SharedFolders_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

class DepthGridFolder : public DataAndSharedFolders {
protected:
    static constexpr uint64_t kTbaseBytes = uint64_t(CSeaDepth::kRows) * CSeaDepth::kColumns * 4;
    static constexpr uint64_t kEtopo2Bytes = uint64_t(CSeaDepth2::kRows) * CSeaDepth2::kColumns * 2;

    std::filesystem::path MakeSparse(const char* name, uint64_t size)
    {
        const std::filesystem::path p = root / "data" / name;
        std::FILE* f = std::fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f)
            std::fclose(f);
        std::filesystem::resize_file(p, size);
        return p;
    }
    void MakeEtopo2() { etopo2 = MakeSparse("ETOPO2.raw.bin", kEtopo2Bytes); }
    void MakeTbase() { tbase = MakeSparse("tbase.int", kTbaseBytes); }

    // The cell holding a position, as the grids index it (whole cells toward zero).
    static uint64_t Etopo2Offset(float lat, float lon)
    {
        const int row = CSeaDepth2::kRows / 2 - int(lat * 30.0f);
        const int column = CSeaDepth2::kColumns / 2 + int(lon * 30.0f);
        return (uint64_t(row) * CSeaDepth2::kColumns + column) * 2;
    }
    static uint64_t TbaseOffset(float lat, float lon)
    {
        const int row = CSeaDepth::kRows / 2 - int(lat * 12.0f);
        const int column = (int(lon * 12.0f) + CSeaDepth::kColumns) % CSeaDepth::kColumns;
        return (uint64_t(row) * CSeaDepth::kColumns + column) * 4;
    }

    // Big-endian cells, as the grids are published.
    void SetEtopo2(float lat, float lon, int16_t metres)
    {
        const uint16_t u = uint16_t(metres);
        const unsigned char b[2] = {uint8_t(u >> 8), uint8_t(u)};
        Write(etopo2, Etopo2Offset(lat, lon), b, 2);
    }
    void SetTbase(float lat, float lon, int32_t metres)
    {
        const uint32_t u = uint32_t(metres);
        const unsigned char b[4] = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
        Write(tbase, TbaseOffset(lat, lon), b, 4);
    }

    static void Write(const std::filesystem::path& p, uint64_t offset, const unsigned char* b, size_t n)
    {
        const int fd = ::open(p.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, b, n, off_t(offset)), ssize_t(n));
        ::close(fd);
    }

    std::filesystem::path etopo2;
    std::filesystem::path tbase;
};
