#pragma once
// The document's rules that need no window: the corrected clock, the element file it loads at
// start, which satellites are tracked, the station read from the settings and the own-ship route
// file. Numbers in files and settings are read in the C form whatever the user's locale.
#include "passes/Elements.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>

class wxConfigBase;

// The corrected clock: the computer clock less timeErr seconds (how far it runs ahead of GPS).
wxDateTime CorrectedClock(const wxDateTime& computerClock, long timeErr);

// The element file read at start.
enum class ElementFileStatus {
    Missing,    // cannot be opened
    Unreadable, // opened, but nothing could be read
    Scanned,
};

struct ElementFileLoad {
    ElementFileStatus status = ElementFileStatus::Missing;
    int accepted = 0;
    // Fewer than two sets accepted, or a set rejected for its line check or refused (the
    // refusals are in CElements::refused).
    bool corrupt = false;
    // Why a file that is there could not be read (a pipe, too large, ...).
    wxString whyNot;
};

// Scans the file at path into the slots (through the element scan, judging epochs against the
// corrected clock now) when it can be read.
ElementFileLoad LoadElementFile(const wxString& path, CElements& elements, const wxDateTime& now);

// Messages of the start-up element load.
inline const char* const ELEMENT_FILE_MISSING = "Error - Weather.txt file not found.\nThis is a critical "
                                                "file.\nPlease Update your elements and restart the "
                                                "program.";
inline const char* const ELEMENT_FILE_UNREADABLE = "Fatal Error - Could not read element file";
inline const char* const ELEMENT_FILE_CORRUPT = "Error -  Element file is Corrupt or Incomplete.\r\n You "
                                                "must update your elements in order for this software "
                                                "to function.";
// (The age warning itself, shared with the decoder, is in passes/Elements.h.)
// The age warning's second line while weather.txt is still the sample installed with the program.
inline const char* const ELEMENT_SAMPLE_NOTE = "These are the sample elements installed with Nimbra, "
                                               "to be updated: Satellite > Update Elements.";
// True when the element file holds the same bytes as the sample shipped with the program (both
// read, neither empty).
bool IsSampleElementFile(const wxString& path, const wxString& samplePath);

// A satellite is tracked when its key reads exactly "TRUE" and its slot holds a set.
bool SatelliteActive(const wxString& keyValue, const keps& slot);

// The station from the keys Lat and Lon (default 0); a position CheckStation refuses, or a value
// that is no decimal number (named as stored), resets both to 0, and whyNot (when given) then says
// why for a message (empty otherwise).
void ReadStation(wxConfigBase& config, double* lat, double* lon, wxString* whyNot = nullptr);

// The leading decimal number of a text in the C form (0 when there is none).
double CDecimal(const std::string& text);

// Reads the route file at path (made empty when it does not exist) through CRouteFile::Load with
// the tracker's rules: each line on its own, in single precision; a file past 16 MB is refused.
// Returns the number of points; entries past it are set to 0. A file that is there but cannot be
// read gives an empty route and sets *unreadable when it is given.
int LoadRouteFile(const wxString& path, float* lat, float* lon, int capacity, bool* unreadable = nullptr);

// The station dialog's fields: whole degrees and minutes without sign, and the hemisphere letters.
struct PositionFields {
    int latDeg = 0;
    float latMin = 0;
    char latHemi = 'N';
    int lonDeg = 0;
    float lonMin = 0;
    char lonHemi = 'E';
};

// The station dialog shows minutes to this many decimals.
constexpr int POSITION_MINUTE_DECIMALS = 1;
// Minutes as the station dialog shows them, in the C form.
wxString PositionMinutesText(float minutes);

// The fields of a position (degrees truncated toward zero, 'S' and 'W' for negative values), the
// minutes rounded to what the dialog shows so that the fields read back as themselves: minutes
// that round to 60 carry into the next degree (47.9995 is 48 0.0), except where that reaches 90 or
// 180, or where the position lies on that edge (a click on the date line), which is offered as
// 89 59.9 or 179 59.9.
PositionFields FieldsFromPosition(double lat, double lon);
// The position of the fields ('S'/'s' and 'W'/'w' negate); false, leaving lat and lon alone, unless
// the latitude lies strictly between -90 and 90 and the longitude strictly between -180 and 180.
bool PositionFromFields(const PositionFields& fields, double* lat, double* lon);

// What the station dialog shows when the position entered is refused.
inline const char* const INVALID_POSITION = "Invalid Position Entered.";

// The station dialog's texts as typed.
struct PositionTexts {
    wxString latDeg, latMin, latHemi, lonDeg, lonMin, lonHemi;
};

// Reads the dialog's texts into fields. Each text must be wholly a decimal number (blanks around
// allowed, the C form) or one hemisphere letter: N or S, E or W, either case. Returns why not,
// leaving fields alone: for the first text that is no number or letter ("12abc", "", "X", the
// latitude first) which box holds it, the text as a message quotes it and what the box takes, or
// for a number with a decimal comma ("25,5") that the mark is a point; INVALID_POSITION for
// degrees that are not a whole number from 0 to 90 (180 for the longitude) or minutes not from 0
// to under 60. Minutes just under 60 that the field's single precision rounds to 60 (59.99999999)
// carry into the next degree, or where that is 90 or 180 stay the field's largest value under 60,
// so that a position under the edge stays under it. Empty when read; the message is UTF-8.
std::string FieldsFromTexts(const PositionTexts& texts, PositionFields* fields);
