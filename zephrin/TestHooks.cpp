/*
 * Drives the running program from a test through files in the directory named by
 * WXZEPHRIN_TEST_DIR; with the variable unset or empty every entry point does nothing. Start
 * routes message boxes, toolkit log records and modal dialogs into text files and answers dialogs
 * from a script; Started then runs a Poller every 100 milliseconds that looks for request files,
 * acts on each, removes it and usually writes a matching ".done" file. The request files can ask
 * for window dumps, menu commands, file drops, tick runs and a shifted clock, and FrameTick and
 * ViewTick log each tick. Stop undoes what Start and Started set up.
 */
#include "zephrin/TestHooks.h"

#include "kit/GuiMessages.h"
#include "kit/Ticker.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "zephrin/MyCanvas.h"
#include "zephrin/WXZephrinApp.h"
#include "zephrin/WXZephrinDoc.h"
#include "zephrin/WXZephrinChildFrame.h"
#include "zephrin/WXZephrinFrame.h"
#include "zephrin/WXZephrinView.h"
#include "zephrin/ZephrinIds.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/eventfilter.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <cstdlib>
#include <memory>

namespace {

wxString Dir()
{
    // Empty when the variable is unset or empty, which is what makes Active false; otherwise the
    // directory with a trailing "/".
    const char* dir = std::getenv("WXZEPHRIN_TEST_DIR");
    return dir && *dir ? wxString::FromUTF8(dir) + "/" : wxString();
}

// The text of a request file DIR/name, which is removed once read. False when there is none.
bool TakeRequest(const wxString& name, wxString* text, const wxMBConv& conv = wxConvAuto())
{
    {
        // The inner scope closes the file before it is removed.
        wxFFile in(Dir() + name, "r");
        if (!in.IsOpened() || !in.ReadAll(text, conv))
            return false;
    }
    wxRemoveFile(Dir() + name);
    return true;
}

void Append(const wxString& file, const wxString& line)
{
    // Opened and closed for each line, in append mode; a line is silently lost when the file
    // cannot be opened.
    wxFFile out(Dir() + file, "a");
    if (out.IsOpened())
        out.Write(line + "\n", wxConvUTF8);
}

wxString OneLine(wxString text)
{
    // Keeps each record on one line: "a\nb" becomes the five characters "a\nb" with a literal
    // backslash.
    text.Replace("\n", "\\n");
    return text;
}

void DescribeDialog(wxDialog* dialog)
{
    // Produces "title|id=value;" for the dialog's direct children only, text fields with their
    // text and check boxes as 1 or 0.
    wxString line = OneLine(dialog->GetTitle()) + "|";
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            line += wxString::Format("%d=%s;", text->GetId(), text->GetValue());
        else if (auto* check = dynamic_cast<wxCheckBox*>(child))
            line += wxString::Format("%d=%d;", check->GetId(), check->GetValue() ? 1 : 0);
    }
    Append("dialogs.txt", line);
}

// Takes the first line of DIR/answers; the file keeps the rest. False when there is none.
bool TakeScriptedAnswer(wxString& line)
{
    // Checking first keeps ReadAll from failing on a missing file.
    if (!wxFileExists(Dir() + "answers"))
        return false;  // without a word in the toolkit's log
    wxString text;
    {
        wxFFile in(Dir() + "answers", "r");
        if (!in.IsOpened() || !in.ReadAll(&text))
            return false;
    }
    text.Replace("\r", "");
    // A file of only blank space counts as no answer and is removed.
    if (text.Strip(wxString::both).empty()) {
        wxRemoveFile(Dir() + "answers");
        return false;
    }
    // Example: "ok|10000=1\ncancel\n" yields "ok|10000=1" and leaves "cancel\n" in the file for
    // the next dialog.
    line = text.BeforeFirst('\n');
    const wxString rest = text.AfterFirst('\n');
    if (rest.Strip(wxString::both).empty()) {
        wxRemoveFile(Dir() + "answers");
    } else {
        // The rest goes to a temporary file that is then renamed over answers, so answers is never
        // left half written.
        wxFFile out(Dir() + "answers.tmp", "w");
        out.Write(rest, wxConvUTF8);
        out.Close();
        wxRenameFile(Dir() + "answers.tmp", Dir() + "answers");
    }
    return true;
}

