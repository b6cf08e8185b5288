#include "core/WorldMap.h"

#include "platform/CLocale.h"
#include "platform/Folders.h"
#include "platform/Messages.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kReadFailure[] = "Fatal Error - Could not read coast file";

// Files larger than this are refused as unreadable rather than tried in memory: the largest
// sensible coast file (a full table of 16807.dat data lines) stays well below it.
constexpr off_t kMaxCoastFileBytes = off_t(1) << 30;

// Reads a number the way strtod does (leading blanks skipped, stops at the first character that
// cannot continue it), but only from the bounded text [begin, end): the buffer holds no NUL.
double ParseNumber(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
        ++begin;
    char text[128];
    size_t n = std::min<size_t>(size_t(end - begin), sizeof text - 1);
    std::memcpy(text, begin, n);
    text[n] = '\0';
    return strtod_l(text, nullptr, CLocale());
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

} // namespace

CWorldMap::CWorldMap() : points(kMaxPoints)
{
}

void CWorldMap::LoadAll(wxString mode, int step)
{
    if (loaded)
        return;
    lineStep = step;
    if (mode == "VARIABLE") {
        LoadXFileSet("16807.dat");
        if (resolution == "HI")
            LoadYFileSet("hicoord.xmp");
        else if (resolution == "STD")
            LoadYFileSet("medcoord.xmp");
        else
            LoadYFileSet("locoord.xmp");
    } else {
        LoadYFileSet("locoord.xmp");
    }
    loaded = true;
}

// Each file is looked for in the shared folder first and read from there when it exists, else
// from dataFolder; finding one file in the shared folder does not hide the others in dataFolder.
bool CWorldMap::ReadCoastFile(const wxString& name, std::vector<char>& buffer)
{
    wxString path = SharedFilesFolder() + name;
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0)
        path = dataFolder + name;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bool ok = st.st_size > 0 && st.st_size <= kMaxCoastFileBytes;
    if (ok) {
        try {
            buffer.resize(size_t(st.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    size_t got = 0;
    while (ok && got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    buffer.resize(ok ? got : 0);
    if (buffer.empty()) {
        if (logReadFailures)
            wxLogMessage("%s: %s", kReadFailure, path);
        else
            ShowMessage(kReadFailure, "Message", wxOK);
        return false;
    }
    return true;
}

bool CWorldMap::LoadXFileSet(wxString name)
{
    std::vector<char> buffer;
    if (!ReadCoastFile(name, buffer))
        return false;
    return ParseXFileSet(buffer.data(), buffer.size());
}

bool CWorldMap::LoadYFileSet(wxString name)
{
    std::vector<char> buffer;
    if (!ReadCoastFile(name, buffer))
        return false;
    return ParseYFileSet(buffer.data(), buffer.size());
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
            // A line without a tab still counts as a data line but gives no point.
            const char* tab = Find(line, lineEnd, '\t');
            if (tab != lineEnd) {
                MapPoint& p = points[size_t(pointCount)];
                p.lon = ParseNumber(line, tab);
                p.lat = ParseNumber(tab + 1, Find(tab + 1, lineEnd, '\r'));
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
        const char* cr = Find(used, usedEnd, '\r');
        const char* xx = FindPair(used, cr, 'X', 'X');
        // Needs "XX" and two characters (kind, segment mark) before the carriage return.
        if (cr == usedEnd || cr - used < 2 || xx == cr)
            continue;
        MapPoint& p = points[size_t(pointCount)];
        p.lat = ParseNumber(used, xx);
        p.lon = ParseNumber(xx + 2, cr);
        p.kind = cr[-2];
        p.segment = cr[-1];
        ++pointCount;
    }
    return true;
}
