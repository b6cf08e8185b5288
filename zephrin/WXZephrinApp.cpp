#include "zephrin/WXZephrinApp.h"

#include "kit/GuiMessages.h"
#include "kit/HiddenMainFrame.h"
#include "kit/RecentFiles.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Time.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/MyMenuBarFunc.h"
#include "zephrin/TZDlg.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"

#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include <unistd.h>

wxBEGIN_EVENT_TABLE(WXZephrinApp, wxApp)
    EVT_MENU(ID_UTC, WXZephrinApp::UTCDisp)
    EVT_MENU(wxID_HELP_CONTENTS, WXZephrinApp::Help)
    EVT_MENU(ID_RESLOW, WXZephrinApp::OnLow)
    EVT_UPDATE_UI(ID_RESLOW, WXZephrinApp::OnUpdateLow)
    EVT_MENU(ID_RESMED, WXZephrinApp::OnMed)
    EVT_UPDATE_UI(ID_RESMED, WXZephrinApp::OnUpdateMed)
    EVT_MENU(ID_RESHIGH, WXZephrinApp::OnHigh)
    EVT_UPDATE_UI(ID_RESHIGH, WXZephrinApp::OnUpdateHigh)
    EVT_MENU(ID_USEAIS, WXZephrinApp::OnUseAis)
    EVT_UPDATE_UI(ID_USEAIS, WXZephrinApp::OnUpdateUseAis)
wxEND_EVENT_TABLE()

namespace {
// Style of the hidden main frame: close box, system menu, minimise and maximise boxes.
constexpr long MAIN_FRAME_STYLE = wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX;
constexpr int SPLASH_MS = 3000;
// GDK_GL was set by ZephrinMain for the toolkit's start only.
bool glProbeSkipped = false;
// Another chart viewer holds the lock but did not take the file: this one opens it and leaves the
// settings file to the other.
bool settingsLeftToAnother = false;
const std::vector<wxString> SHIPPED_FILES = {"wxzephrin.htb", "Splsh16.jpg", "sample.grb"};
} // namespace

wxString JoinedCommandLine(const wxArrayString& arguments)
{
    wxString joined;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            joined += " ";
        joined += arguments[i];
    }
    return joined;
}

int64_t UtcOffsetSecondsAt(const wxDateTime& instant)
{
    // From the C library at that instant: the toolkit caches the zone and assumes a one-hour
    // daylight-saving shift.
    const time_t ticks = instant.GetTicks();
    struct tm local = {};
    if (!localtime_r(&ticks, &local))
        return 0;
    return -static_cast<int64_t>(local.tm_gmtoff);
}

wxString ZephrinShippedFolder()
{
    if (const char* dir = std::getenv("NIMBRA_ZEPHRIN_SHIPPED"); dir && *dir)
        return WithTrailingSlash(wxString::FromUTF8(dir));
    return ShippedFolder("zephrin", wxString::FromUTF8(ZEPHRIN_INSTALLED_SHIPPED_DIR));
}

int ZephrinMain(int argc, char** argv)
{
    // Two chart viewers on one settings file would each write their own copy at exit.
    SingleInstance instance(wxString::Format("WxZephrin%lu", static_cast<unsigned long>(getuid())));
    if (instance.IsAnotherRunning()) {
        std::setlocale(LC_CTYPE, ""); // file names in the user's encoding, as the toolkit reads them
        wxArrayString arguments;
        for (int i = 0; i < argc; ++i)
            arguments.push_back(wxString(argv[i], wxConvLocal));
        const wxString file = JoinedCommandLine(arguments);
        switch (HandOverOrOpenHere(instance, file, "WxZephrin", "chart viewer", "the settings")) {
        case SecondStart::HandedOver: return 0;
        case SecondStart::NotTaken: return 1;
        case SecondStart::OpensHere: settingsLeftToAnother = true; break;
        }
    }
    // Drawing outside paint events needs X11; the user's own choice wins.
    setenv("GDK_BACKEND", "x11", 0);
    // Nothing here draws through OpenGL: the toolkit need not load the GL driver at start to
    // probe its visuals. Only for the toolkit's start; the user's own choice wins.
    glProbeSkipped = !std::getenv("GDK_GL");
    if (glProbeSkipped)
        setenv("GDK_GL", "disable", 0);
    auto* app = new WXZephrinApp;
    app->instance = &instance;
    wxApp::SetInstance(app);
    return wxEntry(argc, argv);
}

WXZephrinApp::WXZephrinApp() : commandEvent(wxEVT_NULL, 0)
{
}

WXZephrinApp::~WXZephrinApp() = default;

