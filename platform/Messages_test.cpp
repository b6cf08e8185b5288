#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {
// The lines of standard error that end with note.
std::vector<std::string> LinesNoted(const std::string& errors, const std::string& note)
{
    std::vector<std::string> found;
    size_t from = 0;
    while (from < errors.size()) {
        size_t end = errors.find('\n', from);
        if (end == std::string::npos)
            end = errors.size();
        const std::string line = errors.substr(from, end - from);
        if (line.size() >= note.size() && line.compare(line.size() - note.size(), note.size(), note) == 0)
            found.push_back(line);
        from = end + 1;
    }
    return found;
}

const std::regex kTimeFirst(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d .*)");
} // namespace

TEST(Messages, RecorderAnswersAndRestores)
{
    {
        MessageRecorder rec;
        rec.Answer(wxNO);
        EXPECT_EQ(ShowMessage("Question?", "Ask", wxYES_NO), wxNO);
        EXPECT_EQ(ShowMessage("Done"), wxOK);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Messages()[0].caption, "Ask");
        EXPECT_EQ(rec.Messages()[1].caption, "Message");
    }
    // Default handler answers without a window.
    EXPECT_EQ(ShowMessage("headless", "Message", wxYES_NO), wxYES);
}

// Messages raised in work that may not wait for a person come once it has returned (here, with
// no event loop, as the outermost work ends), in the order raised and each once at a time; a
// question asked with ShowMessageThen gets its answer then, one asked to wait for is answered as
// nobody-there.
TEST(Messages, MessagesRaisedInWorkComeAfterIt)
{
    MessageRecorder rec;
    rec.Answer(wxOK);
    rec.Answer(wxYES);
    std::vector<int> answers;
    {
        MessagesAfterWork work;
        EXPECT_TRUE(MessagesWaitForWork());
        EXPECT_EQ(ShowMessage("The disk is full"), wxOK);
        ShowMessageThen("Stop?", "Confirm", wxYES_NO | wxCANCEL, [&](int a) { answers.push_back(a); });
        {
            MessagesAfterWork inner;
            EXPECT_EQ(ShowMessage("The disk is full"), wxOK);
            ShowMessageThen("Stop?", "Confirm", wxYES_NO | wxCANCEL, [&](int a) { answers.push_back(-a); });
            EXPECT_EQ(ShowMessage("Save?", "Confirm", wxYES_NO | wxCANCEL), wxCANCEL);
            EXPECT_EQ(ShowMessage("Retry?", "Confirm", wxYES_NO), wxNO);
        }
        EXPECT_EQ(rec.Count(), 0u) << "nothing shown while the work runs";
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(ShowMessage("The route cannot be written"), wxOK);
    }
    EXPECT_FALSE(MessagesWaitForWork());
    ASSERT_EQ(rec.Count(), 3u);
    EXPECT_EQ(rec.Messages()[0].text, "The disk is full");
    EXPECT_EQ(rec.Messages()[1].text, "Stop?");
    EXPECT_EQ(rec.Messages()[2].text, "The route cannot be written");
    EXPECT_EQ(answers, std::vector<int>{wxYES}) << "the second asking added nothing";

    // Outside such work: shown at once, and the answer acted on before the call returns.
    rec.Answer(wxNO);
    ShowMessageThen("Stop?", "Confirm", wxYES_NO, [&](int a) { answers.push_back(a); });
    EXPECT_EQ(answers, (std::vector<int>{wxYES, wxNO}));
    EXPECT_EQ(rec.Count(), 4u);
    int dialogs = 0;
    ShowDialogWhenFree("report", [&] { ++dialogs; });
    EXPECT_EQ(dialogs, 1);
    {
        MessagesAfterWork work;
        ShowDialogWhenFree("report", [&] { ++dialogs; });
        ShowDialogWhenFree("report", [&] { ++dialogs; });
        EXPECT_EQ(dialogs, 1);
    }
    EXPECT_EQ(dialogs, 2);
}

