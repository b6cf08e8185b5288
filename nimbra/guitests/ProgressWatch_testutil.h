#pragma once
// Progress dialogs as the picture window tests see them.
#include "kit/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/progdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>

// Watches every event on its way: what a progress dialog shows while a command runs.
class ProgressWatch : public wxEventFilter {
public:
    explicit ProgressWatch(wxWindow* other) : other(other) { wxEvtHandler::AddFilter(this); }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Windows on their way out are no longer what they were made as.
        if (event.GetEventType() == wxEVT_DESTROY)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* dialog = window ? dynamic_cast<wxProgressDialog*>(wxGetTopLevelParent(window)) : nullptr;
        if (dialog && dialog->IsShown()) {
            seen = true;
            title = dialog->GetTitle();
            message = dialog->GetMessage();
            range = dialog->GetRange();
            value = std::max(value, dialog->GetValue());
            otherEnabled = otherEnabled || other->IsEnabled();
            busy = busy && wxIsBusy();
        }
        return Event_Skip;
    }
    wxWindow* other;
    bool seen = false, otherEnabled = false, busy = true;
    wxString title, message;
    int range = 0, value = 0;
};

// Once the command is done and its events are handled: no progress dialog left (what was running
// names it), the other window usable again and the cursor normal.
inline void ExpectProgressOver(const wxWindow* other, const char* what)
{
    guitest::FlushEvents();
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<wxProgressDialog*>(w), nullptr) << "gone with " << what;
}