wxString Rgb(const wxColour& colour)
{
    // An unset colour, such as a list row with no colour of its own, prints as "none".
    return colour.IsOk() ? wxString::Format("%d,%d,%d", colour.Red(), colour.Green(), colour.Blue()) : wxString("none");
}

// Every control below window, one line each: "title|class|id=N|..." (label or value last).
void DescribeControls(wxWindow* window, const wxString& title)
{
    for (wxWindow* child : window->GetChildren()) {
        wxString line = title + "|" + child->GetClassInfo()->GetClassName() + wxString::Format("|id=%d", child->GetId());
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            line += wxString::Format("|width=%d|password=%d|value=", child->GetSize().x,
                                     (text->GetWindowStyle() & wxTE_PASSWORD) ? 1 : 0) +
                    OneLine(text->GetValue());
        } else if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            line += "|items=" + OneLine(wxJoin(choice->GetStrings(), ';', 0)) + "|selected=" +
                    OneLine(choice->GetStringSelection());
        } else if (auto* check = dynamic_cast<wxCheckBox*>(child)) {
            line += wxString::Format("|checked=%d|label=", check->GetValue() ? 1 : 0) + OneLine(check->GetLabel());
        } else {
            line += "|label=" + OneLine(child->GetLabel());
        }
        Append("controls.txt", line);
        // Depth first: each control's line comes before its descendants', all under the same
        // title.
        DescribeControls(child, title);
    }
}

void Press(wxDialog* dialog, int id)
{
    // The synthetic click is processed at once by the dialog's handler; its event object is null
    // when the dialog has no window with that id.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

// Applies one scripted answer ("ok|ID=VALUE|click=ID..." or "cancel|...") to a modal dialog.
void AnswerAsScripted(wxDialog* dialog, const wxString& script)
{
    // The controls are recorded before any scripted change is made.
    DescribeControls(dialog, OneLine(dialog->GetTitle()));
    const wxArrayString items = wxSplit(script, '|', 0);
    for (size_t i = 1; i < items.size(); ++i) {
        const wxString key = items[i].BeforeFirst('='), value = items[i].AfterFirst('=');
        long id = 0;
        // "click=ID" presses that button at this point in the list, so values set before it are
        // already in the controls.
        if (key == "click" && value.ToLong(&id)) {
            Press(dialog, int(id));
            continue;
        }
        // Keys that are not numbers, including the leading verdict, are skipped.
        if (!key.ToLong(&id))
            continue;
        wxWindow* control = dialog->FindWindow(int(id));
        if (auto* text = dynamic_cast<wxTextCtrl*>(control))
            text->SetValue(value);
        else if (auto* choice = dynamic_cast<wxChoice*>(control))
            choice->SetStringSelection(value);
        else if (auto* check = dynamic_cast<wxCheckBox*>(control))
            check->SetValue(value == "1");
    }
    if (!dialog->IsModal())
        return;  // a pressed button ended it already
    // Only "cancel" cancels; any other first item, or an empty script, ends with OK.
    const wxString verdict = items.empty() ? wxString("ok") : items[0].Strip(wxString::both);
    if (verdict == "cancel") {
        // Example: "cancel|10000=1" ticks box 10000 and then presses Cancel, or ends the dialog
        // with wxID_CANCEL when it has no Cancel button.
        if (dialog->FindWindow(wxID_CANCEL))
            Press(dialog, wxID_CANCEL);
        else
            dialog->EndModal(wxID_CANCEL);
    } else {
        Press(dialog, wxID_OK);
    }
}

// Answers every dialog once it is up: records it, ticks the asked-for box, presses OK.
class DialogAnswerer : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        // The show event comes before the modal loop runs, so the answer is deferred with
        // CallAfter until the dialog is modal.
        if (event.GetEventType() == wxEVT_SHOW) {
            auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
            if (dialog && static_cast<wxShowEvent&>(event).IsShown()) {
                // The weak reference becomes null if the dialog is destroyed before the deferred
                // call runs.
                wxWeakRef<wxDialog> ref(dialog);
                wxTheApp->CallAfter([ref] {
                    if (!ref || !ref->IsModal())
                        return;
                    // The order is fixed: tick the box named by WXZEPHRIN_TEST_TICK, record the
                    // dialog, then take a scripted answer, else close it, else press OK.
                    if (const char* tick = std::getenv("WXZEPHRIN_TEST_TICK"))
                        if (auto* box = dynamic_cast<wxCheckBox*>(ref->FindWindow(std::atoi(tick))))
                            box->SetValue(true);
                    DescribeDialog(ref.get());
                    if (wxString script; TakeScriptedAnswer(script)) {
                        AnswerAsScripted(ref.get(), script);
                        return;
                    }
                    if (const char* answer = std::getenv("WXZEPHRIN_TEST_CLOSE_DIALOGS"); answer && *answer == '1') {
                        ref->Close();  // as the close box does
                        return;
                    }
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    ok.SetEventObject(ref->FindWindow(wxID_OK));
                    ref->GetEventHandler()->ProcessEvent(ok);
                });
            }
        }
        // The event always goes on to its normal handlers.
        return Event_Skip;
    }
};

