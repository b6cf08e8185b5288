#pragma once
// The image viewer's picture and what is computed from it, without a window: the RGB picture the
// view draws, the grey plane it was made from, the one-level undo copy, the palettes, the telemetry
// calibration and the per-row registration tables. The document owns one and stays thin: where a
// step needs the screen (repaint, palette strip, slider) the model calls a hook the document sets.
#include "core/WindComponent.h"
#include "core/WorldMap.h"
#include "passes/Elements.h"
#include "passes/ScanGeometry.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct PictureColour {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    bool operator==(const PictureColour& o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const PictureColour& o) const { return !(*this == o); }
};

// One colour per grey value, entry 255 included.
using Palette = std::array<PictureColour, 256>;

// Entry i = (i, i, i).
Palette GreyPalette();

// The satellite's position for one picture row (the registration's ground track).
struct GroundTrackPoint {
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
    double altitude = 0;  // km
    double elevation = 0; // degrees above the station's horizon
    double azimuth = 0;   // degrees
};

// A picture pixel: column x, row y.
struct PixelPoint {
    int x = 0;
    int y = 0;
};

enum class CalibrationResult {
    NotRegistered,         // no picture 1800 columns wide: nothing was done
    Calibrated,            // registered, wedges read, references and channel names set
    NoTelemetryFrame,      // registered, "Thermal calibration data not found"
    InvalidZeroModulation, // registered, "Invalid zero modulation index"
};

// The grey value at a column (0 to kPictureWidth - 1) and row of a picture.
using GreyAt = std::function<int(int column, int row)>;

// The stage of the calibration that follows the pixel values: the telemetry frame searched in the
// aligned, mirrored picture of `height` rows, the two wedge tables read there (again two rows up
// when the first reading holds no zero-modulation wedge) and, when one is found, turned to start
// at it. result is Calibrated, NoTelemetryFrame or InvalidZeroModulation; the tables are those
// last read (empty without a frame).
struct TelemetryReading {
    CalibrationResult result = CalibrationResult::NoTelemetryFrame;
    int frame = -1;
    std::array<uint32_t, 16> left{};
    std::array<uint32_t, 16> right{};
};
TelemetryReading ReadTelemetry(const GreyAt& grey, int height);

// What calibration needs from the rest of the document: the pass text parser, the orbit model and
// the coastline table. Any of them may be left empty.
struct CalibrationServices {
    std::function<void()> readElements;
    std::function<GroundTrackPoint(int row)> groundTrack;
    const CWorldMap::MapPoint* coastPoints = nullptr;
    int coastPointCount = 0;
};

class CPictureModel {
public:
    static constexpr int kPictureWidth = 1800; // two channels of 900 columns
    static constexpr int kMaxRows = 2400;      // 20 minutes at two rows a second
    static constexpr int kMaxLandPoints = 70000;
    // Rows at the ends of a pass with no track direction to place their pixels by: rows
    // y < kUntrackedRows and y > H - kUntrackedRows (the first five and the last four).
    static constexpr int kUntrackedRows = 5;
    static constexpr int kAlignShift =
        registration::kAlignShift; // columns every row is rotated left by calibration

    // Reads the ramp colours, "TempCorr" and "Units" of the store NIMBRA.
    CPictureModel();
    CPictureModel(const CPictureModel&) = delete;
    CPictureModel& operator=(const CPictureModel&) = delete;

    // Opens a picture file: reads it, checks that it is a receiver picture (messages for an empty
    // one, a wrong width, too many rows), calibrates and registers it against the coastline table
    // (may be null) and fills the grey plane. False, with the model unchanged, when refused.
    bool OpenPicture(const wxString& path, const CWorldMap* coast = nullptr);
    // Reads the vessel track from "route.txt" in the data folder (ending with its separator): a
    // missing, unreadable, oversized or empty file gives an empty track (the log says why for any
    // but a missing one); the picture opens either way.
    void ReadTrack(const wxString& dataFolder);
    // Parses the pass text block of the picture into the station, name, elements and pass times.
    void ReadEle();
    // The services calibration uses, wired to this model's text block reader, orbit model and the
    // coastline table.
    CalibrationServices RegistrationServices(const CWorldMap* coast);

    // Takes a picture of width x height RGB pixels (rgb holds width x height x 3 bytes). Sizes are
    // checked before anything is allocated: 1..1800 columns and 1..2400 rows, else false and the
    // model is left as it was. The grey plane and the undo copy are allocated, undo is cleared.
    bool SetPicture(const unsigned char* rgb, int width, int height);
    // Fills the grey plane from the red bytes of the picture.
    void SaveTemp();

