// Message boxes under a window manager (openbox, as a person's desktop has one): its title bar
// shows the box's caption whole. Each test runs in a process and on a display of its own.
#include "kit/GuiMessages.h"
#include "kit/testing/GuiTest.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

template <typename F>
F Gtk(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Openbox on the test's display with its own defaults (a home folder of its own, no user
// configuration), until the test ends; ended by its id.
class WindowManager {
public:
    WindowManager()
    {
        home = wxFileName::CreateTempFileName("window-manager-");
        wxRemoveFile(home);
        wxMkdir(home);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
                env.emplace_back(*e);
        env.push_back("HOME=" + home.ToStdString());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char openbox[] = "openbox", noSession[] = "--sm-disable";
        char* argv[] = {openbox, noSession, nullptr};
        if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, envp.data()) != 0)
            pid = 0;
    }
    ~WindowManager()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it manages the display's windows: it has named its check window on the root.
    bool Managing() const
    {
        wxArrayString out, errors;
        return pid > 0 && wxExecute("xprop -root _NET_SUPPORTING_WM_CHECK", out, errors, wxEXEC_SYNC) == 0 &&
               !out.empty() && out[0].Contains("window id #");
    }

private:
    pid_t pid = 0;
    wxString home;
};

// A box's title bar as the window manager draws it, read from the screen: its pixels, RGB rows.
struct TitleBar {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool operator==(const TitleBar& other) const
    {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
    // The light pixels: the title's letters (and the marks of its icon and buttons, the same in
    // every box) on the bar's darker ground.
    size_t Light() const
    {
        size_t n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += rgb[i] >= 220 && rgb[i + 1] >= 220 && rgb[i + 2] >= 220;
        return n;
    }
};

struct GdkRect {
    int x, y, width, height;
};

// The GTK message box that is up, null while none is mapped.
void* ShownBox()
{
    return guitest::ShownGtkWindow("gtk_message_dialog_get_type");
}

// The title bar of box's frame: what lies between the frame's top and the box's own top, read
// from the screen (empty before the window manager framed the box).
TitleBar ReadTitleBar(void* box)
{
    using Window = void* (*)(void*);
    using Root = void* (*)();
    using Frame = void (*)(void*, GdkRect*);
    using Origin = int (*)(void*, int*, int*);
    static const auto window = Gtk<Window>("gtk_widget_get_window");
    static const auto root = Gtk<Root>("gdk_get_default_root_window");
    static const auto frame = Gtk<Frame>("gdk_window_get_frame_extents");
    static const auto origin = Gtk<Origin>("gdk_window_get_origin");
    TitleBar bar;
    void* gdk = window && box ? window(box) : nullptr;
    if (!gdk || !root || !frame || !origin)
        return bar;
    GdkRect outer{};
    frame(gdk, &outer);
    int x = 0, y = 0;
    origin(gdk, &x, &y);
    if (y - outer.y <= 0 || outer.width <= 0)
        return bar;
    bar.rgb = guitest::GdkWindowPixels(root(), outer.x, outer.y, outer.width, y - outer.y);
    if (bar.rgb.empty())
        return bar;
    bar.width = outer.width;
    bar.height = y - outer.y;
    return bar;
}

// Shows a box through the message service and reads its title bar once the window manager has
// drawn it (two readings in a row agree), then answers it OK.
TitleBar TitleBarOf(const wxString& text, const wxString& caption)
{
    using Respond = void (*)(void*, int);
    static const auto respond = Gtk<Respond>("gtk_dialog_response");
    TitleBar last, read;
    bool answered = false;
    guitest::Later look([&] {
        void* box = ShownBox();
        if (answered || !box || !respond)
            return;
        TitleBar now = ReadTitleBar(box);
        if (!now.rgb.empty() && now == last) {
            read = now;
            answered = true;
            respond(box, guitest::GtkResponseOk);
        }
        last = std::move(now);
    });
    guitest::Later giveUp([&] {
        if (void* box = ShownBox(); box && respond && !answered) {
            answered = true;
            respond(box, guitest::GtkResponseCancel);
        }
    });
    look.Start(100);
    giveUp.StartOnce(20000);
    EXPECT_EQ(ShowMessage(text, caption, wxOK | wxICON_INFORMATION), wxOK) << caption;
    return read;
}

struct BoxCase {
    const char* text;
    const char* caption;
};

class MessageBoxTitle : public ::testing::TestWithParam<BoxCase> {};

// The About boxes of the chart viewer and the image viewer: a short text under a longer caption.
// Their title bar shows what the title bar of a box made wide by its text shows, the caption whole,
// not one the window manager cut ("About... phrin").
TEST_P(MessageBoxTitle, TheTitleBarShowsTheCaptionWhole)
{
    WindowManager manager;
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return manager.Managing(); }, 20000))
        << "openbox did not start";
    InstallGuiMessageHandler();
    const TitleBar whole =
        TitleBarOf(wxString(GetParam().text) +
                       "A text as wide as a box may be, which leaves its title bar all the room.",
                   GetParam().caption);
    const TitleBar shown = TitleBarOf(GetParam().text, GetParam().caption);
    ASSERT_GT(whole.Light(), 0u);
    // A cut title draws letters fewer and an ellipsis more.
    EXPECT_EQ(shown.Light(), whole.Light())
        << "a box " << shown.width << " wide, one of its text " << whole.width;
    SetMessageHandler({});
}

INSTANTIATE_TEST_SUITE_P(AboutBoxes, MessageBoxTitle,
                         ::testing::Values(BoxCase{"About WXZephrin...\n", "About WXZephrin"},
                                           BoxCase{"About xnimbra...\n", "About xnimbra"}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             return info.index == 0 ? "ChartViewer" : "ImageViewer";
                         });

} // namespace
