/*
 * Checks SplitHostPort against a table. Each endpoint is split with the port preset to 21, and the
 * test checks the result, host and port.
 */
#include "platform/HostPort.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPort, HostWithOptionalPort)
{
    struct Case {
        const char* endpoint;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"ftp.example.org", true, "ftp.example.org", 21},
        {" 127.0.0.1:2121 ", true, "127.0.0.1", 2121},
        {"h:65535", true, "h", 65535},
        {"", false, "", 21},
        {":2121", false, "", 21},
        {"h:", false, "", 21},
        {"h:0", false, "", 21},
        {"h:65536", false, "", 21},
        {"h:-21", false, "", 21},
        {"h:21x", false, "", 21},
        {"h:0000021", false, "", 21},
    };
    // Failures expect the host still empty and the port still 21, showing that outputs are
    // untouched unless the call succeeds. "h:0000021" fails on its seven digits even though its
    // value is 21.
    for (const Case& c : cases) {
        wxString host;
        int port = 21;
        EXPECT_EQ(SplitHostPort(c.endpoint, &host, &port), c.ok) << c.endpoint;
        EXPECT_EQ(host, c.host) << c.endpoint;
        EXPECT_EQ(port, c.port) << c.endpoint;
    }
}

} // namespace
