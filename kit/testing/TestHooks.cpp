#include "kit/testing/TestHooks.h"

#include "kit/testing/Controls.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ShownControls.h"
#include "kit/testing/ToolkitAsserts.h"
#include "kit/ModalLoops.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/eventfilter.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace testhooks {

namespace {

ProgramHooks program;

wxString Dir()
{
    if (program.envPrefix.empty())
        return wxString();
    const char* dir = std::getenv((program.envPrefix + "_TEST_DIR").c_str());
    return dir && *dir ? wxString::FromUTF8(dir) + "/" : wxString();
}

wxFrame* CommandWindow()
{
    return program.commandWindow ? program.commandWindow() : nullptr;
}

void DescribeDialog(wxDialog* dialog)
{
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    // GTK's file dialog shows its message as its title but does not hand it back as one.
    wxString line =
        OneLine(files && dialog->GetTitle().empty() ? files->GetMessage() : dialog->GetTitle()) + "|";
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            const bool password = (text->GetWindowStyle() & wxTE_PASSWORD) != 0;
            line += wxString::Format("%d=%s;", text->GetId(),
                                     password ? wxString('*', text->GetValue().length()) : text->GetValue());
        } else if (auto* check = dynamic_cast<wxCheckBox*>(child)) {
            line += wxString::Format("%d=%d;", check->GetId(), check->GetValue() ? 1 : 0);
        }
    }
    if (files)
        line += "folder=" + files->GetDirectory() + ";";
    Append("dialogs.txt", line);
}

// The text of the file DIR/name; false, without a word in the toolkit's log, when there is none.
bool ReadHookFile(const wxString& name, wxString* text)
{
    if (!wxFileExists(Dir() + name))
        return false;
    wxFFile in(Dir() + name, "r");
    return in.IsOpened() && in.ReadAll(text, wxConvUTF8);
}

// Takes the first line of DIR/answers; the file keeps the rest. False when there is none.
bool TakeScriptedAnswer(wxString& line)
{
    wxString text;
    if (!ReadHookFile("answers", &text))
        return false;
    text.Replace("\r", "");
    if (text.Strip(wxString::both).empty()) {
        wxRemoveFile(Dir() + "answers");
        return false;
    }
    line = text.BeforeFirst('\n');
    const wxString rest = text.AfterFirst('\n');
    if (rest.Strip(wxString::both).empty()) {
        wxRemoveFile(Dir() + "answers");
    } else {
        wxFFile out(Dir() + "answers.tmp", "w");
        out.Write(rest, wxConvUTF8);
        out.Close();
        wxRenameFile(Dir() + "answers.tmp", Dir() + "answers");
    }
    return true;
}

// DIR/message-answers holds standing answers to messages a program may give at any moment (a
// question asked after a wait, say): lines "START<TAB>yes|no|ok|cancel", for every message whose
// recorded line (caption|text) starts so. The file is read at each message.
bool StandingAnswer(const wxString& line, int* answer)
{
    wxString text;
    if (!ReadHookFile("message-answers", &text))
        return false;
    const std::pair<const char*, int> answers[] = {{"yes", wxYES}, {"no", wxNO}, {"ok", wxOK}, {"cancel", wxCANCEL}};
    for (const wxString& rule : wxSplit(text, '\n', '\0')) {
        const wxString start = rule.BeforeFirst('\t');
        const wxString word = rule.AfterFirst('\t').Strip(wxString::both);
        if (start.empty() || !line.StartsWith(start))
            continue;
        for (const auto& [name, id] : answers)
            if (word == name) {
                *answer = id;
                return true;
            }
    }
    return false;
}

wxString Rgb(const wxColour& colour)
{
    return colour.IsOk() ? wxString::Format("%d,%d,%d", colour.Red(), colour.Green(), colour.Blue())
                         : wxString("none");
}

