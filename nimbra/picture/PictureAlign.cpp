// Outline alignment in time and the channel swap.
#include "nimbra/picture/PictureModel.h"

#include <algorithm>
#include <vector>

// Moves the loss-of-signal time by the given seconds, the other way for a flipped picture, then
// refills every per-row track table from GroundTrack. Without a valid time nothing changes.
void CPictureModel::MoveOutlineInTime(int seconds)
{
    if (!losTime.IsValid())
        return;
    losTime += wxTimeSpan::Seconds(flipped ? -seconds : seconds);
    // Rows past kMaxRows get no table entries.
    const int h = std::min(pictureHeight, kMaxRows);
    auto store = [this](int index, const GroundTrackPoint& p) {
        lineLatitude[index] = p.latitude;
        lineLongitude[index] = p.longitude;
        lineAltitude[index] = p.altitude;
        lineElevation[index] = p.elevation;
        lineAzimuth[index] = p.azimuth;
    };
    if (!flipped) {
        for (int i = 0; i < h; ++i)
            store(i, GroundTrack(i));
    } else {
        // A flipped picture fills row i from track point h - i, so row 0 takes point h and the
        // last row takes point 1.
        for (int i = h - 1; i >= 0; --i)
            store(i, GroundTrack(h - i));
    }
}

// Starts from the restored grey picture and swaps the two halves of each row in both planes, along
// with the references and channel names. SaveBuffer then keeps the swapped picture as the undo
// state.
void CPictureModel::SwapChannels()
{
    if (pictureHeight < 1 || picture.size() < static_cast<size_t>(pictureWidth) * pictureHeight * 3 ||
        monoPlane.size() < static_cast<size_t>(pictureWidth) * pictureHeight)
        return;
    RestoreBitmap();
    const size_t rgbRow = static_cast<size_t>(pictureWidth) * 3;
    const size_t rgbHalf = rgbRow / 2;
    const size_t greyHalf = static_cast<size_t>(pictureWidth) / 2;
    for (int y = 0; y < pictureHeight; ++y) {
        unsigned char* row = &picture[y * rgbRow];
        // For width 1800, each 5400-byte row swaps its first 2700 bytes with the next 2700, so
        // pixel 5 trades places with pixel 905.
        std::swap_ranges(row, row + rgbHalf, row + rgbHalf);
        unsigned char* grey = &monoPlane[static_cast<size_t>(y) * pictureWidth];
        std::swap_ranges(grey, grey + greyHalf, grey + greyHalf);
    }
    std::swap(leftReference, rightReference);
    std::swap(leftChannelName, rightChannelName);
    SaveBuffer();
}
