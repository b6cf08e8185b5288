// The vessel track that the tracker keeps in route.txt, newest point first.
#include "nimbra/picture/PictureModel.h"

#include "platform/Messages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <locale.h>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

// A C-locale number, 0 for none and for one that is not finite.
double CNumber(std::string_view text)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const double v = strtod_l(std::string(text.substr(0, 64)).c_str(), nullptr, c);
    return std::isfinite(v) ? v : 0;
}

// Minutes in single precision, as the tracker's own reader has them; beyond float, nonsense: 0.
double Minutes(std::string_view text)
{
    const double v = CNumber(text);
    return std::fabs(v) <= FLT_MAX ? static_cast<float>(v) / 60.0f : 0.0;
}

// The text before the first ",", and the rest after the first ", " (nothing without one).
std::string_view TakeField(std::string_view& rest)
{
    const std::string_view field = rest.substr(0, rest.find(','));
    const size_t next = rest.find(", ");
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 2);
    return field;
}

} // namespace

int ParseRoute(std::string_view rest, double* lat, double* lon, int maxPoints)
{
    std::fill(lat, lat + maxPoints, 0.0);
    std::fill(lon, lon + maxPoints, 0.0);
    int count = 0;
    for (size_t end = rest.find("\r\n"); count < maxPoints && end != std::string_view::npos && end > 0;
         end = rest.find("\r\n")) {
        double latitude = CNumber(TakeField(rest));
        latitude += Minutes(TakeField(rest));
        if (!rest.empty() && (rest[0] == 'S' || rest[0] == 's'))
            latitude = -latitude;
        TakeField(rest);
        double longitude = CNumber(TakeField(rest));
        longitude += Minutes(TakeField(rest));
        if (!rest.empty() && (rest[0] == 'W' || rest[0] == 'w'))
            longitude = -longitude;
        lat[count] = latitude;
        lon[count] = longitude;
        ++count;
        const size_t feed = rest.find("\r\n");
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 2);
    }
    return count;
}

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

    trackCount = ParseRoute(text, trackLat.data(), trackLon.data(), kMaxTrackPoints);
    UpdateAllViews();
    return true;
}
