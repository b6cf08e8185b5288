#pragma once
// Picture documents opened through the document framework, with a hidden main frame that owns
// the tool windows, the settings in a temporary store and every message recorded.
#include "kit/testing/GuiTest.h"
#include "nimbra/NimbraServices.h"
#include "nimbra/ToolBox.h"
#include "nimbra/picture/PassPicture_testutil.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>

#include <functional>
#include <memory>
#include <string>

// The document manager with the program's picture template, as the application registers it.
inline std::unique_ptr<wxDocManager> PictureDocManager()
{
    auto manager = std::make_unique<wxDocManager>();
    new wxDocTemplate(manager.get(), "Nimbra Files", "*.dib;*.DIB", "", "dib", "Nimbra Doc", "Nimbra View",
                      CLASSINFO(xnimbraDoc), CLASSINFO(xnimbraView), wxTEMPLATE_VISIBLE);
    return manager;
}

// A picture window test's end: the pictures' windows closed, then the main frame (when there is
// one) destroyed, the manager gone and the services installed before put back.
inline void ClosePictureDocuments(std::unique_ptr<wxDocManager>& manager, NimbraServices* before,
                                  const std::function<wxWindow*()>& mainFrameLeft = {})
{
    manager->CloseDocuments(true);
    guitest::FlushEvents();
    if (wxWindow* mainFrame = mainFrameLeft ? mainFrameLeft() : nullptr) {
        mainFrame->Destroy();
        guitest::FlushEvents();
    }
    manager.reset();
    InstallServices(before);
    guitest::FlushEvents();
}

struct PictureWindowTest : PictureFolder {
    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    std::unique_ptr<wxDocManager> manager;

    void SetUp() override
    {
        PictureFolder::SetUp();
        services.workingFolder = root.string() + "/";
        services.pictureFolder = root.string() + "/";
        before = InstallServices(&services);
        manager = PictureDocManager();
        services.mainFrame = new xnimbraFrame(manager.get(), nullptr, NIMBRA_MAIN_TITLE, wxPoint(0, 18),
                                              wxSize(700, 80), wxDEFAULT_FRAME_STYLE);
    }
    void TearDown() override
    {
        // Read once the documents are closed: a test may have closed the main frame itself, and
        // its destructor clears the services' pointer.
        ClosePictureDocuments(manager, before, [this]() -> wxWindow* { return services.mainFrame; });
        PictureFolder::TearDown();
    }

    xnimbraDoc* Open(const std::string& name, const PassPictureLayout& layout = PassPictureLayout())
    {
        const std::string path = Write(name, layout);
        return wxDynamicCast(manager->CreateDocument(path, wxDOC_SILENT), xnimbraDoc);
    }
    static xnimbraView* ViewOf(xnimbraDoc* doc) { return wxDynamicCast(doc->GetFirstView(), xnimbraView); }

    // A command as the menu sends it, through the view's frame as the framework routes it.
    static void Command(xnimbraDoc* doc, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        ASSERT_TRUE(ViewOf(doc)->childFrame->ProcessWindowEvent(event)) << id;
    }
    // The check mark and enabled state the update handlers give an entry.
    static std::pair<bool, bool> Checked(xnimbraDoc* doc, int id)
    {
        wxUpdateUIEvent event(id);
        ViewOf(doc)->childFrame->ProcessWindowEvent(event);
        return {event.GetSetChecked() && event.GetChecked(), !event.GetSetEnabled() || event.GetEnabled()};
    }
};

// The hidden main frame with the tool box as the program makes them (no route.txt: an empty
// track), and picture windows of pictures with the given rows, made by MakeWindow.
struct ToolBoxWindowTest : PictureFolder {
    explicit ToolBoxWindowTest(int pictureRows) : rows(pictureRows) {}
    virtual wxDocChildFrame* MakeWindow(wxDocument* doc, wxView* view) = 0;

    ScopedSettingsStore store{NIMBRA_SETTINGS};
    MessageRecorder messages;
    NimbraServices services;
    NimbraServices* before = nullptr;
    std::unique_ptr<wxDocManager> manager;
    xnimbraFrame* mainFrame = nullptr;
    const int rows;

    void SetUp() override
    {
        PictureFolder::SetUp();
        services.workingFolder = root.string() + "/";
        services.pictureFolder = services.workingFolder;
        manager = PictureDocManager();
        mainFrame = new xnimbraFrame(manager.get(), nullptr, NIMBRA_MAIN_TITLE, wxPoint(0, 18),
                                     wxSize(700, 80), 0x1E00);
        services.mainFrame = mainFrame;
        services.createChildFrame = [this](wxDocument* doc, wxView* view) { return MakeWindow(doc, view); };
        before = InstallServices(&services);
        RecreateToolBox(*wxTheApp, mainFrame);
    }
    void TearDown() override
    {
        ClosePictureDocuments(manager, before, [this]() -> wxWindow* { return mainFrame; });
        PictureFolder::TearDown();
    }

    xnimbraDoc* Open(const std::string& name)
    {
        PassPictureLayout layout;
        layout.rows = rows;
        auto* doc = wxDynamicCast(manager->CreateDocument(Write(name, layout), wxDOC_SILENT), xnimbraDoc);
        guitest::FlushEvents();
        return doc;
    }
};
