/*
 * Parses and checks NOAA two-line element sets and tracks how old the loaded ones are.
 * ScanElements walks a text, hands each "NOAA" position to ReadEleFrom, and packs the accepted
 * sets into consecutive slots. ReadEleFrom splits three lines, verifies both checksums, cuts the
 * fixed columns into text and num through CutElementFields, and lets ElementSetFault refuse
 * impossible orbits or far-future epochs. The refused faults and a checksum-error count are kept
 * on the object. Ages come from the end of each set's epoch day and feed the warnings and
 * RateElements. Backup and Restore copy all slots to and from a second array.
 */
#include "passes/Elements.h"

#include "passes/SatPos.h"
#include "platform/CLocale.h"
#include "platform/Time.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {
// Only these names are accepted, in both the space and the hyphen spelling. Each is exactly
// NAME_LENGTH characters long, so an exact 7-character compare decides a match.
const char* const WANTED_NAMES[] = {"NOAA 15", "NOAA 17", "NOAA 18", "NOAA 19",
                                    "NOAA-15", "NOAA-17", "NOAA-18", "NOAA-19"};
constexpr size_t NAME_LENGTH = 7;

// Where each text is cut: source line (0 name, 1, 2), first 1-based column, count.
struct Column {
    int line;
    int first;
    int count;
};
// The 19 fields are cut by position, not by splitting on blanks. Field 0 is the name, field 5 the
// two-digit year, field 6 the day, field 12 the inclination, field 14 the eccentricity digits and
// field 17 the mean motion.
const Column COLUMNS[19] = {
    {0, 1, 8},   {1, 3, 5},  {1, 12, 3}, {1, 15, 3},  {1, 10, 2}, {1, 19, 2}, {1, 21, 12},
    {1, 34, 10}, {1, 45, 8}, {1, 54, 8}, {1, 63, 1},  {1, 65, 4}, {2, 9, 8},  {2, 18, 8},
    {2, 27, 7},  {2, 35, 8}, {2, 44, 8}, {2, 53, 11}, {2, 64, 5},
};

// Takes count characters from the 1-based column first and clamps at the end of the text.
// Cut("ABCDEF", 3, 2) gives "CD", Cut("ABCDEF", 5, 9) gives "EF", and a column past the end gives
// "".
std::string Cut(const std::string& s, int first, int count)
{
    const size_t from = static_cast<size_t>(first - 1);
    if (from >= s.size())
        return std::string();
    return s.substr(from, static_cast<size_t>(count));
}

// Digits only after an optional sign; an empty text counts as a number.
bool IsWholeNumber(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// Where the decimal number that starts at `start` ends (plain notation: sign, digits, point,
// exponent; no hexadecimal, infinity or NaN); `start` when no digit is found there.
size_t NumberEnd(const std::string& s, size_t start)
{
    // Example: in "-1.5e+3x" from 0, the sign, "1", "." and "5" give 2 digits, then "e+3" is
    // taken, so 7 is returned. In "1e" the exponent has no digit, so the number ends at 1. A lone
    // "." has no digits and returns start.
    size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
            ++digits;
    if (digits == 0)
        return start;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    return i;
}

size_t SkipBlanks(const std::string& s, size_t i)
{
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// The longest leading decimal number (blanks before it skipped), in the C locale; 0 when there
// is none.
double LeadingNumber(const std::string& s)
{
    // Parsed with strtod_l in the C locale, so '.' is the decimal point whatever the user's locale
    // is. An overflowing value such as "1e999" is not finite and yields 0. Example: " 12.5abc"
    // gives 12.5.
    const size_t start = SkipBlanks(s, 0);
    const size_t end = NumberEnd(s, start);
    if (end == start)
        return 0;
    const std::string number = s.substr(start, end - start);
    const double v = strtod_l(number.c_str(), nullptr, CLocale());
    return std::isfinite(v) ? v : 0;
}

// Whether the text, blanks around it aside, is one decimal number and nothing else.
bool IsNumber(const std::string& s)
{
    // " 3.0 " passes, while "3.0x" and "" fail.
    const size_t start = SkipBlanks(s, 0);
    const size_t end = NumberEnd(s, start);
    return end > start && SkipBlanks(s, end) == s.size();
}

// The fields that the orbit numbers come from (text index), in the order of num[1] to num[9].
constexpr int NUMBER_FIELDS[9] = {5, 6, 12, 18, 16, 17, 14, 15, 13};
} // namespace

// The check digit is the line's last character. It must equal the sum of the earlier digits, with
// each '-' counting as 1, modulo 10. Example: "1-237" sums 1+1+2+3=7 and matches, while "1-235"
// does not. Text from the first '\r' on is dropped first, so CRLF files check the same way, and an
// empty line always fails.
bool CElements::Checksum(const std::string& lineIn)
{
    const std::string line = lineIn.substr(0, lineIn.find('\r'));
    if (line.empty())
        return false;
    long sum = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9')
            sum += c - '0';
        else if (c == '-')
            sum += 1;
    }
    return static_cast<char>('0' + sum % 10) == line.back();
}

