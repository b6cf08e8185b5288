#pragma once
// A picture document and its view as the shell tests need them: the view's own window and canvas
// (through a document manager, as the program makes them), a model registered along a meridian
// (nimbra/picture/RegisteredModel_testutil.h) at half size, and the canvas drawing read back.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"
#include "nimbra/MyCanvas.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/picture/RegisteredModel_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct ShellTest : ::testing::Test {
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    wxPrintData printData;
    std::unique_ptr<wxDocManager> manager;
    std::string folder; // data and chart viewer folder, ending with "/"
    xnimbraDoc* doc = nullptr;
    xnimbraView* view = nullptr;

    void SetUp() override
    {
        char pattern[] = "/tmp/nimbra-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
        services.workingFolder = folder;
        services.pictureFolder = folder;
        services.chartViewerFolder = folder;
        services.printData = &printData;
        before = InstallServices(&services);
        manager = std::make_unique<wxDocManager>();
        new wxDocTemplate(manager.get(), "Nimbra Files", "*.dib;*.DIB", "", "dib", "Nimbra Doc",
                          "Nimbra View", CLASSINFO(xnimbraDoc), CLASSINFO(xnimbraView), wxTEMPLATE_VISIBLE);
    }

    void TearDown() override
    {
        if (manager)
            manager->CloseDocuments(true);
        guitest::FlushEvents();
        manager.reset();
        InstallServices(before);
        guitest::FlushEvents();
        std::filesystem::remove_all(folder);
    }

    // A new document with a picture registered along 10 E (southbound from 60 N, 0.03 degrees a
    // row) of the given rows, shown at half size.
    void OpenRegistered(int rows = 1000)
    {
        doc = wxDynamicCast(manager->CreateDocument("", wxDOC_NEW), xnimbraDoc);
        ASSERT_NE(doc, nullptr);
        view = wxDynamicCast(doc->GetFirstView(), xnimbraView);
        ASSERT_NE(view, nullptr);
        RegisterAlongMeridian(doc->model, rows);
        doc->model.referenceLat = 80; // outside the picture unless a test puts it in
        doc->model.referenceLon = 100;
        view->ShowHalfSize(CPictureModel::kPictureWidth, rows);
        // The picture window opens maximised; the drawings below are those of an 800 x 600 one.
        ASSERT_TRUE(guitest::Resize(view->GetFrame(), wxSize(800, 600), view->canvas));
        guitest::FlushEvents();
    }

    // The view's drawing into a bitmap of the given size, on black.
    wxImage Draw(int width, int height)
    {
        wxBitmap bitmap(width, height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            view->OnDraw(&dc);
        }
        return bitmap.ConvertToImage();
    }

    // Canvas point of a position in the left (or right) channel at the view's display scale.
    wxPoint At(double lat, double lon, bool right = false) const
    {
        PixelPoint l, r;
        doc->model.LatToPix(lat, lon, l, r);
        const double s = view->DisplayScale();
        const PixelPoint& p = right ? r : l;
        return wxPoint(int(p.x * s), int(p.y * s));
    }
};

inline wxColour Shown(const wxImage& image, wxPoint p)
{
    if (p.x < 0 || p.y < 0 || p.x >= image.GetWidth() || p.y >= image.GetHeight())
        return wxColour();
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

// Whether a pixel of that colour lies within one pixel of p (the device context's own line
// pixels may stand a pixel aside).
inline bool NearColour(const wxImage& image, wxPoint p, const wxColour& colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Shown(image, p + wxPoint(dx, dy)) == colour)
                return true;
    return false;
}

inline int CountColour(const wxImage& image, const wxColour& colour)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += Shown(image, wxPoint(x, y)) == colour;
    return n;
}
