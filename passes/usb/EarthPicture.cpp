#include "passes/usb/EarthPicture.h"

#include "passes/SatPos.h"
#include "passes/ScanGeometry.h"
#include "passes/apt/AptSynth.h"
#include "platform/Folders.h"
#include "platform/Time.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>
#include <utility>

namespace {

constexpr double kDeg = M_PI / 180;

// The image viewer's registration (passes/ScanGeometry.h): a column's distance from the nadir
// column of its channel times the scale of the row's altitude is its distance across the track,
// to the right of the direction of travel for a southbound pass; other passes are turned by half
// a turn.
constexpr double kPictureColumns = registration::kPictureColumns;
constexpr int kNameFieldChars = 11;

// Words of the ground, channel A (visible) and B (infrared).
constexpr int kLand[2] = {200, 170};
constexpr int kSea[2] = {40, 70};
constexpr int kCloud = 250;
constexpr double kCloudCover = 0.4; // at most: a coast under a cloud keeps most of its contrast

// How much cloud lies over a place: bands a few tenths of a degree wide running south-west to
// north-east, every 9 degrees.
double Cloud(double lat, double lon)
{
    const double b = std::sin(2 * M_PI * (lat + 0.5 * lon) / 9.0);
    return std::clamp((b - 0.7) / 0.3, 0.0, 1.0) * kCloudCover;
}

struct Vec {
    double x, y, z;
};
Vec Unit(double lat, double lon)
{
    return {std::cos(lat * kDeg) * std::cos(lon * kDeg), std::cos(lat * kDeg) * std::sin(lon * kDeg),
            std::sin(lat * kDeg)};
}

// Initial course (degrees) from one point to another on the sphere.
double Course(double lat1, double lon1, double lat2, double lon2)
{
    const double dl = (lon2 - lon1) * kDeg;
    const double y = std::sin(dl) * std::cos(lat2 * kDeg);
    const double x = std::cos(lat1 * kDeg) * std::sin(lat2 * kDeg) -
                     std::sin(lat1 * kDeg) * std::cos(lat2 * kDeg) * std::cos(dl);
    return std::atan2(y, x) / kDeg;
}

} // namespace

LandMask::LandMask(const std::vector<std::vector<Point>>& rings)
    : rows(static_cast<size_t>(std::lround(180 / ROW_DEGREES))), flips(rows.size(), 0)
{
    // Each ring is followed with its longitudes unwrapped (no jump of more than half a turn from
    // point to point), so that a ring across the date line stays one shape. A crossing at the
    // unwrapped longitude L = N + 360 m (N within -180..180) counts as N, and m once more for the
    // parity of its row: a place is inside when the crossings west of it and those turns together
    // are odd (a ray from the place round the whole row, counting every copy of the ring).
    const int rowCount = static_cast<int>(rows.size());
    for (const auto& ring : rings) {
        if (ring.size() < 3)
            continue;
        double aLon = ring[0].lon;
        for (size_t i = 0; i < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            const double step = std::remainder(b.lon - a.lon, 360.0);
            const double bLon = aLon + step;
            if (a.lat != b.lat) {
                // Rows whose middle latitude lies in [low, high): a vertex on a row counts once.
                const double low = std::min(a.lat, b.lat), high = std::max(a.lat, b.lat);
                const int first = std::max(0, static_cast<int>(std::ceil((low + 90) / ROW_DEGREES - 0.5)));
                const int last =
                    std::min(rowCount, static_cast<int>(std::ceil((high + 90) / ROW_DEGREES - 0.5)));
                for (int r = first; r < last; ++r) {
                    const double lat = -90 + (r + 0.5) * ROW_DEGREES;
                    const double lon = aLon + (lat - a.lat) / (b.lat - a.lat) * (bLon - aLon);
                    const double turns = std::floor((lon + 180) / 360);
                    rows[static_cast<size_t>(r)].push_back(static_cast<float>(lon - 360 * turns));
                    flips[static_cast<size_t>(r)] ^= static_cast<char>(static_cast<long long>(turns) & 1);
                    ++crossingCount;
                }
            }
            aLon = bLon;
        }
    }
    for (auto& row : rows) {
        std::sort(row.begin(), row.end());
        row.shrink_to_fit();
    }
}

