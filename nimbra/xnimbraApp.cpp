#include "nimbra/xnimbraApp.h"

#include "core/DepthLookup.h"
#include "nimbra/picture/DepthMap.h"
#include "kit/About.h"
#include "kit/GuiMessages.h"
#include "kit/HiddenMainFrame.h"
#include "kit/MaximiseFrame.h"
#include "kit/RecentFiles.h"
#include "nimbra/NimbraIds.h"
#include "nimbra/NimbraMenus.h"
#include "nimbra/PictureWindow.h"
#include "nimbra/ToolBox.h"
#include "nimbra/xnimbraDoc.h"
#include "nimbra/xnimbraFrame.h"
#include "nimbra/xnimbraView.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ProgramLauncher.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <wx/config.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <clocale>
#include <utility>
#include <cstdlib>
#include <unistd.h>

wxBEGIN_EVENT_TABLE(xnimbraApp, wxApp)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, xnimbraApp::OnMRUFile)
    EVT_MENU(wxID_ABOUT, xnimbraApp::About)
    EVT_MENU(wxID_HELP_CONTENTS, xnimbraApp::Help)
    EVT_MENU(ID_FILE_EMPTY_OLD_PICTURES, xnimbraApp::OnFileCleanoutoldfiles)
wxEND_EVENT_TABLE()

namespace {
// Close box, system menu, minimise and maximise boxes; the frame is never shown.
constexpr long MAIN_FRAME_STYLE = 0x1E00;
constexpr int RECENT_KEYS_READ = 6;
const std::vector<wxString> SHIPPED_FILES = {"xnimbra.htb"};
} // namespace

int NimbraMain(int argc, char** argv)
{
    // Drawing outside paint events needs X11; the user's own choice wins.
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new xnimbraApp);
    return wxEntry(argc, argv);
}

xnimbraApp::xnimbraApp() = default;
xnimbraApp::~xnimbraApp() = default;

void xnimbraApp::OpenStores()
{
    SetSettingsStore(NIMBRA_SETTINGS, OpenSettingsFile(NIMBRA_SETTINGS, SettingsFilePath(NIMBRA_SETTINGS)));
    config = SettingsStore(NIMBRA_SETTINGS);
    // "NOWD" means not set.
    services.workingFolder = config->Read("WD", "NOWD");
    services.pictureFolder = config->Read("DefaultDirectory", "NOWD");
    if (FolderUnset(services.workingFolder))
        services.workingFolder = DefaultDataFolder();
    if (FolderUnset(services.pictureFolder))
        services.pictureFolder = services.workingFolder;
    PrepareDataFolder(services.workingFolder,
                      ShippedFolder("nimbra", wxString::FromUTF8(NIMBRA_INSTALLED_SHIPPED_DIR)),
                      SHIPPED_FILES);
    config->Write("WD", services.workingFolder);
    config->Write("DefaultDirectory", services.pictureFolder);
    config->Flush();

    // The chart viewer's store is only read: a private copy that is never written.
    const std::unique_ptr<wxConfigBase> chart =
        OpenSettingsFile(CHART_VIEWER_SETTINGS, SettingsFilePath(CHART_VIEWER_SETTINGS));
    services.chartViewerFolder = chart ? chart->Read("WD", "NOWD") : wxString("NOWD");
    if (FolderUnset(services.chartViewerFolder))
        services.chartViewerFolder = services.workingFolder;
}

bool xnimbraApp::FirstInstance()
{
    instanceChecker =
        std::make_unique<SingleInstance>(wxString::Format("NimbraClass%lu", (unsigned long)getuid()));
    secondInstance = instanceChecker->IsAnotherRunning();
    if (secondInstance) {
        // The running viewer opens the file (or comes forward) and this start ends; when it does
        // not answer in time (still starting, busy, stopped), this start opens the picture itself.
        const SecondStart next = HandOverOrOpenHere(*instanceChecker, fileToOpen, "xnimbra", "image viewer",
                                                    "the recent-file list");
        handedOver = next == SecondStart::HandedOver;
        besideAnother = next == SecondStart::OpensHere;
        return besideAnother;
    }
    instanceChecker->Listen([this](const wxString& file) { OpenRequested(file); });
    requestTimer = std::make_unique<InstanceRequestTimer>(*instanceChecker);
    return true;
}

