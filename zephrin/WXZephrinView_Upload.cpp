// The chart view's hourly AIS position upload: the switch the user agrees to, and one upload of
// the own position and the ships heard in the last hour (the tick calls it once an hour).
#include "platform/Time.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"

#include <wx/utils.h>

void WXZephrinView::OnAISFTP(wxCommandEvent&)
{
    live.ftpActive = SwitchAisUpload(live.ftpActive, canvas, [this] {
        live.ftpActive = true;
        AISFTPUp();
    });
}

void WXZephrinView::OnUpdateAISFTP(wxUpdateUIEvent& event)
{
    event.Check(live.ftpActive);
}

void WXZephrinView::AISFTPUp()
{
    WXZephrinDoc* doc = Doc();
    if (!doc)
        return;
    // The upload blocks the window until the files are stored or the server is given up (every
    // step has its time-out): show that it is busy.
    wxBusyCursor busy;
    live.aisUpload.Upload(doc->lat, doc->lon, live.ais.ships.get(), NowInstant());
}
