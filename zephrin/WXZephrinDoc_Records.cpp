// The chart document's small commands: record stepping, the record chooser, the layer switches,
// the Stack Gribs switch and the choice of mouse tool.
#include "zephrin/WXZephrinDoc.h"

#include "zephrin/WXZephrinView.h"

#include <wx/combobox.h>

// Steps to the next label and stops on the last label of the longer of the wind and field tables.
// Each branch increments, so with 10 wind and 15 field labels the index climbs to 14 and stays
// there. Even when it stays, the chooser is reset and the views redraw.
void WXZephrinDoc::OnPlotNextgribrecord(wxCommandEvent&)
{
    if (recordIndex < vectorLabelCount - 1)
        ++recordIndex;
    else if (recordIndex < bitmapLabelCount - 1)
        ++recordIndex;
    // The image is marked for rebuilding only when ScalarKindLoaded() holds; otherwise the flag
    // keeps its value.
    if (ScalarKindLoaded())
        renderImage = true;
    // Keeps the record chooser on the entry of the new index before the views are told.
    SelectComboEntry(recordIndex);
    ShownChanged();
}

// Steps back one label and stops at 0; with no labels at all the index simply stays 0.
void WXZephrinDoc::OnPlotPreviousgibrecord(wxCommandEvent&)
{
    if (recordIndex > 0)
        --recordIndex;
    if (ScalarKindLoaded())
        renderImage = true;
    SelectComboEntry(recordIndex);
    ShownChanged();
}

void WXZephrinDoc::OnUpdatePlotNextgribrecord(wxUpdateUIEvent& event)
{
    // Enabled only with a loaded file that gave at least one label in either table; the Previous
    // command uses the same rule.
    event.Enable(gribLoaded && (vectorLabelCount > 0 || bitmapLabelCount > 0));
}

void WXZephrinDoc::OnUpdatePlotPreviousgibrecord(wxUpdateUIEvent& event)
{
    event.Enable(gribLoaded && (vectorLabelCount > 0 || bitmapLabelCount > 0));
}

void WXZephrinDoc::OnGribCombo(wxCommandEvent& event)
{
    // The event's own selection comes first. When it is negative and a chooser exists, the
    // chooser's current selection is used instead.
    int selection = event.GetSelection();
    if (selection < 0 && recordCombo)
        selection = recordCombo->GetSelection();
    // No entry chosen (the text was typed over): the shown record stays.
    if (selection < 0)
        return;
    // The selection becomes the index as it stands. The image is always marked for rebuilding
    // here, unlike the step commands, which check ScalarKindLoaded().
    recordIndex = selection;
    renderImage = true;
    ShownChanged();
}

void WXZephrinDoc::OnUpdateGrbcombo(wxUpdateUIEvent& event)
{
    event.Enable(gribLoaded);
}

void WXZephrinDoc::OnPlotVector(wxCommandEvent&)
{
    // Without vector records the switch does nothing. Its update handler still enables it on any
    // loaded file, so a pressure-only chart shows it enabled and unchecked.
    if (!vectorAvailable)
        return;
    showVectors = !showVectors;
    ShownChanged();
}

void WXZephrinDoc::OnUpdatePlotVector(wxUpdateUIEvent& event)
{
    event.Enable(gribLoaded);
    event.Check(showVectors);
}

void WXZephrinDoc::RenderFirstView()
{
    // Only the first view is drawn, and only when it is a WXZephrinView; any other view makes this
    // do nothing.
    if (auto* view = dynamic_cast<WXZephrinView*>(GetFirstView()))
        view->DrawPressMap();
}

void WXZephrinDoc::OnPlotBitmap(wxCommandEvent&)
{
    if (!ScalarKindLoaded())
        return;
    // The contours take the bitmap's new state: switching the bitmap on brings the contours with
    // it, and switching it off removes both. The contour command switches the contours alone.
    showBitmap = showContours = !showBitmap;
    RenderFirstView();
    ShownChanged();
}

void WXZephrinDoc::OnUpdatePlotBitmap(wxUpdateUIEvent& event)
{
    event.Enable(gribLoaded);
    event.Check(showBitmap);
}

void WXZephrinDoc::OnPlotContour(wxCommandEvent&)
{
    if (!ScalarKindLoaded())
        return;
    showContours = !showContours;
    RenderFirstView();
    ShownChanged();
}

void WXZephrinDoc::OnUpdatePlotContour(wxUpdateUIEvent& event)
{
    event.Enable(gribLoaded);
    event.Check(showContours);
}

void WXZephrinDoc::OnStack(wxCommandEvent&)
{
    // Only the flag flips, with no redraw; the next file open reads it.
    stackGribs = !stackGribs;
}

void WXZephrinDoc::OnUpdateStack(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(stackGribs);
}

void WXZephrinDoc::ChooseTool(bool* tool)
{
    // All three modes are cleared before the chosen one is set, so exactly one is on even if it
    // was on already. The tool argument must point at one of these three members.
    pointerMode = plotterMode = dividerMode = false;
    *tool = true;
    // Choosing a tool drops the plotted points. The redraw comes only when there were some, so
    // repeating a choice draws nothing.
    if (plotCount > 0) {
        // Every entry of plotPoints is zeroed, not only the first plotCount.
        for (CPos& point : plotPoints)
            point.lat = point.lon = 0;
        plotCount = 0;
        ShownChanged();
    }
}

void WXZephrinDoc::OnPtr(wxCommandEvent&)
{
    ChooseTool(&pointerMode);
}

void WXZephrinDoc::OnPlot(wxCommandEvent&)
{
    ChooseTool(&plotterMode);
}

void WXZephrinDoc::OnDevid(wxCommandEvent&)
{
    ChooseTool(&dividerMode);
}

void WXZephrinDoc::OnUpdatePtr(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(pointerMode);
}

void WXZephrinDoc::OnUpdatePlot(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(plotterMode);
}

void WXZephrinDoc::OnUpdateDevid(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(dividerMode);
}
