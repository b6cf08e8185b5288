#pragma once
// Orbital elements: the element record, the NORAD two-line reader with its line check, the scan
// that fills the four satellite slots from an element text, and the age rating. Texts are the
// file's bytes (Latin-1) as read.
#include <wx/datetime.h>

#include <string>
#include <vector>

// One NOAA element set.
struct keps {
    std::string line[3];  // name line, line 1, line 2, without their line feeds
    std::string text[19]; // the fixed-column fields; text[0] is the name, "EMPTY" for no set
    double num[10] = {};  // [1] epoch year, [2] epoch day, [3] inclination, [4] revolution,
                          // [5] mean anomaly, [6] mean motion, [7] eccentricity, [8] perigee, [9] node
    keps() { text[0] = "EMPTY"; }
    bool IsEmpty() const { return text[0] == "EMPTY"; }
};

// The four satellite slots and their reader.
class CElements {
public:
    static constexpr int SLOTS = 4;
    // The scan's step: the next set is sought this far after the start of the one just read.
    static constexpr size_t SCAN_STEP = 120;
    // Texts shorter than this hold no further set.
    static constexpr size_t MIN_SET_LENGTH = 81;

    keps elements[SLOTS];
    keps elementsBackup[SLOTS];
    int checksumErrors = 0; // sets rejected for a failed line check since last set to 0
    // Sets refused for an impossible orbit or a future epoch since last cleared, one text each
    // naming the satellite and the field (see ElementSetFault).
    std::vector<std::string> refused;

    // The line check of the two-line format (digits add their value, minus signs 1; the last
    // digit of the sum must equal the line's last character).
    static bool Checksum(const std::string& line);

    // Parses the first wanted set (NOAA 15, 17, 18 or 19) in source into the slot; a rejected set
    // leaves the slots untouched. A failed line check counts in checksumErrors; a set that
    // ElementSetFault refuses at the clock `now` goes into `refused` (an invalid `now`: the epoch
    // is not judged, as for a picture's own pass text).
    bool ReadEle(int slot, const std::string& source, const wxDateTime& now = wxDateTime());
    // The same for the part of source from offset on.
    bool ReadEleFrom(int slot, const std::string& source, size_t offset,
                     const wxDateTime& now = wxDateTime());

    // Fills the slots from slot 0 with the wanted sets of an element text, in its order: each
    // set is sought from 120 characters after the start of the one before, while at least 81
    // characters are left. Slots the scan does not reach keep their sets; a refused set takes
    // none. Returns the number of sets accepted.
    int ScanElements(const std::string& text, const wxDateTime& now = wxDateTime());

    // True when a text may hold elements at all: 100 characters or more and a wanted name.
    static bool LooksLikeElements(const std::string& text);

    // Age in whole days (truncated) of the oldest loaded set at the instant now; 0 with none.
    // A set's epoch counts from the end of its epoch day (UTC).
    int RateElements(const wxDateTime& now) const;

    // True when at least one slot holds a set with an epoch.
    bool AnyLoaded() const;

    // Puts every slot back to "no set".
    void Clear();
    void Backup();
    void Restore();
};

// The name line and the two element lines of a set whose name line starts at `from`: each up to
// its line feed (a carriage return stays in the line); lines past the end of the text are empty.
void SplitElementLines(const std::string& text, size_t from, std::string lines[3]);

// Cuts the fixed-column fields of a set from its three lines and converts the orbit numbers,
// with no check at all; the name field is the first nameChars characters of the name line. A
// number field whose text holds no number gives 0; when notNumbers is given, the text index of
// every number field that is not one decimal number is appended to it.
keps CutElementFields(const std::string lines[3], int nameChars, std::vector<int>* notNumbers = nullptr);

// The epoch of a set as an instant: the UTC midnight ending its epoch day (invalid without one).
wxDateTime ElementEpochDayEnd(const keps& set);

// Age in whole days (truncated) of a set at the instant `at`, counted from the end of its epoch
// day; 0 without an epoch.
int ElementSetAge(const keps& set, const wxDateTime& at);

// Elements older than this many days are warned about: by the tracker for its clock, by the
// decoder for the time of a recording.
constexpr int ELEMENT_AGE_LIMIT_DAYS = 25;
inline const char* const ELEMENT_AGE_WARNING = "Warning: Elements are %i days old!\nOld elements will result "
                                               "in inaccurate overlays and predictions.\nWe "
                                               "recommend you update your elements now!";
// The warning for elements `days` old; empty up to the limit.
wxString ElementAgeWarning(int days);
// The warning for elements `days` old at the time of a recording (negative: newer than it); empty
// within the limit on either side. Elements far from the recording on either side place its
// picture wrongly; the advice is elements of the recording's time.
wxString RecordingElementAgeWarning(int days);

// The range of orbits a set may describe: anything else cannot be a weather satellite's and would
// only plan nonsense (an epoch ahead of the clock would also rate as the freshest set there is).
constexpr double MIN_MEAN_MOTION_REV_PER_DAY = 0.5;
constexpr double MAX_MEAN_MOTION_REV_PER_DAY = 17;
constexpr double MAX_INCLINATION_DEG = 180;
constexpr int MAX_EPOCH_LEAD_DAYS = 1; // an epoch may lie this far after the clock

// Why a parsed set may not be used, naming the satellite and the field ("NOAA 19: mean motion 0
// rev/day is outside 0.5 to 17"); empty when it may. The eccentricity must lie from 0 to below 1
// and keep the perigee above the ground; the epoch is judged only with a valid `now`.
std::string ElementSetFault(const keps& set, const wxDateTime& now);
