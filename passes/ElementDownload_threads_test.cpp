// The element download on its own thread, against HTTP servers on 127.0.0.1.
#include "passes/ElementDownload.h"

#include "passes/OrbitFixtures_testutil.h"
#include "passes/usb/UsbTestSupport_testutil.h"
#include "platform/HttpTestServer_testutil.h"
#include "platform/Messages.h"
#include "platform/testing/MessageRecorder.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {
const wxDateTime NOW = UtcInstant(2024, 5, 25, 12);

// Waits poll what the download publishes, as a window's timer would, for at most a minute; the
// calling thread stays free meanwhile.
constexpr std::chrono::minutes DOWNLOAD_WAIT{1};

struct ElementDownloadFixture : ::testing::Test {
    TestTempDir dir;
    ScopedSettingsStore store{"NIMBRAG"};
    MessageRecorder messages;
    CElements elements;
    wxString folder;
    ElementUpdateChoice internet;

    void SetUp() override
    {
        folder = wxString(dir.Path()) + "/";
        ASSERT_EQ(elements.ScanElements(TestElementSet("NOAA 15") + TestElementSet("NOAA 18")), 2);
        internet.internet = true;
        internet.disk = false;
    }
    ElementService Service(int port) const
    {
        ElementService s;
        s.host = "http://127.0.0.1:" + std::to_string(port);
        // Far longer than any test waits: only a cancel ends a trickle or a silent server early.
        s.timeoutMs = 120000;
        s.totalTimeoutMs = 240000;
        return s;
    }
    std::string File(const char* name) const { return FileContents(dir.Path() + "/" + name); }
};
} // namespace

// A server that trickles (a byte a second) or never answers holds the download, not the caller:
// the caller sees the bytes come in, and a cancel ends the download with nothing written and the
// elements as they were.
TEST_F(ElementDownloadFixture, CancelEndsASlowDownloadAndChangesNothing)
{
    const std::string good = FileContents(TestDataPath("noaa.txt"));
    HttpPeer trickle("trickle", good);
    HttpPeer silent("silent", good);
    const struct {
        int port;
        size_t bytesBeforeCancel; // 41: the 40 bytes of the head and the body's first; 0: at once
    } cases[] = {{trickle.port, 41}, {silent.port, 0}};
    const CElements before = elements;
    for (const auto& c : cases) {
        messages.Clear();
        ASSERT_NE(c.port, 0);
        ElementDownload download;
        download.Start(Service(c.port));
        EXPECT_TRUE(WaitFor([&] { return download.BytesReceived() >= c.bytesBeforeCancel; }, DOWNLOAD_WAIT))
            << download.BytesReceived();
        EXPECT_FALSE(download.Done()) << c.port;
        download.Cancel();
        ASSERT_TRUE(WaitFor([&] { return download.Done(); }, DOWNLOAD_WAIT));
        const HttpResponse& answer = download.Result();
        EXPECT_EQ(answer.outcome, HttpResponse::Outcome::Cancelled) << answer.error;
        EXPECT_TRUE(answer.body.empty());

        EXPECT_FALSE(FinishElementUpdate(elements, internet, folder, Service(c.port), NOW, answer));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Messages()[0].caption, "Message");
        EXPECT_EQ(messages.Messages()[0].text,
                  "Elements were not updated !\nThe download was cancelled; the elements are as they were.");
        EXPECT_EQ(File("weather.new"), "");
        EXPECT_EQ(File("weather.txt"), "");
        for (int slot = 0; slot < CElements::SLOTS; ++slot)
            EXPECT_EQ(elements.elements[slot].line[1], before.elements[slot].line[1]) << slot;
    }
}

// A download that ends by itself gives what the update on one thread gives.
TEST_F(ElementDownloadFixture, ACompleteDownloadUpdatesAsBefore)
{
    const std::string good = FileContents(TestDataPath("noaa.txt"));
    HttpPeer server("ok", good);
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(BeginElementUpdate(internet, *store));
    EXPECT_EQ(store->Read("ELEDISK", ""), "FALSE");
    ElementDownload download;
    download.Start(Service(server.port));
    ASSERT_TRUE(WaitFor([&] { return download.Done(); }, DOWNLOAD_WAIT));
    EXPECT_GE(download.BytesReceived(), good.size());
    EXPECT_TRUE(
        FinishElementUpdate(elements, internet, folder, Service(server.port), NOW, download.Result()));
    EXPECT_EQ(File("weather.new"), good);
    EXPECT_EQ(File("weather.txt"), good);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "Update Complete");
    EXPECT_EQ(elements.elements[2].text[1], "33591");
}

// A download dropped while it runs (the tracker closing) is cancelled and its thread joined.
TEST_F(ElementDownloadFixture, ADownloadDroppedWhileRunningEndsItsThread)
{
    HttpPeer trickle("trickle", FileContents(TestDataPath("noaa.txt")));
    ASSERT_NE(trickle.port, 0);
    auto download = std::make_unique<ElementDownload>();
    download->Start(Service(trickle.port));
    EXPECT_TRUE(WaitFor([&] { return download->BytesReceived() > 0; }, DOWNLOAD_WAIT));
    download.reset(); // the trickle would hold it for minutes
    EXPECT_EQ(messages.Count(), 0u);
}