// The toolkit's log, one line a message, where a test can read it.
class HookLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        // Fatal errors are logged as "error"; levels other than these four are dropped.
        const char* name = level == wxLOG_FatalError || level == wxLOG_Error ? "error"
                           : level == wxLOG_Warning                        ? "warning"
                           : level == wxLOG_Message                        ? "message"
                                                                           : nullptr;
        if (name)
            Append("log.txt", wxString(name) + "|" + OneLine(text));
    }
};

const char* KindName(wxItemKind kind)
{
    switch (kind) {
    case wxITEM_CHECK: return "check";
    case wxITEM_RADIO: return "radio";
    case wxITEM_SEPARATOR: return "separator";
    default: return "normal";
    }
}

void DumpMenu(wxString& out, wxMenu* menu, const wxString& indent)
{
    // Submenus are listed under their item, indented two more spaces per level.
    for (wxMenuItem* item : menu->GetMenuItems()) {
        out += wxString::Format("%sitem id=%d kind=%s label=%s help=%s\n", indent, item->GetId(),
                                KindName(item->GetKind()), OneLine(item->GetItemLabel()), OneLine(item->GetHelp()));
        if (item->GetSubMenu())
            DumpMenu(out, item->GetSubMenu(), indent + "  ");
    }
}

void DumpFrame(wxString& out, wxFrame* frame)
{
    out += wxString::Format("frame class=%s title=%s shown=%d\n", frame->GetClassInfo()->GetClassName(),
                            OneLine(frame->GetTitle()), frame->IsShown() ? 1 : 0);
    if (wxMenuBar* bar = frame->GetMenuBar()) {
        out += wxString::Format("menubar count=%d\n", int(bar->GetMenuCount()));
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            out += wxString::Format("menu %d %s\n", int(i), bar->GetMenuLabel(i));
            DumpMenu(out, bar->GetMenu(i), "  ");
        }
    }
    if (wxToolBar* tools = frame->GetToolBar()) {
        out += wxString::Format("toolbar count=%d\n", int(tools->GetToolsCount()));
        // Positions count separators and controls, the same way RecordChooserPosition counts them.
        for (size_t i = 0; i < tools->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = tools->GetToolByPos(int(i));
            if (tool->IsSeparator())
                out += wxString::Format("tool pos=%d separator\n", int(i));
            else if (tool->IsControl())
                out += wxString::Format("tool pos=%d id=%d control=%s\n", int(i), tool->GetId(),
                                        tool->GetControl()->GetClassInfo()->GetClassName());
            else
                out += wxString::Format("tool pos=%d id=%d kind=%s short=%s\n", int(i), tool->GetId(),
                                        KindName(tool->GetKind()), tool->GetShortHelp());
        }
    }
    if (wxStatusBar* status = frame->GetStatusBar()) {
        out += wxString::Format("statusbar fields=%d\n", status->GetFieldsCount());
        for (int i = 0; i < status->GetFieldsCount(); ++i)
            out += wxString::Format("status %d %s\n", i, OneLine(status->GetStatusText(i)));
    }
    // Where the chart canvas lies on the screen and its scale, for tests that read screenshots.
    for (wxWindow* child : frame->GetChildren())
        if (auto* canvas = dynamic_cast<MyCanvas*>(child)) {
            const wxPoint at = canvas->GetScreenPosition();
            const wxSize size = canvas->GetClientSize();
            out += wxString::Format("canvas screen=%d,%d size=%d,%d scale=%s\n", at.x, at.y, size.x, size.y,
                                    canvas->view ? wxString::FromCDouble(canvas->view->scale, 6) : wxString("none"));
            if (WXZephrinDoc* doc = canvas->view ? canvas->view->Doc() : nullptr)
                out += "chart lat=" + wxString::FromCDouble(doc->lat, 6) + " lon=" + wxString::FromCDouble(doc->lon, 6) +
                       " course=" + wxString::FromCDouble(doc->course, 3) +
                       " speed=" + wxString::FromCDouble(doc->speed, 3) + "\n";
        }
}

