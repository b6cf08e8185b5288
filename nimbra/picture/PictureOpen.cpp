// Opening a receiver picture: the file, its pass text block, calibration and registration.
#include "nimbra/picture/PictureModel.h"
#include "nimbra/picture/PictureText.h"

#include "passes/picture/PictureFile.h"
#include "platform/FileBytes.h"
#include "platform/Messages.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>

namespace {

// A picture in any format the toolkit's image handlers read, as RGB rows top-down.
bool ReadWithImageHandlers(const wxString& path, picture::PictureImage& image)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    std::string bytes;
    if (ReadPlainFile(path, bytes, picture::MAX_PICTURE_FILE_BYTES) != PlainFileProblem::None || bytes.empty())
        return false;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage loaded;
    {
        wxLogNull quiet; // the caller says once that the picture is empty
        if (!loaded.LoadFile(stream, wxBITMAP_TYPE_ANY) || !loaded.IsOk())
            return false;
    }
    image.width = loaded.GetWidth();
    image.height = loaded.GetHeight();
    const unsigned char* rgb = loaded.GetData();
    image.rgb.assign(rgb, rgb + static_cast<size_t>(image.width) * image.height * 3);
    return true;
}

} // namespace

bool CPictureModel::OpenPicture(const wxString& path, const CWorldMap* coast)
{
    // The tracker's own bitmaps are read by the fast reader, and their size is known from the
    // header, so that a wrong one is refused before any of it is decoded; whatever that reader
    // cannot take goes to the toolkit's image handlers.
    picture::PictureImage image;
    int width = 0, height = 0;
    wxString whyNot;
    const bool bitmap = picture::PeekPictureSize(path, width, height, &whyNot);
    wxString why;
    if (!bitmap || (height != 0 && width == kPictureWidth && height <= kMaxRows)) {
        if (!(bitmap && picture::ReadPictureFile(path, image, &why)) && !ReadWithImageHandlers(path, image)) {
            if (!why.empty())
                wxLogMessage("%s", why);
            image = picture::PictureImage();
        }
        width = image.width;
        height = image.height;
    }
    if (height == 0) {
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
    elements = text.elements;
    for (int field : text.notNumbers)
        wxLogMessage("%s: element field %d \"%s\" is not a number; the picture is registered with what was read",
                     fileName, field, wxString::From8BitData(elements.text[field].c_str()));
    aosTime = text.aos;
    losTime = text.los;
    if (!losTime.IsValid())
        wxLogMessage("%s: no valid loss-of-signal time, the picture is not registered", fileName);
}
