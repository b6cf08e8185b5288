// Links the shared libraries whole without any program's code (see kit/CMakeLists.txt) and
// touches a piece of each, as the tracker and the image viewer will.
#include "core/DepthLookup.h"
#include "core/MapFile.h"
#include "core/RouteFile.h"
#include "kit/RecordingPainter.h"
#include "nav/nmea/NmeaScan.h"
#include "platform/HostPort.h"

#include <cstdio>
#include <cstring>

int main()
{
    int faults = 0;
    const std::string line = CRouteFile::FormatLine(45.5f, -10.25f);
    float lat = 0;
    float lon = 0;
    if (CRouteFile::Parse(line, &lat, &lon, 1) != 1 || lat != 45.5f || lon != -10.25f)
        ++faults;
    unsigned char bytes[CMapFile::kRecordBytes];
    CMapFile::Encode(MapRecord{1, 2, 3, 4, 5}, bytes);
    if (CMapFile::Decode(bytes).blue != 5)
        ++faults;
    if (CDepthLookup(nullptr, nullptr).IsOpen())
        ++faults;
    CRecordingPainter painter;
    painter.DrawLine(0, 0, 1, 1);
    if (painter.ops.size() != 1)
        ++faults;
    const char sentence[] = "GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n";
    if (!NmeaChecksumOk("GP", sentence + 2, std::strlen(sentence) - 2))
        ++faults;
    wxString host;
    int port = 21;
    if (!SplitHostPort("127.0.0.1:2121", &host, &port) || port != 2121)
        ++faults;
    if (faults)
        std::fprintf(stderr, "%d shared pieces misbehaved\n", faults);
    return faults ? 1 : 0;
}
