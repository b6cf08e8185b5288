/*
 * Drives a live GTK-based wxWidgets program from tests: running its events, syncing with the X
 * server, waiting for resizes and paints, reading pixels back, answering native dialogs and
 * closing windows. The GTK, GDK, GLib and Xlib calls are found with dlsym in the libraries already
 * loaded, most pointers cached in function-local statics, and a missing symbol makes a helper do
 * nothing or return an empty or default result. RunEventsUntil is the common waiting loop of
 * FlushEvents and short sleeps; Resize and PaintCount build on it, SyncWithServer on FlushEvents.
 */
#include "kit/testing/GuiTest.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <utility>

// Last (its macros would clash with the toolkit's headers), for the layout of a message only: the
// calls are looked up in the libraries already loaded.
#include <X11/Xlib.h>

namespace guitest {

void FlushEvents()
{
    // Five rounds because a handler run in one round can queue more events; each round yields to
    // the active loop when there is one, then runs pending events and an idle pass, where windows
    // closed with Destroy() are deleted.
    for (int i = 0; i < 5; ++i) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    wxStopWatch watch;
    while (!done()) {
        // On timeout done is asked once more, so a condition that became true during the last
        // flush still counts as met.
        if (watch.Time() >= timeoutMs)
            return done();
        FlushEvents();
        // Sleeps 2 ms only when not yet done, so a condition met by the first flush costs no
        // delay.
        if (!done())
            wxMilliSleep(2);
    }
    return true;
}

void SyncWithServer(int timeoutMs)
{
    // Looked up in the toolkit already loaded, so that tests need no GTK or Xlib headers.
    using Default = void* (*)();
    using XDisplay = void* (*)(void*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Sync = int (*)(void*, int);
    // Looked up once per process; when a symbol is missing its pointer stays null and the X sync
    // below is skipped.
    static const auto display = reinterpret_cast<Default>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto x11Type = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto xdisplay =
        reinterpret_cast<XDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    void* gdk = display ? display() : nullptr;
    // Only an X11 display has an Xlib connection to sync; XSync with discard 0 waits until the
    // server has handled every request, keeping the events it queued.
    if (gdk && x11Type && isA && xdisplay && sync && isA(gdk, x11Type()))
        sync(xdisplay(gdk), 0);
    wxStopWatch watch;
    // At least one flush runs, then more while the active loop still reports pending events,
    // bounded by timeoutMs.
    do
        FlushEvents();
    while (wxEventLoopBase::GetActive() && wxEventLoopBase::GetActive()->Pending() && watch.Time() < timeoutMs);
}

namespace {
// The size the toolkit has given the window's drawing area: what its paint sees.
wxSize DrawingSize(wxWindow* window)
{
    using Int = int (*)(void*);
    static const auto width = reinterpret_cast<Int>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    static const auto height = reinterpret_cast<Int>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    // Without the drawing window or either GDK function the result is wxDefaultSize, so Resize's
    // condition fails and it waits on until its timeout.
    void* drawing = window->GTKGetDrawingWindow();
    if (!width || !height || !drawing)
        return wxDefaultSize;
    return wxSize(width(drawing), height(drawing));
}
} // namespace

bool Resize(wxWindow* frame, const wxSize& size, wxWindow* child, int timeoutMs)
{
    // SetSize only asks; the sizes settle through later events, so all three are polled: the
    // frame's outer size, the child filling the client area, and GDK's drawing window matching the
    // child's client size.
    frame->SetSize(size);
    return RunEventsUntil(
        [&] {
            return frame->GetSize() == size && child->GetSize() == frame->GetClientSize() &&
                   DrawingSize(child) == child->GetClientSize();
        },
        timeoutMs);
}

PaintCount::PaintCount(wxWindow* window) : window(window)
{
    // Paints are counted from construction on; the weak reference lets the destructor skip Unbind
    // when the window was destroyed first.
    window->Bind(wxEVT_PAINT, &PaintCount::OnPaint, this);
}

PaintCount::~PaintCount()
{
    if (window)
        window->Unbind(wxEVT_PAINT, &PaintCount::OnPaint, this);
}

void PaintCount::OnPaint(wxPaintEvent& event)
{
    ++count;
    // Skip lets the window's own paint handler run as well.
    event.Skip();
}

bool PaintCount::WaitForNext(const std::function<void()>& invalidate, int timeoutMs)
{
    // The count is taken before invalidate runs, so a paint that invalidate causes at once is
    // still seen as the next one.
    const int before = count;
    invalidate();
    return RunEventsUntil([&] { return count > before; }, timeoutMs);
}

// The few GTK calls needed, looked up in the toolkit already loaded, so that tests need no GTK
// headers of their own.
namespace {
// Mirrors the node layout of GLib's doubly linked list, the form in which
// gtk_window_list_toplevels returns the windows.
struct GList {
    void* data;
    GList* next;
    GList* prev;
};
using ListToplevels = GList* (*)();
using FreeList = void (*)(GList*);
using GetType = unsigned long (*)();
using IsA = int (*)(void*, unsigned long);
using WidgetFlag = int (*)(void*);
using Respond = void (*)(void*, int);

template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
} // namespace

void* ShownGtkWindow(const char* getTypeFunction, bool visibleIsEnough)
{
    // These are looked up once; the type's get_type function is looked up on each call, since its
    // name is the caller's.
    static const auto listToplevels = Gtk<ListToplevels>("gtk_window_list_toplevels");
    static const auto freeList = Gtk<FreeList>("g_list_free");
    static const auto isA = Gtk<IsA>("g_type_check_instance_is_a");
    static const auto visible = Gtk<WidgetFlag>("gtk_widget_get_visible");
    static const auto mapped = Gtk<WidgetFlag>("gtk_widget_get_mapped");
    const auto type = Gtk<GetType>(getTypeFunction);
    const WidgetFlag shown = visibleIsEnough ? visible : mapped;
    if (!listToplevels || !freeList || !isA || !shown || !type)
        return nullptr;
    GList* windows = listToplevels();
    void* found = nullptr;
    // The loop keeps going after a match, so the last matching window in the list wins.
    for (GList* w = windows; w; w = w->next)
        if (isA(w->data, type()) && shown(w->data))
            found = w->data;
    // Only the list itself is freed, not the windows it points to.
    freeList(windows);
    return found;
}

class NativeDialogAnswer::Timer : public wxTimer {
public:
    Timer(int response, int timeoutMs) : response(response), timeoutMs(timeoutMs) {}

    void Notify() override
    {
        static const auto respond = Gtk<Respond>("gtk_dialog_response");
        // Gives up for good once the timeout passes, counted from the timer's construction, or
        // when gtk_dialog_response is missing; answered then stays false.
        if (!respond || watch.Time() > timeoutMs) {
            Stop();
            return;
        }
        void* dialog = ShownGtkWindow("gtk_dialog_get_type", true);
        // With a path set, the dialog is answered only once ChoosePrintToFile sees the file
        // printer selected; until then the next tick retries.
        if (dialog && (printToFile.empty() || ChoosePrintToFile(dialog))) {
            // Stopped and marked answered before responding, so that the timer does not fire again
            // while the response is being handled.
            Stop();
            answered = true;
            respond(dialog, response);
            if (whenAnswered)
                whenAnswered();
        }
    }

    // Sets the print dialog's printer to the file printer and its file once; true when the dialog
    // shows that printer (the printers arrive from their back-ends after the dialog is up).
    bool ChoosePrintToFile(void* dialog)
    {
        using GetSettings = void* (*)(void*);
        using SetSettings = void (*)(void*, void*);
        using SetKey = void (*)(void*, const char*, const char*);
        using Unref = void (*)(void*);
        using Name = const char* (*)(void*);
        static const auto printDialogType = Gtk<GetType>("gtk_print_unix_dialog_get_type");
        static const auto isA = Gtk<IsA>("g_type_check_instance_is_a");
        static const auto getSettings = Gtk<GetSettings>("gtk_print_unix_dialog_get_settings");
        static const auto setSettings = Gtk<SetSettings>("gtk_print_unix_dialog_set_settings");
        static const auto setKey = Gtk<SetKey>("gtk_print_settings_set");
        static const auto unref = Gtk<Unref>("g_object_unref");
        static const auto selected = Gtk<GetSettings>("gtk_print_unix_dialog_get_selected_printer");
        static const auto printerName = Gtk<Name>("gtk_printer_get_name");
        // Anything but a GTK print dialog, or a missing symbol, gives false, so with a path set no
        // other dialog is answered.
        if (!printDialogType || !getSettings || !setSettings || !setKey || !unref || !selected ||
            !printerName || !isA(dialog, printDialogType()))
            return false;
        // The settings are written once while the selection is checked on every tick, because the
        // file printer can reach the dialog's list after it is shown.
        if (!fileChosen) {
            void* settings = getSettings(dialog);
            setKey(settings, "printer", FilePrinter);
            setKey(settings, "output-uri", ("file://" + printToFile).utf8_str());
            // The format is the path's extension, lowered: "/tmp/out.PDF" gives "pdf"; a path with
            // no dot gives the whole path lowered.
            setKey(settings, "output-file-format", printToFile.AfterLast('.').Lower().utf8_str());
            setSettings(dialog, settings);
            // Released after handing it to the dialog, as the reference from get_settings is owned
            // here.
            unref(settings);
            fileChosen = true;
        }
        void* printer = selected(dialog);
        return printer && wxString::FromUTF8(printerName(printer)) == FilePrinter;
    }

    static constexpr const char* FilePrinter = "Print to File";
    int response;
    int timeoutMs;
    wxString printToFile;
    bool fileChosen = false;
    bool answered = false;
    std::function<void()> whenAnswered;
    wxStopWatch watch;
};

NativeDialogAnswer::NativeDialogAnswer(int gtkResponse, int timeoutMs)
    : timer(new Timer(gtkResponse, timeoutMs))
{
    // Polls every 50 ms from whichever event loop runs, the dialog's own modal loop included.
    timer->Start(50);
}

std::unique_ptr<NativeDialogAnswer> NativeDialogAnswer::PrintToFile(const wxString& path, int timeoutMs)
{
    // Answers with the OK response, which the print dialog takes as Print.
    auto answer = std::make_unique<NativeDialogAnswer>(GtkResponseOk, timeoutMs);
    answer->timer->printToFile = path;
    return answer;
}

NativeDialogAnswer::~NativeDialogAnswer()
{
    // Stopped before deletion so it cannot fire on a freed object.
    timer->Stop();
    delete timer;
}

bool NativeDialogAnswer::Answered() const
{
    return timer->answered;
}

void NativeDialogAnswer::WhenAnswered(std::function<void()> done)
{
    timer->whenAnswered = std::move(done);
}

std::vector<unsigned char> GdkWindowPixels(void* gdkWindow, int x, int y, int width, int height)
{
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Pixels = unsigned char* (*)(const void*);
    using Int = int (*)(const void*);
    using Unref = void (*)(void*);
    static const auto fromWindow =
        reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    static const auto pixels = reinterpret_cast<Pixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    static const auto stride = reinterpret_cast<Int>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    static const auto channels = reinterpret_cast<Int>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    static const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    // The window is read only when all five symbols were found; otherwise, or when GDK returns no
    // pixbuf, the result is empty.
    void* pixbuf = fromWindow && pixels && stride && channels && unref
                       ? fromWindow(gdkWindow, x, y, width, height)
                       : nullptr;
    if (!pixbuf)
        return {};
    std::vector<unsigned char> rgb;
    // Copies the first three channels of each pixel, dropping any alpha and the row padding of the
    // stride: 10x2 pixels give 60 bytes.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int c = 0; c < 3; ++c)
                rgb.push_back(pixels(pixbuf)[row * stride(pixbuf) + column * channels(pixbuf) + c]);
    unref(pixbuf);
    return rgb;
}

std::vector<unsigned char> WindowPixels(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    // The rectangle is the whole client area, from its top left corner.
    return GdkWindowPixels(window->GTKGetDrawingWindow(), 0, 0, size.x, size.y);
}

void CloseInOneTurn(const std::vector<wxWindow*>& windows, const wxWeakRef<wxWindow>& watched)
{
    // A nested loop of its own, so the closes and what they queue run through ordinary loop turns
    // rather than FlushEvents; it runs until afterClose exits it.
    wxGUIEventLoop loop;
    wxStopWatch sinceClosed;
    // Checked every 20 ms once started: exits when the watched window has been deleted, which
    // clears the weak reference, or 10 s after the closes.
    Later afterClose([&] {
        if (!watched || sinceClosed.Time() > 10000)
            loop.Exit();
    });
    Later start([&] {
        // Close(true) forces each close so that no window can veto it, and all are issued in the
        // same timer callback.
        for (wxWindow* window : windows)
            window->Close(true);
        sinceClosed.Start();
        afterClose.Start(20);
    });
    // Started from a one-shot timer so that the closes happen inside loop.Run, not before it.
    start.StartOnce(10);
    loop.Run();
}

void AskToClose(wxWindow* window)
{
    using Default = void* (*)();
    using XDisplay = Display* (*)(void*);
    using WindowOfWidget = void* (*)(void*);
    using Xid = ::Window (*)(void*);
    using AtomByName = Atom (*)(const char*);
    using Send = int (*)(Display*, ::Window, int, long, XEvent*);
    using Flush = int (*)(Display*);
    static const auto display = reinterpret_cast<Default>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto xdisplay =
        reinterpret_cast<XDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto gdkWindow =
        reinterpret_cast<WindowOfWidget>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid = reinterpret_cast<Xid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    static const auto atom = reinterpret_cast<AtomByName>(dlsym(RTLD_DEFAULT, "gdk_x11_get_xatom_by_name"));
    static const auto send = reinterpret_cast<Send>(dlsym(RTLD_DEFAULT, "XSendEvent"));
    static const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
    void* gdk = display ? display() : nullptr;
    void* shown = window && gdkWindow ? gdkWindow(window->GetHandle()) : nullptr;
    // Does nothing unless the window has a GDK window and every symbol was found.
    if (!gdk || !xdisplay || !shown || !xid || !atom || !send || !flush)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid(shown);
    // The atoms come from GDK by name; format 32 makes data.l hold the protocol atom and the
    // timestamp.
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // To the program that made the window, as a window manager sends it.
    send(xdisplay(gdk), event.xclient.window, False, NoEventMask, &event);
    // Flushed so the message leaves now instead of waiting in Xlib's output buffer.
    flush(xdisplay(gdk));
}

} // namespace guitest