// Ticks go on while a box waits (its loop runs them): a fault raised at each of 300 ticks with a
// text that changes each time adds a bounded number of boxes, and one whose first line stays the
// same shows once, with its latest text.
TEST(Messages, AFaultRaisedAtEveryTickPilesUpNoBoxes)
{
    std::vector<wxString> shown;
    const MessageHandler previous =
        SetMessageHandler([&shown](const wxString& text, const wxString&, long, wxWindow*) {
            shown.push_back(text);
            if (shown.size() == 1)
                for (int tick = 0; tick < 300; ++tick) {
                    MessagesAfterWork work;
                    ShowMessage(wxString::Format("Tick %d: the route cannot be written", tick));
                    ShowMessage(wxString::Format("The GPS is silent\nfor %d s", tick));
                }
            return int(wxOK);
        });
    testing::internal::CaptureStderr();
    {
        MessagesAfterWork work;
        ShowMessage("The disk is full");
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    SetMessageHandler(previous);
    // What is not shown is still told, with when it happened.
    const std::vector<std::string> dropped = LinesNoted(errors, " [not shown: too many messages wait]");
    EXPECT_EQ(dropped.size(), 300u - (MAX_WAITING_MESSAGES - 1));
    for (const std::string& line : dropped)
        EXPECT_TRUE(std::regex_match(line, kTimeFirst)) << line;
    ASSERT_FALSE(dropped.empty());
    EXPECT_NE(dropped.back().find("Message: Tick 299: the route cannot be written"), std::string::npos) << dropped.back();
    ASSERT_EQ(shown.size(), 1 + MAX_WAITING_MESSAGES);
    EXPECT_EQ(shown[0], "The disk is full");
    EXPECT_EQ(shown[1], "Tick 0: the route cannot be written");
    EXPECT_EQ(shown[2], "The GPS is silent\nfor 299 s");
    EXPECT_EQ(shown.back(), wxString::Format("Tick %d: the route cannot be written", int(MAX_WAITING_MESSAGES) - 2));
}

// No box comes on top of a box the service shows: a notice raised while one is up (by a timer its
// loop runs), and a question the program asks by itself, wait behind it and come once it has been
// answered, told on standard error with the time as they are raised; a question whose caller needs
// its answer now is still asked at once.
TEST(Messages, NothingComesOnTopOfABoxOnShow)
{
    std::vector<wxString> shown;
    std::vector<int> depths;
    int depth = 0;
    std::vector<int> answers;
    const MessageHandler previous =
        SetMessageHandler([&](const wxString& text, const wxString&, long style, wxWindow*) {
            shown.push_back(text);
            depths.push_back(depth);
            ++depth;
            if (text == "Elements are 940 days old") {
                // What a person's box lets run while it waits: a tick, another timer.
                {
                    MessagesAfterWork tick;
                    ShowMessageThen("Stop the program?", "Confirm", wxYES_NO | wxNO_DEFAULT,
                                    [&](int a) { answers.push_back(a); });
                }
                EXPECT_EQ(ShowMessage("The GPS server is silent"), wxOK);
                ShowMessageThen("Stop the program?", "Confirm", wxYES_NO, [&](int a) { answers.push_back(-a); });
                EXPECT_EQ(ShowMessage("Overwrite?", "Confirm", wxYES_NO), wxNO);
            }
            --depth;
            return (style & wxYES_NO) ? int(wxNO) : int(wxOK);
        });
    testing::internal::CaptureStderr();
    ShowMessage("Elements are 940 days old");
    const std::string errors = testing::internal::GetCapturedStderr();
    SetMessageHandler(previous);
    EXPECT_EQ(shown, (std::vector<wxString>{"Elements are 940 days old", "Overwrite?", "Stop the program?",
                                            "The GPS server is silent"}));
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 0, 0})) << "only the question whose caller waits comes on top";
    EXPECT_EQ(answers, std::vector<int>{wxNO}) << "asked once, answered after the box";
    const std::vector<std::string> told = LinesNoted(errors, " [waits behind another box]");
    ASSERT_EQ(told.size(), 2u) << errors;
    EXPECT_TRUE(std::regex_match(told[0], kTimeFirst)) << told[0];
    EXPECT_NE(told[0].find("Confirm: Stop the program?"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("Message: The GPS server is silent"), std::string::npos) << told[1];
}

