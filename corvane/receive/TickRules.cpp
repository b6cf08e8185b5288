/*
 * Implements the heartbeat's rules that need no window: command-file keywords, reading and
 * deleting the "mail" file, logging route points, batching GPS text with a silence watchdog, and
 * deciding when to ask about a missing receiver. CommandFile and RouteLog each keep a
 * failureReported flag, so a repeated failure gives an empty report until a success clears it.
 * RouteLog::Update measures from the point given to SetReference, so that should be set first.
 * ReceiverWatch::AskNow answers false until Started has been called.
 */
#include "corvane/receive/TickRules.h"

#include "core/RouteFile.h"
#include "kit/Geodesy.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

MailCommands ParseMail(const std::string& text)
{
    MailCommands commands;
    // Plain substring search, so "Redundant" sets red while "red" sets nothing.
    auto has = [&](const char* keyword) { return text.find(keyword) != std::string::npos; };
    commands.blue = has("Blue");
    commands.red = has("Red");
    commands.green = has("Green");
    commands.yellow = has("Yellow");
    // In this order, the last one found wins.
    static const struct {
        const char* keyword;
        long degrees;
    } elevations[] = {{"iElevation=0", 0},   {"iElevation=15", 15}, {"iElevation=5", 5},
                      {"iElevation=10", 10}, {"iElevation=20", 20}, {"iElevation=30", 30}};
    // For example, "iElevation=10 iElevation=5" finds both entries, and 10 wins because its entry
    // comes after 5; with no match the default of -1 stays.
    for (const auto& e : elevations)
        if (has(e.keyword))
            commands.elevation = e.degrees;
    commands.diag = has("DIAG");
    commands.elements = has("ELE");
    return commands;
}

namespace {
constexpr size_t MAX_BYTES = 1 << 20; // a command file is a few words
}

CommandFile::Result CommandFile::Check(const wxString& pictureFolder, std::string* text, wxString* report)
{
    // Joined without a separator, so pictureFolder must already end in one.
    const wxString path = pictureFolder + "mail";
    if (!wxFileName::Exists(path)) // a folder of that name fails its read
        return NONE;
    // Only the first of a run of failures gets the message; later ones clear report to empty until
    // a READ resets the flag below.
    auto fail = [&](const wxString& message) {
        if (report)
            *report = failureReported ? wxString() : message;
        failureReported = true;
        return FAILED;
    };
    std::string content;
    wxString whyNot;
    // Never waits: a pipe of that name is refused, not read, so the heartbeat goes on.
    switch (ReadPlainFile(path, content, MAX_BYTES, &whyNot)) {
    case PlainFileProblem::None: break;
    case PlainFileProblem::Missing: return NONE; // gone since it was seen
    case PlainFileProblem::TooLarge:
    case PlainFileProblem::ReadFailed:
        return fail(
            MessageWithCause("Fatal Error - Could not read configuration file", path + ": " + whyNot));
    // Other refusals, such as a folder or a pipe named "mail", leave the file in place and give
    // this message with the cause.
    default: return fail(MessageWithCause(" No Open In", path + ": " + whyNot));
    }
    // A file that cannot go would be obeyed at every tick.
    if (::unlink(path.fn_str()) != 0)
        return fail(MessageWithCause(
            " No Open In", wxString::Format("%s: It cannot be removed: %s.", path, std::strerror(errno))));
    // Cleared only after the file is both read and removed.
    failureReported = false;
    // Set only on READ, so after a failure the caller's string keeps its old value.
    if (text)
        *text = content;
    return READ;
}

void RouteLog::SetReference(double lat, double lon)
{
    lastLat = lat;
    lastLon = lon;
}

RouteLog::Result RouteLog::Update(double stationLat, double stationLon, float* lat, float* lon, int& count,
                                  const wxString& path, wxString* report, bool gpsFix)
{
    double course = 0, distance = 0;
    GreatCircle(lastLat, lastLon, stationLat, stationLon, &course, &distance);
    const float d = static_cast<float>(distance);
    // Only the first call with gpsFix true counts; fixTaken is set even when that fix lies near
    // the reference, which uses up the exception.
    const bool firstFix = gpsFix && !fixTaken;
    if (gpsFix)
        fixTaken = true;
    // Distances are in nautical miles: from 50,0 a move to 50 + 1.5/60 is 1.5 and is logged, a
    // jump of 500 is skipped unless it is the first fix.
    if (!(d > 1 && d < 300) && !(firstFix && d >= 300))
        return UNCHANGED;
    // Once count reaches the cap it stops growing and the shift below drops the oldest point.
    if (count <= CRouteFile::kMaxWrittenPoints - 1)
        ++count;
    // Capping at CAPACITY - 1 keeps i + 1 inside the arrays; with count 1999 the loop runs from
    // 1998 down and writes index 1999 at most.
    for (int i = std::min(count, CAPACITY - 1) - 1; i >= 0; --i) {
        lat[i + 1] = lat[i];
        lon[i + 1] = lon[i];
    }
    lat[0] = static_cast<float>(stationLat);
    lon[0] = static_cast<float>(stationLon);
    // The reference moves even if the write fails, and the point stays in the arrays.
    lastLat = stationLat;
    lastLon = stationLon;
    // Silences wx's own log output during the write; the cause goes into report instead.
    wxLogNull quiet;
    if (!CRouteFile::Write(path, lat, lon, count)) {
        const int error = errno; // the whole-file writer leaves its cause there
        if (report)
            *report = failureReported ? wxString()
                                      : MessageWithCause(" No Open out",
                                                         error ? wxString::Format("%s: It cannot be written: %s.",
                                                                                  path, std::strerror(error))
                                                               : path);
        failureReported = true;
        return WRITE_FAILED;
    }
    failureReported = false;
    return WRITTEN;
}

int GpsCollector::Add(const wxString& blockText)
{
    text += blockText;
    // Checks the whole unread text, so a non-empty block resets the count while an earlier
    // "$GPRMC," is still held.
    if (!blockText.empty() && text.Contains("$GPRMC,")) {
        noRmcTicks = 0;
        return 0;
    }
    if (++noRmcTicks <= SILENT_TICKS)
        return 0;
    noRmcTicks = 0;
    // After 1000 empty blocks the 1001st returns PAUSE_MS; every fourth firing returns
    // LONG_PAUSE_MS and restarts this count.
    if (++stallCount > 3) {
        stallCount = 0;
        return LONG_PAUSE_MS;
    }
    return PAUSE_MS;
}

wxString GpsCollector::Take()
{
    wxString batch;
    // Leaves the collector empty for the next batch.
    batch.swap(text);
    return batch;
}

void ReceiverWatch::Started(int64_t nowMs, bool up)
{
    watching = true;
    linkUp = up;
    startMs = nowMs;
}

bool ReceiverWatch::AskNow(int64_t nowMs, bool receiverSeen, bool driverRunning)
{
    if (!watching)
        return false;
    if (receiverSeen) {
        watching = false; // it answered: nothing more to ask
        return false;
    }
    // With waitMs 5000 and Started at 1000, a call at 5999 waits and one at 6000 asks; a link that
    // is down or a stopped driver asks at once.
    if (linkUp && driverRunning && nowMs - startMs < waitMs)
        return false;
    watching = false;
    return true;
}
