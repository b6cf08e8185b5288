// The vessel track that the tracker keeps in route.txt, newest point first.
#include "nimbra/picture/PictureModel.h"

#include "core/RouteFile.h"

#include <wx/log.h>

namespace {

// The image viewer takes the fields of a short line from the lines after it, keeps the degrees in
// double precision, and refuses a file past the byte bound.
constexpr RouteFileRules kTrackRules{
    {RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double}, RouteFileRules::LongFile::Refused};

} // namespace

void CPictureModel::ReadTrack(const wxString& dataFolder)
{
    const wxString path = dataFolder + "route.txt";
    const RouteFileLoad load =
        CRouteFile::Load(path, trackLat.data(), trackLon.data(), kMaxTrackPoints, kTrackRules);
    trackCount = load.count;
    switch (load.problem) {
    case PlainFileProblem::None: break;
    case PlainFileProblem::Missing: return; // no route to show
    default:
        // The picture matters more than the track: it opens without one.
        wxLogMessage("%s is not read, the picture shows no track: %s", path, load.whyNot);
        return;
    }
    UpdateAllViews();
}
