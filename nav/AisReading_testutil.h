#pragma once
// Test helpers (header only): reading an AIS receiver as the chart view's tick does.
#include "nav/AIS.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "platform/TestChild.h"
#include "platform/testing/TestClock.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline const std::string kAisCorpus = std::string(TEST_SOURCE_DIR) + "/testdata/ais_corpus.nmea";

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A feeder on 127.0.0.1 that sends `feed` to each client and then hangs up, and the chart
// viewer's store with the AIS input pointed at it.
class AisFeeder {
public:
    explicit AisFeeder(const std::string& feed)
    {
        const std::string feedFile = dir.Path() + "/feed";
        std::ofstream(feedFile, std::ios::binary) << feed;
        const std::string portFile = dir.Path() + "/port";
        feeder.Start({"/usr/bin/python3", std::string(TEST_SOURCE_DIR) + "/testdata/tcp_feeder.py", portFile,
                      feedFile});
        ok = WaitForPath(portFile);
        port = std::atoi(ReadFile(portFile).c_str());
        store->Write("AIS Port", "TCP/IP");
        store->Write("AIS IP", "127.0.0.1");
        store->Write("AIS IPPort", wxString::Format("%d", port));
    }
    bool Ok() const { return ok; }
    int Port() const { return port; }

    TestTempDir dir;
    TestChild feeder;
    ScopedSettingsStore store{"RIRAV1"};

private:
    bool ok = false;
    int port = 0;
};

inline int Used(const CAIS& ais)
{
    int n = 0;
    while (n < CAIS::MaxShips && ais.ships[n].mmsi != 0)
        ++n;
    return n;
}

// Hands every complete line of aisText to Process, keeping the tail, as the chart view does.
inline void ProcessReceived(CAIS& ais)
{
    size_t start = 0;
    for (;;) {
        const size_t end = ais.aisText.find("\r\n", start);
        if (end == wxString::npos)
            break;
        ais.Process(ais.aisText.substr(start, end - start));
        start = end + 2;
    }
    ais.aisText.erase(0, start);
}

// Moves the time service on by the receivers' retry interval; back to the true time at the end.
struct LaterClock : TestClockSteps {
    LaterClock() : TestClockSteps(ReopenRule::RetryIntervalMs) {}
};

// One tick's read; what the receiver has to tell is collected.
inline void ReadOnce(CAIS& ais, std::vector<wxString>* told)
{
    std::vector<wxString> now;
    ais.ReadAIS(&now);
    told->insert(told->end(), now.begin(), now.end());
}

// Reads until done() or 20 seconds have passed, waiting for the port, the link or a connect under
// way between reads (a loaded machine may be slow).
template <typename Done>
void ReadUntil(CAIS& ais, std::vector<wxString>* told, Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
        if (ais.serialPort->IsOpen())
            ais.serialPort->WaitReadable(10);
        else if (ais.connected)
            ais.socket.WaitForData(10);
        else // a bridge coming back or a connect on the link's thread: nothing to wait on but done()
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ReadOnce(ais, told);
    }
}
