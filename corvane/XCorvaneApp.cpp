#include "corvane/XCorvaneApp.h"

#include "corvane/CorvaneLayouts.h"
#include "corvane/MyCanvas.h"
#include "corvane/MyMenuBarFunc.h"
#include "corvane/XCorvaneDoc.h"
#include "corvane/XCorvaneFrame.h"
#include "corvane/XCorvaneView.h"
#include "corvane/station/Startup.h"
#include "kit/About.h"
#include "kit/GuiMessages.h"
#include "kit/MaximiseFrame.h"
#include "platform/Folders.h"
#include "platform/HeldLog.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

wxBEGIN_EVENT_TABLE(XCorvaneApp, wxApp)
    EVT_MENU(wxID_ABOUT, XCorvaneApp::About)
    EVT_MENU(wxID_HELP_CONTENTS, XCorvaneApp::Help)
wxEND_EVENT_TABLE()

namespace {
constexpr long MAIN_FRAME_STYLE =
    wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLIP_CHILDREN;
constexpr int EXIT_WAIT_MS = 2000;
const char* const WELCOME = "Welcome to Nimbra 8.43\r\nI will now run a detailed test on your "
                            "system\r\nPlease make sure the Nimbra USB Unit "
                            "is properly installed and connected.";
// The satellites' map icons, the help book and the sample elements, seeded into a new data folder.
const std::vector<wxString> SHIPPED_FILES = {"ico1.ico", "ico2.ico", "ico3.ico", "ico4.ico", "XCorvane.htb",
                                             "weather.txt"};
} // namespace

int CorvaneMain(int argc, char** argv)
{
    // Drawing outside paint events needs X11; the user's own choice wins.
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new XCorvaneApp);
    return wxEntry(argc, argv);
}

XCorvaneApp::XCorvaneApp() = default;
XCorvaneApp::~XCorvaneApp() = default;

void XCorvaneApp::OpenStores()
{
    SetSettingsStore(CORVANE_SHARED_SETTINGS,
                     OpenSettingsFile(CORVANE_SHARED_SETTINGS, SettingsFilePath(CORVANE_SHARED_SETTINGS)));
    SetSettingsStore(CORVANE_SETTINGS,
                     OpenSettingsFile(CORVANE_SETTINGS, SettingsFilePath(CORVANE_SETTINGS)));
    sharedConfig = SettingsStore(CORVANE_SHARED_SETTINGS);
    config = SettingsStore(CORVANE_SETTINGS);
    services.acceptQuit = true;
    const TrackerFolders folders = SettleFolders(*sharedConfig, DefaultDataFolder());
    services.workingFolder = folders.workingFolder;
    services.pictureFolder = folders.pictureFolder;
    nmeaPort = std::make_unique<wxSerialPort>();
}

bool XCorvaneApp::FirstInstance()
{
    instanceChecker = std::make_unique<SingleInstance>(TrackerInstanceName());
    if (instanceChecker->IsAnotherRunning()) {
        std::fputs("wxcorvane: the tracker already runs for this user.\n", stderr);
        secondStart = true;
        return false;
    }
    return true;
}

