// The kit's document window: a command runs once, on the document of the window it was given
// to, whichever view the document manager took as current; what the documents leave reaches the
// main frame.
#include "kit/MyChildFrame.h"
#include "kit/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/frame.h>

#include <vector>

namespace {

// Both identifiers lie above wxID_HIGHEST, clear of the stock ones: the first is handled only by
// NoteDocument's table, the second only by the handler bound on the main frame.
constexpr int kDocumentCommand = wxID_HIGHEST + 701;
constexpr int kMainFrameCommand = wxID_HIGHEST + 702;

// Global because the manager calls NoteView::OnCreate with no way to pass a parent; it must be set
// before CreateDocument and is reset to null once the frame is destroyed.
wxFrame* mainFrameOfTest = nullptr;
// Each handled command pushes its document here, so the test checks both how many ran and on which
// document.
std::vector<wxDocument*> commandsRun;

class NoteDocument : public wxDocument {
public:
    void OnCommand(wxCommandEvent&) { commandsRun.push_back(this); }
    wxDECLARE_DYNAMIC_CLASS(NoteDocument);
    wxDECLARE_EVENT_TABLE();
};
wxIMPLEMENT_DYNAMIC_CLASS(NoteDocument, wxDocument);
wxBEGIN_EVENT_TABLE(NoteDocument, wxDocument)
    EVT_MENU(kDocumentCommand, NoteDocument::OnCommand)
wxEND_EVENT_TABLE()

class NoteView : public wxView {
public:
    // Called by the manager during CreateDocument; returning true lets the document's creation go
    // on.
    bool OnCreate(wxDocument* doc, long) override
    {
        auto* frame = new MyChildFrame(doc, this, mainFrameOfTest, "note", wxDefaultPosition,
                                       wxSize(200, 150), wxDEFAULT_FRAME_STYLE);
        SetFrame(frame);
        frame->Show();
        return true;
    }
    void OnDraw(wxDC*) override {}
    wxDECLARE_DYNAMIC_CLASS(NoteView);
};
wxIMPLEMENT_DYNAMIC_CLASS(NoteView, wxView);

TEST(MyChildFrame, CommandRunsOnceOnItsOwnDocumentAndTheRestReachesTheMainFrame)
{
    auto* manager = new wxDocManager;
    new wxDocTemplate(manager, "Notes", "*.note", "", "note", "Note", "Note View", CLASSINFO(NoteDocument),
                      CLASSINFO(NoteView));
    mainFrameOfTest = new wxFrame(nullptr, wxID_ANY, "main");
    int mainFrameCommands = 0;
    mainFrameOfTest->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++mainFrameCommands; }, kMainFrameCommand);

    // Each call builds a NoteDocument with its own NoteView and child frame through the one
    // template.
    wxDocument* first = manager->CreateDocument("", wxDOC_NEW);
    wxDocument* second = manager->CreateDocument("", wxDOC_NEW);
    ASSERT_TRUE(first && second);
    wxView* firstView = first->GetFirstView();
    wxView* secondView = second->GetFirstView();
    // Lets the new frames' show and activation events settle before the second view is made
    // current.
    guitest::FlushEvents();

    // The manager holds the second view as current; the command is given to the first window.
    secondView->Activate(true);
    // With the second view current, a command routed through the manager's current view would
    // reach the second document, not the first.
    ASSERT_EQ(manager->GetCurrentView(), secondView);
    commandsRun.clear();
    wxCommandEvent command(wxEVT_MENU, kDocumentCommand);
    // Sent straight to the first window's handler, not through the main frame.
    firstView->GetFrame()->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(commandsRun.size(), 1u);
    EXPECT_EQ(commandsRun[0], first);
    EXPECT_EQ(manager->GetCurrentView(), firstView);

    commandsRun.clear();
    wxCommandEvent other(wxEVT_MENU, kMainFrameCommand);
    // No document handles this identifier, so it passes on to the main frame's bound handler.
    secondView->GetFrame()->GetEventHandler()->ProcessEvent(other);
    EXPECT_TRUE(commandsRun.empty());
    EXPECT_EQ(mainFrameCommands, 1);

    // Documents are closed and their frames flushed before the manager that owns the template is
    // deleted.
    manager->CloseDocuments(true);
    guitest::FlushEvents();
    delete manager;
    mainFrameOfTest->Destroy();
    mainFrameOfTest = nullptr;
    guitest::FlushEvents();
}

} // namespace