// List controls below window: columns, then each row's colours and cells ("|" between cells).
void DumpLists(wxString& out, wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        // Lists are searched at any depth below the window.
        if (auto* list = dynamic_cast<wxListCtrl*>(child)) {
            out += wxString::Format("list id=%d bg=%s columns=", list->GetId(), Rgb(list->GetBackgroundColour()));
            for (int c = 0; c < list->GetColumnCount(); ++c) {
                wxListItem column;
                column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
                list->GetColumn(c, column);
                out += wxString::Format("%s%s/%d", c ? "|" : "", column.GetText(), list->GetColumnWidth(c));
            }
            out += "\n";
            for (long r = 0; r < list->GetItemCount(); ++r) {
                out += wxString::Format("row %ld text=%s bg=%s cells=", r, Rgb(list->GetItemTextColour(r)),
                                        Rgb(list->GetItemBackgroundColour(r)));
                for (int c = 0; c < list->GetColumnCount(); ++c)
                    out += (c ? "|" : "") + OneLine(list->GetItemText(r, c));
                out += "\n";
            }
        }
        DumpLists(out, child);
    }
}

void DumpWindows()
{
    wxString out;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxFrame*>(top))
            DumpFrame(out, frame);
    // Frames come first, then dialogs that are shown but not modal.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsShown() && !dialog->IsModal()) {
            out += wxString::Format("dialog title=%s id=%d shown=1\n", OneLine(dialog->GetTitle()), dialog->GetId());
            DumpLists(out, dialog);
        }
    // Written to a temporary file and renamed, so a reader never sees a half-written windows.txt.
    wxFFile file(Dir() + "windows.tmp", "w");
    file.Write(out, wxConvUTF8);
    file.Close();
    wxRenameFile(Dir() + "windows.tmp", Dir() + "windows.txt");
}

WXZephrinChildFrame* FirstChartWindow()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<WXZephrinChildFrame*>(top); frame && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

// A whole number from DIR/name, which is then removed (the caller answers with DIR/name.done);
// a leading "view " is reported through view.
bool TakeNumber(const wxString& name, long* number, bool* view = nullptr)
{
    wxString text;
    if (!TakeRequest(name, &text))
        return false;
    // Trimming first keeps a trailing newline from failing ToLong.
    text.Trim(true).Trim(false);
    // Example: "view 3" sets view true and number 3; without a view pointer the prefix stays and
    // "view 3" is not a number.
    if (view)
        *view = text.StartsWith("view ", &text);
    return text.ToLong(number);
}