// A quick plausibility test: any text under 100 characters is rejected, and a wanted name anywhere
// in the rest is enough.
bool CElements::LooksLikeElements(const std::string& text)
{
    if (text.size() < 100)
        return false;
    for (const char* name : WANTED_NAMES)
        if (text.find(name) != std::string::npos)
            return true;
    return false;
}

bool CElements::ReadEle(int slot, const std::string& source, const wxDateTime& now)
{
    return ReadEleFrom(slot, source, 0, now);
}

// Only the first "NOAA" at or after offset is tried. The slot is overwritten only after every
// check passes, so a rejected set leaves the slot's old set in place. A checksum failure is only
// counted, a year field that is not a whole number is rejected silently, and a failed orbit or
// epoch check records its reason in refused.
bool CElements::ReadEleFrom(int slot, const std::string& source, size_t offset, const wxDateTime& now)
{
    if (slot < 0 || slot >= SLOTS)
        return false;
    const size_t start = source.find("NOAA", offset);
    if (start == std::string::npos)
        return false;
    const std::string name = source.substr(start, NAME_LENGTH);
    bool wanted = false;
    for (const char* w : WANTED_NAMES)
        wanted = wanted || name == w;
    if (!wanted)
        return false;

    std::string lines[3];
    SplitElementLines(source, start, lines);
    if (!Checksum(lines[1]) || !Checksum(lines[2])) {
        ++checksumErrors;
        return false;
    }
    if (!IsWholeNumber(Cut(lines[1], COLUMNS[5].first, COLUMNS[5].count)))
        return false;
    const keps set = CutElementFields(lines, COLUMNS[0].count);
    const std::string fault = ElementSetFault(set, now);
    if (!fault.empty()) {
        refused.push_back(fault);
        return false;
    }
    elements[slot] = set;
    return true;
}

// Returns up to three lines starting at from, without their '\n'; a trailing '\r' stays for
// Checksum to strip. Once the text runs out, from is set past its end, so the remaining lines stay
// empty.
void SplitElementLines(const std::string& text, size_t from, std::string lines[3])
{
    for (int i = 0; i < 3; ++i) {
        lines[i].clear();
        if (from > text.size())
            continue;
        const size_t end = text.find('\n', from);
        lines[i] = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? text.size() + 1 : end + 1;
    }
}

// nameChars replaces field 0's width, so a caller can cut a shorter or longer name. When
// notNumbers is given, it collects the index of every numeric field that is not a clean number,
// although LeadingNumber still took what it could from it. num[0] is not set here.
keps CutElementFields(const std::string lines[3], int nameChars, std::vector<int>* notNumbers)
{
    keps set;
    for (int i = 0; i < 3; ++i)
        set.line[i] = lines[i];
    for (int i = 0; i < 19; ++i) {
        const int count = i == 0 ? nameChars : COLUMNS[i].count;
        set.text[i] = Cut(set.line[COLUMNS[i].line], COLUMNS[i].first, count);
    }
    for (int n = 0; n < 9; ++n) {
        const int field = NUMBER_FIELDS[n];
        // The eccentricity field holds the digits after an assumed decimal point.
        const std::string text = field == 14 ? "." + set.text[field] : set.text[field];
        set.num[n + 1] = LeadingNumber(text);
        if (notNumbers && !IsNumber(text))
            notNumbers->push_back(field);
    }
    // Two-digit years 80 to 99 are 1900s and 0 to 79 are 2000s: "24" gives 2024 and "79" gives
    // 2079. An empty year field parses as 0 and becomes 2000.
    set.num[1] += set.num[1] >= 80 ? 1900 : 2000;
    return set;
}