    // Hooks for the window code, each may be empty.
    std::function<void()> updateAllViews;
    std::function<void(const Palette&)> paintPaletteStrip;                         // tool-box strip
    std::function<void(int centre, const wxString& temperature)> showNarrowCentre; // slider and text

    // What the picture's colours show: the received grey (or a filter of it), a ramp of the
    // Channel menu, the palette editor's temperatures, a channel blend or the depth map. Kept with
    // the undo copy, so that Undo brings back the name with the pixels.
    enum class Enhancement { none, ramp, temperature, blend, depthMap };
    Enhancement enhancement = Enhancement::none;

    // Palettes and enhancement ramps; the picture then shows `kind`.
    void PunchPalette(const Palette& colours, Enhancement kind);
    void ReadRampColours();
    void OnNoaaEnhance();
    void OnNoaaNarrowenhance();
    void OnNoaaVisibleenhance();
    void OnNoaaIrloenhance();
    void OnNoaaIrhienhance();
    void OnShortSliding(int sliderValue);

    // Undo and filters. The undo copy holds the picture and whether the contour lines were shown
    // over it: Undo brings back what the window showed before the last change.
    void SaveBuffer();
    void RestoreBuffer();
    void RestoreBitmap();
    // Undo All Changes: the received grey picture, without the contour lines.
    void UndoAllChanges();
    PictureColour GetMono(int x, int y) const;
    void OnUndo();
    void OnPictureHisteq();
    void OnNoaaChannelequalization();
    void OnPicture3deffect();
    void OnPictureSmooth();

    // Temperatures of a grey value, measured against the left channel's reference.
    float PixToTemp(int value) const;
    wxString PixToTempS(int value) const;

    // Left channel made a weighted colour mix of both channels with the gains of the store.
    void Blend();

    // Telemetry calibration; shows its two failure messages through the message service.
    CalibrationResult OnNoaaCalibrate(const CalibrationServices& services);
    void ReAllign(int shift);
    void ProcessFlip();
    void OnPictureFlipvertically();
    // Image > Flip Vertically: the half turn calibration makes, with the grey plane and the
    // contours (registration, grid and outline follow the turn through `flipped`); Undo turns the
    // picture back.
    void TurnPicture();
    // Names each channel after the modulation wedge that matches its identification wedge; the
    // tables must already start at the zero-modulation wedge.
    void NameChannels();

    // Registration: the satellite for one row, pixel to position and back, a plain-sailing step.
    GroundTrackPoint GroundTrack(int row) const;
    void PixtoPos(int x, int y, double& latitude, double& longitude) const;
    // PixtoPos in two steps for loops over every pixel of a row: what depends on the row only,
    // then a column of that row (the same position as PixtoPos gives).
    struct RowTrack {
        bool onTrack = false; // false: every pixel of the row is at 0, 0
        double latitude = 0, longitude = 0, scale = 0, course = 0;
    };
    RowTrack PixtoPosRow(int y) const;
    // Whether the pixels of a row have positions: the first and last rows of a pass have no track
    // direction to measure from (kUntrackedRows), and PixtoPos gives them 0, 0.
    bool RowHasTrack(int y) const { return PixtoPosRow(y).onTrack; }
    void PixtoPos(const RowTrack& row, int x, double& latitude, double& longitude) const;
    void LatToPix(double latitude, double longitude, PixelPoint& left, PixelPoint& right) const;
    static void PlainSailingProgress(double latitude, double longitude, double course, double distance,
                                     double& newLatitude, double& newLongitude);

    // Outline alignment: the loss-of-signal time moved by whole seconds (later for a positive count
    // on an upright picture, earlier on a turned one) and the per-row tables refilled from the orbit
    // for the current reference position.
    void MoveOutlineInTime(int seconds);
    // The two halves of every row exchanged: the picture (grey again first) and the grey plane, with
    // the references and the channel names; the swapped grey picture becomes the undo state.
    void SwapChannels();

    // Burns the grid and the land outline into the RGB picture, both channels.
    void ReOverlay();
    void grMoveTo(PixelPoint point);
    void grLineTo(PixelPoint point, int red, int green, int blue);

    wxString fileName;
    int pictureWidth = kPictureWidth;
    int pictureHeight = 0;
    std::vector<unsigned char> picture;    // RGB, rows top to bottom
    std::vector<unsigned char> monoPlane;  // one grey byte a pixel
    std::vector<unsigned char> undoBuffer; // copy of picture
    bool undoAvailable = false;
    Enhancement undoEnhancement = Enhancement::none; // what the copy shows
    bool undoTurns = false;                          // the last change was a half turn
    bool undoShowContours = false;                   // the contour lines were shown over the copy