bool WXZephrinApp::OnInit()
{
    if (glProbeSkipped)
        unsetenv("GDK_GL"); // the toolkit has read it; programs started from here do not inherit it
    // GTK set the locale from the environment; numbers in files stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    InstallGuiMessageHandler();
    Observer().Starting();
    services.seaDepth = &seaDepth;
    services.seaDepth2 = &seaDepth2;
    services.worldMap = nullptr; // handed to the chart views once it is read
    services.createChildFrame = [this](wxDocument* doc, wxView* view) {
        return CreateChildFrame(doc, view, true);
    };
    services.chartWindowClosed = [this] { ChartWindowClosed(); };
    InstallServices(&services);

    // Later starts are heard from now on, also while the time-zone notice waits; what they ask
    // for is done once start-up is.
    if (instance && instance->Listen([this](const wxString& file) { OpenRequested(file); }))
        requestTimer = std::make_unique<InstanceRequestTimer>(*instance);

    docManager = new wxDocManager;

    // Read once, bounded; a file that is refused (too large, not a file) leaves the program on its
    // defaults with a warning, and is not written over at exit.
    SetSettingsStore(ZEPHRIN_SETTINGS, OpenSettingsFile(ZEPHRIN_SETTINGS, SettingsFilePath(ZEPHRIN_SETTINGS),
                                                        !settingsLeftToAnother));
    config = SettingsStore(ZEPHRIN_SETTINGS);
    // What writes of the settings file left when a kill cut them short.
    if (!settingsLeftToAnother)
        RemoveSettingsLeftovers({ZEPHRIN_SETTINGS});
    services.workingFolder = config->Read("WD", UNSET_FOLDER);

    // The desktop file type of GRIB files is registered by the install, not at every start.
    if (FolderUnset(services.workingFolder)) {
        services.workingFolder = DefaultDataFolder();
        PrepareDataFolder(services.workingFolder, ZephrinShippedFolder(), SHIPPED_FILES);
    }
    config->Write("WD", services.workingFolder);
    // The open dialog starts there until a folder is chosen in it (a desktop start works in the
    // home folder, not where the program's files are).
    docManager->SetLastDirectory(services.workingFolder);

    // The coastline is read on a thread of its own while the windows are built and the file is
    // opened; the chart views get it before their first drawing (HandOverCoastline).
    resolution = config->Read("RES", "STD");
    worldMap.dataFolder = services.workingFolder;
    worldMap.resolution = resolution;
    worldMap.loaded = false;
    worldMap.StartLoading("VARIABLE", 1);

    seaDepth.Init(services.workingFolder);
    seaDepth2.Init(services.workingFolder);

    new wxDocTemplate(docManager, "Grib Files", "*.GRB; *.BZ2", "", "", "grb;bz2", "Grib file",
                      CLASSINFO(WXZephrinDoc), CLASSINFO(WXZephrinView), wxTEMPLATE_VISIBLE);

    services.fileToOpen = JoinedCommandLine(argv.GetArguments());

    utcOffsetSeconds = UtcOffsetSecondsAt(NowInstant());
    services.utcOffset = wxTimeSpan::Seconds(utcOffsetSeconds);

    services.useAis = config->Read("USEAIS", "TRUE");
    if (config->Read("UTCCHeck", "FALSE") == "FALSE")
        UTCDisp(commandEvent);

    services.printData = new wxPrintData;
    helpProvider = new wxHelpControllerHelpProvider(nullptr);
    wxHelpProvider::Set(helpProvider);

    services.mainFrame = new WXZephrinFrame(docManager, nullptr, ZEPHRIN_MAIN_TITLE, wxPoint(0, 18),
                                            wxSize(860, 80), MAIN_FRAME_STYLE);

    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

    helpProvider->SetHelpController(&services.mainFrame->GetAdvancedHtmlHelpController());
    // The help book is read once the first chart is up (the toolkit paints before it runs
    // queued calls), or at once when help is asked for sooner.
    CallAfter([this] { AddHelpBook(); });

    {
        wxLogNull quiet;
        const wxString splashFile = services.workingFolder + "Splsh16.jpg";
        wxBitmap splash;
        if (wxFileExists(splashFile) && splash.LoadFile(splashFile, wxBITMAP_TYPE_JPEG) && splash.IsOk())
            new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, SPLASH_MS, nullptr,
                               wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER);
    }

    for (int i = 6; i >= 1; --i) {
        const wxString file = config->Read(wxString::Format("mru%i", i), "");
        if (!file.empty())
            docManager->AddFileToHistory(file);
    }

    wxMenuBar* bar = MyMenuBarFunc();
    services.mainFrame->SetMenuBar(bar);
    ListRecentFiles(docManager, bar->GetMenu(0));

    services.mainFrame->Centre(wxBOTH);
    services.mainFrame->Show(false);
    SetTopWindow(services.mainFrame);

    docManager->CreateDocument("", wxDOC_NEW); // one template: no question asked
    HandOverCoastline();
    started = true;
    for (const wxString& file : std::exchange(requestsWhileStarting, {}))
        OpenRequested(file);
    Observer().Started();
    return true;
}

void WXZephrinApp::OpenRequested(const wxString& file)
{
    if (!started) {
        requestsWhileStarting.push_back(file);
        return;
    }
    if (!docManager)
        return;
    if (!file.empty()) {
        MacOpenFile(file);
        return;
    }
    if (wxView* view = docManager->GetCurrentView(); view && view->GetFrame())
        view->GetFrame()->Raise();
}

