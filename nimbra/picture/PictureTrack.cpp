// The vessel track that the tracker keeps in route.txt, newest point first.
#include "nimbra/picture/PictureModel.h"

#include "core/RouteFile.h"
#include "platform/Messages.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {

// The image viewer takes the fields of a short line from the lines after it, and keeps the
// degrees in double precision.
constexpr RouteReading kTrackReading{RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double};

} // namespace

bool CPictureModel::ReadTrack(const wxString& dataFolder)
{
    const wxString path = dataFolder + "route.txt";
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    std::ifstream in(path.fn_str(), std::ios::binary | std::ios::ate);
    if (!in)
        return true;
    const std::streamoff length = in.tellg();
    if (length <= 0)
        return true;
    std::string text;
    try {
        text.resize(static_cast<size_t>(length));
    } catch (const std::exception&) { // bad_alloc, or a length beyond any string
        ShowMessage("Memory exception reading route");
        return false;
    }
    in.seekg(0);
    in.read(&text[0], length);
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (text.empty())
        return true;

    trackCount = CRouteFile::Parse(text, trackLat.data(), trackLon.data(), kMaxTrackPoints, kTrackReading);
    UpdateAllViews();
    return true;
}