// A message about a port that has to wait behind another box is shown when its turn comes only if
// it is still so: the port taken, lost, chosen anew or its owner gone meanwhile drops it, and
// standard error keeps its line. One said again after such a change is as true as the new saying.
TEST(Messages, AWaitingMessageShowsOnlyWhileItIsStillSo)
{
    struct Case {
        const char* what;
        std::function<void(std::optional<ReopenRule>& port)> meanwhile;
        bool shown;
    } cases[] = {
        {"still missing", [](std::optional<ReopenRule>& port) { port->Failed(); }, true},
        {"taken", [](std::optional<ReopenRule>& port) { port->Opened(); }, false},
        {"taken and gone again",
         [](std::optional<ReopenRule>& port) {
             port->Opened();
             port->Lost();
         },
         false},
        {"chosen anew", [](std::optional<ReopenRule>& port) { port->Reset(); }, false},
        {"its owner gone", [](std::optional<ReopenRule>& port) { port.reset(); }, false},
    };
    const wxString missing = " Sorry - /dev/ttyUSB0 not found";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool saidAgain : {false, true}) {
            SCOPED_TRACE(saidAgain ? "said again after the change" : "said once");
            std::optional<ReopenRule> port(std::in_place);
            std::vector<wxString> shown;
            const MessageHandler previous =
                SetMessageHandler([&](const wxString& text, const wxString&, long, wxWindow*) {
                    shown.push_back(text);
                    if (shown.size() == 1) { // another box, while which the ticks go on
                        {
                            MessagesAfterWork tick;
                            ShowMessageWhile(missing, "Message", wxOK, port->StillTrue());
                        }
                        c.meanwhile(port);
                        if (saidAgain && port) {
                            port->Lost();
                            MessagesAfterWork tick;
                            ShowMessageWhile(missing, "Message", wxOK, port->StillTrue());
                        }
                    }
                    return int(wxOK);
                });
            testing::internal::CaptureStderr();
            ShowMessage("The elements are 940 days old");
            const std::string errors = testing::internal::GetCapturedStderr();
            SetMessageHandler(previous);
            const bool expected = c.shown || (saidAgain && port);
            EXPECT_EQ(shown.size(), expected ? 2u : 1u);
            if (expected)
                EXPECT_EQ(shown.back(), missing);
            const std::vector<std::string> dropped = LinesNoted(errors, " [not shown: no longer so]");
            ASSERT_EQ(dropped.size(), expected ? 0u : 1u) << errors;
            if (!expected) {
                EXPECT_TRUE(std::regex_match(dropped[0], kTimeFirst)) << dropped[0];
                EXPECT_NE(dropped[0].find("Message: " + std::string(missing.utf8_str())), std::string::npos);
            }
        }
    }
    // Nothing in the way: shown at once.
    MessageRecorder rec;
    ReopenRule port;
    ShowMessageWhile(missing, "Message", wxOK, port.StillTrue());
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Messages()[0].text, missing);
}

// The toolkit's messages quote paths and names: a long quote is cut, the words around it and a
// word's own apostrophe are kept.
TEST(Messages, QuotedPartsOfAnothersTextAreCut)
{
    const wxString ellipsis(wxUniChar(0x2026));
    const wxString longPath = "/home/" + wxString(3000, 'd');
    const wxString cutPath = QuotedForMessage(longPath);
    const struct {
        wxString text, shown;
    } cases[] = {
        {"Directory '" + longPath + "' couldn't be created (error 2: No such file or directory)",
         "Directory '" + cutPath + "' couldn't be created (error 2: No such file or directory)"},
        {"Failed to open \"" + longPath + "\".", "Failed to open \"" + cutPath + "\"."},
        {"Directory '/home/short' couldn't be created", "Directory '/home/short' couldn't be created"},
        {"don't " + wxString(100, 'x') + " isn't", "don't " + wxString(100, 'x') + " isn't"},
        {"'" + longPath + "\n" + longPath + "'", "'" + QuotedForMessage(longPath + "\n" + longPath) + "'"},
        // A path keeps its file's name where it fits, after its start; a line break in it still
        // shows as a blank.
        {"Failed to open '/data/" + wxString(350, 'f') + "/a_very_long_name_for_testing.grb'.",
         "Failed to open '/data/" + wxString(8, 'f') + ellipsis + "/a_very_long_name_for_testing.grb'."},
        {"Failed to open '/da\nta/" + wxString(350, 'f') + "/name.grb'",
         "Failed to open '/da ta/" + wxString(31, 'f') + ellipsis + "/name.grb'"},
        {"Failed to open '/data/" + wxString(350, 'f') + "/" + wxString(45, 'n') + "'",
         "Failed to open '/" + ellipsis + "/" + wxString(45, 'n') + "'"},
        {"Failed to open '/data/" + wxString(350, 'f') + "/" + wxString(46, 'n') + "'",
         "Failed to open '" + QuotedForMessage("/data/" + wxString(350, 'f') + "/" + wxString(46, 'n')) +
             "'"},
        {"unclosed '" + longPath, "unclosed '" + longPath},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedPartsCut(c.text), c.shown) << c.text.Left(80);
    EXPECT_TRUE(cutPath.EndsWith(ellipsis));
}