// A button identifier sent to the dialog itself, as its standard buttons end it even when the
// dialog has no such button.
void PressOnDialog(wxDialog* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

// Applies one scripted answer ("ok|ID=VALUE|click=ID..." or "cancel|...") to a modal dialog.
void AnswerAsScripted(wxDialog* dialog, const wxString& script)
{
    for (const wxString& line : guitest::DescribeControls(dialog, OneLine(dialog->GetTitle())))
        Append("controls.txt", line);
    const wxArrayString items = wxSplit(script, '|', 0);
    for (size_t i = 1; i < items.size(); ++i) {
        const wxString key = items[i].BeforeFirst('='), value = items[i].AfterFirst('=');
        long id = 0;
        if (key == "path") {
            // GTK's file chooser takes a path it is given once it has read the folder.
            if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
                files->SetPath(value);
                const wxLongLong until = wxGetLocalTimeMillis() + 5000;
                while (files->GetPath() != value && wxGetLocalTimeMillis() < until) {
                    wxTheApp->Yield(true);
                    wxMilliSleep(10);
                }
            }
            continue;
        }
        if (key == "click" && value.ToLong(&id)) {
            PressOnDialog(dialog, int(id));
            continue;
        }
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
        return; // a pressed button ended it already
    const wxString verdict = items.empty() ? wxString("ok") : items[0].Strip(wxString::both);
    if (verdict == "cancel") {
        if (dialog->FindWindow(wxID_CANCEL))
            PressOnDialog(dialog, wxID_CANCEL);
        else
            dialog->EndModal(wxID_CANCEL);
    } else {
        PressOnDialog(dialog, wxID_OK);
    }
}

// Answers a modal dialog that is up: as scripted, closed, or with OK.
void AnswerDialog(wxDialog* dialog)
{
    if (wxString script; TakeScriptedAnswer(script)) {
        AnswerAsScripted(dialog, script);
        return;
    }
    if (Setting("CLOSE_DIALOGS") == "1") {
        dialog->Close(); // as the close box does
        return;
    }
    PressOnDialog(dialog, wxID_OK);
}

// Keeps a modal dialog up until a file appears, then answers it (and goes).
class HeldAnswer : public wxTimer {
public:
    HeldAnswer(wxWeakRef<wxDialog> dialog, const wxString& release) : dialog(dialog), release(release)
    {
        Start(50);
    }
    void Notify() override
    {
        if (dialog && dialog->IsModal() && !wxFileExists(release))
            return;
        Stop();
        if (dialog && dialog->IsModal())
            AnswerDialog(dialog.get());
        wxTheApp->CallAfter([this] { delete this; });
    }

private:
    wxWeakRef<wxDialog> dialog;
    wxString release;
};

// Answers every modal dialog once it is up: records it, ticks the asked-for box, presses OK.
class DialogAnswerer : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW) {
            auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
            if (dialog && static_cast<wxShowEvent&>(event).IsShown()) {
                wxWeakRef<wxDialog> ref(dialog);
                wxTheApp->CallAfter([ref] {
                    if (!ref || !ref->IsModal())
                        return;
                    long tick = 0;
                    if (Setting("TICK").ToLong(&tick))
                        if (auto* box = dynamic_cast<wxCheckBox*>(ref->FindWindow(int(tick))))
                            box->SetValue(true);
                    DescribeDialog(ref.get());
                    const wxString hold = Setting("HOLD_DIALOGS");
                    if (!hold.empty() && !wxFileExists(Dir() + hold))
                        new HeldAnswer(ref, Dir() + hold);
                    else
                        AnswerDialog(ref.get());
                });
            }
        }
        return Event_Skip;
    }
};

// The toolkit's log, one line a message, where a test can read it.
class HookLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        const char* name = level == wxLOG_FatalError || level == wxLOG_Error ? "error"
                           : level == wxLOG_Warning                          ? "warning"
                           : level == wxLOG_Message                          ? "message"
                                                                             : nullptr;
        if (name)
            Append("log.txt", wxString(name) + "|" + OneLine(text));
    }
};

