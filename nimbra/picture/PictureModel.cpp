/*
 * Holds the picture model's undo, grey-plane and filter steps. The RGB picture is a byte buffer,
 * and a grey plane with one byte per pixel is kept beside it. SetPicture sizes the picture, the
 * undo copy and the grey plane together. Each filter first calls SaveBuffer to copy the picture
 * with its enhancement and contour state, then changes the picture in place and repaints through
 * the window hook. OnUndo brings back that single copy or reverses a half turn, while
 * RestoreBitmap rebuilds grey pixels from the grey plane and leaves the undo state as it was.
 */
#include "nimbra/picture/PictureModel.h"

#include "platform/Settings.h"

#include <algorithm>
#include <cstring>

Palette GreyPalette()
{
    Palette p;
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
    return p;
}

// The checks run in message order, so only the first missing thing is reported: a picture, then
// registration, then orbit and time.
CPictureModel::Missing CPictureModel::MissingForPlace() const
{
    if (pictureHeight < 1)
        return Missing::picture;
    if (!aligned)
        return Missing::registration;
    if (unplaced)
        return Missing::orbitAndTime;
    return Missing::nothing;
}

wxString WhyNoPlace(const CPictureModel& model)
{
    switch (model.MissingForPlace()) {
    case CPictureModel::Missing::picture: return "There is no picture in this window.";
    case CPictureModel::Missing::registration:
        return "The picture is not a receiver picture that can be registered: it has no place on the map.";
    case CPictureModel::Missing::orbitAndTime:
        return "The picture has no place on the map: its text gives no orbital elements and readable "
               "loss-of-signal time to place it with.";
    case CPictureModel::Missing::nothing: break;
    }
    return wxString();
}

CPictureModel::CPictureModel()
{
    ReadRampColours();
    wxConfigBase* config = SettingsStore(SharedSettingsName);
    tempCorrection = config->ReadDouble("TempCorr", 0.0);
    units = config->Read("Units", "NAUTICAL");
}

bool CPictureModel::SetPicture(const unsigned char* rgb, int width, int height)
{
    // Everything is checked before allocation, so a refused size such as 1801 x 10, 1800 x 2401 or
    // a null rgb leaves the old buffers and sizes untouched.
    if (width < 1 || width > kPictureWidth || height < 1 || height > kMaxRows || !rgb)
        return false;
    const size_t bytes = static_cast<size_t>(width) * height * 3;
    picture.assign(rgb, rgb + bytes);
    undoBuffer.assign(bytes, 0);
    monoPlane.assign(static_cast<size_t>(width) * height, 0);
    pictureWidth = width;
    pictureHeight = height;
    undoAvailable = false;
    undoTurns = false;
    enhancement = undoEnhancement = Enhancement::none;
    return true;
}

void CPictureModel::SaveTemp()
{
    // The smaller of the two sizes bounds the loop, and each pixel's red byte is taken as its grey
    // value.
    const size_t pixels = std::min(monoPlane.size(), picture.size() / 3);
    for (size_t i = 0; i < pixels; ++i)
        monoPlane[i] = picture[i * 3];
}

void CPictureModel::UpdateAllViews()
{
    if (updateAllViews)
        updateAllViews();
}

// ---- Undo ------------------------------------------------------------------------------------

void CPictureModel::SaveBuffer()
{
    // The copy runs only when the sizes match; on an empty model nothing is copied, yet the flag
    // is still set.
    if (undoBuffer.size() == picture.size())
        std::copy(picture.begin(), picture.end(), undoBuffer.begin());
    undoEnhancement = enhancement;
    undoShowContours = showContours;
    undoAvailable = true;
    undoTurns = false;
}

void CPictureModel::RestoreBuffer()
{
    if (undoBuffer.size() == picture.size())
        std::copy(undoBuffer.begin(), undoBuffer.end(), picture.begin());
    enhancement = undoEnhancement;
    showContours = undoShowContours;
    undoAvailable = false;
    undoTurns = false;
}

void CPictureModel::RestoreBitmap()
{
    const size_t pixels = std::min(monoPlane.size(), picture.size() / 3);
    for (size_t i = 0; i < pixels; ++i)
        std::memset(&picture[i * 3], monoPlane[i], 3);
    enhancement = Enhancement::none;
    UpdateAllViews();
}

void CPictureModel::UndoAllChanges()
{
    showContours = false;
    RestoreBitmap();
}

