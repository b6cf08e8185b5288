#pragma once
// What the simulated receiver shows of the Earth: for each APT line, the ground under the scan of
// the satellite a pass text names (its elements, as the tracker writes them into the picture),
// land bright and sea dark from the coastline, with a few translucent cloud bands. The scan
// geometry is the image viewer's registration turned round (its pixel columns after calibration
// and the cross-track scale of the orbit model's altitude), so that the viewer's coastline falls
// on the picture's coasts.
#include "core/WorldMap.h"
#include "passes/Elements.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Land and water from closed coast rings (even-odd: a lake inside land is water, an island in it
// land again), kept as the sorted crossing longitudes of each row of latitude, so that a look-up
// is a binary search and the whole mask costs a few bytes per coast point.
class LandMask {
public:
    struct Point {
        double lat, lon; // degrees, north and east positive
    };
    // Each ring closes from its last point back to its first.
    explicit LandMask(const std::vector<std::vector<Point>>& rings);
    // The rings of a coast table: a ring ends where the segment mark changes.
    static std::vector<std::vector<Point>> Rings(const CWorldMap::MapPoint* points, int count);
    // The coast the image viewer draws by default (medium resolution, else the others), read
    // once for the whole program; empty (all sea) when there is no coast file.
    static std::shared_ptr<const LandMask> Shared();

    bool Land(double lat, double lon) const;
    bool Empty() const { return crossingCount == 0; }

    static constexpr double ROW_DEGREES = 0.02; // about a third of a picture pixel

private:
    std::vector<std::vector<float>> rows; // crossing longitudes, from the south pole up
    std::vector<char> flips;              // 1 where a ring across the date line covers -180
    size_t crossingCount = 0;
};

class EarthPicture {
public:
    // The instant (Unix milliseconds) a line is sent at, asked once per line when its words are
    // first wanted.
    using LineTime = std::function<int64_t(long line)>;
    explicit EarthPicture(LineTime lineTime, std::shared_ptr<const LandMask> land = nullptr);

    // Starts reading the coastline (LandMask::Shared) on a thread of its own, so that the first
    // pass need not wait for it: until it is read the Earth is all sea.
    void LoadLandMeanwhile();
    // The pass to show: the station line and element lines of a pass text. False, and the fixed
    // test pattern from then on, when it names no satellite with elements. The land mask is read
    // here when none was given or is being read.
    bool SetPass(const std::string& passText);
    bool HasPass() const;

    // An apt::AptPicture: the word of an image column (0..908) of channel 0 (A) or 1 (B).
    int Word(long line, int channel, int column);

    // The ground point of an image column of the line sent at an instant; false without a pass
    // or a position.
    bool GroundPoint(int64_t epochMs, int channel, int column, double* lat, double* lon) const;

    // The demodulator's picture rows start this many words into the APT line.
    static constexpr double DEMOD_WORD_OFFSET = 60;

private:
    struct Scan; // one line's track point and direction
    bool ScanAt(int64_t epochMs, Scan& scan) const;
    static void Ground(const Scan& scan, double nadirPixels, double* lat, double* lon);
    void MakeLine(long line);

    LineTime lineTime;
    mutable std::mutex lock; // SetPass on the program's thread, Word on the simulator's
    std::shared_ptr<const LandMask> land;
    std::shared_future<std::shared_ptr<const LandMask>> landReading;
    bool hasPass = false;
    keps elements;
    double slant = 0; // the viewer's overlay slant for the satellite, degrees
    long cachedLine = -1;
    std::vector<int> words; // both channels of the cached line
};