void xnimbraApp::StartTracker()
{
    // One runs already: a second would only say so and end.
    if (SingleInstance::IsRunning(TrackerInstanceName()))
        return;
    // The tracker's windows (its welcome box first) come after the picture window has reached the
    // display, so that the window manager stacks them above it, where a person sees them.
    SyncDisplay();
    // Started with an argument list, never through a shell; the result is not reported.
    const wxString local = services.workingFolder + "wxcorvane";
    StartProgram(wxFileExists(local) ? local : wxString("wxcorvane"), {});
}

bool xnimbraApp::OnInit()
{
    // GTK set the locale from the environment; numbers in files stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    InstallGuiMessageHandler();
    CAbout::SetLayout(&::About);
    Observer().Starting();
    services.createChildFrame = [this](wxDocument* doc, wxView* view) {
        return CreateChildFrame(doc, view, true);
    };
    services.pictureWindowClosed = [this] { PictureWindowClosed(); };
    services.coast = &worldMap;
    services.seaDepth = &seaDepth;
    services.printData = &printData;
    services.seaDepth2 = &seaDepth2;
    services.depthAt = [this](float latitude, float longitude) {
        return CDepthLookup(&seaDepth, &seaDepth2).Depth(latitude, longitude);
    };
    InstallServices(&services);
    OpenStores();

    if (argc > 1)
        fileToOpen = argv[argc - 1];
    if (!FirstInstance()) {
        SetSettingsStore(NIMBRA_SETTINGS, nullptr); // writes the store
        config = nullptr;
        InstallServices(nullptr);
        // On to OnRun, which ends this start with the hand-over's result (OnInit's false would
        // report a failure for a hand-over that worked).
        return true;
    }

    // What writes of the settings file left when a kill cut them short; the running viewer has
    // done that for a start beside it.
    if (!besideAnother)
        RemoveSettingsLeftovers({NIMBRA_SETTINGS});
    wxInitAllImageHandlers();

    docManager = new wxDocManager;
    new wxDocTemplate(docManager, "Nimbra Files", "*.dib;*.DIB", "", "dib", "Nimbra Doc", "Nimbra View",
                      CLASSINFO(xnimbraDoc), CLASSINFO(xnimbraView), wxTEMPLATE_VISIBLE);
    new wxDocTemplate(docManager, "Nimbra Files", "*.dib;*.DIB", "", "DIB", "Nimbra Doc", "Nimbra View",
                      CLASSINFO(xnimbraDoc), CLASSINFO(xnimbraView), wxTEMPLATE_VISIBLE);
    docManager->SetLastDirectory(services.pictureFolder);

    helpProvider = new wxHelpControllerHelpProvider(nullptr);
    delete wxHelpProvider::Set(helpProvider);

    xnimbraFrame* frame = CreateMainFrame();

    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    {
        wxLogNull quiet; // a missing help book leaves help empty
        const wxString book = services.workingFolder + "xnimbra.htb";
        if (wxFileExists(book))
            frame->GetAdvancedHtmlHelpController().AddBook(wxFileName(book), false);
        helpProvider->SetHelpController(&frame->GetAdvancedHtmlHelpController());
    }

    // At most one depth grid is open; the 2-minute one wins.
    OpenViewerDepthGrids(services.workingFolder, seaDepth, seaDepth2);

    // The coastline once for the whole run; missing files leave it empty.
    {
        wxLogNull quiet;
        worldMap.loaded = false;
        worldMap.dataFolder = services.workingFolder;
        worldMap.resolution = xnimbraView::StoredOverlaySetting();
        worldMap.LoadAll("VARIABLE", 1);
    }
    for (const wxString& text : worldMap.TakeReadFailures())
        ShowMessage(text, "Message", wxOK);

    const wxString splashFile = services.workingFolder + "splash.jpg";
    if (wxFileExists(splashFile)) {
        wxLogNull quiet;
        wxBitmap splash;
        if (splash.LoadFile(splashFile, wxBITMAP_TYPE_JPEG))
            new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 3000, nullptr, wxID_ANY,
                               wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER);
    }

    // The splash screen's moment; then what start-up left pending runs once.
    wxMilliSleep(1000);
    Yield(true);

    for (int i = RECENT_KEYS_READ; i >= 1; --i) {
        const wxString recent = config->Read(wxString::Format("mru%d", i), "");
        if (!recent.empty())
            docManager->AddFileToHistory(recent);
    }
    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    ListRecentFiles(docManager, bar->GetMenu(0));
    RecreateToolBox(*this, frame);

    frame->Hide();
    SetTopWindow(frame);
    wxMilliSleep(1);
    if (!fileToOpen.empty())
        OpenPicture(fileToOpen);
    // A picture that could not be opened (said already) leaves the viewer as a start without one:
    // up, with its empty window. The close that OpenPicture asked for then finds a document open.
    if (docManager->GetDocumentsVector().empty())
        docManager->CreateDocument("", wxDOC_NEW);
    if (!besideAnother) // the running viewer started it
        StartTracker();
    started = true;
    for (const wxString& file : std::exchange(requestsWhileStarting, {}))
        OpenRequested(file);
    Observer().Started();
    return true;
}