// Issues the commands listed in DIR/command (one identifier a line) from the first chart
// window, as its menu would, then writes DIR/command.done.
void RunCommands()
{
    wxString text;
    if (!TakeRequest("command", &text))
        return;
    WXZephrinChildFrame* chart = FirstChartWindow();
    for (const wxString& line : wxSplit(text, '\n')) {
        long id = 0;
        // Lines that are not numbers are skipped, and with no chart window every line is.
        if (!chart || !line.Strip(wxString::both).ToLong(&id))
            continue;
        wxCommandEvent command(wxEVT_MENU, int(id));
        command.SetEventObject(chart);
        chart->GetEventHandler()->ProcessEvent(command);
    }
    // The done file is created empty and closed when it goes out of scope; it is written even when
    // no command ran.
    wxFFile done(Dir() + "command.done", "w");
}

// Drops the files listed in DIR/drop on the first chart window's drop target, at the middle
// of the window, then writes DIR/drop.done.
void DropFiles()
{
    wxString text;
    // File names are read as UTF-8.
    if (!TakeRequest("drop", &text, wxConvUTF8))
        return;
    wxArrayString files;
    for (const wxString& line : wxSplit(text, '\n'))
        if (!line.empty())
            files.Add(line);
    wxString outcome = "no drop target";
    if (WXZephrinChildFrame* chart = FirstChartWindow())
        if (auto* target = dynamic_cast<wxFileDropTarget*>(chart->GetDropTarget())) {
            const wxSize size = chart->GetClientSize();
            // The drop target is called directly at the centre of the frame's client area; the
            // outcome in drop.done says whether a target was found.
            target->OnDropFiles(size.x / 2, size.y / 2, files);
            outcome = "dropped";
        }
    wxFFile done(Dir() + "drop.done", "w");
    done.Write(outcome + "\n");
}

// Sets the first chart view's upload cycle count from DIR/upload_rounds.
void SetUploadRounds()
{
    long rounds = 0;
    const bool taken = TakeNumber("upload_rounds", &rounds);
    // Every canvas among the chart window's direct children that has a view gets the count.
    if (WXZephrinChildFrame* chart = FirstChartWindow(); chart && taken)
        for (wxWindow* child : chart->GetChildren())
            if (auto* canvas = dynamic_cast<MyCanvas*>(child); canvas && canvas->view)
                canvas->view->uploadRounds = int(rounds);
    // Written even when the number could not be read.
    wxFFile done(Dir() + "upload_rounds.done", "w");
}

// Added to the real time by Now; zero leaves the clock unshifted.
long clockAheadSeconds = 0;

WXZephrinFrame* MainFrame()
{
    auto* app = dynamic_cast<WXZephrinApp*>(wxTheApp);
    return app ? app->GetMainFrame() : nullptr;
}

// Counts ticks that reached a chart view; ViewTick raises it while a tick event is being
// processed.
long viewTicksSeen = 0;

// Runs ticks as the ticker does: update-UI 6001 straight to the main frame. With viewTicks,
// until the chart view has received count ticks (the frame holds some back), within a bound.
void RunTicks(long count, bool viewTicks)
{
    const long target = viewTicksSeen + count;
    // Example: count 2 with 5 view ticks seen sets the target to 7 and sends at most 36 ticks,
    // stopping once 7 is reached; without viewTicks exactly count ticks are sent.
    for (long i = 0; i < (viewTicks ? 3 * count + 30 : count); ++i) {
        if (viewTicks && viewTicksSeen >= target)
            break;
        // When there is no main frame the loop runs through without sending anything.
        if (WXZephrinFrame* frame = MainFrame()) {
            wxUpdateUIEvent tick(ID_TICK_FRAME);
            tick.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(tick);
        }
    }
}

