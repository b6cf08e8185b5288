#pragma once
// The lookup rule every depth reader follows: the 2-minute grid when it is open, else the
// 5-minute grid, else 0; and what a depth command tells the user when neither is open.
#include <wx/string.h>

class CSeaDepth;
class CSeaDepth2;

// Either pointer may be null (no such grid).
class CDepthLookup {
public:
    CDepthLookup(CSeaDepth* theSeaDepth, CSeaDepth2* theSeaDepth2) : seaDepth(theSeaDepth), seaDepth2(theSeaDepth2) {}

    // A grid is open, so the depth commands have something to show.
    bool IsOpen() const;
    // Whole metres at a position, negative below sea level.
    int Depth(float lat, float lon) const;

private:
    CSeaDepth* seaDepth;
    CSeaDepth2* seaDepth2;
};

// What the depth commands tell the user when no grid is open (caption "Message").
wxString DepthDataMissingMessage();
