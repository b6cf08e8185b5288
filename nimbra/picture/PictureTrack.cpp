// The vessel track that the tracker keeps in route.txt, newest point first.
#include "nimbra/picture/PictureModel.h"

#include "core/RouteFile.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"

#include <string>

namespace {

// The image viewer takes the fields of a short line from the lines after it, and keeps the
// degrees in double precision.
constexpr RouteReading kTrackReading{RouteReading::Fields::RunOnIntoNextLines, RouteReading::Degrees::Double};

} // namespace

bool CPictureModel::ReadTrack(const wxString& dataFolder)
{
    const wxString path = dataFolder + "route.txt";
    std::string text;
    wxString whyNot;
    switch (ReadPlainFile(path, text, CRouteFile::kMaxFileBytes, &whyNot)) {
    case PlainFileProblem::None: break;
    case PlainFileProblem::TooLarge:
    case PlainFileProblem::ReadFailed:
        ShowMessage(MessageWithCause("Memory exception reading route", whyNot));
        return false;
    default: return true; // no route to show
    }
    if (text.empty())
        return true;

    trackCount = CRouteFile::Parse(text, trackLat.data(), trackLon.data(), kMaxTrackPoints, kTrackReading);
    UpdateAllViews();
    return true;
}