class Poller : public wxTimer {
public:
    void Notify() override
    {
        ++polls;
        // The automatic dump happens once, at the earliest on the fifth poll and only after a
        // chart window is shown.
        if (!dumped && polls >= 5 && FirstChartWindow() && FirstChartWindow()->IsShown()) {
            DumpWindows();
            dumped = true;
        }
        if (wxFileExists(Dir() + "dump")) {
            // The request file is removed before the dump, so a new request made during the dump
            // is not lost.
            wxRemoveFile(Dir() + "dump");
            DumpWindows();
        }
        if (wxFileExists(Dir() + "command")) {
            RunCommands();
        }
        if (wxFileExists(Dir() + "drop"))
            DropFiles();
        if (wxFileExists(Dir() + "upload_rounds"))
            SetUploadRounds();
        if (long count = 0; wxFileExists(Dir() + "tick")) {
            bool view = false;
            if (TakeNumber("tick", &count, &view))
                RunTicks(count, view);
            // tick.done is written even when the number could not be read.
            wxFFile done(Dir() + "tick.done", "w");
        }
        if (long seconds = 0; wxFileExists(Dir() + "clock")) {
            if (TakeNumber("clock", &seconds))
                clockAheadSeconds = seconds;
            wxFFile done(Dir() + "clock.done", "w");
        }
        // The quit file is never removed; the quitting flag sends wxID_EXIT only once, and only
        // once a chart window exists.
        if (!quitting && wxFileExists(Dir() + "quit")) {
            if (WXZephrinChildFrame* chart = FirstChartWindow()) {
                quitting = true;
                wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
                quit.SetEventObject(chart);
                chart->GetEventHandler()->ProcessEvent(quit);
            }
        }
    }
    // Number of timer notifications so far.
    int polls = 0;
    // Whether the automatic first dump has been written.
    bool dumped = false;
    bool quitting = false;
};

// Both live until Stop; the answerer stays registered as a global event filter while it exists.
std::unique_ptr<DialogAnswerer> answerer;
std::unique_ptr<Poller> poller;

}  // namespace

namespace TestHooks {

bool Active()
{
    return !Dir().empty();
}

void Start()
{
    if (!Active())
        return;
    SetMessageHandler([](const wxString& text, const wxString& caption, long style, wxWindow*) {
        Append("messages.txt", OneLine(caption) + "|" + OneLine(text));
        // Yes-or-no boxes are answered Yes and every other box OK, without showing anything.
        return (style & wxYES_NO) ? wxYES : wxOK;
    });
    LogToolkitAsserts();
    // The previous log target is deleted once replaced.
    delete wxLog::SetActiveTarget(new HookLog);
    answerer = std::make_unique<DialogAnswerer>();
    wxEvtHandler::AddFilter(answerer.get());
}

void Started()
{
    if (!Active())
        return;
    poller = std::make_unique<Poller>();
    // Polls every 100 milliseconds.
    poller->Start(100);
    // With WXZEPHRIN_TEST_MANUAL_TICKS set to 1 the frame's ticker is stopped, so only "tick"
    // requests drive ticks.
    if (const char* manual = std::getenv("WXZEPHRIN_TEST_MANUAL_TICKS"); manual && *manual == '1')
        if (WXZephrinFrame* frame = MainFrame(); frame && frame->ticker)
            frame->ticker->Stop();
}

void Stop()
{
    if (!Active())
        return;
    poller.reset();
    // The filter is removed before the answerer is destroyed, so no event reaches a deleted
    // filter.
    if (answerer)
        wxEvtHandler::RemoveFilter(answerer.get());
    answerer.reset();
    // The exit line is written last, after the poller and answerer are gone.
    Append("messages.txt", "exit|settings written");
}

void FrameTick(const WXZephrinFrame& frame, bool passedToView)
{
    if (Active())
        Append("ticks.txt", wxString::Format("frame count=%d passed=%d fix=%d lat=%d%s lon=%d%s", frame.tickCount,
                                             passedToView ? 1 : 0, frame.gps.fixValid ? 1 : 0, frame.gps.latDegrees,
                                             frame.gps.latHemisphere, frame.gps.lonDegrees, frame.gps.lonHemisphere));
}

void ViewTick(const WXZephrinView& view)
{
    if (Active()) {
        ++viewTicksSeen;
        Append("ticks.txt", wxString::Format("view ticks=%d count=%d", view.viewTicks, view.tickCount));
    }
}

wxDateTime Now()
{
    const wxDateTime now = NowInstant();
    // The test's shift from the "clock" request is added only when it is nonzero.
    return clockAheadSeconds ? now + wxTimeSpan::Seconds(clockAheadSeconds) : now;
}

}  // namespace TestHooks
