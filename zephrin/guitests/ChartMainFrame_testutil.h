#pragma once
// The main frame and the chart windows as the program makes them, on the manager's chart template.
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinServices.h"

#include <wx/docview.h>

// Makes the main frame, its clock stopped so that no tick runs during a test, and has services
// make chart windows on it; the caller installs services and destroys the frame.
inline WXZephrinFrame* MakeChartMainFrame(wxDocManager& manager, ZephrinServices& services)
{
    new wxDocTemplate(&manager, "Grib Files", "*.GRB; *.BZ2", "", "", "grb;bz2", "Grib file",
                      CLASSINFO(WXZephrinDoc), CLASSINFO(WXZephrinView), wxTEMPLATE_VISIBLE);
    auto* mainFrame = new WXZephrinFrame(&manager, nullptr, ZEPHRIN_MAIN_TITLE, wxPoint(0, 18),
                                         wxSize(860, 80), wxDEFAULT_FRAME_STYLE);
    mainFrame->ticker->Stop();
    services.mainFrame = mainFrame;
    services.createChildFrame = [mainFrame, &manager](wxDocument* chartDoc, wxView* chartView) {
        return MakeChartWindow(chartDoc, chartView, mainFrame, &manager, true);
    };
    return mainFrame;
}

// The main frame with its document manager and the services it is made with, for a chart fixture
// to hold: MakeMainFrame makes the frame and installs the services, CloseMainFrame closes the
// charts, puts back the services installed before and destroys the frame.
struct ChartMainFrameParts {
    void MakeMainFrame()
    {
        mainFrame = MakeChartMainFrame(manager, services);
        before = InstallServices(&services);
    }
    void CloseMainFrame()
    {
        manager.CloseDocuments(true);
        InstallServices(before);
        mainFrame->Destroy();
        guitest::FlushEvents();
    }

    wxDocManager manager;
    ZephrinServices services;
    ZephrinServices* before = nullptr;
    WXZephrinFrame* mainFrame = nullptr;
};
