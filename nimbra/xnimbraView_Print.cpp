// Clipboard and printing.
#include "nimbra/xnimbraView.h"

#include "kit/PrintCommands.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstring>

void xnimbraView::OnEditCopy(wxCommandEvent&)
{
    xnimbraDoc* doc = Doc();
    if (!doc)
        return;
    CPictureModel& model = doc->model;
    // The picture holds three bytes per pixel: a 100 by 50 picture needs 15000 bytes.
    const size_t bytes = static_cast<size_t>(model.pictureWidth) * model.pictureHeight * 3;
    // An empty picture, or one whose data is shorter than that, copies nothing.
    if (model.pictureHeight < 1 || model.picture.size() < bytes)
        return;
    // The grid and the outline are burnt into the picture for the copy only.
    model.SaveBuffer();
    model.ReOverlay();
    // The image is not cleared, since the memcpy fills every byte.
    wxImage image(model.pictureWidth, model.pictureHeight, false);
    std::memcpy(image.GetData(), model.picture.data(), bytes);
    // The buffer is restored straight after the copy, so the shown picture is left without the
    // burnt-in overlays.
    model.RestoreBuffer();
    const wxBitmap bitmap(image);
    // If the clipboard cannot be opened, nothing is copied. On success, the clipboard takes
    // ownership of the data object.
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
}

void xnimbraView::OnUpdateEditCopy(wxUpdateUIEvent&)
{
}

void xnimbraView::OnPrintSetup(wxCommandEvent&)
{
    const NimbraServices* services = Services();
    // Without shared print data, the setup command does nothing; preview and print also need a
    // canvas.
    if (!services || !services->printData)
        return;
    PrintSetupCommand(*services->printData, canvas);
}

void xnimbraView::OnPrintPreview(wxCommandEvent&)
{
    const NimbraServices* services = Services();
    if (!services || !services->printData || !canvas)
        return;
    PrintPreviewCommand(canvas, *services->printData, services->mainFrame, "Nimbra Print Preview");
}

void xnimbraView::OnPrint(wxCommandEvent&)
{
    const NimbraServices* services = Services();
    if (!services || !services->printData || !canvas)
        return;
    PrintCommand(canvas, *services->printData, canvas);
}

wxPrintout* xnimbraView::OnCreatePrintout()
{
    // The printing flag is set before the framework builds the printout.
    printing = true;
    return wxView::OnCreatePrintout();
}
