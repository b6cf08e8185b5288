#pragma once
// nimbra-apt-decode's command line, and the pass text it writes when told where and when the
// recording was made: the same text the tracker writes for a pass it plans (station, the
// satellite's element set, AOS and LOS), so that the image viewer registers the picture. Told
// less, its text says why the picture has no place on the map, as the tracker's says for a
// reception with no pass in view.
#include "passes/Elements.h"

#include <wx/datetime.h>

#include <string>
#include <vector>

// The satellite name goes whole into the picture's file name, which the date follows: a longer
// name could make a file name that no folder takes.
constexpr size_t MAX_SATELLITE_NAME_BYTES = 100;

struct DecodeOptions {
    std::string input;     // the WAV file
    std::string folder;    // where the picture goes
    std::string satellite; // e.g. "NOAA 19": the file name, the text block, the element set
    std::string elementsFile;
    bool hasStation = false;
    double stationLat = 0, stationLon = 0;
    wxDateTime start; // the recording's first sample, a true instant; invalid when not given
    bool help = false; // --help (or -h): the usage is all that is wanted

    // All of elements, station and start were given: the picture can be registered.
    bool Registered() const { return !elementsFile.empty(); }
};

// Reads the arguments after the program name. False with the reason in error on anything it
// cannot take: an unknown option, a value that does not read, or only some of --elements,
// --station and --start (a registered picture needs all three, and a satellite name), a satellite
// name longer than MAX_SATELLITE_NAME_BYTES. --help
// anywhere sets help and takes nothing else.
bool ParseDecodeOptions(const std::vector<std::string>& args, DecodeOptions& options, std::string* error);

// Why no picture can be written into the output folder ("<folder> does not exist", "... is not a
// folder", "... cannot be entered: permission denied", "... cannot be written into: permission
// denied"); empty when one can.
std::string OutputFolderProblem(const std::string& folder);

// "YYYY-MM-DDTHH:MM:SS" in UTC (a blank instead of the "T", a trailing "Z" taken); invalid else.
wxDateTime ParseUtcTime(const std::string& text);

// The element set of the satellite named (blanks and dashes do not count: "NOAA-19" is
// "NOAA 19") in an element text; false when the text holds none.
bool FindElementSet(const std::string& elementText, const std::string& satellite, keps& set);

// The instant a recording of `seconds` from its start ends: the pass's LOS.
wxDateTime RecordingEnd(const DecodeOptions& options, double seconds);

// The pass text of a recording of `seconds` from its start, as the tracker writes it.
std::string RecordingPassText(const DecodeOptions& options, const keps& set, double seconds);

// The pass text of a recording without elements: the satellite's name line when one was given,
// then the line saying the picture has no place on the map.
std::string UnregisteredPassText(const std::string& satellite);
