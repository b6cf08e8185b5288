// The course dialog, the track-file command and the report window, shown for real.
#include "kit/Report.h"
#include "kit/testing/Controls.h"
#include "kit/testing/GuiTest.h"
#include "nav/CogSog.h"
#include "nav/Email.h"
#include "nav/Track.h"
#include "platform/TestChild.h"
#include "platform/Credentials.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "zephrin/WXZephrinDoc.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

namespace {

// Once a modal dialog of type T is up (within a bound), runs act on it once.
template <class T>
class DialogAnswer : public wxTimer {
public:
    // The timer starts on construction and ticks every 20 ms. It has to exist before the modal
    // call, which blocks until act ends the dialog.
    explicit DialogAnswer(std::function<void(T&)> act) : act(std::move(act)) { Start(20); }
    // Gives up after 500 ticks, about ten seconds. done is set and the timer is stopped before act
    // runs, so a tick processed while act presses a button cannot run act a second time.
    void Notify() override
    {
        if (done || ++ticks > 500) {
            Stop();
            return;
        }
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<T*>(w);
            if (dialog && dialog->IsModal() && dialog->IsShown()) {
                done = true;
                Stop();
                act(*dialog);
                return;
            }
        }
    }
    // Read by the tests after the modal call returns, to confirm that the dialog appeared and was
    // answered.
    bool done = false;

private:
    std::function<void(T&)> act;
    int ticks = 0;
};

using guitest::Press;

class ReportsGuiTest : public ::testing::Test {
protected:
    // The working folder is written with a trailing slash, and the document is made only after the
    // settings are in place.
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        folder = wxString(temp.Path());
        store->Write("WD", folder + "/");
        doc = std::make_unique<WXZephrinDoc>();
    }
    // Destroys the document first, then runs pending events so that no dialog or timer event
    // outlives the fixture.
    void TearDown() override
    {
        doc.reset();
        guitest::FlushEvents();
    }

    ScopedSettingsStore store{"RIRAV1"};
    ScopedSettingsStore tracker{"NIMBRA"};
    ScopedMemoryCredentials credentials; // the forms store their passwords
    MessageRecorder messages;
    TestTempDir temp; // the working folder, removed with the fixture
    wxString folder;
    std::unique_ptr<WXZephrinDoc> doc;
};

TEST_F(ReportsGuiTest, CourseDialogStartsFromTheStoredValues)
{
    store->Write("Speed", 5.0);
    store->Write("Course", 270.0);
    doc->course = 12; // as a GPS fix left it
    doc->speed = 3;
    wxString title, shownCourse, shownSpeed;
    {
        // Reads what the dialog shows, then enters a course just under 360 and an over-large speed
        // before confirming.
        DialogAnswer<CCogSog> answer([&](CCogSog& dialog) {
            title = dialog.GetTitle();
            shownCourse = dialog.GetCourse()->GetValue();
            shownSpeed = dialog.GetSpeed()->GetValue();
            dialog.GetCourse()->SetValue("359.5");
            dialog.GetSpeed()->SetValue("700");
            Press(&dialog, wxID_OK);
        });
        wxCommandEvent event;
        doc->OnCOGSOG(event);
        EXPECT_TRUE(answer.done);
    }
    // The dialog starts from the stored 270 and 5, not from the document's 12 and 3. The entries
    // 359.5 and 700 come back as course 0 and speed 650, both in the document and in the settings.
    EXPECT_EQ(title, "Enter Speed and Course");
    EXPECT_EQ(shownCourse, "270.0");
    EXPECT_EQ(shownSpeed, "5.0");
    EXPECT_DOUBLE_EQ(doc->course, 0);
    EXPECT_DOUBLE_EQ(doc->speed, 650);
    EXPECT_DOUBLE_EQ(store->ReadDouble("Speed", -1), 650);
    EXPECT_DOUBLE_EQ(store->ReadDouble("Course", -1), 0);

    // Cancel changes neither the document nor the settings.
    {
        DialogAnswer<CCogSog> answer([&](CCogSog& dialog) {
            dialog.GetCourse()->SetValue("90");
            Press(&dialog, wxID_CANCEL);
        });
        wxCommandEvent event;
        doc->OnCOGSOG(event);
        EXPECT_TRUE(answer.done);
    }
    EXPECT_DOUBLE_EQ(doc->course, 0);
    EXPECT_DOUBLE_EQ(store->ReadDouble("Course", -1), 0);
}