// Returns the number of accepted sets, which fill slots 0 to that count minus 1 in order. Rejected
// sets take no slot. at is clamped to the text size, so text.size() - at cannot wrap around.
int CElements::ScanElements(const std::string& text, const wxDateTime& now)
{
    int slot = 0;
    size_t at = 0; // the rest of the text starts here
    while (slot < SLOTS && text.size() - at >= MIN_SET_LENGTH) {
        const size_t noaa = text.find("NOAA", at);
        // Without "NOAA" in the rest no further set can be accepted: the scan would only cut
        // 119 characters at a time until the text is too short.
        if (noaa == std::string::npos)
            break;
        // ReadEleFrom searches from at as well, so it tries the same "NOAA" found above.
        const bool accepted = ReadEleFrom(slot, text, at, now);
        // The next search starts SCAN_STEP past this set's "NOAA" whether or not it was accepted,
        // so a rejected set is stepped over rather than retried.
        const size_t next = noaa + SCAN_STEP;
        at = next < text.size() ? next : text.size();
        if (accepted)
            ++slot;
    }
    return slot;
}

namespace {
constexpr int64_t MS_PER_DAY = 86400000;

// Strips spaces, tabs and CRs at both ends. An all-blank text gives "".
std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

constexpr double LAST_SHOWN_DAY_MS = 253402300800000.0; // 1 January 10000

std::string UtcDay(double epochMs)
{
    return std::string(
        FromEpochMilliseconds(static_cast<int64_t>(epochMs)).Format("%Y-%m-%d", wxDateTime::UTC).utf8_str());
}
} // namespace

// Returns "" for an acceptable set, or the first fault found, prefixed by the set's name. The
// checks run in the order inclination, mean motion, eccentricity, perigee and epoch. Each range
// test is written as !(in range), so a NaN fails it too. The epoch is checked only with a valid
// clock and a year of at least 1.
std::string ElementSetFault(const keps& set, const wxDateTime& now)
{
    const std::string name = Trimmed(set.text[0]) + ": ";
    const double inclination = set.num[3];
    if (!(inclination >= 0 && inclination <= MAX_INCLINATION_DEG))
        return name + "inclination " + Trimmed(set.text[12]) + " degrees is outside 0 to 180";
    const double meanMotion = set.num[6];
    if (!(meanMotion >= MIN_MEAN_MOTION_REV_PER_DAY && meanMotion <= MAX_MEAN_MOTION_REV_PER_DAY))
        return name + "mean motion " + Trimmed(set.text[17]) + " rev/day is outside 0.5 to 17";
    const std::string eccentricity = "eccentricity 0." + Trimmed(set.text[14]);
    if (!(set.num[7] >= 0 && set.num[7] < 1))
        return name + eccentricity + " is outside 0 to below 1";
    if (!(PerigeeHeightKm(meanMotion, set.num[7]) > 0))
        return name + eccentricity + " puts the perigee below the ground";
    if (!now.IsValid() || !(set.num[1] >= 1))
        return std::string();
    // Day 1.0 is 1 January 00:00 UTC. Reckoned in doubles: the day field may hold any number.
    const int year = static_cast<int>(set.num[1]); // 1980 to 2079: two digits and a century
    const double epochMs = static_cast<double>(EpochMilliseconds(UtcInstant(year, 1, 1))) +
                           (set.num[2] - 1) * static_cast<double>(MS_PER_DAY);
    const double nowMs = static_cast<double>(EpochMilliseconds(now));
    if (epochMs > nowMs + MAX_EPOCH_LEAD_DAYS * static_cast<double>(MS_PER_DAY)) {
        // Epochs at or beyond LAST_SHOWN_DAY_MS are not formatted and are shown as "after 9999".
        const std::string when = epochMs < LAST_SHOWN_DAY_MS ? UtcDay(epochMs) : std::string("after 9999");
        return name + "epoch " + when + " (" + Trimmed(set.text[5]) + Trimmed(set.text[6]) +
               ") is more than 1 day after the clock's " + UtcDay(nowMs);
    }
    return std::string();
}