// A box shows a word it cannot wrap (a path) cut in its middle, so that it fits a screen: its start
// and its end (the file's name) are kept.
TEST(Messages, ABoxCutsAWordTooLongToWrap)
{
    const wxString ellipsis(wxUniChar(0x2026));
    const wxString fits(LONGEST_WORD_SHOWN, 'a');
    const wxString longPath = "/tmp/" + wxString(3000, 'w') + "/hicoord.xmp";
    const wxString folder = "/data/" + wxString(350, 'f');
    const struct {
        wxString text, shown;
    } cases[] = {
        {"", ""},
        {"Fatal Error - Could not read coast file\n" + fits,
         "Fatal Error - Could not read coast file\n" + fits},
        {"Could not read coast file\n" + longPath + " is too long",
         "Could not read coast file\n" + longPath.Left((LONGEST_WORD_SHOWN - 1) / 2) + ellipsis +
             longPath.Right(LONGEST_WORD_SHOWN - 1 - (LONGEST_WORD_SHOWN - 1) / 2) + " is too long"},
        {"  two\t\tblanks kept ", "  two\t\tblanks kept "},
        // A file's name longer than the word's last half is kept whole, after as much of the
        // start as fits; one too long for that keeps its end.
        {"Could not find valid GRIB data in file\n" + folder +
             "/a_very_long_name_for_testing_the_box_width.grb",
         "Could not find valid GRIB data in file\n" + folder.Left(32) + ellipsis +
             "/a_very_long_name_for_testing_the_box_width.grb"},
        {folder + "/" + wxString(77, 'n'), "/" + ellipsis + "/" + wxString(77, 'n')},
        {folder + "/" + wxString(78, 'n'), folder.Left(39) + ellipsis + wxString(40, 'n')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongWordsCut(c.text), c.shown) << c.text.Left(80);
    const wxString cut = LongWordsCut(longPath);
    EXPECT_EQ(cut.length(), LONGEST_WORD_SHOWN);
    EXPECT_TRUE(cut.EndsWith("/hicoord.xmp"));
}

// The program's own text stays first; the cause becomes its second line.
TEST(Messages, TheCauseIsTheSecondLine)
{
    EXPECT_EQ(MessageWithCause("Warning - empty Nimbra image", "It is a pipe, not a file."),
              "Warning - empty Nimbra image\nIt is a pipe, not a file.");
    EXPECT_EQ(MessageWithCause("Error - not found.\nThis is a critical file.", "It is a folder, not a file."),
              "Error - not found.\nIt is a folder, not a file.\nThis is a critical file.");
    EXPECT_EQ(MessageWithCause("File open error", ""), "File open error");
}

// A quoted text keeps to one short line: cut with an ellipsis past its limit, line breaks and other
// control characters shown as blanks.
TEST(Messages, AQuotedTextIsCutAndKeptOnItsLine)
{
    const wxString ellipsis(wxUniChar(0x2026));
    const wxString limit(QUOTED_TEXT_MAX, 'x');
    const struct {
        wxString typed, quoted;
    } cases[] = {
        {"", ""},
        {"25,5", "25,5"},
        {limit, limit},
        {limit + "y", wxString(QUOTED_TEXT_MAX - 1, 'x') + ellipsis},
        {wxString(300000, '7'), wxString(QUOTED_TEXT_MAX - 1, '7') + ellipsis},
        {"12\n34\r\t5\x01", "12 34  5 "},
        {wxString::FromUTF8("n\xc2\x85\xe2\x80\xa8\xc3\xa9"), wxString::FromUTF8("n  \xc3\xa9")},
        // Characters, not bytes: a text of accented letters is cut at the same place.
        {wxString(QUOTED_TEXT_MAX + 1, wxUniChar(0xe9)),
         wxString(QUOTED_TEXT_MAX - 1, wxUniChar(0xe9)) + ellipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedForMessage(c.typed).utf8_string(), c.quoted.utf8_string()) << c.typed.Left(60);
}

TEST(Folders, DataAndSharedFolders)
{
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DefaultDataFolder(), "/tmp/xdg/nimbra/data/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultDataFolder(), "/home/u/.local/share/nimbra/data/");
    setenv("NIMBRA_SHARED_FILES", "/opt/x", 1);
    EXPECT_EQ(SharedFilesFolder(), "/opt/x/");
    unsetenv("NIMBRA_SHARED_FILES");
    EXPECT_TRUE(SharedFilesFolder().EndsWith("nimbrafiles/"));
}

TEST(Settings, ScopedStoreReplacesTheNamedStore)
{
    ScopedSettingsStore store("RIRAV1");
    EXPECT_EQ(SettingsStore("RIRAV1")->Read("Com Port", "NONE"), "NONE");
    store->Write("Com Port", "COM2");
    EXPECT_EQ(SettingsStore("RIRAV1")->Read("Com Port", "NONE"), "COM2");
}

TEST(Settings, StoresMatchKeysWithoutRegardToCase)
{
    ScopedSettingsStore store("NIMBRA");
    store->Write("DefaultDirectory", "/pics/");
    EXPECT_EQ(SettingsStore("NIMBRA")->Read("defaultdirectory", ""), "/pics/");
}
