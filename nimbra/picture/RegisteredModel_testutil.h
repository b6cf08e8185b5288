#pragma once
// A registered picture without an orbit: a southbound track down the meridian 10 E at 850 km,
// 0.03 degrees (1.8 nautical miles) a row, from 60 N at row 0, over a mid-grey picture.
#include "nimbra/picture/PictureModel.h"

#include <vector>

inline constexpr double kTrackLon = 10.0;
inline constexpr double kTrackStartLat = 60.0;
inline constexpr double kTrackStep = 0.03;

inline void RegisterAlongMeridian(CPictureModel& model, int rows = 1000)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(CPictureModel::kPictureWidth) * rows * 3, 128);
    model.SetPicture(rgb.data(), CPictureModel::kPictureWidth, rows);
    model.SaveTemp();
    for (int y = 0; y < rows; ++y) {
        model.lineLatitude[y] = kTrackStartLat - kTrackStep * y;
        model.lineLongitude[y] = kTrackLon;
        model.lineAltitude[y] = 850;
    }
    model.southbound = true;
    model.flipped = false;
    model.overlaySlant = 0;
    model.outlineShift = 0;
    model.aligned = true;
}
