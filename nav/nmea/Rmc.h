#pragma once
// The one decoder of RMC sentences (recommended minimum position, time, date and motion): it
// splits a sentence into its fields as they were received and leaves what to take from them, and
// what to refuse, to its readers (the chart viewer's GPS receiver and the tracker's GPS reader).
#include <cstddef>

// The fields of an RMC sentence. Every form scans into the same fields; only fields that some form
// scanned are kept (each has its flag).
struct RmcFields {
    char time[6] = {};
    bool timeChars = false;
    double timeNumber = 0;
    bool hasTimeNumber = false;
    char status = 0;
    double lat = 0, lon = 0;
    bool hasLat = false, hasLon = false;
    char latH = 0, lonH = 0;
    bool hasLatH = false, hasLonH = false;
    double speed = 0, course = 0;
    bool hasSpeed = false, hasCourse = false;
    char day[2] = {}, month[2] = {}, year[2] = {};
    bool hasDay = false, hasMonth = false, hasYear = false;
    // The form that decided (1 to 3), and whether it stored more than 10 fields: a sentence that
    // only the third form read in part carries no position to rely on.
    int form = 1;
    bool complete = true;
};

// Splits an RMC sentence (the window from its type, "RMC,...") into its fields. Three forms are
// tried in turn, each while the one before it stored no more than 10 fields: 1 without a course
// (",,"), 2 with a course, 3 with the empty fields filled and the time as a number (fractional
// seconds).
RmcFields ScanRmc(const char* window, size_t length);
