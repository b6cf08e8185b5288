// Outside GRIB files through the field store: the load and every query at positions and cells
// taken from the stored headers, which come straight from the file.
#include "core/WindComponent.h"
#include "platform/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Installed once per process by the static's initializer: every message the store raises is
    // answered with wxOK at once, so no input waits on a dialog.
    static const bool quiet = [] {
        SetMessageHandler([](const wxString&, const wxString&, long, wxWindow*) { return int(wxOK); });
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;

    CWindComponent store;
    // The low bit of the first octet chooses loadScalars, so both ways FindVSub pairs U and V
    // records are reached.
    store.loadScalars = (data[0] & 1) == 0;
    // fmemopen lets the input bytes stand as the opened file; the cast is only for its non-const
    // parameter.
    store.file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!store.file)
        return 0;
    store.UnpackWaveData();
    store.CloseFile();

    // Edges, points just inside and points well outside; halved, they serve as latitudes from -100
    // to 200.
    const double probes[] = {-200,  -180, -90.5, -45, -0.25, 0,     0.5, 9,
                             89.75, 90,   179.9, 180, 270,   359.5, 400};
    auto queryField = [&](WaveData* w) {
        for (double lat : probes)
            for (double lon : probes)
                store.Pressure(w, lat / 2, lon), store.UVFact(w, lat / 2, lon),
                    store.ScattsTime(w, lat / 2, lon);
        store.Pressure(w, w->lat1, w->lon1);
        store.Pressure(w, w->lat2, w->lon2);
        store.Pressure(w, (w->lat1 + w->lat2) / 2, (w->lon1 + w->lon2) / 2);
    };
    // From -1 to one past the last record, with cells -1 and 500 outside the 500 by 500 tables.
    for (int k = -1; k <= store.vectorCount; ++k) {
        const int cells[] = {-1, 0, 1, 498, 499, 500};
        for (int row : cells)
            for (int col : cells)
                store.ComputeWindSpeed(k, row, col), store.ComputeWindDirection(k, row, col),
                    store.ScattsIsRaining(k, row, col);
        if (k >= 0 && k < store.vectorCount)
            queryField(&store.vectorRecords[k]);
    }
    // Flipped, the same records go through the other branch of speed and direction.
    store.waveDirectionMode = !store.waveDirectionMode;
    for (int k = -1; k <= store.vectorCount; ++k)
        store.ComputeWindSpeed(k, 0, 0), store.ComputeWindDirection(k, 0, 0);
    for (int k = 0; k < store.scalarCount; ++k)
        queryField(&store.scalarRecords[k]);
    for (int k = 0; k < store.rainCount; ++k)
        queryField(&store.rainRecords[k]);
    return 0;
}