// The toolkit's own message boxes (wxLogGui's, with PREFIX_TEST_SHOW_LOG=1), which GTK runs in a
// loop of its own: "up|caption|text" as one shows, "down|caption|text" as it goes, in boxes.txt.
class NativeBoxRecorder : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog); box && !StopAsked())
            Append("boxes.txt", "up|" + OneLine(box->GetCaption()) + "|" + OneLine(box->GetMessage()));
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            Append("boxes.txt", "down|" + OneLine(box->GetCaption()) + "|" + OneLine(box->GetMessage()));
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
    for (wxMenuItem* item : menu->GetMenuItems()) {
        out += wxString::Format("%sitem id=%d kind=%s label=%s help=%s\n", indent, item->GetId(),
                                KindName(item->GetKind()), OneLine(item->GetItemLabel()),
                                OneLine(item->GetHelp()));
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
        out += wxString::Format("toolbar count=%d shown=%d\n", int(tools->GetToolsCount()),
                                tools->IsShown() ? 1 : 0);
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
    out += DescribeShownControls(frame);
    if (program.describeFrame)
        program.describeFrame(out, frame);
}

// List controls below window: columns, then each row's colours and cells ("|" between cells).
void DumpLists(wxString& out, wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* list = dynamic_cast<wxListCtrl*>(child)) {
            out += wxString::Format("list id=%d bg=%s columns=", list->GetId(),
                                    Rgb(list->GetBackgroundColour()));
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
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsShown() && !dialog->IsModal()) {
            out += wxString::Format("dialog title=%s id=%d shown=1\n", OneLine(dialog->GetTitle()),
                                    dialog->GetId());
            DumpLists(out, dialog);
        }
    wxFFile file(Dir() + "windows.tmp", "w");
    file.Write(out, wxConvUTF8);
    file.Close();
    wxRenameFile(Dir() + "windows.tmp", Dir() + "windows.txt");
}

// Issues the commands listed in DIR/command (one identifier a line) from the command window, as
// its menu would, then writes DIR/command.done.
void RunCommands()
{
    wxString text;
    if (!TakeRequest("command", &text))
        return;
    wxFrame* window = CommandWindow();
    for (const wxString& line : wxSplit(text, '\n')) {
        long id = 0;
        if (!window || !line.Strip(wxString::both).ToLong(&id))
            continue;
        wxCommandEvent command(wxEVT_MENU, int(id));
        command.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(command);
    }
    Done("command.done");
}

// Drops the files listed in DIR/drop on the command window's drop target, at the middle of the
// window, then writes DIR/drop.done.
void DropFiles()
{
    wxString text;
    if (!TakeRequest("drop", &text))
        return;
    wxArrayString files;
    for (const wxString& line : wxSplit(text, '\n'))
        if (!line.empty())
            files.Add(line);
    wxString outcome = "no drop target";
    if (wxFrame* window = CommandWindow())
        if (auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget())) {
            const wxSize size = window->GetClientSize();
            target->OnDropFiles(size.x / 2, size.y / 2, files);
            outcome = "dropped";
        }
    // Whole once it is there: a test reads it as soon as it appears.
    wxFFile done(Dir() + "drop.done.tmp", "w");
    done.Write(outcome + "\n");
    done.Close();
    wxRenameFile(Dir() + "drop.done.tmp", Dir() + "drop.done");
}

// The request "tool" (or "menu") names an identifier: the command window's toolbar tool (or menu
// item) with it is pressed (or chosen) as by a click, then DIR/tool.done (menu.done).
void PressTool()
{
    long id = 0;
    if (!TakeNumber("tool", &id))
        return;
    wxFrame* window = CommandWindow();
    if (wxToolBar* tools = window ? window->GetToolBar() : nullptr)
        if (wxToolBarToolBase* tool = tools->FindById(int(id)); tool && tool->IsEnabled())
            tools->OnLeftClick(int(id), tool->IsToggled());
    Done("tool.done");
}