// Returns the instant that ends the epoch's day, using whole days only. Because day 1.0 starts the
// year, day 140.46 truncates to 140, and adding 140 days to the year's start gives the end of day
// 140. A year outside 1 to 9999, a non-finite day, or a day beyond a million gives an invalid
// wxDateTime.
wxDateTime ElementEpochDayEnd(const keps& set)
{
    const double year = std::trunc(set.num[1]);
    const double day = std::trunc(set.num[2]);
    if (!(year > 0) || !std::isfinite(day) || year > 9999 || std::fabs(day) > 1e6)
        return wxDateTime();
    const wxDateTime newYear = UtcInstant(static_cast<int>(year), 1, 1);
    return FromEpochMilliseconds(EpochMilliseconds(newYear) + static_cast<int64_t>(day) * MS_PER_DAY);
}

// Whole days from the end of the epoch day to at, truncated toward zero, and negative when at is
// earlier. Example: sets of day 140 checked at noon of day 146 give 5.5 days, which is 5. An
// unloaded slot or an unusable epoch counts as 0.
int ElementSetAge(const keps& set, const wxDateTime& at)
{
    if (!(set.num[1] > 0))
        return 0;
    const wxDateTime epoch = ElementEpochDayEnd(set);
    if (!epoch.IsValid())
        return 0;
    const int64_t ms = EpochMilliseconds(at) - EpochMilliseconds(epoch);
    return static_cast<int>(ms / MS_PER_DAY); // truncated toward zero
}

wxString ElementAgeWarning(int days)
{
    return days > ELEMENT_AGE_LIMIT_DAYS ? wxString::Format(ELEMENT_AGE_WARNING, days) : wxString();
}

// Gives no warning within the limit on either side of zero. Sets older than the recording reuse
// the tracker's warning, with its text after the last newline cut off. Sets newer than the
// recording get their own text, with the day count made positive.
wxString RecordingElementAgeWarning(int days)
{
    if (days >= -ELEMENT_AGE_LIMIT_DAYS && days <= ELEMENT_AGE_LIMIT_DAYS)
        return wxString();
    // The tracker's warning without its advice to update now, which a recording cannot follow.
    const wxString far = days > 0 ? ElementAgeWarning(days).BeforeLast('\n')
                                  : wxString::Format("Warning: Elements are %i days newer than the recording!\n"
                                                     "Elements that far from the recording will result in "
                                                     "inaccurate overlays.",
                                                     -days);
    return far + "\nWe recommend you use elements of the time of the recording.";
}

// The oldest slot decides the result. Starting from 0 keeps empty slots and sets newer than now
// from giving a negative age.
int CElements::RateElements(const wxDateTime& now) const
{
    int oldest = 0;
    for (const keps& set : elements)
        oldest = std::max(oldest, ElementSetAge(set, now));
    return oldest;
}

// A slot counts as loaded when its year, num[1], is positive.
bool CElements::AnyLoaded() const
{
    for (const keps& set : elements)
        if (set.num[1] > 0)
            return true;
    return false;
}

void CElements::Clear()
{
    for (keps& set : elements)
        set = keps();
}

// Copies all slots into elementsBackup. Restore copies them back, undoing every slot change made
// after the backup.
void CElements::Backup()
{
    for (int i = 0; i < SLOTS; ++i)
        elementsBackup[i] = elements[i];
}

void CElements::Restore()
{
    for (int i = 0; i < SLOTS; ++i)
        elements[i] = elementsBackup[i];
}
