// The "GPS Output" dialog in a real window, the document's output command and its NMEA server
// on 127.0.0.1: a client gets the sentence, and nothing listens once the document is gone.
#include "corvane/guitests/CorvaneFixture.h"
#include "corvane/CorvaneIds.h"
#include "corvane/CorvaneServices.h"
#include "corvane/GPSSel.h"
#include "corvane/XCorvaneDoc.h"
#include "kit/testing/GuiTest.h"
#include "kit/testing/ModalRun.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/TcpClient.h"
#include "platform/TcpServer.h"
#include "platform/SerialPort.h"
#include "platform/TestChild.h"
#include "platform/testing/WithoutRootPowers.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// Builds the dialog without showing it and checks its controls in creation order, their texts, the
// warning font and the port list's entries and widths.
TEST(CorvaneGPSSel, ControlsTextsAndIds)
{
    wxSimpleHelpProvider provider;
    // A simple help provider is installed so that the dialog's help text can be read back; the
    // previous provider is put back at the end of the test.
    wxHelpProvider* previous = wxHelpProvider::Set(&provider);
    CGPSSel dialog(nullptr, 1, "Select COM port for GPS");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(dialog.GetTitle(), "Select COM port for GPS");
    EXPECT_TRUE(dialog.GetHelpText().Contains("COM1"));
    // Both members start empty, so nothing is preselected from them.
    EXPECT_TRUE(dialog.choice.empty() && dialog.port.empty());

    // Each expected pair gives a child's id and kind in the order the children are listed; the
    // three leading texts all share the id 10002.
    const std::vector<guitest::Child> children = guitest::Children(&dialog);
    const std::vector<std::pair<int, std::string>> expected = {{10002, "text"},
                                                               {10002, "text"},
                                                               {10002, "text"},
                                                               {ID_GPS_OUTPUT_CHOICE, "choice"},
                                                               {wxID_ANY, "box"},
                                                               {10002, "text"},
                                                               {ID_GPS_OUTPUT_PORT, "field"},
                                                               {wxID_OK, "button"},
                                                               {wxID_CANCEL, "button"}};
    ASSERT_EQ(children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // An entry given as wxID_ANY, the static box, is checked only by its kind, not by its id.
        if (expected[i].first != wxID_ANY)
            EXPECT_EQ(children[i].id, expected[i].first) << "child " << i;
        EXPECT_EQ(children[i].kind, expected[i].second) << "child " << i;
    }
    EXPECT_EQ(children[0].text, "Warning !");
    EXPECT_EQ(children[1].text,
              "Important - NOT TO BE USED FOR NAVIGATION\n\nBy pressing YES you acknowledge that "
              "Nimbra\nis unsuitable for navigation and that \nreliance on Nimbra for navigation "
              "information may \nbe dangerous.\n");
    EXPECT_EQ(children[2].text, "Nav Output Port");
    EXPECT_EQ(children[4].text, "TCP/IP Settings");
    EXPECT_EQ(children[5].text, "Service Port");
    EXPECT_EQ(children[7].text, "I Agree to the above terms and conditons.");
    EXPECT_EQ(children[8].text, "Cancel");

    // Several children share the id 10002, and FindWindow returns the first of them in child
    // order, which is the "Warning !" text at index 0.
    const wxFont warningFont = dialog.FindWindow(10002)->GetFont();
    EXPECT_EQ(warningFont.GetPointSize(), 20);
    EXPECT_EQ(warningFont.GetFamily(), wxFONTFAMILY_ROMAN);
    EXPECT_EQ(warningFont.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(warningFont.GetStyle(), wxFONTSTYLE_NORMAL);

    wxChoice* ports = dialog.GetChoice();
    ASSERT_TRUE(ports);
    // 38 entries: NONE, TCP/IP, then COM1 to COM36.
    ASSERT_EQ(ports->GetCount(), 38u);
    EXPECT_EQ(ports->GetString(0), "NONE");
    EXPECT_EQ(ports->GetString(1), "TCP/IP");
    // Entry n + 1 holds COMn, so index 2 is COM1 and index 37 is COM36.
    for (int n = 1; n <= 36; ++n)
        EXPECT_EQ(ports->GetString(n + 1), wxString::Format("COM%d", n));
    EXPECT_EQ(ports->GetSize().GetWidth(), 100);
    ASSERT_TRUE(dialog.GetPort());
    EXPECT_EQ(dialog.GetPort()->GetSize().GetWidth(), 60);
    EXPECT_TRUE(dialog.GetPort()->IsEmpty());
    wxHelpProvider::Set(previous);
}

// Values shown from the members, what the user leaves in the controls, and the members after
// the dialog ends with each button.
TEST(CorvaneGPSSel, AgreeTakesTheControlsAndCancelKeepsTheMembers)
{
    // With OK the dialog takes what the user left in the controls (COM36 and 10110); with Cancel
    // the members keep the values set before it was shown.
    const struct {
        int button;
        wxString choice, port;
    } cases[] = {{wxID_OK, "COM36", "10110"}, {wxID_CANCEL, "TCP/IP", "2111"}};
    for (const auto& c : cases) {
        CGPSSel dialog(nullptr, 1, "Select COM port for GPS");
        dialog.choice = "TCP/IP";
        dialog.port = "2111";
        wxString shownChoice, shownPort;
        // The lambda runs while the dialog is modal. It first reads what the dialog showed from
        // its members, then edits both controls and presses the case's button.
        const int result = guitest::RunModal(dialog, [&] {
            shownChoice = dialog.GetChoice()->GetStringSelection();
            shownPort = dialog.GetPort()->GetValue();
            dialog.GetChoice()->SetStringSelection("COM36");
            dialog.GetPort()->SetValue("10110");
            guitest::Press(&dialog, c.button);
        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(shownChoice, "TCP/IP");
        EXPECT_EQ(shownPort, "2111");
        EXPECT_EQ(dialog.choice, c.choice) << c.button;
        EXPECT_EQ(dialog.port, c.port) << c.button;
    }
    // A stored name that is no entry (names match exactly) selects nothing.
    CGPSSel dialog(nullptr, 1, "Select COM port for GPS");
    // "com3" differs from the entry "COM3" only in case, and this is enough for the selection to
    // be wxNOT_FOUND.
    dialog.choice = "com3";
    EXPECT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(dialog.GetChoice()->GetSelection(), wxNOT_FOUND);
}

// The worked fix: 12:35:19 UTC 23 March 2009, 4807.038 N 01131.000 E, 22.4 kn, course 84.4.
const std::string SENTENCE_BODY = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230309,,";

// Builds a full NMEA line: the checksum is the XOR of every byte of the body, written as two
// uppercase hex digits between '*' and CRLF. The XOR of bytes stays below 256, so three chars hold
// the two digits and the terminator.
std::string WithChecksum(const std::string& body)
{
    unsigned sum = 0;
    for (char ch : body)
        sum ^= static_cast<unsigned char>(ch);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return "$" + body + "*" + hex + "\r\n";
}

// Reads one byte at a time, each with a 3000 ms timeout, until a newline arrives. On a failed or
// timed-out read it returns what it has so far, so a comparison fails instead of hanging.
std::string ReadLine(TcpClient& client)
{
    std::string line;
    char ch;
    while (line.empty() || line.back() != '\n') {
        if (client.Read(&ch, 1, 3000) != 1)
            break;
        line += ch;
    }
    return line;
}

struct GpsOutputFixture : CorvaneFolderFixture {

    void SetUp() override { InstallFolder("corvane-gps"); }
    void TearDown() override { RemoveFolder(); }
    // The document over a folder without elements (its missing-file message is recorded).
    std::unique_ptr<XCorvaneDoc> Make()
    {
        // wxLogNull silences logging while the document is built over the folder without elements.
        wxLogNull quiet;
        auto doc = std::make_unique<XCorvaneDoc>();
        // Clearing the recorded messages drops the document's missing-file message, so each test
        // counts only its own messages.
        messages.Clear();
        return doc;
    }
    static void Fix(XCorvaneDoc& doc)
    {
        // The sentence is passed with 100 trailing spaces, and a valid fix must follow from it.
        doc.gps.ReadGps(
            wxString::From8BitData((WithChecksum(SENTENCE_BODY) + std::string(100, ' ')).c_str()));
        ASSERT_TRUE(doc.gps.fix);
    }
};

// Sends a menu command with the given id straight to the document; ProcessEvent returning true
// shows a handler took it.
void RunCommand(XCorvaneDoc& doc, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    EXPECT_TRUE(doc.ProcessEvent(event));
}

TEST_F(GpsOutputFixture, ServerSendsTheSentenceByteExactAndCloseLeavesNoListener)
{
    store->Write("ComPort", "TCP/IP");
    // With port 0 the system picks a free port, and GpsServerPort reports the one actually bound.
    store->Write("TCPPort", "0"); // a port the system chooses
    auto doc = Make();
    const int port = doc->GpsServerPort();
    ASSERT_GT(port, 0);

    TcpClient client;
    // The client connects before the fix, so it is already counted when UpdateGPS sends the
    // sentence.
    ASSERT_TRUE(client.Connect("127.0.0.1", port, 3000)) << client.Error();
    Fix(*doc);
    doc->UpdateGPS();
    EXPECT_EQ(doc->GpsClientCount(), 1u);
    EXPECT_EQ(ReadLine(client), WithChecksum(SENTENCE_BODY));
    // The NMEA fields are degrees and minutes: 4807.038 gives 48 + 7.038 / 60 ≈ 48.1173, and
    // 01131.000 gives 11 + 31 / 60 ≈ 11.5167.
    EXPECT_NEAR(doc->stationLat, 48 + 7.038 / 60, 1e-4);
    EXPECT_NEAR(doc->stationLon, 11 + 31.0 / 60, 1e-4);
    EXPECT_TRUE(wxFileExists(folder + "pos.txt"));

    // The GPS Position command serves the same fix again.
    RunCommand(*doc, ID_GPS_POSITION);
    EXPECT_EQ(ReadLine(client), WithChecksum(SENTENCE_BODY));
    EXPECT_EQ(messages.Count(), 0u);

    // Destroying the document closes the client's connection (a read gives 0 bytes and the peer is
    // closed) and the listener, so a new connection is refused.
    doc.reset();
    char ch;
    EXPECT_EQ(client.Read(&ch, 1, 3000), 0u);
    EXPECT_TRUE(client.PeerClosed());
    TcpClient late;
    EXPECT_FALSE(late.Connect("127.0.0.1", port, 3000));
}

TEST_F(GpsOutputFixture, PortInUseIsReportedAndNothingListens)
{
    // The taken server holds a port the system chose, and the document is then told to listen on
    // that same port, so its own listen fails.
    TcpServer taken;
    ASSERT_TRUE(taken.Listen(0));
    store->Write("ComPort", "TCP/IP");
    store->Write("TCPPort", wxString::Format("%d", taken.Port()));
    wxLogNull quiet;
    auto doc = std::make_unique<XCorvaneDoc>();
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "Could not listen at the specified port !\n\n");
    EXPECT_EQ(messages.Messages().back().caption, "Message");
    // After the failed listen no server port is reported.
    EXPECT_EQ(doc->GpsServerPort(), 0);
}

// The start-up's open of a serial output: a port that does not open is told with the port and the
// cause, and the stored choice is kept for the next start; a port let go opens with what a user may
// do.
TEST_F(GpsOutputFixture, StartUpTellsWhyTheSerialOutputDidNotOpen)
{
    // The pty pair's A end stands for COM3 through the "Serial Device COM3" key.
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ok());
    store->Write("ComPort", "COM3");
    store->Write("Serial Device COM3", wxString(pair.A()));
    // The test runs with root powers lowered and stops if lowering them did not take effect.
    WithoutRootPowers user;
    ASSERT_TRUE(user.Lowered());
    auto doc = Make();
    // The holder opens the device after the document exists but before ComOpen, so that open finds
    // the port busy.
    auto holder = std::make_unique<wxSerialPort>(); // another program's
    ASSERT_GE(holder->Open(pair.A().c_str()), 0);
    EXPECT_FALSE(doc->ComOpen());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Invalid Com Port or Com Port in use\n" + wxString(pair.A()) + " Port busy");
    EXPECT_EQ(messages.Messages()[0].caption, "Message");
    // A failed open changes neither the document's choice nor the stored key.
    EXPECT_EQ(doc->comPort, "COM3");
    EXPECT_EQ(store->Read("ComPort", ""), "COM3");

    // Once the holder lets the port go, the same open succeeds and reports nothing.
    holder.reset();
    messages.Clear();
    EXPECT_TRUE(doc->ComOpen());
    EXPECT_EQ(messages.Count(), 0u);
}

// The output command: the dialog starts from the stored keys (not the document's values) and
// writes the keys back after either button.
TEST_F(GpsOutputFixture, OutputCommandStartsFromTheStoreAndStoresTheResult)
{
    // A fresh document starts with NONE as its output and no server.
    auto doc = Make();
    ASSERT_EQ(doc->comPort, "NONE");
    ASSERT_EQ(doc->GpsServerPort(), 0);

    // Cancel: the document's own values go back into the store.
    store->Write("ComPort", "COM3");
    store->Write("TCPPort", "4000");
    wxString shownChoice, shownPort, title;
    {
        // The hook acts on the next CGPSSel that is shown and sets seen when it has run; the scope
        // ends the hook before the next command.
        guitest::WhenShown<CGPSSel> cancel([&](CGPSSel& dialog) {
            shownChoice = dialog.GetChoice()->GetStringSelection();
            shownPort = dialog.GetPort()->GetValue();
            title = dialog.GetTitle();
            guitest::Press(&dialog, wxID_CANCEL);
        });
        RunCommand(*doc, ID_GPS_OUTPUT);
        EXPECT_TRUE(cancel.seen);
    }
    EXPECT_EQ(title, "Select COM port for GPS");
    EXPECT_EQ(shownChoice, "COM3");
    EXPECT_EQ(shownPort, "4000");
    // After Cancel the store holds the document's own values, NONE and 2111, not what the dialog
    // showed.
    EXPECT_EQ(store->Read("ComPort", ""), "NONE");
    EXPECT_EQ(store->Read("TCPPort", ""), "2111");
    EXPECT_EQ(doc->GpsServerPort(), 0);

    // Agree with TCP/IP: the server starts, the keys are stored and the old fix is not sent.
    Fix(*doc);
    {
        guitest::WhenShown<CGPSSel> agree([&](CGPSSel& dialog) {
            dialog.GetChoice()->SetStringSelection("TCP/IP");
            // Port 0 lets the system choose, so the server starts without a fixed port.
            dialog.GetPort()->SetValue("0");
            guitest::Press(&dialog, wxID_OK);
        });
        RunCommand(*doc, ID_GPS_OUTPUT);
        EXPECT_TRUE(agree.seen);
    }
    EXPECT_EQ(doc->comPort, "TCP/IP");
    EXPECT_EQ(doc->tcpPort, "0");
    EXPECT_EQ(store->Read("ComPort", ""), "TCP/IP");
    EXPECT_EQ(store->Read("TCPPort", ""), "0");
    EXPECT_GT(doc->GpsServerPort(), 0);
    // The fix taken before the change is cleared, so it is not sent to the new server's clients.
    EXPECT_FALSE(doc->gps.fix);
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
