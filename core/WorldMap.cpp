#include "core/WorldMap.h"

#include "platform/CLocale.h"
#include "platform/FileBytes.h"
#include "platform/Folders.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>
#include <system_error>
#include <sys/stat.h>

namespace {

const char kReadFailure[] = "Fatal Error - Could not read coast file";
const char kNoPointXmp[] = "It gives no point of coast: none of the lines used holds a latitude, \"XX\", a "
                           "longitude, and the kind and segment mark before the line end.";
const char kNoPointTabSeparated[] = "It gives no point of coast: of its lines without \"#\", every 21st is a "
                                    "point (a longitude, a tab and a latitude), and none is.";

// Reads a number the way strtod does (leading blanks skipped, stops at the first character that
// cannot continue it), but only from the bounded text [begin, end): the buffer holds no NUL.
// False when the text starts with no number, or with one that is not finite ("nan", "inf", too
// large a number).
bool ParseNumber(const char* begin, const char* end, double& value)
{
    while (begin < end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
        ++begin;
    char text[128];
    size_t n = std::min<size_t>(size_t(end - begin), sizeof text - 1);
    std::memcpy(text, begin, n);
    text[n] = '\0';
    char* stop = nullptr;
    value = strtod_l(text, &stop, CLocale());
    return stop != text && std::isfinite(value);
}

// A point's latitude and longitude, or false for a line that gives none. Longitudes east of 180
// are taken (0 to 360 is a common way of writing them), beyond a turn from -180 they are not.
bool ParsePosition(const char* latBegin, const char* latEnd, const char* lonBegin, const char* lonEnd,
                   double& lat, double& lon)
{
    return ParseNumber(latBegin, latEnd, lat) && ParseNumber(lonBegin, lonEnd, lon) && lat >= -90 &&
           lat <= 90 && lon >= -180 && lon <= 360;
}

const char* Find(const char* begin, const char* end, char c)
{
    const void* p = std::memchr(begin, c, size_t(end - begin));
    return p ? static_cast<const char*>(p) : end;
}

const char* FindPair(const char* begin, const char* end, char a, char b)
{
    for (const char* p = begin; p + 1 < end; ++p) {
        p = Find(p, end - 1, a);
        if (p + 1 >= end)
            break;
        if (p[1] == b)
            return p;
    }
    return end;
}

// Where the first carriage return stands that is followed neither by a line feed nor by the end
// of the text; size when there is none.
size_t LoneCarriageReturn(const char* data, size_t size)
{
    const char* const end = data + size;
    for (const char* p = Find(data, end, '\r'); p < end; p = Find(p + 1, end, '\r'))
        if (p + 1 < end && p[1] != '\n')
            return size_t(p - data);
    return size;
}

} // namespace

CWorldMap::CWorldMap() : points(kMaxPoints)
{
}

CWorldMap::~CWorldMap()
{
    if (loader.joinable())
        loader.join();
}

std::vector<CWorldMap::CoastFile> CWorldMap::PlanAll(const wxString& mode) const
{
    std::vector<CoastFile> files;
    if (mode == "VARIABLE") {
        files.push_back(Plan("16807.dat", true));
        if (resolution == "HI")
            files.push_back(Plan("hicoord.xmp", false));
        else if (resolution == "STD")
            files.push_back(Plan("medcoord.xmp", false));
        else
            files.push_back(Plan("locoord.xmp", false));
    } else {
        files.push_back(Plan("locoord.xmp", false));
    }
    return files;
}

void CWorldMap::LoadAll(wxString mode, int step)
{
    if (loaded || loader.joinable())
        return;
    lineStep = step;
    LoadPlan(PlanAll(mode));
    loaded = true;
}

void CWorldMap::StartLoading(wxString mode, int step)
{
    if (loaded || loader.joinable())
        return;
    lineStep = step;
    pending = PlanAll(mode);
    try {
        loader = std::thread([this] { ReadPlan(pending); });
    } catch (const std::system_error&) {
        ReadPlan(pending); // no thread to be had: read here
    }
}

void CWorldMap::FinishLoading()
{
    if (loader.joinable())
        loader.join();
    else if (pending.empty())
        return;
    NoteUnreadable(pending);
    pending.clear();
    loaded = true;
}

// Each file is looked for in the shared folder first and read from there when it exists, else
// from dataFolder; finding one file in the shared folder does not hide the others in dataFolder.
CWorldMap::CoastFile CWorldMap::Plan(const wxString& name, bool tabSeparated) const
{
    CoastFile file;
    file.sharedPath = std::string((SharedFilesFolder() + name).fn_str());
    file.dataPath = std::string((dataFolder + name).fn_str());
    file.tabSeparated = tabSeparated;
    return file;
}

bool CWorldMap::ReadPlan(std::vector<CoastFile>& files)
{
    bool whole = true;
    std::string buffer;
    for (CoastFile& file : files) {
        if (!ReadCoastFile(file, buffer)) {
            whole = false;
            continue;
        }
        const int before = pointCount;
        if (!(file.tabSeparated ? ParseXFileSet(buffer.data(), buffer.size())
                                : ParseYFileSet(buffer.data(), buffer.size()))) {
            whole = false; // the table is full: the file is not to blame
            continue;
        }
        // Read to its end without one point: no coast file, or not one in this format.
        if (pointCount == before) {
            file.outcome = CoastFile::Unreadable;
            file.cause = file.tabSeparated ? kNoPointTabSeparated : kNoPointXmp;
            whole = false;
        }
    }
    return whole;
}

bool CWorldMap::ReadCoastFile(CoastFile& file, std::string& buffer)
{
    struct stat st;
    file.fromShared = ::stat(file.sharedPath.c_str(), &st) == 0;
    const std::string& path = file.fromShared ? file.sharedPath : file.dataPath;
    wxString why;
    const PlainFileProblem problem = ReadPlainFile(path, buffer, kMaxFileBytes, &why);
    if (problem == PlainFileProblem::TooLarge)
        why =
            wxString::Format("It is larger than %zu bytes, more than a coast file can be: the table takes %d "
                             "points, one to a line of at most %zu bytes.",
                             kMaxFileBytes, kMaxPoints, kMaxLineBytes);
    // Only a file that is not there counts as missing (the programs run without coast files);
    // one that is there but is no plain file, cannot be opened or read, or is empty, is unreadable.
    if (problem == PlainFileProblem::Missing) {
        file.outcome = CoastFile::Missing;
        return false;
    }
    bool read = problem == PlainFileProblem::None && !buffer.empty();
    if (problem == PlainFileProblem::None && buffer.empty())
        why = "It is empty.";
    // One line longer than any coast line is no coast file: read, it would give the coastline
    // no point (an .xmp file at most one) and no word of why.
    if (read && buffer.size() > kMaxLineBytes && !std::memchr(buffer.data(), '\n', buffer.size())) {
        why =
            wxString::Format("It has no line end: its %zu bytes are one line, and the lines of a coast file "
                             "are at most %zu bytes.",
                             buffer.size(), kMaxLineBytes);
        read = false;
    }
    // Lines ended by a carriage return alone are one line to the reader, which would take its first
    // point and drop the rest without a word.
    if (read) {
        const size_t loneCr = LoneCarriageReturn(buffer.data(), buffer.size());
        if (loneCr < buffer.size()) {
            why = wxString::Format("It has a carriage return without a line feed after it (at byte %zu): "
                                   "the lines of a coast file end in a line feed.",
                                   loneCr + 1);
            read = false;
        }
    }
    file.outcome = read ? CoastFile::Read : CoastFile::Unreadable;
    file.cause = std::string(why.utf8_str());
    return file.outcome == CoastFile::Read;
}

void CWorldMap::NoteUnreadable(const std::vector<CoastFile>& files)
{
    for (const CoastFile& file : files) {
        if (file.outcome != CoastFile::Unreadable)
            continue;
        const wxString path((file.fromShared ? file.sharedPath : file.dataPath).c_str(), *wxConvFileName);
        readFailures.push_back(
            MessageWithCause(kReadFailure, path + ": " + wxString::FromUTF8(file.cause.c_str())));
    }
}

bool CWorldMap::LoadPlan(std::vector<CoastFile> files)
{
    const bool whole = ReadPlan(files);
    NoteUnreadable(files);
    return whole;
}

bool CWorldMap::LoadXFileSet(wxString name)
{
    return LoadPlan({Plan(name, true)});
}

bool CWorldMap::LoadYFileSet(wxString name)
{
    return LoadPlan({Plan(name, false)});
}

bool CWorldMap::ParseXFileSet(const char* data, size_t size)
{
    const char* const end = data + size;
    int lineCounter = 0;
    signed char segmentCounter = 0;
    for (const char* line = data; line < end;) {
        if (pointCount > kMaxPoints - 1)
            return false;
        const char* lineEnd = Find(line, end, '\n');
        if (Find(line, lineEnd, '#') != lineEnd) {
            // Marks run 1..127, then start again at '1' (49).
            segmentCounter = segmentCounter == 127 ? 49 : segmentCounter + 1;
        } else if (lineCounter > 19) {
            lineCounter = 0;
            // A line without a tab, or without a position on the globe, still counts as a data
            // line but gives no point.
            const char* tab = Find(line, lineEnd, '\t');
            double lat = 0, lon = 0;
            if (tab != lineEnd && ParsePosition(tab + 1, Find(tab + 1, lineEnd, '\r'), line, tab, lat, lon)) {
                MapPoint& p = points[size_t(pointCount)];
                p.lon = lon;
                p.lat = lat;
                p.kind = 'B';
                p.segment = char(segmentCounter);
                ++pointCount;
            }
        } else {
            ++lineCounter;
        }
        line = lineEnd < end ? lineEnd + 1 : end;
    }
    return true;
}

bool CWorldMap::ParseYFileSet(const char* data, size_t size)
{
    const char* const end = data + size;
    const int step = std::max(1, lineStep); // a step below 1 would never move on
    for (const char* line = data; line < end;) {
        if (pointCount > kMaxPoints - 1)
            return false;
        const char* used = line;
        const char* usedEnd = line;
        for (int i = 0; i < step && line < end; ++i) {
            used = line;
            usedEnd = Find(line, end, '\n');
            line = usedEnd < end ? usedEnd + 1 : end;
        }
        if (usedEnd - used <= 1)
            continue;
        // A line ended by a line feed alone reads as one ended by CR LF; a last line without any
        // line end may be cut short and gives no point.
        const char* cr = Find(used, usedEnd, '\r');
        if (cr == end)
            continue;
        const char* xx = FindPair(used, cr, 'X', 'X');
        // Needs "XX" and two characters (kind, segment mark) before the line end, and a position
        // on the globe before them.
        double lat = 0, lon = 0;
        if (cr - used < 2 || xx == cr || !ParsePosition(used, xx, xx + 2, cr, lat, lon))
            continue;
        MapPoint& p = points[size_t(pointCount)];
        p.lat = lat;
        p.lon = lon;
        p.kind = cr[-2];
        p.segment = cr[-1];
        ++pointCount;
    }
    return true;
}
