#pragma once
// The pass text block at the bottom of a receiver picture: station, satellite name, orbital
// elements and pass times. The text is the block's 3600 characters as the file reader gives them.
#include "passes/Elements.h"

#include <wx/datetime.h>

#include <string>
#include <vector>

// Characters of the name line kept as the set's name field.
constexpr int kNameFieldChars = 11;

struct PictureText {
    bool hasStation = false;   // "STATION=" found
    double stationLat = 0;     // degrees, north positive
    double stationLon = 0;     // degrees, east positive
    bool hasSatellite = false; // a "NOAA" name line found
    std::string satelliteName; // its first 7 characters
    keps elements;             // cut from the three lines from "NOAA" on, unchecked; empty
                               // when neither line after the name begins as an element line
    std::vector<int> notNumbers; // text indices of number fields that hold no plain number
    wxDateTime aos; // invalid when the line is missing or holds no real date
    wxDateTime los;
};

// Parses the block. Never fails: what is missing or damaged is left unset.
PictureText ParsePictureText(const std::string& text);

// A pass time of the block: the year at `at` (4 digits) and month, day, hour, minute, second
// each 2 digits at `at` + 5, + 8, + 11, + 14, + 17 of `field`. Invalid unless every field is
// digits only and the date and time exist (years 1970 to 2099).
wxDateTime PassTime(const std::string& field, size_t at);