void xnimbraApp::OpenRequested(const wxString& file)
{
    if (!started) {
        requestsWhileStarting.push_back(file);
        return;
    }
    if (!file.empty())
        OpenPicture(file);
    else if (wxDocManager* manager = docManager; manager && manager->GetCurrentView())
        if (wxWindow* frame = manager->GetCurrentView()->GetFrame())
            frame->Raise();
}

int xnimbraApp::OnRun()
{
    if (!secondInstance || besideAnother)
        return wxApp::OnRun();
    return handedOver ? 0 : 1;
}

int xnimbraApp::OnExit()
{
    requestTimer.reset();
    // Beside a running viewer the recent-file list is left to it: one list, not two overwriting each other.
    if (config && docManager && !besideAnother) {
        wxFileHistory* history = docManager->GetFileHistory();
        for (size_t i = 0; history && i < history->GetCount(); ++i)
            if (!history->GetHistoryFile(i).empty())
                config->Write(wxString::Format("mru%d", static_cast<int>(i) + 1), history->GetHistoryFile(i));
    }
    SetSettingsStore(NIMBRA_SETTINGS, nullptr); // writes the file
    config = nullptr;
    delete docManager;
    docManager = nullptr;
    instanceChecker.reset();
    InstallServices(nullptr);
    Observer().Stopped();
    return 0;
}

xnimbraFrame* xnimbraApp::CreateMainFrame()
{
    services.mainFrame = new xnimbraFrame(docManager, nullptr, NIMBRA_MAIN_TITLE, wxPoint(0, 18),
                                          wxSize(700, 80), MAIN_FRAME_STYLE);
    return services.mainFrame;
}

void xnimbraApp::MacOpenFile(const wxString& path)
{
    if (!services.mainFrame && docManager)
        CreateMainFrame();
    OpenPicture(path);
}

void xnimbraApp::OpenPicture(const wxString& path)
{
    if (!docManager)
        return;
    if (!docManager->FindTemplateForPath(path)) {
        // The framework would only say it cannot tell the format; the viewer says what it opens.
        ShowMessage(MessageWithCause("Warning - Not a valid Nimbra image",
                                     wxString::Format("%s is not a Nimbra image file (*.dib).", path)),
                    "Message", wxOK);
    } else {
        docManager->CreateDocument(path, wxDOC_SILENT);
        wxMilliSleep(1);
    }
    // Nothing opened and nothing open: the hidden main frame must not run on unseen.
    if (docManager->GetDocumentsVector().empty())
        PictureWindowClosed();
}

void xnimbraApp::PictureWindowClosed()
{
    // The main frame is hidden: without a picture window the program would run on unseen. Asked
    // from a window's close, a box or a hand-over, it waits until no modal loop uses the frame.
    CloseMainFrameWhenNoDocumentLeft([this] { return services.mainFrame; }, [this] { return docManager; });
}

wxWindow* xnimbraApp::GetMainFrame()
{
    return services.mainFrame;
}

wxDocChildFrame* xnimbraApp::CreateChildFrame(wxDocument* doc, wxView* view, bool)
{
    wxDocChildFrame* frame = MakePictureWindow(doc, view, services.mainFrame, docManager);
    childMenuBar = frame->GetMenuBar();
    services.childMenuBar = childMenuBar;
    return frame;
}

void xnimbraApp::Help(wxCommandEvent&)
{
    if (services.mainFrame)
        services.mainFrame->GetAdvancedHtmlHelpController().DisplayContents();
}

void xnimbraApp::About(wxCommandEvent&)
{
    CAbout dialog(services.mainFrame, wxID_ANY, _("About"));
    dialog.ShowModal();
}

void xnimbraApp::OnMRUFile(wxCommandEvent& event)
{
    if (!docManager || !docManager->GetFileHistory())
        return;
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index < docManager->GetFileHistory()->GetCount()) {
        const wxString file = docManager->GetFileHistory()->GetHistoryFile(index);
        if (!file.empty())
            OpenPicture(file);
    }
}