    Palette palette{};        // the palette editor's
    Palette enhancePalette{}; // built by the enhancement commands
    Palette appliedPalette = GreyPalette();
    unsigned char enhanceCentre = 0;
    // start red, start blue, start green, mid red, mid blue, mid green, end red, end blue, end green
    std::array<int, 9> rampColours{};

    wxString satelliteName;
    keps elements;                                       // from the text block
    wxDateTime aosTime;                                  // invalid until a valid time was read
    wxDateTime losTime;                                  // time of the last received row
    double referenceLat = 0, referenceLon = 0;           // observer for elevation and azimuth
    double pictureStationLat = 0, pictureStationLon = 0; // the station of the text block
    int outlineShift = 0;                                // pixels
    wxString units = "NAUTICAL";
    double tempCorrection = 0.0;

    bool aligned = false;
    // The text block gave no orbit and time to place the picture with (ReadEle): the read-out
    // shows no position, elevation, range or azimuth.
    bool unplaced = false;
    // The one rule for what places a picture: orbital elements and a readable loss-of-signal time.
    bool OrbitAndTimeKnown() const { return !elements.IsEmpty() && losTime.IsValid(); }
    // What places a picture, in the order a message names the first thing missing: a picture, its
    // registration, then the orbit and time of the text block.
    enum class Missing { nothing, picture, registration, orbitAndTime };
    Missing MissingForPlace() const;
    // The picture was registered and placed: its pixels have positions, so the commands that put
    // it on the map or the map on it may run.
    bool HasPlace() const { return MissingForPlace() == Missing::nothing; }
    bool thermalCalibrated = false;
    bool flipped = false;
    bool southbound = false;
    std::array<uint32_t, 16> leftWedges{};
    std::array<uint32_t, 16> rightWedges{};
    uint32_t leftReference = 0;
    uint32_t rightReference = 0;
    wxString leftChannelName;
    wxString rightChannelName;
    float overlaySlant = 1.5f;

    // Per row of the unturned picture.
    std::vector<double> lineLatitude = std::vector<double>(kMaxRows);
    std::vector<double> lineLongitude = std::vector<double>(kMaxRows);
    std::vector<double> lineAltitude = std::vector<double>(kMaxRows);
    std::vector<double> lineElevation = std::vector<double>(kMaxRows);
    std::vector<double> lineAzimuth = std::vector<double>(kMaxRows);

    // The coast points on the picture (and a margin round it), in coastline order; the table
    // starts with room for kMaxLandPoints and grows when more of the coast lies on the picture.
    std::vector<CWorldMap::MapPoint> landPoints = std::vector<CWorldMap::MapPoint>(kMaxLandPoints);
    int landPointCount = 0;

    static constexpr int kMaxTrackPoints = 2000;
    std::vector<double> trackLat = std::vector<double>(kMaxTrackPoints); // newest first
    std::vector<double> trackLon = std::vector<double>(kMaxTrackPoints);
    int trackCount = 0;

    bool showGrid = true;
    bool showLandOutline = true;
    bool showElevations = false;
    int mouseMode = 0; // 0 normal, 1 zoom in at the next double-click, 2 pixel zoom, 3 set the reference

    // Contours: an RGB image of kPictureWidth x kMaxRows, empty until contours were first made.
    bool showContours = false;
    std::vector<unsigned char> contourImage;

    // GRIB wind overlay.
    CWindComponent windData;
    bool gribLoaded = false;
    bool showWindBarbs = true;
    int gribRecord = 0;
    // The record list of the overlay, one entry per u-wind record: its label and its record.
    std::vector<wxString> gribEntryLabels;
    std::vector<int> gribEntryRecord;
    int gribEntry = -1; // the entry shown, -1 while the list is empty
    // Elevation in metres of every left-channel pixel, [column][row] (900 x kMaxRows), empty
    // until the depth map was first made.
    std::vector<double> depthGrid;
    PixelPoint penPosition;

private:
    void UpdateAllViews();
    void MirrorRows();
    // Everything that stands in picture order turned by 180 degrees.
    void TurnHalf();
    void CopyLandPoints(const CalibrationServices& services);
    void Equalise(int countColumns, int countRows);
};

// Why a command that needs the picture's place (a map file, the grid, the coastline, a GRIB
// overlay, a reference position, depths) cannot run on it: one sentence for a message's second
// line, or empty when the picture has a place.
wxString WhyNoPlace(const CPictureModel& model);
