/*
 * Predicts the passes of the four element slots over a station and lays them out as a report text
 * with CR LF line ends. PredictPasses builds one orbit model and one coarse search per slot. It
 * then moves a single time cursor through 72 hours in 60 s steps, and follows a pass for each
 * active, loaded slot that is found up at the cursor, until 130 passes are held. PassReportText
 * writes a header with the station position from PositionText, then one line per pass, labelled by
 * the pass's own label or by the fixed SatelliteLabel.
 */
#include "passes/PassReport.h"

#include "platform/CLocale.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int64_t MS_PER_SECOND = 1000;
constexpr int COARSE_STEP_SECONDS = 60;
const char* const LABELS[CElements::SLOTS] = {"Blue-NOAA 15", "Yellow-NOAA 17", "Green-NOAA 18",
                                              "Red-NOAA 19"};
const char* const CRLF = "\r\n";

// Degrees, minutes and hemisphere letter of one coordinate.
void Dms(double value, char positive, char negative, int& degrees, double& minutes, char& letter)
{
    if (!(std::fabs(value) < 1e6)) // not a position: keeps the conversion to int defined
        value = 0;
    // The sign picks the letter even when the value rounds to 0.0 minutes, so a longitude of
    // -0.00001 prints as 0 0.0 W.
    letter = value < 0 ? negative : positive;
    const double magnitude = std::fabs(value);
    degrees = static_cast<int>(std::trunc(magnitude));
    // Minutes are shown to a tenth: rounded here, so that 59.96 carries into the degrees instead
    // of showing as 60.0.
    double tenths = std::round((magnitude - degrees) * 600);
    // Worked case: 89.9999999 leaves 0.9999999 degrees, which is 599.99994 tenths and rounds to
    // 600, so the result is 90 degrees 0.0 minutes.
    if (tenths >= 600) {
        ++degrees;
        tenths -= 600;
    }
    minutes = tenths / 10;
}
} // namespace

const char* SatelliteLabel(int slot)
{
    return slot >= 0 && slot < CElements::SLOTS ? LABELS[slot] : "";
}

const char* SlotColour(int slot)
{
    static const char* const COLOURS[CElements::SLOTS] = {"Blue", "Yellow", "Green", "Red"};
    return slot >= 0 && slot < CElements::SLOTS ? COLOURS[slot] : "";
}

std::string SlotSetName(const keps& set)
{
    const std::string& name = set.text[0];
    // Only blanks, tabs and line ends are trimmed. A name made of nothing else gives "EMPTY", the
    // same text an unfilled set holds.
    const size_t first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "EMPTY";
    return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}

std::string SlotLabel(int slot, const keps& set)
{
    return std::string(SlotColour(slot)) + "-" + SlotSetName(set);
}

std::vector<PredictedPass> PredictPasses(const PassSearch& search, const wxDateTime& now)
{
    std::vector<PredictedPass> passes;
    if (!search.elements)
        return passes;
    // One model per satellite for the run (empty slots give no passes).
    std::vector<CSatPos> models;
    // Reserving all four slots first keeps the vector from reallocating inside the loop, so the
    // model that models.back() hands to each CoarseSearch keeps its address. A model is made even
    // for an empty slot, so that both vectors stay indexed by slot.
    models.reserve(CElements::SLOTS);
    std::vector<CoarseSearch> coarse;
    for (int slot = 0; slot < CElements::SLOTS; ++slot) {
        models.emplace_back(0, search.elements[slot].num, search.stationLat, search.stationLon, 5.0);
        coarse.emplace_back(models.back(), search.minElevation);
    }
    wxDateTime t = now;
    const int64_t end = EpochMilliseconds(now) + int64_t(REPORT_HOURS) * 3600 * MS_PER_SECOND;
    // All slots share the cursor t, so passes are appended in the order the cursor meets them. The
    // count is checked again in the inner loop so that the last sweep cannot go past 130.
    while (passes.size() < REPORT_MAX_PASSES && end > EpochMilliseconds(t)) {
        for (int slot = 0; slot < CElements::SLOTS && passes.size() < REPORT_MAX_PASSES; ++slot) {
            if (!search.active[slot] || search.elements[slot].IsEmpty())
                continue;
            if (coarse[slot].Above(t)) {
                PredictedPass found;
                found.slot = slot;
                found.label = SlotLabel(slot, search.elements[slot]);
                // A slot is followed only when its coarse search finds it above the minimum
                // elevation at t, and the pass is followed from that instant into found.pass.
                FollowPass(models[slot], search.minElevation, t, found.pass);
                passes.push_back(found);
            }
        }
        t = FromEpochMilliseconds(EpochMilliseconds(t) + COARSE_STEP_SECONDS * MS_PER_SECOND);
    }
    return passes;
}

std::string PositionText(double lat, double lon)
{
    int latDeg, lonDeg;
    double latMin, lonMin;
    char latLetter, lonLetter;
    Dms(lat, 'N', 'S', latDeg, latMin, latLetter);
    Dms(lon, 'E', 'W', lonDeg, lonMin, lonLetter);
    // %4.1f pads minutes below 10 to four characters, which leaves two blanks after the degrees,
    // as in "120  0.0 W".
    return CFormat("%i %4.1f %c   %i %4.1f %c   ", latDeg, latMin, latLetter, lonDeg, lonMin, lonLetter);
}

wxString PassReportText(double stationLat, double stationLon, int elementAge, const wxDateTime& now,
                        const std::vector<PredictedPass>& passes)
{
    wxString text = wxString("\t\t4 DAY SATELLITE PREDICTION REPORT") + CRLF;
    text += "Position\t" + wxString(PositionText(stationLat, stationLon)) + CRLF;
    text += wxString::Format("Elements:%i days old.\t\t", elementAge) +
            FormatLocal(now, "%A, %B %d, %Y %H:%M") + CRLF + CRLF + CRLF;
    text += wxString("Acquisition\tDuration    \tMax Elevation") + CRLF;
    text += wxString('=', 60) + CRLF;
    int lines = 0;
    for (const PredictedPass& p : passes) {
        // The listing stops at 130 lines, and also at the first pass whose AOS reads 1985 in local
        // time, which the tests use to mark an entry left unfilled; no entry after it is listed.
        if (lines >= REPORT_MAX_PASSES || LocalFields(p.pass.aos).year == 1985)
            break;
        // The duration is in whole seconds from AOS to LOS and is shown as minutes:seconds, with
        // the minutes not folded into hours: 3723 s gives 62:03.
        const int64_t seconds =
            (EpochMilliseconds(p.pass.los) - EpochMilliseconds(p.pass.aos)) / MS_PER_SECOND;
        char duration[64];
        std::snprintf(duration, sizeof duration, "%02lld:%02d\t\t", static_cast<long long>(seconds / 60),
                      static_cast<int>(seconds % 60));
        const std::string elevation = CFormat("%2.1f\t", p.pass.maxElevation);
        text += FormatLocal(p.pass.aos, "%H:%M %S\t\t") + duration + elevation +
                FormatLocal(p.pass.aos, "%A ") + (p.label.empty() ? wxString(SatelliteLabel(p.slot)) : wxString(p.label)) +
                CRLF;
        ++lines;
    }
    text += CRLF;
    return text;
}
