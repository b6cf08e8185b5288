#pragma once

#include "corvane/CorvaneServices.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "kit/Ticker.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/filefn.h>
#include <wx/filename.h>

// A tracker store, a fresh data folder and the services its documents reach, installed for one
// test: what every in-process tracker test starts from.
struct CorvaneFolderFixture : ::testing::Test {
    ScopedSettingsStore store{CORVANE_SETTINGS};
    CorvaneServices services;
    CorvaneServices* before = nullptr;
    MessageRecorder messages;
    wxString folder;

    // The folder is both the data and the picture folder unless pictures is false.
    void InstallFolder(const char* prefix, bool pictures = true)
    {
        folder = wxFileName::CreateTempFileName(prefix);
        wxRemoveFile(folder);
        wxMkdir(folder);
        folder += "/";
        services.workingFolder = folder;
        if (pictures)
            services.pictureFolder = folder;
        before = InstallServices(&services);
    }
    void RemoveFolder()
    {
        InstallServices(before);
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        guitest::FlushEvents();
    }
};

// The tracker's main frame with its document and view, as the program makes them, on a fresh
// folder; the test ticks (the frame's ticker is stopped), and the view's link to the receiver has
// no USB host, so it cannot be set up.
struct TrackerViewFixture : CorvaneFolderFixture {
    wxDocManager manager;
    XCorvaneFrame* frame = nullptr;
    XCorvaneView* view = nullptr;

    void MakeFrameAndView(const char* prefix)
    {
        InstallFolder(prefix);
        store->Write("First", "FALSE");
        store->Write("ComPort", "COM9"); // a serial output no device stands behind
        new wxDocTemplate(&manager, "Nimbra Files", "*.dib", "", "dib", "Nimbra file", "Nimbra file",
                          CLASSINFO(XCorvaneDoc), CLASSINFO(XCorvaneView), wxTEMPLATE_VISIBLE);
        frame = new XCorvaneFrame(&manager, nullptr, CORVANE_MAIN_TITLE, wxPoint(10, 160), wxSize(450, 400),
                                  wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER);
        frame->ticker->Stop(); // the test ticks
        services.mainFrame = frame;
        {
            wxLogNull quiet; // no elements in the folder
            wxDocument* doc = manager.CreateDocument("", wxDOC_NEW);
            ASSERT_NE(doc, nullptr);
            view = wxDynamicCast(doc->GetFirstView(), XCorvaneView);
        }
        ASSERT_NE(view, nullptr);
        view->session.usb = std::make_unique<CUSb>(std::shared_ptr<UsbHost>());
        view->session.usb->SetConsole([](const wxString&) {});
    }
    // As the program ends: the main frame closes its document and view.
    void CloseFrame()
    {
        if (services.mainFrame)
            services.mainFrame->Close(true);
        guitest::RunEventsUntil([&] { return services.mainFrame == nullptr; });
    }
};

// The frame and view before their first tick, which probes the receiver and, without a link to
// one, asks whether to stop (the receiver start tests, and those that answer Yes in a program of
// their own: corvane/stoptests).
struct ReceiverStartTest : TrackerViewFixture {
    void SetUp() override { MakeFrameAndView("corvane-start"); }
    void TearDown() override
    {
        CloseFrame();
        RemoveFolder();
    }
    // The first tick, with the answer to the question.
    void FirstTick(int answer)
    {
        // The serial output's complaints come first: its name, and that it did not open.
        messages.Answer(wxOK);
        messages.Answer(wxOK);
        messages.Answer(answer);
        wxUpdateUIEvent tick;
        view->OnTimer(tick);
    }
    size_t Shown(const wxString& caption, const wxString& text) const
    {
        size_t n = 0;
        for (const auto& m : messages.Messages())
            n += m.caption == caption && m.text == text;
        return n;
    }
    size_t Questions() const
    {
        return Shown("Confirm", "Nimbra USB receiver not detected.\nPlease stop this program - Connect the Nimbra "
                                "USB unit and restart.\nWould you like me to stop the program ?\n" +
                                    wxString(RECEIVER_NOT_DETECTED_HELP));
    }
};

// The sample elements (NOAA 15, 18, 19) with NOAA 19 before NOAA 18: read into the slots, slot 2
// holds NOAA 18 instead of NOAA 19.
inline wxString SwappedSampleElements()
{
    wxString text;
    wxFFile(NIMBRA_SOURCE_DIR "/passes/testdata/noaa.txt", "rb").ReadAll(&text, wxConvISO8859_1);
    const wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', 0);
    wxString swapped;
    for (int line : {0, 1, 2, 6, 7, 8, 3, 4, 5})
        swapped += lines.size() == 9 ? lines[line] + "\n" : wxString();
    return swapped;
}
