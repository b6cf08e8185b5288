/*
 * Starts local HTTP servers for tests as child processes, each with its own temporary folder, and
 * makes certificates for the HTTPS tests. HttpPeer writes the body to a file, runs the peer script
 * and reads the port the script writes out. StaticHttpServer reads its port from the server's log.
 * A port left at 0, or ok left false, tells the test that setup failed. child is declared after
 * dir, so it is destroyed first and the server ends before its folder goes.
 */
#pragma once
// Test helpers (header only): HTTP servers on 127.0.0.1 at a free port, ended by their id when
// the object goes. HttpPeer runs the scripted server of platform/testdata/http_peer.py;
// StaticHttpServer is Python's own "python3 -m http.server" serving a folder; TestCertificate
// makes a self-signed certificate for 127.0.0.1 with openssl.
#include "platform/TestChild.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

class HttpPeer {
public:
    // extra: "--tls", cert, key and/or "--target", url.
    HttpPeer(const std::string& mode, const std::string& body, std::vector<std::string> extra = {})
    {
        // The port file and the body file live in the temporary folder, so parallel peers never
        // share them.
        const std::string portFile = dir.Path() + "/port";
        const std::string bodyFile = dir.Path() + "/body";
        std::ofstream(bodyFile, std::ios::binary) << body;
        std::vector<std::string> argv = {"/usr/bin/python3",
                                         std::string(NIMBRA_SOURCE_DIR) + "/platform/testdata/http_peer.py",
                                         mode, portFile, bodyFile};
        argv.insert(argv.end(), extra.begin(), extra.end());
        child.Start(argv);
        // port stays 0 when the port file does not appear in time.
        if (WaitForPath(portFile, 20000))
            std::ifstream(portFile) >> port;
    }
    std::string Url(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }
    int port = 0;

private:
    TestTempDir dir;
    TestChild child;
};

class StaticHttpServer {
public:
    explicit StaticHttpServer(const std::string& folder)
    {
        const std::string log = dir.Path() + "/log";
        // exec makes the server take the shell's place, so the child being ended is the server
        // itself. -u keeps the port line from sitting in a buffer.
        child.Start({"sh", "-c",
                     "exec /usr/bin/python3 -u -m http.server 0 --bind 127.0.0.1 --directory '" + folder +
                         "' > '" + log + "' 2>&1"});
        // Up to 2000 reads of the whole log, 10 ms apart, about 20 s in all. The number after "
        // port " is the port the system chose for port 0.
        for (int i = 0; i < 2000 && port == 0; ++i) {
            std::ifstream in(log);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const size_t at = text.find(" port ");
            if (at != std::string::npos)
                port = std::atoi(text.c_str() + at + 6);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    int port = 0;

private:
    TestTempDir dir;
    TestChild child;
};

class TestCertificate {
public:
    TestCertificate()
    {
        cert = dir.Path() + "/cert.pem";
        key = dir.Path() + "/key.pem";
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    key + "' -out '" + cert + "' >/dev/null 2>&1";
        // ok only when openssl exits with status 0.
        ok = std::system(command.c_str()) == 0;
    }
    bool ok = false;
    std::string cert, key;

private:
    TestTempDir dir;
};
