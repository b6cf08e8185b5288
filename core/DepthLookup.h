#pragma once
// The lookup rule every depth reader follows: the 2-minute grid when it is open, else the
// 5-minute grid, else 0; and the rule of the depth commands of both programs when neither is open.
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

    // What a depth command tells the user when no grid is open: the grid files and the folders
    // the grids' last Init looked in, the 2-minute grid's first.
    wxString MissingMessage() const;

private:
    CSeaDepth* seaDepth;
    CSeaDepth2* seaDepth2;
};

// The depth commands' rule: true while a grid is open. Otherwise the lookups would give 0 m
// everywhere, which no command may show as the terrain: the missing grids are named (caption
// "Message", centred, no parent) and the command is to change nothing.
bool DepthGridOpenOrSaySo(const CDepthLookup& depths);
