#pragma once
// The tracker's reader of the GPS text that arrives in the receiver's USB stream: it takes a
// batch of text and keeps the fix of the last checksummed RMC sentence in it (position, UTC time
// and date, speed, course and whether the fix is valid).
//
// The time and date fields are fixed-width characters without terminators, as they were
// received; the year is widened to four digits (80-99 are 1980-1999, 00-79 are 2000-2079).
#include "nav/nmea/Latin1.h"

#include <wx/string.h>

class CGPSx {
public:
    CGPSx() = default;
    virtual ~CGPSx() = default;

    // Updates the members from every checksummed RMC sentence of the batch. Sentences are
    // looked for in 80-character windows, so one that begins within the last 80 characters of
    // the batch is left for the next batch (the caller keeps no remainder: the GPS repeats).
    void ReadGps(wxString text);

    // The NMEA checksum test of a sentence given without its leading "$GP".
    static bool CheckSum(const wxString& body);
    // The checksum of a sentence given without its leading "$GP", as two upper-case hexadecimal
    // digits; empty when the body holds no '*'.
    static wxString gCheckSum(const wxString& body);

    bool fix = false;
    float latitude = 0;     // degrees, north positive
    float longitude = 0;    // degrees, east positive
    float rawLatitude = 0;  // ddmm.mmmm as received
    float rawLongitude = 0; // dddmm.mmmm as received
    char latText[17] = {};
    char latHemisphere = 0;
    char lonText[18] = {};
    char lonHemisphere = 0;
    char fixTime[6] = {}; // hhmmss; blank-padded when the time came with decimals
    char fixDay[2] = {};
    char fixMonth[2] = {};
    char fixYear[4] = {};
    float course = 0;
    float speed = 0;
};
