#include "nimbra/xnimbraView.h"

#include "kit/MyChildFrame.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"

#include <wx/dc.h>
#include <wx/utils.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(xnimbraView, wxView);

xnimbraDoc* xnimbraView::Doc() const
{
    return wxDynamicCast(GetDocument(), xnimbraDoc);
}

bool xnimbraView::OnCreate(wxDocument* doc, long)
{
    const NimbraServices* services = Nimbra();
    if (services && services->createChildFrame)
        childFrame = services->createChildFrame(doc, this);
    else
        childFrame = new MyChildFrame(doc, this, NimbraMainFrame(), "Child Frame", wxPoint(0, 99),
                                      wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
    canvas = xnimbraFrame::CreateCanvas(this, childFrame);
    SetFrame(childFrame);
    childFrame->SetTitle("Nimbra Picture");
    childFrame->Maximize(true);
    childFrame->Show(true);
    Activate(true);
    return true;
}

bool xnimbraView::OnClose(bool deleteWindow)
{
    if (!GetDocument()->Close())
        return false;
    Activate(false);
    if (canvas) {
        canvas->view = nullptr;
        canvas = nullptr;
    }
    if (childFrame) {
        childFrame->SetTitle(NIMBRA_APP_NAME);
        if (deleteWindow)
            childFrame->Destroy();
        childFrame = nullptr;
        SetFrame(nullptr);
    }
    if (const NimbraServices* services = Nimbra(); services && services->pictureWindowClosed)
        services->pictureWindowClosed();
    return true;
}

void xnimbraView::OnUpdate(wxView*, wxObject*)
{
    if (childFrame && Doc() && !Doc()->model.fileName.empty())
        childFrame->SetTitle(Doc()->model.fileName);
    if (canvas)
        canvas->Refresh(true);
}

void xnimbraView::ShowHalfSize(int width, int height)
{
    zoomMode = 2;
    displayWidth = width / 2;
    pictureRows = height;
    displayHeight = height / 2;
    if (canvas)
        canvas->SetScrollbars(1, 1, displayWidth, displayHeight, 0, 0, false);
}

wxImage xnimbraView::DisplayImage() const
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return wxImage();
    CPictureModel& model = doc->model;
    const size_t bytes = static_cast<size_t>(model.pictureWidth) * model.pictureHeight * 3;
    if (model.pictureHeight < 1 || model.picture.size() < bytes)
        return wxImage();
    // The overlays are burnt into a copy; the document's picture stays as it was.
    const std::vector<unsigned char> original = model.picture;
    model.ReOverlay();
    wxImage image(model.pictureWidth, model.pictureHeight, false);
    std::memcpy(image.GetData(), model.picture.data(), bytes);
    model.picture = original;
    if (displayWidth > 0 && displayHeight > 0 &&
        (displayWidth != model.pictureWidth || displayHeight != model.pictureHeight))
        image.Rescale(displayWidth, displayHeight, wxIMAGE_QUALITY_NORMAL);
    return image;
}

void xnimbraView::OnDraw(wxDC* dc)
{
    const wxImage image = DisplayImage();
    if (!image.IsOk())
        return;
    wxBusyCursor busy;
    dc->DrawBitmap(wxBitmap(image), 0, 0, false);
}