void ChooseMenuItem()
{
    long id = 0;
    if (!TakeNumber("menu", &id))
        return;
    wxFrame* window = CommandWindow();
    wxMenu* menu = nullptr;
    wxMenuItem* item =
        window && window->GetMenuBar() ? window->GetMenuBar()->FindItem(int(id), &menu) : nullptr;
    if (item && menu && item->IsEnabled()) {
        if (item->IsCheckable())
            item->Check(!item->IsChecked());
        menu->SendEvent(int(id), item->IsCheckable() ? int(item->IsChecked()) : -1);
    }
    Done("menu.done");
}

// The request "close" names a top-level window by its title; it is closed as by its close box,
// then DIR/close.done.
void CloseWindow()
{
    wxString title;
    if (!TakeRequest("close", &title))
        return;
    title.Trim(true).Trim(false);
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* window = dynamic_cast<wxTopLevelWindow*>(top); window && window->GetTitle() == title)
            window->Close();
    Done("close.done");
}

// The request "size" holds a width and a height: the command window takes that size, as a person
// sizes it (then DIR/size.done); for tests whose pictures depend on the window's size.
void ResizeWindow()
{
    wxString text;
    if (!TakeRequest("size", &text))
        return;
    long width = 0, height = 0;
    const wxArrayString words = wxSplit(text.Trim(true).Trim(false), ' ');
    if (wxFrame* window = CommandWindow();
        window && words.size() == 2 && words[0].ToLong(&width) && words[1].ToLong(&height))
        window->SetSize(int(width), int(height));
    Done("size.done");
}

// The request "print-dialog" ("cancel", or "file PATH") sets how the toolkit's next print dialog
// is answered (then DIR/print-dialog.done); as it is, "print dialog|cancel" or
// "print dialog|file=PATH" goes to dialogs.txt.
std::unique_ptr<guitest::NativeDialogAnswer> printAnswer;

void ArmPrintDialogAnswer()
{
    wxString text;
    if (!TakeRequest("print-dialog", &text))
        return;
    text.Trim(true).Trim(false);
    wxString answer = "cancel";
    if (wxString path; text.StartsWith("file ", &path)) {
        printAnswer = guitest::NativeDialogAnswer::PrintToFile(path);
        answer = "file=" + path;
    } else {
        printAnswer = std::make_unique<guitest::NativeDialogAnswer>(guitest::GtkResponseCancel, 20000);
    }
    // Written as the dialog is answered, before the command that showed it goes on: a test that
    // sees that command's request done finds the line.
    printAnswer->WhenAnswered([answer] { Append("dialogs.txt", "print dialog|" + answer); });
    Done("print-dialog.done");
}

class Poller : public wxTimer {
public:
    void Notify() override
    {
        ++polls;
        wxFrame* window = CommandWindow();
        if (!dumped && polls >= 5 && window && window->IsShown()) {
            DumpWindows();
            dumped = true;
        }
        if (wxFileExists(Dir() + "dump")) {
            wxRemoveFile(Dir() + "dump");
            DumpWindows();
        }
        if (wxFileExists(Dir() + "command"))
            RunCommands();
        if (wxFileExists(Dir() + "drop"))
            DropFiles();
        if (wxFileExists(Dir() + "print-dialog"))
            ArmPrintDialogAnswer();
        if (wxFileExists(Dir() + "tool"))
            PressTool();
        if (wxFileExists(Dir() + "menu"))
            ChooseMenuItem();
        if (wxFileExists(Dir() + "close"))
            CloseWindow();
        if (wxFileExists(Dir() + "size"))
            ResizeWindow();
        if (long seconds = 0; wxFileExists(Dir() + "clock")) {
            if (TakeNumber("clock", &seconds))
                SetTestClockOffset(int64_t(seconds) * 1000);
            Done("clock.done");
        }
        if (program.poll)
            program.poll();
        if (!quitting && wxFileExists(Dir() + "quit")) {
            if (wxFrame* target = CommandWindow()) {
                quitting = true;
                wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
                quit.SetEventObject(target);
                target->GetEventHandler()->ProcessEvent(quit);
            }
        }
    }
    int polls = 0;
    bool dumped = false;
    bool quitting = false;
};

