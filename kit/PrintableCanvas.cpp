#include "kit/PrintableCanvas.h"

void PrintableCanvas::AddPreview(wxFrame* previewFrame)
{
    if (previewFrame)
        previews.emplace_back(previewFrame);
}

void PrintableCanvas::ClosePreviews()
{
    // Closing a preview frame deletes its preview and printouts at once; the frame itself goes later.
    std::vector<wxWeakRef<wxFrame>> open;
    open.swap(previews);
    for (wxWeakRef<wxFrame>& frame : open)
        if (frame && !frame->IsBeingDeleted())
            frame->Close(true);
}

int PrintableCanvas::OpenPreviews() const
{
    int n = 0;
    for (const wxWeakRef<wxFrame>& frame : previews)
        if (frame && !frame->IsBeingDeleted())
            ++n;
    return n;
}

PrintableCanvas::~PrintableCanvas()
{
    ClosePreviews();
}
