// While the keeper holds pictures not yet written, the status bar's first field says how many after
// its own text, and nothing once all are written.
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "corvane/guitests/CorvaneFixture.h"
#include "kit/Ticker.h"
#include "platform/testing/TestClock.h"

#include <wx/docview.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include <memory>
#include <string>

namespace {

struct KeptPicturesTest : CorvaneFolderFixture {
    wxDocManager manager;
    XCorvaneFrame* frame = nullptr;
    XCorvaneView* view = nullptr;

    void SetUp() override
    {
        InstallFolder("corvane-kept");
        SetTestClockOffset(0);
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
        messages.Answer(wxOK); // the serial output's complaint
        messages.Answer(wxNO); // go on without the receiver
        Tick();
    }
    void TearDown() override
    {
        if (services.mainFrame)
            services.mainFrame->Close(true);
        guitest::RunEventsUntil([&] { return services.mainFrame == nullptr; });
        SetTestClockOffset(0);
        RemoveFolder();
    }
    void Tick()
    {
        wxUpdateUIEvent tick;
        view->OnTimer(tick);
    }
    // Text, so that a failure prints it.
    std::string First() const { return frame->GetStatusBar()->GetStatusText(0).ToStdString(); }
    // A picture whose picture folder is not there, and no other folder to take it.
    void KeepOne(const wxString& name)
    {
        UnsavedPicture unsaved{name, "picture bytes", folder + "gone/", ""};
        view->session.pictures.Keep(std::move(unsaved), "No such file or directory", Doc()->CorrectedNow());
    }
    XCorvaneDoc* Doc() const { return wxDynamicCast(view->GetDocument(), XCorvaneDoc); }
};

TEST_F(KeptPicturesTest, SaysHowManyUntilAllAreWritten)
{
    const std::string own = "Double click on map to set position";
    ASSERT_EQ(First(), own);
    KeepOne("1 NOAA 19.dib");
    Tick();
    EXPECT_EQ(First(), own + " | 1 picture kept, not yet saved");
    KeepOne("2 NOAA 18.dib");
    Tick();
    EXPECT_EQ(First(), own + " | 2 pictures kept, not yet saved");

    // A tool's help shown there stays while it shows; the field's own text comes back after it.
    frame->SetStatusText("Update satellite elements", 0);
    Tick();
    EXPECT_EQ(First(), "Update satellite elements");
    frame->SetStatusText(own, 0);
    Tick();
    EXPECT_EQ(First(), own + " | 2 pictures kept, not yet saved");

    // The folder back and the retry due: both written, and the note goes.
    ASSERT_TRUE(wxMkdir(folder + "gone"));
    SetTestClockOffset((PictureKeeper::RETRY_SECONDS + 1) * 1000);
    Tick();
    EXPECT_TRUE(view->session.pictures.Kept().empty());
    EXPECT_TRUE(wxFileExists(folder + "gone/1 NOAA 19.dib"));
    EXPECT_EQ(First(), own);
}

} // namespace
