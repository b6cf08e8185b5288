#pragma once
// The own-vessel route that the receiver tracker keeps in "route.txt" and the chart and image
// viewers read: one point per line, newest first, "%i, %f, %s, %i, %f, %s\r\n" (degrees,
// minutes, N/S, degrees, minutes, E/W).
#include "platform/FileBytes.h"

#include <wx/string.h>

#include <string>
#include <string_view>

// Where the programs' readings of a route differ.
struct RouteReading {
    // What a line with fewer than six fields gives.
    enum class Fields {
        // A point of what the line holds (the missing fields read as 0); the next line is read
        // on its own.
        OwnLineOnly,
        // The missing fields are taken from the lines after it, and the point ends at the first
        // CR LF after the last field used: the lines it used are not read again.
        RunOnIntoNextLines,
    } fields = Fields::OwnLineOnly;
    enum class Degrees {
        // Degrees plus minutes / 60 in single precision; a number beyond single precision, or a
        // sum that overflows it, reads as 0.
        Single,
        // Degrees in double precision plus minutes / 60 worked out in single precision.
        Double,
    } degrees = Degrees::Single;
};

// How a program takes the route file: its reading of the lines, and what a file longer than
// CRouteFile::kMaxFileBytes gives.
struct RouteFileRules {
    RouteReading reading;
    enum class LongFile {
        // No route: the file is refused as too large.
        Refused,
        // The points within its first kMaxFileBytes (reading stops sooner once a point per line
        // fills the room).
        FirstPart,
    } longFile = LongFile::Refused;
};

// What reading a route file gave: the number of points, and when the file was not read, why
// (problem, and the reason in words for a message).
struct RouteFileLoad {
    int count = 0;
    PlainFileProblem problem = PlainFileProblem::None;
    wxString whyNot;
};

class CRouteFile {
public:
    static constexpr int kMaxPoints = 4000;
    // Reading stops here: 4000 points are about 200 KB.
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

    // The file to read: "route.txt" in the process's working folder when it is there, else the
    // one the tracker writes into its data folder (key "WD" of its store "NIMBRA"); empty when
    // there is neither.
    static wxString Locate();

    // The data folder of the tracker's store: its "WD" when set, else the default data folder
    // (the tracker falls back to it the same way).
    static wxString TrackerDataFolder();

    // Reads the points of the located file into lat and lon (degrees, south and west
    // negative), in file order, at most capacity; returns their number. A missing or
    // unreadable file gives 0. Only the first kMaxFileBytes of a longer file are read.
    static int Read(float* lat, float* lon, int capacity = kMaxPoints);

    // The one reader of a route file: the file at path, opened as a plain file (a pipe or folder
    // is refused without waiting), its text parsed as Parse does with the rules' reading into
    // lat and lon, at most capacity points. The entries after the points are set to 0, also when
    // the file is not read; a file that is missing, refused, unreadable or (by the rules) too
    // long gives no points and says why. The file is never written.
    static RouteFileLoad Load(const wxString& path, float* lat, float* lon, int capacity,
                              RouteFileRules rules = {});
    static RouteFileLoad Load(const wxString& path, double* lat, double* lon, int capacity, RouteFileRules rules);

    // Parses route text into lat and lon (degrees, south and west negative), at most capacity
    // points in file order; the entries after the last point are set to 0. Returns the number of
    // points. Lines end in CR LF; reading stops at the first line that is empty or has no CR LF.
    // A field is read as C's atof reads a decimal number (blanks, a sign, digits, a fraction, an
    // exponent); a field without one, or with one that is not finite, reads as 0. The hemisphere
    // is negative when its field begins with S (latitude) or W (longitude), in either case.
    // The float form reads as RouteReading's defaults say: each line on its own, single
    // precision (the chart viewer and the tracker); the double form as the reading given.
    static int Parse(std::string_view text, float* lat, float* lon, int capacity);
    static int Parse(std::string_view text, double* lat, double* lon, int capacity, RouteReading reading);

    // The tracker writes at most this many points.
    static constexpr int kMaxWrittenPoints = 1999;

    // One line as the tracker writes it, numbers in the C locale: the whole degrees of the
    // magnitude, the minutes of the rest in single precision (made positive for a negative
    // degree), "S"/"W" for a negative degree. A position between 0 and 1 degree south or west
    // gets 0 degrees, negative minutes and "N"/"E", which reads back right all the same.
    static std::string FormatLine(float lat, float lon);
    // The text of the first count points (newest first), at most kMaxWrittenPoints lines.
    static std::string Format(const float* lat, const float* lon, int count);
    // Writes that text as the file at path (created or truncated, read and write for all less the
    // creation mask). False when it cannot be opened or written whole.
    static bool Write(const wxString& path, const float* lat, const float* lon, int count);
};