TEST_F(ReportsGuiTest, CancelledTrackDialogLoadsNothing)
{
    // The track command opens a native GTK file dialog, which is answered with GTK's cancel
    // response instead of through DialogAnswer.
    guitest::NativeDialogAnswer cancel(guitest::GtkResponseCancel);
    wxCommandEvent event;
    doc->OnYotreps(event);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_FALSE(doc->showReports);
}

TEST_F(ReportsGuiTest, ReportWindowShowsTheLastText)
{
    // A header line with no rows; the window must show exactly the parsed text.
    doc->reports.ParseData("EXTENDED YOTREPS 12/03/2007\r\nno rows\r\n");
    doc->showReports = true;
    wxString title, text;
    DialogAnswer<CReport> answer([&](CReport& report) {
        title = report.GetTitle();
        text = report.GetTextctrl()->GetValue();
        // Ends the modal loop directly, as the report window is closed without a button press
        // here.
        report.EndModal(wxID_CANCEL);
    });
    wxCommandEvent event;
    doc->OnYotdis(event);
    EXPECT_TRUE(answer.done);
    EXPECT_EQ(title, "Vessel Tracking report");
    EXPECT_EQ(text, doc->reports.text);
}

TEST_F(ReportsGuiTest, MailFormsStoreOnSubmitOnly)
{
    {
        // A cancelled form stores no address and raises no message.
        DialogAnswer<CEmail> answer([&](CEmail& form) {
            form.GetEmail()->SetValue("me@example.org");
            Press(&form, wxID_CANCEL);
        });
        wxCommandEvent event;
        doc->OnPlotRequestgribfile(event);
        EXPECT_TRUE(answer.done);
    }
    EXPECT_FALSE(store->HasEntry("EMAIL"));
    EXPECT_EQ(messages.Count(), 0u);

    // Submitted without a valid return address: stored, refused before any connection.
    wxString title;
    {
        // "nobody" is not a valid return address. The form's values are still stored, and exactly
        // one "Invalid Email" message is recorded.
        DialogAnswer<CEmail> answer([&](CEmail& form) {
            title = form.GetTitle();
            form.GetEmail()->SetValue("nobody");
            form.GetSmtp()->SetValue("mail.invalid");
            Press(&form, wxID_OK);
        });
        wxCommandEvent event;
        doc->OnPlotRequestgribfile(event);
        EXPECT_TRUE(answer.done);
    }
    EXPECT_EQ(title, "request a GRIB File");
    EXPECT_EQ(store->Read("EMAIL", ""), "nobody");
    EXPECT_EQ(store->Read("SMTP", ""), "mail.invalid");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Invalid Email");

    {
        // The fleet form starts from the address the mail form stored. Submitting it stores FLEET
        // but leaves SMTP as it was.
        DialogAnswer<CTrack> answer([&](CTrack& form) {
            title = form.GetTitle();
            EXPECT_EQ(form.GetEmail()->GetValue(), "nobody");
            form.GetFleet()->SetValue("Blue Water");
            Press(&form, wxID_OK);
        });
        wxCommandEvent event;
        doc->OnPlotRequestTrack(event);
        EXPECT_TRUE(answer.done);
    }
    EXPECT_EQ(title, "Request a Fleet Tracking Report");
    EXPECT_EQ(store->Read("FLEET", ""), "Blue Water");
    EXPECT_EQ(store->Read("SMTP", ""), "mail.invalid"); // the fleet form has its own server key
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Messages()[1].caption, "Invalid Email");
}

} // namespace
