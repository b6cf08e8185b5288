// Opening a receiver picture: the file, its pass text block, calibration and registration.
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/PictureText.h"

#include "passes/picture/PictureFile.h"
#include "platform/Messages.h"

#include <wx/log.h>

#include <algorithm>

bool CPictureModel::OpenPicture(const wxString& path, const CWorldMap* coast)
{
    // The size is known from the header, so a picture is refused before any of it is decoded.
    int width = 0, height = 0;
    wxString whyNot;
    if (!picture::PeekPictureSize(path, width, height, &whyNot) || height == 0) {
        ShowMessage(MessageWithCause("Warning - empty Nimbra image", whyNot));
        return false;
    }
    if (width != kPictureWidth) {
        ShowMessage("Warning - Not a valid Nimbra image");
        return false;
    }
    // The per-row tables hold 2400 rows; a longer picture cannot be registered.
    if (height > kMaxRows) {
        ShowMessage(wxString::Format("Warning - Nimbra image has more than %d rows", kMaxRows));
        return false;
    }
    picture::PictureImage image;
    wxString why;
    if (!picture::ReadPictureFile(path, image, &why) || image.height == 0) {
        wxLogMessage("%s", why);
        ShowMessage("Warning - empty Nimbra image");
        return false;
    }
    if (!SetPicture(image.rgb.data(), image.width, image.height)) {
        ShowMessage("Warning - Not a valid Nimbra image");
        return false;
    }
    image = picture::PictureImage(); // the model holds its own copy now
    fileName = path;
    OnNoaaCalibrate(RegistrationServices(coast));
    SaveTemp();
    return true;
}

CalibrationServices CPictureModel::RegistrationServices(const CWorldMap* coast)
{
    CalibrationServices services;
    services.readElements = [this] { ReadEle(); };
    services.groundTrack = [this](int row) { return GroundTrack(row); };
    if (coast) {
        services.coastPoints = coast->points.data();
        services.coastPointCount = std::min<int>(coast->pointCount, static_cast<int>(coast->points.size()));
    }
    return services;
}

void CPictureModel::ReadEle()
{
    if (pictureHeight < 20 || picture.size() < static_cast<size_t>(pictureWidth) * pictureHeight * 3)
        return;
    const PictureText text =
        ParsePictureText(picture::PictureTextBlock(picture.data(), pictureWidth, pictureHeight));
    referenceLat = pictureStationLat = text.stationLat;
    referenceLon = pictureStationLon = text.stationLon;
    if (!text.hasSatellite)
        return;
    satelliteName = wxString::FromAscii(text.satelliteName.c_str());
    if (text.hasElements)
        elements = text.elements;
    else
        wxLogMessage("%s: the pass elements cannot be read, the picture is not registered", fileName);
    aosTime = text.aos;
    losTime = text.los;
    if (!losTime.IsValid())
        wxLogMessage("%s: no valid loss-of-signal time, the picture is not registered", fileName);
}
