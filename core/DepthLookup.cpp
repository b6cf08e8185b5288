/*
 * Joins the optional 2-minute and 5-minute grid readers behind one lookup: IsOpen and Depth
 * consult the 2-minute reader first, and MissingMessage gathers both readers' recorded file
 * searches into the text shown when neither is open. DepthGridOpenOrSaySo puts the two together
 * for the depth commands.
 */
#include "core/DepthLookup.h"

#include "core/SeaDepth.h"
#include "core/SeaDepth2.h"
#include "platform/Messages.h"

#include <vector>

bool CDepthLookup::IsOpen() const
{
    // A null pointer and a reader that is not open are treated alike, so either reader may be
    // absent.
    return (seaDepth2 && seaDepth2->isOpen) || (seaDepth && seaDepth->isOpen);
}

int CDepthLookup::Depth(float lat, float lon) const
{
    if (seaDepth2 && seaDepth2->isOpen)
        return seaDepth2->LComputeDepth(lat, lon);
    if (seaDepth && seaDepth->isOpen)
        return seaDepth->LComputeDepth(lat, lon);
    return 0;
}

wxString CDepthLookup::MissingMessage() const
{
    // The 2-minute reader's searches come first, then the 5-minute reader's. A reader that was
    // never Init-ed adds none, and with no searches at all the text just ends with a full stop.
    std::vector<GridFileSearch> searches;
    if (seaDepth2)
        searches = seaDepth2->LookedFor();
    if (seaDepth)
        for (const GridFileSearch& search : seaDepth->LookedFor())
            searches.push_back(search);
    wxString text = "Ocean depth features require the Quilmar CD ROM.\n"
                    "No depth grid is open. The public grids (ETOPO2, 2-minute, from NOAA, or tbase.int, "
                    "5-minute) serve instead";
    if (searches.empty())
        return text + ".";
    text += "; the program looks for them here:";
    for (const GridFileSearch& search : searches) {
        text += "\n" + search.fileName + " in ";
        // One file's folders are joined with " or " in the order they were searched.
        for (size_t i = 0; i < search.folders.size(); ++i)
            text += (i ? " or " : "") + search.folders[i];
    }
    return text;
}

bool DepthGridOpenOrSaySo(const CDepthLookup& depths)
{
    if (depths.IsOpen())
        return true;
    ShowMessage(depths.MissingMessage(), "Message", wxOK | wxCENTRE);
    return false;
}