std::unique_ptr<DialogAnswerer> answerer;
std::unique_ptr<Poller> poller;
std::unique_ptr<NativeBoxRecorder> boxRecorder;

} // namespace

wxString OneLine(wxString text)
{
    text.Replace("\n", "\\n");
    return text;
}

void Append(const wxString& file, const wxString& line)
{
    wxFFile out(Dir() + file, "a");
    if (out.IsOpened())
        out.Write(line + "\n", wxConvUTF8);
}

void Done(const wxString& name)
{
    wxFFile done(Dir() + name, "w");
}

bool TakeRequest(const wxString& name, wxString* text)
{
    // No request is no error: a program's poll may ask at every turn.
    if (!ReadHookFile(name, text))
        return false;
    wxRemoveFile(Dir() + name);
    return true;
}

bool TakeNumber(const wxString& name, long* number, bool* view)
{
    wxString text;
    if (!TakeRequest(name, &text))
        return false;
    text.Trim(true).Trim(false);
    if (view)
        *view = text.StartsWith("view ", &text);
    return text.ToLong(number);
}

wxString Setting(const char* name)
{
    if (program.envPrefix.empty())
        return wxString();
    const char* value = std::getenv((program.envPrefix + "_TEST_" + name).c_str());
    return value ? wxString::FromUTF8(value) : wxString();
}

wxString RequestFolder()
{
    return Dir();
}

bool Active()
{
    return !Dir().empty();
}

void Start(ProgramHooks hooks)
{
    program = std::move(hooks);
    if (!Active())
        return;
    SetMessageHandler([](const wxString& text, const wxString& caption, long style, wxWindow*) {
        const wxString line = OneLine(caption) + "|" + OneLine(text);
        Append("messages.txt", line);
        if (int answer = 0; StandingAnswer(line, &answer))
            return answer;
        if (Setting("SHOW_LOG") == "1")
            return wxMessageBox(text, caption, style); // the shipped program's box, answered from outside
        if (Setting("SHOW_MESSAGES") == "1" && !IsQuestion(style)) {
            // A box that waits for a click (or for the held-dialog release) as a person's would.
            wxGenericMessageDialog box(nullptr, text, caption, style);
            box.ShowModal();
            return wxOK;
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    });
    LogToolkitAsserts();
    if (Setting("SHOW_LOG") == "1") {
        new wxLogChain(new HookLog); // and on to the program's own log, as the shipped program has it
        boxRecorder = std::make_unique<NativeBoxRecorder>();
        boxRecorder->Register();
    } else {
        delete wxLog::SetActiveTarget(new HookLog);
    }
    answerer = std::make_unique<DialogAnswerer>();
    wxEvtHandler::AddFilter(answerer.get());
    if (long ms = 0; Setting("TICK_MS").ToLong(&ms))
        SetTestTickInterval(int(ms));
    // Before the program reads the clock: what its start decides (the elements' age, the first
    // pass planned) is the same whatever hour the test runs.
    if (long long seconds = 0; Setting("CLOCK_AT").ToLongLong(&seconds))
        SetTestClockAt(int64_t(seconds) * 1000);
}

void Started()
{
    if (!Active())
        return;
    poller = std::make_unique<Poller>();
    poller->Start(100);
}

void Stop()
{
    if (!Active())
        return;
    poller.reset();
    printAnswer.reset();
    if (answerer)
        wxEvtHandler::RemoveFilter(answerer.get());
    answerer.reset();
    boxRecorder.reset();
    Append("messages.txt", "exit|settings written");
}

} // namespace testhooks