PictureColour CPictureModel::GetMono(int x, int y) const
{
    // The index is computed as long, and x is checked against the width so that a column past the
    // row end does not read the next row; with width 3, (1,1) reads index 4.
    const long index = static_cast<long>(y) * pictureWidth + x;
    if (x < 0 || y < 0 || x >= pictureWidth || index >= static_cast<long>(monoPlane.size()))
        return {};
    return enhancePalette[monoPlane[index]];
}

void CPictureModel::OnUndo()
{
    if (undoTurns) {
        // A half turn is undone by another: the copy holds nothing of it.
        TurnHalf();
        undoTurns = false;
        undoAvailable = false;
    } else {
        RestoreBuffer();
    }
    UpdateAllViews();
}

// ---- Filters ---------------------------------------------------------------------------------

void CPictureModel::Equalise(int countColumns, int countRows)
{
    SaveBuffer();
    std::array<uint32_t, 256> count{};
    uint32_t total = 0;
    for (int y = 0; y < countRows; ++y) {
        const unsigned char* row = &picture[static_cast<size_t>(y) * pictureWidth * 3];
        for (int x = 0; x < countColumns; ++x) {
            const unsigned char v = row[x * 3];
            // Black and the minute-marker grey of the received picture would swamp the table.
            if (v != 0 && v != 9) {
                ++count[v];
                ++total;
            }
        }
    }
    std::array<unsigned char, 256> lut{};
    uint64_t sum = 0;
    // This is a cumulative share scaled to 256. With two counts of 10 and two of 200, 10 gives
    // 2/4*256=128 and 200 gives 256, clamped to 255. Values below the first counted one stay 0,
    // and when nothing was counted every entry stays 0, which gives black.
    for (int v = 0; v < 256; ++v) {
        sum += count[v];
        if (sum == 0)
            continue;
        const double level = static_cast<double>(sum) / total * 256.0;
        lut[v] = level > 255.0 ? 255 : static_cast<unsigned char>(level);
    }
    const size_t pixels = picture.size() / 3;
    // The red byte is looked up, and all three bytes are set to the result.
    for (size_t i = 0; i < pixels; ++i)
        std::memset(&picture[i * 3], lut[picture[i * 3]], 3);
    enhancement = Enhancement::none; // grey again
    UpdateAllViews();
}

void CPictureModel::OnPictureHisteq()
{
    Equalise(pictureWidth, pictureHeight);
}

// Only columns 0 to width/2-1 of all but the last ten rows are counted (none at ten rows or
// fewer), but every pixel of both channels is remapped.
void CPictureModel::OnNoaaChannelequalization()
{
    // The left channel without the text block at the bottom.
    Equalise(pictureWidth / 2, std::max(0, pictureHeight - 10));
}

void CPictureModel::OnPicture3deffect()
{
    SaveBuffer();
    const size_t stride = static_cast<size_t>(pictureWidth) * 3;
    // Each byte of rows 50 to height-51 is copied into the v/7 rows above it, at most 36, so the
    // write never goes below row 14. Rows are read top down, so a lower source overwrites an upper
    // one; for example, 70 at row 60 fills rows 50 to 59.
    for (int y = 50; y <= pictureHeight - 51; ++y) {
        for (size_t b = 0; b < stride; ++b) {
            const unsigned char v = picture[y * stride + b];
            const int k = v / 7;
            for (int up = 1; up <= k; ++up)
                picture[(y - up) * stride + b] = v;
        }
    }
    UpdateAllViews();
}

void CPictureModel::OnPictureSmooth()
{
    SaveBuffer();
    const size_t stride = static_cast<size_t>(pictureWidth) * 3;
    // Each byte becomes the average of itself, its right neighbour and the byte below it. The pass
    // runs left to right, so the right neighbour is still unfiltered: (10+20+31)/3=20. The last
    // row and column keep their values.
    for (int y = 0; y <= pictureHeight - 2; ++y) {
        unsigned char* row = &picture[y * stride];
        for (int x = 0; x <= pictureWidth - 2; ++x) {
            for (int c = 0; c < 3; ++c) {
                unsigned char& v = row[x * 3 + c];
                v = static_cast<unsigned char>((v + row[(x + 1) * 3 + c] + row[stride + x * 3 + c]) / 3u);
            }
        }
    }
    UpdateAllViews();
}