std::vector<std::vector<LandMask::Point>> LandMask::Rings(const CWorldMap::MapPoint* points, int count)
{
    std::vector<std::vector<Point>> pieces;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || points[i].segment != points[i - 1].segment)
            pieces.emplace_back();
        pieces.back().push_back({points[i].lat, points[i].lon});
    }
    // The coast files come from a tiled export: a coast that crosses a tile's edge is cut there
    // into pieces, each ending where the next begins (at the date line, on its other side). The
    // pieces are joined into their rings again.
    auto key = [](const Point& p) { return std::make_pair(p.lat, p.lon == -180 ? 180.0 : p.lon); };
    auto open = [&](const std::vector<Point>& piece) { return key(piece.front()) != key(piece.back()); };
    std::map<std::pair<double, double>, size_t> startOf;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (open(pieces[i]))
            startOf.emplace(key(pieces[i].front()), i);
    std::vector<char> joined(pieces.size(), 0);
    std::vector<std::vector<Point>> rings;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (joined[i])
            continue;
        joined[i] = 1;
        std::vector<Point> ring = std::move(pieces[i]);
        while (open(ring)) {
            const auto next = startOf.find(key(ring.back()));
            if (next == startOf.end() || joined[next->second])
                break; // left open: closed by its chord
            joined[next->second] = 1;
            const std::vector<Point>& piece = pieces[next->second];
            ring.insert(ring.end(), piece.begin() + 1, piece.end());
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

std::shared_ptr<const LandMask> LandMask::Shared()
{
    static const std::shared_ptr<const LandMask> mask = [] {
        CWorldMap coast;
        coast.dataFolder = DefaultDataFolder();
        for (const char* name : {"medcoord.xmp", "locoord.xmp", "hicoord.xmp"}) {
            coast.pointCount = 0;
            coast.LoadYFileSet(name);
            // Drawn behind the start-up of a program: a file it cannot read goes to the log.
            for (const wxString& text : coast.TakeReadFailures())
                wxLogMessage("%s", text);
            if (coast.pointCount > 0)
                break;
        }
        return std::make_shared<const LandMask>(Rings(coast.points.data(), coast.pointCount));
    }();
    return mask;
}

bool LandMask::Land(double lat, double lon) const
{
    lon = std::remainder(lon, 360.0); // -180..180
    const int r = static_cast<int>(std::floor((lat + 90) / ROW_DEGREES));
    if (r < 0 || r >= static_cast<int>(rows.size()))
        return false;
    const std::vector<float>& row = rows[static_cast<size_t>(r)];
    const auto west = std::lower_bound(row.begin(), row.end(), static_cast<float>(lon));
    return ((west - row.begin()) + flips[static_cast<size_t>(r)]) % 2 == 1;
}

struct EarthPicture::Scan {
    Vec point;     // the track point
    Vec along;     // unit tangent there in the direction of travel
    Vec across;    // unit tangent there, the course of increasing nadir distance
    double lat;    // of the track point
    double scale;  // degrees of arc per pixel across the track
    double rowArc; // degrees of arc the track point moves in a row (half a second)
    double rowLat; // degrees of latitude it moves in a row
    bool turned;   // the viewer turns this pass by half a turn
};

EarthPicture::EarthPicture(LineTime t, std::shared_ptr<const LandMask> mask)
    : lineTime(std::move(t)), land(std::move(mask)), words(2 * apt::IMAGE_WORDS)
{
}

bool EarthPicture::SetPass(const std::string& passText)
{
    keps set;
    std::string name;
    const size_t noaa = passText.find("NOAA");
    if (noaa != std::string::npos) {
        std::string lines[3];
        SplitElementLines(passText, noaa, lines);
        set = CutElementFields(lines, kNameFieldChars);
        name = passText.substr(noaa, 7);
    }
    const bool usable = !set.IsEmpty() && set.num[6] > 0;
    bool readLand;
    {
        std::lock_guard<std::mutex> hold(lock);
        readLand = usable && !land && !landReading.valid();
    }
    std::shared_ptr<const LandMask> mask;
    if (readLand)
        mask = LandMask::Shared(); // outside the lock: the simulator goes on meanwhile
    std::lock_guard<std::mutex> hold(lock);
    if (mask)
        land = mask;
    hasPass = usable;
    elements = set;
    slant = registration::OverlaySlant(name);
    cachedLine = -1;
    return usable;
}

void EarthPicture::LoadLandMeanwhile()
{
    std::lock_guard<std::mutex> hold(lock);
    if (land || landReading.valid())
        return;
    try {
        landReading = std::async(std::launch::async, [] { return LandMask::Shared(); }).share();
    } catch (const std::system_error&) {
        // No thread to be had: the first pass reads it.
    }
}

bool EarthPicture::HasPass() const
{
    std::lock_guard<std::mutex> hold(lock);
    return hasPass;
}

bool EarthPicture::ScanAt(int64_t epochMs, Scan& scan) const
{
    const CSatPos model(0, elements.num, 0, 0, 5.0);
    struct Fix {
        double lat = 0, lon = 0, radius = 0;
    };
    // The sub-satellite point half a second (a row) and a second on.
    auto at = [&](int64_t ms, Fix& f) {
        const int64_t whole = ms - ((ms % 1000) + 1000) % 1000;
        double elevation, azimuth, phase, range, r1, r2;
        return model.Position(FromEpochMilliseconds(whole), (ms - whole) / 1000.0, &f.radius, &elevation,
                              &azimuth, &phase, &range, &r1, &r2, &f.lat, &f.lon);
    };
    Fix now, next, after;
    if (!at(epochMs, now) || !at(epochMs + 500, next) || !at(epochMs + 1000, after))
        return false;
    scan.turned = !(now.lat > next.lat);
    // A turned picture reads its track one row later.
    const Fix& p0 = scan.turned ? next : now;
    const Fix& p1 = scan.turned ? after : next;
    const double c = std::cos(p0.lat * 0.0174533);
    const double track = Course(p0.lat, p0.lon, p1.lat, p1.lon);
    const double course = track + (scan.turned ? c * slant / 2 - 90 : 2 * c * slant + 90);
    const double altitude = p0.radius - registration::kEarthRadiusKm;
    scan.scale = registration::MilesPerPixel(altitude) / 60;
    scan.lat = p0.lat;
    scan.point = Unit(p0.lat, p0.lon);
    const Vec q = Unit(p1.lat, p1.lon);
    scan.rowArc =
        std::acos(std::clamp(scan.point.x * q.x + scan.point.y * q.y + scan.point.z * q.z, -1.0, 1.0)) / kDeg;
    scan.rowLat = p1.lat - p0.lat;
    const Vec north = {-std::sin(p0.lat * kDeg) * std::cos(p0.lon * kDeg),
                       -std::sin(p0.lat * kDeg) * std::sin(p0.lon * kDeg), std::cos(p0.lat * kDeg)};
    const Vec east = {-std::sin(p0.lon * kDeg), std::cos(p0.lon * kDeg), 0};
    auto tangent = [&](double degrees) {
        const double cc = std::cos(degrees * kDeg), sc = std::sin(degrees * kDeg);
        return Vec{cc * north.x + sc * east.x, cc * north.y + sc * east.y, cc * north.z + sc * east.z};
    };
    scan.along = tangent(track);
    scan.across = tangent(course);
    return true;
}

namespace {
// Nadir distance in pixels of an image word of a channel, as the viewer's registration reads the
// column where the demodulator and the calibration put it.
double NadirPixels(int channel, int column, bool turned)
{
    const double word = (channel == 0 ? apt::IMAGE_A_START : apt::IMAGE_B_START) + column;
    double x = (word - EarthPicture::DEMOD_WORD_OFFSET) * kPictureColumns / apt::WORDS_PER_LINE -
               registration::kAlignShift;
    if (x < 0)
        x += kPictureColumns;
    return registration::NadirPixels(turned ? kPictureColumns - 1 - x : x, turned);
}

Vec Along(const Vec& p, const Vec& u, double arcDegrees)
{
    const double c = std::cos(arcDegrees * kDeg), s = std::sin(arcDegrees * kDeg);
    return {c * p.x + s * u.x, c * p.y + s * u.y, c * p.z + s * u.z};
}
} // namespace

// The ground that the viewer's outline puts at a nadir distance on the scan's row. The outline
// finds a place's row from where the track crosses its latitude, and counts the distance along
// the track from there in pixels across the track, which are longer than rows; so a place off
// nadir, whose latitude the track crosses some rows before or after its own, is drawn a fraction
// of those rows away. The ground is taken that far the other way along the track.
void EarthPicture::Ground(const Scan& scan, double nadirPixels, double* lat, double* lon)
{
    const double arc = nadirPixels * scan.scale;
    Vec g = Along(scan.point, scan.across, arc);
    if (std::fabs(scan.rowLat) > 1e-4 && scan.rowArc > 0) {
        const double latitude = std::asin(std::clamp(g.z, -1.0, 1.0)) / kDeg;
        const double crossingRows = (latitude - scan.lat) / scan.rowLat;
        const double rows = std::clamp(-crossingRows * (1 - scan.rowArc / scan.scale), -50.0, 50.0);
        g = Along(Along(scan.point, scan.along, rows * scan.rowArc), scan.across, arc);
    }
    const double norm = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
    *lat = std::asin(std::clamp(g.z / norm, -1.0, 1.0)) / kDeg;
    *lon = std::atan2(g.y, g.x) / kDeg;
}

bool EarthPicture::GroundPoint(int64_t epochMs, int channel, int column, double* lat, double* lon) const
{
    std::lock_guard<std::mutex> hold(lock);
    Scan scan;
    if (!hasPass || !ScanAt(epochMs, scan))
        return false;
    Ground(scan, NadirPixels(channel, column, scan.turned), lat, lon);
    return true;
}

void EarthPicture::MakeLine(long line)
{
    cachedLine = line;
    if (!land && landReading.valid() &&
        landReading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        land = landReading.get();
    Scan scan;
    if (!ScanAt(lineTime(line), scan)) {
        std::fill(words.begin(), words.end(), kSea[0]);
        return;
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int column = 0; column < apt::IMAGE_WORDS; ++column) {
            double lat, lon;
            Ground(scan, NadirPixels(ch, column, scan.turned), &lat, &lon);
            const int ground = land && land->Land(lat, lon) ? kLand[ch] : kSea[ch];
            words[static_cast<size_t>(ch * apt::IMAGE_WORDS + column)] =
                static_cast<int>(std::lround(ground + Cloud(lat, lon) * (kCloud - ground)));
        }
}

int EarthPicture::Word(long line, int channel, int column)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!hasPass)
        return apt::TestPictureWord(line, channel, column);
    if (line != cachedLine)
        MakeLine(line);
    return words[static_cast<size_t>(channel * apt::IMAGE_WORDS +
                                     std::clamp(column, 0, apt::IMAGE_WORDS - 1))];
}