void WXZephrinApp::HandOverCoastline()
{
    worldMap.FinishLoading();
    for (const wxString& text : worldMap.TakeReadFailures())
        ShowMessage(text, "Message", wxOK);
    services.worldMap = &worldMap;
    // A chart drawn before (in a message box's event loop) lacked it: drawn again.
    for (wxDocument* doc : docManager->GetDocumentsVector()) {
        for (wxView* view : doc->GetViewsVector()) {
            if (auto* chart = wxDynamicCast(view, WXZephrinView))
                chart->HandOverCoastline(&worldMap);
        }
    }
}

int WXZephrinApp::OnExit()
{
    requestTimer.reset();
    if (docManager && config) {
        wxFileHistory* history = docManager->GetFileHistory();
        for (size_t i = 0; history && i < history->GetCount(); ++i) {
            const wxString path = history->GetHistoryFile(i);
            if (!path.empty())
                config->Write(wxString::Format("mru%i", int(i + 1)), path);
        }
    }
    delete services.printData;
    services.printData = nullptr;
    SetSettingsStore(ZEPHRIN_SETTINGS, nullptr); // writes the settings file
    config = nullptr;
    delete docManager;
    docManager = nullptr;
    InstallServices(nullptr);
    Observer().Stopped();
    return wxApp::OnExit();
}

void WXZephrinApp::MacOpenFile(const wxString& path)
{
    if (!services.mainFrame)
        services.mainFrame = new WXZephrinFrame(docManager, nullptr, ZEPHRIN_MAIN_TITLE, wxPoint(0, 18),
                                                wxSize(700, 80), MAIN_FRAME_STYLE);
    services.fileToOpen = path;
    docManager->CreateDocument("", wxDOC_NEW); // one template: no question asked
    wxMilliSleep(1);
}

wxDocChildFrame* WXZephrinApp::CreateChildFrame(wxDocument* doc, wxView* view, bool)
{
    return MakeChartWindow(doc, view, services.mainFrame, docManager, services.useAis != "FALSE");
}

void WXZephrinApp::ChartWindowClosed()
{
    // The hidden main frame goes once no modal loop uses it (a tick's box may be up).
    CloseMainFrameWhenNoDocumentLeft([this] { return services.mainFrame; }, [this] { return docManager; });
}

// --- application commands ---

void WXZephrinApp::SetResolution(const wxString& value)
{
    resolution = value;
    config->Write("RES", resolution);
    ShowMessage(_("Please restart program for changes to take effect"), "Resolution Changed",
                wxOK | wxCENTRE);
}

void WXZephrinApp::OnLow(wxCommandEvent&)
{
    SetResolution("LOW");
}
void WXZephrinApp::OnMed(wxCommandEvent&)
{
    SetResolution("STD");
}
void WXZephrinApp::OnHigh(wxCommandEvent&)
{
    SetResolution("HI");
}
void WXZephrinApp::OnUpdateLow(wxUpdateUIEvent& event)
{
    event.Check(resolution == "LOW");
}
void WXZephrinApp::OnUpdateMed(wxUpdateUIEvent& event)
{
    event.Check(resolution == "STD");
}
void WXZephrinApp::OnUpdateHigh(wxUpdateUIEvent& event)
{
    event.Check(resolution == "HI");
}

void WXZephrinApp::OnUseAis(wxCommandEvent&)
{
    services.useAis = services.useAis == "TRUE" ? "FALSE" : "TRUE";
    config->Write("USEAIS", services.useAis);
    ShowMessage(_("Please restart program for changes to take effect"), "AIS Changed", wxOK | wxCENTRE);
}

void WXZephrinApp::OnUpdateUseAis(wxUpdateUIEvent& event)
{
    event.Check(services.useAis == "TRUE");
}

void WXZephrinApp::UTCDisp(wxCommandEvent&)
{
    TZDlg dialog(services.mainFrame, wxID_ANY, "Time Zone Display");
    dialog.doNotShow = config->Read("UTCCHeck", "FALSE") != "FALSE";
    dialog.offsetHours = utcOffsetSeconds / 3600;
    dialog.offsetText = TimeZoneOffsetText(utcOffsetSeconds);
    dialog.ShowModal();
    config->Write("UTCCHeck", dialog.doNotShow ? "TRUE" : "FALSE");
}

void WXZephrinApp::Help(wxCommandEvent&)
{
    AddHelpBook();
    if (services.mainFrame)
        services.mainFrame->GetAdvancedHtmlHelpController().DisplayContents();
}

void WXZephrinApp::AddHelpBook()
{
    if (helpBookAdded || !services.mainFrame)
        return;
    helpBookAdded = true;
    wxLogNull quiet; // a missing help book leaves help empty, without a log window
    const wxString book = services.workingFolder + "wxzephrin.htb";
    if (wxFileExists(book))
        services.mainFrame->GetAdvancedHtmlHelpController().AddBook(wxFileName(book), false);
}
