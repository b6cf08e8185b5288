// The depth and picture-value profile of the last drag, in the document's graph window.
#include "nimbra/xnimbraView.h"

#include "nimbra/CGraphFrame.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraDoc.h"

void xnimbraView::OnChannelBottomthermalprofile(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    if (!ProfileEndsValid(doc->model, {pressPixel.x, pressPixel.y}, {releasePixel.x, releasePixel.y})) {
        // Not brought up for it; shown, the window says why instead of keeping a profile of
        // another line.
        if (auto* window = dynamic_cast<CGraphFrame*>(doc->graphWindow.get()); window && window->IsShown())
            window->ShowReason(kProfileOffTheChannel);
        return;
    }
    auto* window = dynamic_cast<CGraphFrame*>(doc->GraphWindow());
    if (!window)
        return;
    window->ShowPlaced();
    const NimbraServices* services = Services();
    window->SetProfile(ComputeProfile(doc->model, {pressPixel.x, pressPixel.y},
                                      {releasePixel.x, releasePixel.y},
                                      services ? services->depthAt : DepthAt()));
    window->Update();
}
