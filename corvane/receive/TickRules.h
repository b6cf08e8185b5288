#pragma once
// The heartbeat's rules that need no window: the command file "mail", the route log and the GPS
// text collected from the receiver's idle stream.
#include <wx/string.h>

#include <cstdint>
#include <string>

// What a command file asks for; keywords anywhere in the text, case-sensitive.
struct MailCommands {
    bool blue = false, red = false, green = false, yellow = false;
    long elevation = -1; // -1: unchanged
    bool diag = false, elements = false;
};
MailCommands ParseMail(const std::string& text);

// The command file in the picture folder: read once and deleted. A file that cannot be read stays
// and is tried again, but its failure is reported only once until a read succeeds.
class CommandFile {
public:
    enum Result { NONE, READ, FAILED };
    // READ with the text; FAILED with a message in `report` when it is new (empty when repeated).
    Result Check(const wxString& pictureFolder, std::string* text, wxString* report);

private:
    bool failureReported = false;
};

// Whether a receiver answered the link: a started link waits for its receiver's arrival (the bus
// reports one already plugged in at once, a polling host within a second), then the tracker asks
// once whether to stop. A link that could not start, or whose driver ended, is asked about at once.
class ReceiverWatch {
public:
    int waitMs = 5000;
    void Started(int64_t nowMs, bool linkUp);
    // True once, at the first call that finds no receiver within the wait.
    bool AskNow(int64_t nowMs, bool receiverSeen, bool driverRunning);

private:
    bool watching = false;
    bool linkUp = false;
    int64_t startMs = 0;
};

// Route points of the station: one for each move of more than 1 and less than 300 nautical miles
// (a longer jump is taken for a bad fix). The reference starts at the stored station; the first
// GPS fix of the run is logged however far it lies from it, since the ship may have sailed on
// while the tracker was off, and every later move is measured from there.
class RouteLog {
public:
    static constexpr int CAPACITY = 2000;
    void SetReference(double lat, double lon);
    enum Result { UNCHANGED, WRITTEN, WRITE_FAILED };
    // gpsFix: the station holds a GPS fix. A failed write keeps the point; its message is given
    // once until a write succeeds.
    Result Update(double stationLat, double stationLon, float* lat, float* lon, int& count,
                  const wxString& path, wxString* report, bool gpsFix = false);

private:
    double lastLat = 0, lastLon = 0;
    bool failureReported = false;
    bool fixTaken = false;
};

// GPS text from the idle stream, handed on in batches, with the silence watchdog.
class GpsCollector {
public:
    static constexpr size_t BATCH = 2048;
    static constexpr int SILENT_TICKS = 1000;
    static constexpr int PAUSE_MS = 1000;      // the heartbeat's pause when the watchdog fires,
    static constexpr int LONG_PAUSE_MS = 2000; // and every fourth time
    // Adds one block's text. When no "$GPRMC," came for more than SILENT_TICKS blocks the watchdog
    // fires: the fix is to be forgotten, and the result is the pause before the next tick (0 when
    // it did not fire).
    int Add(const wxString& blockText);
    bool BatchReady() const { return text.length() > BATCH; }
    wxString Take();
    const wxString& Text() const { return text; }
    void Clear() { text.clear(); }

private:
    wxString text;
    int noRmcTicks = 0;
    int stallCount = 0;
};
