#pragma once
// A chart window at the top left of the screen for tests that look at what it paints: a chart view
// of the kind View on its canvas in a frame, showing the GRIB records that Records() gives, and
// painted once.
#include "core/GribWriter_testutil.h"
#include "kit/testing/GuiTest.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/TimeZone_testutil.h"
#include "platform/testing/MessageRecorder.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"
#include "zephrin/testing/ViewAccess.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

template <typename View>
class ChartWindowTest : public ::testing::Test {
protected:
    // The records of the chart's file, written whole.
    virtual std::vector<std::string> Records() const = 0;
    // With the record chooser that the chart window's tool bar holds: the chart's header names the
    // record it shows.
    virtual bool WithChooser() const { return false; }

    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        store->Write("WD", folder + "/");
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(0, 0), wxSize(800, 600));
        frame->CreateStatusBar(5);
        if (WithChooser())
            (new wxComboBox(frame, ID_GRBCOMBO))->Hide();
        doc = new WXZephrinDoc;
        view = new View;
        view->SetDocument(doc);
        view->SetFrame(frame);
        Inside(view).childFrame = frame;
        canvas = new MyCanvas(view, frame, wxPoint(0, 0), frame->GetClientSize(), 0);
        Inside(view).canvas = canvas;
        paints = std::make_unique<guitest::PaintCount>(canvas);
        frame->Show();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
        const wxString path = folder + "/chart.grb";
        ASSERT_TRUE(gribtest::WriteGribFile(std::string(path.utf8_str()), Records()));
        ASSERT_TRUE(doc->OpenGrib(path));
        Expose();
    }
    void TearDown() override
    {
        paints.reset();
        canvas->view = nullptr;
        Inside(view).canvas = nullptr;
        Inside(view).childFrame = nullptr;
        view->SetFrame(nullptr);
        delete view; // and the document with its last view
        frame->Destroy();
        guitest::FlushEvents();
    }
    // An expose of the whole window, painted at once.
    void Expose()
    {
        ASSERT_TRUE(paints->WaitForNext([&] {
            canvas->Refresh(false);
            canvas->Update();
        }));
    }

    ScopedSettingsStore store{"RIRAV1"};
    ScopedSettingsStore tracker{"NIMBRA"};
    ScopedTimeZone utc{"UTC0"};
    MessageRecorder messages;
    TestTempDir temp; // the working folder, removed with the fixture
    wxString folder;
    wxFrame* frame = nullptr;
    WXZephrinDoc* doc = nullptr;
    View* view = nullptr;
    MyCanvas* canvas = nullptr;
    std::unique_ptr<guitest::PaintCount> paints;
};