bool XCorvaneApp::OnInit()
{
    // GTK set the locale from the environment; numbers in files stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    InstallGuiMessageHandler();
    Observer().Starting();
    InstallServices(&services);
    RegisterCorvaneLayouts();
    OpenStores();

    // A second start goes on to OnRun, which ends it with status 1 (OnInit's false would end it
    // with 255 and without OnExit).
    if (!FirstInstance())
        return true;
    // Before any box that a missing file of the folder brings.
    if (const wxString problem =
            PrepareTrackerDataFolder(services.workingFolder, CorvaneShippedFolder(), SHIPPED_FILES);
        !problem.empty())
        ShowMessage(problem, "Message", wxOK | wxICON_ERROR);
    // What writes of an earlier run left when a kill cut them short.
    RemoveKilledWrites({services.workingFolder, services.pictureFolder});
    RemoveSettingsLeftovers({CORVANE_SHARED_SETTINGS, CORVANE_SETTINGS});

    if (config->Read("First", "TRUE") == "TRUE")
        ShowMessage(_(WELCOME), "Message", wxOK | wxCENTRE);

    docManager = new CorvaneDocManager;
    new wxDocTemplate(docManager, "Nimbra Files", "*.dib", "", "", "dib", "Nimbra file",
                      CLASSINFO(XCorvaneDoc), CLASSINFO(XCorvaneView), wxTEMPLATE_VISIBLE);
    docManager->SetMaxDocsOpen(1);

    helpProvider = new wxHelpControllerHelpProvider(nullptr);
    wxHelpProvider::Set(helpProvider);

    const FramePlacement placement = ReadFramePlacement(*config);
    auto* frame = new XCorvaneFrame(docManager, nullptr, CORVANE_MAIN_TITLE, placement.position,
                                    placement.size, MAIN_FRAME_STYLE);
    services.mainFrame = frame;
    if (placement.maximise)
        MaximiseFrame(frame);

    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    {
        wxLogNull quiet; // a missing help book leaves help empty
        const wxString book = services.workingFolder + "XCorvane.htb";
        if (wxFileExists(book))
            frame->GetAdvancedHtmlHelpController().AddBook(wxFileName(book), false);
        helpProvider->SetHelpController(&frame->GetAdvancedHtmlHelpController());
    }

    wxMenuBar* bar = MyMenuBarFunc();
    frame->SetMenuBar(bar);
    docManager->FileHistoryAddFilesToMenu();

    frame->canvas = frame->CreateCanvas(nullptr, frame);
    if (!placement.sizeStored)
        frame->WidenForFirstStart();
    frame->DragAcceptFiles(true); // element files dropped on the window go to the view
    frame->Show(true);
    SetTopWindow(frame);
    wxMilliSleep(1);

    docManager->CreateDocument("", wxDOC_NEW);
    if (services.stopRequested)
        frame->Close(false);
    Observer().Started();
    return true;
}

int XCorvaneApp::OnRun()
{
    return secondStart ? 1 : wxApp::OnRun();
}

int XCorvaneApp::OnExit()
{
    {
        // A store that cannot be written is said through the messages, whichever way the program
        // ends: in a box, or on standard error after a person's stop, when no box shows any more
        // (the toolkit's own box of its log would then be refused, unseen).
        std::vector<std::pair<wxLogLevel, wxString>> logged;
        {
            HeldLog writes;
            SetSettingsStore(CORVANE_SETTINGS, nullptr); // writes the file
            config = nullptr;
            SetSettingsStore(CORVANE_SHARED_SETTINGS, nullptr);
            sharedConfig = nullptr;
            logged = std::move(writes.records);
        }
        for (const auto& [level, text] : logged) {
            if (level <= wxLOG_Warning)
                ShowMessage(text, "Message", wxOK | wxICON_WARNING);
            else if (wxLog* log = wxLog::GetActiveTarget())
                log->LogTextAtLevel(level, text); // the rest goes on to the log as before
        }
    }
    delete docManager;
    docManager = nullptr;
    instanceChecker.reset();
    nmeaPort.reset();
    InstallServices(nullptr);
    Observer().Stopped();
    wxMilliSleep(EXIT_WAIT_MS);
    return 0;
}

wxWindow* XCorvaneApp::GetMainFrame()
{
    return services.mainFrame;
}

void XCorvaneApp::About(wxCommandEvent&)
{
    CAbout dialog(services.mainFrame, wxID_ANY, _("About"));
    dialog.ShowModal();
}

void XCorvaneApp::Help(wxCommandEvent&)
{
    if (services.mainFrame)
        services.mainFrame->GetAdvancedHtmlHelpController().DisplayContents();
}

void XCorvaneApp::OnNew(wxCommandEvent&)
{
}
