// The vessel track that the tracker keeps in route.txt, newest point first.
#include "nimbra/picture/PictureModel.h"

#include "core/RouteFile.h"
#include "platform/FileBytes.h"

#include <wx/log.h>

#include <string>

namespace {

// The image viewer takes the fields of a short line from the lines after it, and keeps the
// degrees in double precision.
constexpr RouteReading kTrackReading{RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double};

} // namespace

void CPictureModel::ReadTrack(const wxString& dataFolder)
{
    const wxString path = dataFolder + "route.txt";
    std::string text;
    wxString whyNot;
    switch (ReadPlainFile(path, text, CRouteFile::kMaxFileBytes, &whyNot)) {
    case PlainFileProblem::None: break;
    case PlainFileProblem::Missing: return; // no route to show
    default:
        // The picture matters more than the track: it opens without one.
        wxLogMessage("%s is not read, the picture shows no track: %s", path, whyNot);
        return;
    }
    if (text.empty())
        return;

    trackCount = CRouteFile::Parse(text, trackLat.data(), trackLon.data(), kMaxTrackPoints, kTrackReading);
    UpdateAllViews();
}
