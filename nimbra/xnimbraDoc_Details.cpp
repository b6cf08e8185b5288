// Pass details and the profile graph.
#include "nimbra/xnimbraDoc.h"

#include "nimbra/CGraphFrame.h"
#include "nimbra/CPassStat.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/WhenDestroyed.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/picture/PassDetails.h"
#include "platform/CLocale.h"
#include "platform/Messages.h"

namespace {

const char* const kPassTimeFormat = "%Y/%m/%d %H:%M:%S";
const char* const kPassTimeNotKnown = "not known";

} // namespace

void xnimbraDoc::OnViewSatellitepassdetails(wxCommandEvent&)
{
    CPassStat dialog(MainFrame(), wxID_ANY, "Satellite Pass Status");
    if (model.losTime.IsValid()) {
        const wxDateTime start = model.losTime - wxTimeSpan::Seconds(model.pictureHeight / 2);
        dialog.startTimeText = start.Format(kPassTimeFormat, wxDateTime::UTC);
        dialog.endTimeText = model.losTime.Format(kPassTimeFormat, wxDateTime::UTC);
    } else {
        // A recording decoded without its time, or a damaged text: no time is shown as the pass's.
        dialog.startTimeText = dialog.endTimeText = kPassTimeNotKnown;
    }
    dialog.slantText = CFormat("%f", model.overlaySlant);
    dialog.vehicleText = model.satelliteName;
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString whyNot;
    if (!SlantFromText(dialog.slantText, model.overlaySlant, &whyNot)) {
        ShowMessage(whyNot, "Message", wxOK);
        return;
    }
    UpdateAllViews();
}

void xnimbraDoc::OnUpdateViewSatellitepassdetails(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::RecreateGraph()
{
    // Without the main frame there is nothing to own the window.
    wxWindow* main = MainFrame();
    if (!main)
        return;
    auto* frame = new CGraphFrame(main);
    graphWindow = frame;
    // Closed by its close box: the band of the last drag goes with graph mode.
    frame->closed = [doc = wxWeakRef<xnimbraDoc>(this)] {
        if (doc)
            doc->UpdateAllViews();
    };
    // The window outlives its document, hidden.
    WhenDestroyed(this, [window = wxWeakRef<wxFrame>(frame)] {
        if (window)
            window->Hide();
    });
}

wxFrame* xnimbraDoc::GraphWindow()
{
    if (!graphWindow)
        RecreateGraph();
    return graphWindow;
}

bool xnimbraDoc::GraphOn() const
{
    return graphWindow && !graphWindow->IsBeingDeleted() && graphWindow->IsShown();
}

void xnimbraDoc::OnGraph(wxCommandEvent&)
{
    wxFrame* window = GraphWindow();
    if (GraphOn()) {
        window->Hide();
        UpdateAllViews();
    } else {
        if (!HasPlaceFor("No profile can be drawn on this picture."))
            return;
        // Graph mode starts empty: the last profile was of the previous session.
        if (auto* graph = dynamic_cast<CGraphFrame*>(window)) {
            graph->ClearProfile();
            graph->ShowPlaced();
        } else if (window) {
            window->Show();
        }
    }
}

void xnimbraDoc::OnUpdateGraph(wxUpdateUIEvent& event)
{
    event.Check(GraphOn());
}

// With the graph shown a drag draws a profile instead of panning.
bool xnimbraDoc::ProfileDragActive() const
{
    return GraphOn();
}
