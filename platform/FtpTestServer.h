#pragma once
// Test helper (header only): a pyftpdlib server on 127.0.0.1 at a free port, serving a fresh
// folder to one user, ended by its id when the object goes.
#include "platform/TestChild.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

class FtpTestServer {
public:
    // options: "--read-only" (every STOR refused), "--pasv-address", "A.B.C.D".
    FtpTestServer(const std::string& user, const std::string& password, std::vector<std::string> options = {})
    {
        std::string portFile = dir.Path() + "/port";
        home = dir.Path() + "/home";
        mkdir(home.c_str(), 0700);
        std::vector<std::string> argv = {"/usr/bin/python3", ScriptPath(), portFile, home, user, password};
        argv.insert(argv.end(), options.begin(), options.end());
        child.Start(argv);
        if (WaitForPath(portFile, 20000)) {
            std::ifstream in(portFile);
            in >> port;
        }
    }
    // The bytes of a file the server received; empty when there is none.
    std::string File(const std::string& name) const
    {
        std::ifstream in(home + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& name) const
    {
        struct stat st;
        return stat((home + "/" + name).c_str(), &st) == 0;
    }

    int port = 0;
    std::string home;

    // platform/testdata/ftp_server.py of the source tree (not through __FILE__, which ccache may
    // make relative to the build folder).
    static std::string ScriptPath()
    {
        return std::string(NIMBRA_SOURCE_DIR) + "/platform/testdata/ftp_server.py";
    }

private:
    TestTempDir dir;
    TestChild child;
};
