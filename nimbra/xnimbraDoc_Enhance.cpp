// Undo, enhancements and filters: the picture work is the model's; here are the commands, their
// update rules and the tool box the narrow-band enhancement shows its centre on. Each command
// rewrites the whole picture, which takes a while on a full pass: the busy cursor shows it.
// (The tool box's slider steps do not: a cursor flickering through a drag would say nothing.)
#include "nimbra/xnimbraDoc.h"

#include "nimbra/NimbraIds.h"
#include "nimbra/ToolBox.h"
#include "nimbra/xnimbraView.h"

#include <wx/slider.h>
#include <wx/utils.h>

void xnimbraDoc::ConnectToolBox()
{
    // Looked up at each use: the tool box may have gone at the end of the run.
    model.paintPaletteStrip = [](const Palette& colours) {
        if (MyShortStatusBar* bar = ShortStatusBar())
            bar->PaintStrip(colours);
    };
    model.showNarrowCentre = [](int centre, const wxString& temperature) {
        if (MyShortStatusBar* bar = ShortStatusBar())
            bar->ShowCentre(centre, temperature);
    };
}

void xnimbraDoc::PunchPalette(const Palette& colours, CPictureModel::Enhancement kind)
{
    ConnectToolBox();
    model.PunchPalette(colours, kind);
}

void xnimbraDoc::OnUndo(wxCommandEvent&)
{
    wxBusyCursor busy;
    model.OnUndo();
}

void xnimbraDoc::OnUpdateUndo(wxUpdateUIEvent& event)
{
    event.Enable(model.undoAvailable);
}

void xnimbraDoc::OnUndoAll(wxCommandEvent&)
{
    // Back to the received grey picture at half size, as it was opened; the undo copy stays.
    wxBusyCursor busy;
    if (auto* view = wxDynamicCast(GetFirstView(), xnimbraView))
        view->ShowHalfSize(model.pictureWidth, model.pictureHeight);
    model.UndoAllChanges();
}

void xnimbraDoc::OnUpdateUndoAll(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnPictureHisteq(wxCommandEvent&)
{
    wxBusyCursor busy;
    model.OnPictureHisteq();
}

void xnimbraDoc::OnPicture3deffect(wxCommandEvent&)
{
    wxBusyCursor busy;
    model.OnPicture3deffect();
}

void xnimbraDoc::OnPictureSmooth(wxCommandEvent&)
{
    wxBusyCursor busy;
    model.OnPictureSmooth();
}

void xnimbraDoc::OnUpdateNoaaSeedpalette(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
    // What the picture shows, however the temperatures came or went (Undo, another enhancement).
    event.Check(model.enhancement == CPictureModel::Enhancement::temperature);
}

void xnimbraDoc::OnNoaaEnhance(wxCommandEvent&)
{
    wxBusyCursor busy;
    ConnectToolBox();
    model.OnNoaaEnhance();
}

void xnimbraDoc::OnUpdateNoaaEnhance(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::OnNoaaNarrowenhance(wxCommandEvent&)
{
    wxBusyCursor busy;
    ConnectToolBox();
    model.OnNoaaNarrowenhance();
}

void xnimbraDoc::OnUpdateNoaaNarrowenhance(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::OnNoaaIrloenhance(wxCommandEvent&)
{
    wxBusyCursor busy;
    ConnectToolBox();
    model.OnNoaaIrloenhance();
}

void xnimbraDoc::OnUpdateNoaaIrloenhance(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::OnNoaaIrhienhance(wxCommandEvent&)
{
    wxBusyCursor busy;
    ConnectToolBox();
    model.OnNoaaIrhienhance();
}

void xnimbraDoc::OnUpdateNoaaIrhienhance(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::OnNoaaVisibleenhance(wxCommandEvent&)
{
    wxBusyCursor busy;
    ConnectToolBox();
    model.OnNoaaVisibleenhance();
}

void xnimbraDoc::OnUpdateNoaaVisibleenhance(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::OnUpdateNoaaBlend(wxUpdateUIEvent&)
{
}

void xnimbraDoc::OnNoaaChannelequalization(wxCommandEvent&)
{
    wxBusyCursor busy;
    model.OnNoaaChannelequalization();
}

void xnimbraDoc::OnUpdateNoaaChannelequalization(wxUpdateUIEvent& event)
{
    event.Enable(model.aligned);
}

void xnimbraDoc::OnShortSliding(wxUpdateUIEvent&)
{
    if (MyShortStatusBar* bar = ShortStatusBar()) {
        ConnectToolBox();
        model.OnShortSliding(bar->slider->GetValue());
    }
}

void xnimbraDoc::OnSliding(wxUpdateUIEvent&)
{
    // The wide bar's slider; its centre is shown on the tool box like any narrow enhancement.
    if (MyStatusBar* bar = WideStatusBar()) {
        ConnectToolBox();
        model.OnShortSliding(bar->slider->GetValue());
    }
}
