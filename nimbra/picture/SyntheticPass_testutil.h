#pragma once
// Synthetic passes for the calibration tests and the benchmark.
#include <array>
#include <vector>

inline constexpr int kWidth = 1800;

// A received pass as the demodulator writes it: telemetry band A at columns 810-848 and band B at
// 1710-1748 (16 wedges of 8 rows, repeating every 128 rows), space B at 884-930, and an image
// pattern everywhere else. Band B becomes the left channel's telemetry once rows are aligned.
struct SyntheticPass {
    int rows = 600;
    int framePhase = 0; // raw row where wedge 1 of a frame starts
    // Wedges 1-16: eight grey levels, zero modulation, thermistors, patch, back scan, channel id.
    std::array<int, 16> bandB{32, 64, 96, 128, 160, 192, 224, 255, 10, 120, 121, 122, 123, 100, 140, 128};
    std::array<int, 16> bandA{32, 64, 96, 128, 160, 192, 224, 255, 12, 130, 131, 132, 133, 110, 150, 64};
    // Columns 1732-1748 of band B, where only the dark-block search looks; -1: as bandB.
    std::array<int, 16> bandBTail{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int space = 240;
    int midGreyEvery = 0;                      // every n-th row has one mid-grey space pixel
    int telemetryFirst = 0, telemetryEnd = -1; // raw rows with telemetry; plain grey 200 elsewhere

    static int Image(int c, int r) { return (c * 7 + r * 13) % 256; }

    std::vector<unsigned char> Build() const
    {
        std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * rows * 3);
        const int end = telemetryEnd < 0 ? rows : telemetryEnd;
        for (int r = 0; r < rows; ++r) {
            const int wedge = ((r - framePhase) % 128 + 128) % 128 / 8;
            const bool telemetry = r >= telemetryFirst && r < end;
            for (int c = 0; c < kWidth; ++c) {
                int v = Image(c, r);
                if (c >= 810 && c <= 848)
                    v = telemetry ? bandA[wedge] : 200;
                else if (c >= 1710 && c <= 1748)
                    v = !telemetry                             ? 200
                        : (c >= 1732 && bandBTail[wedge] >= 0) ? bandBTail[wedge]
                                                               : bandB[wedge];
                else if (c >= 884 && c <= 930)
                    v = (midGreyEvery && r % midGreyEvery == 0 && c == 900) ? 128 : space;
                unsigned char* p = &rgb[(static_cast<size_t>(r) * kWidth + c) * 3];
                p[0] = p[1] = p[2] = static_cast<unsigned char>(v);
            }
        }
        return rgb;
    }
};
