/*
 * Tests FtpClient against a local test FTP server: PASV parsing, uploads of exact bytes, refused
 * logins and names, lost or absent servers, a server naming another data address, and a server
 * that never answers.
 */
#include "platform/FtpClient.h"

#include "platform/FtpTestServer.h"
#include "platform/Loopback_testutil.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(FtpClient, PassivePortFromReply)
{
    // Parentheses are optional and any non-digit may come before the numbers; a value over 255,
    // five numbers, port 0 or a bare code give 0.
    struct Case {
        const char* reply;
        int port;
    } cases[] = {
        {"227 Entering Passive Mode (127,0,0,1,200,10).", 200 * 256 + 10},
        {"227 Entering Passive Mode 127,0,0,1,4,1", 1025},
        {"227 =10,1,2,3,0,21", 21},
        {"227 Entering Passive Mode (127,0,0,1,300,10)", 0}, // a number out of range
        {"227 Entering Passive Mode (127,0,0,1,200)", 0},    // five numbers
        {"227 Entering Passive Mode (127,0,0,1,0,0)", 0},    // port 0
        {"227", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FtpClient::PassivePort(c.reply), c.port) << c.reply;
}

TEST(FtpClient, StoresFilesWithTheirBytes)
{
    // A password with ";" and a quote shows that the PASS argument is sent as given.
    FtpTestServer server("ship", "pw;\"x");
    ASSERT_GT(server.port, 0) << "pyftpdlib did not start";
    FtpClient ftp;
    ASSERT_TRUE(ftp.Connect("127.0.0.1", server.port, "ship", "pw;\"x")) << ftp.LastError();
    // The 19 bytes hold CR LF, a bare LF, a NUL and 0xff, all of which binary type must keep.
    std::string bytes("line\r\nbare\nnul\0\xff end", 19);
    ASSERT_TRUE(ftp.Store("a.txt", bytes)) << ftp.LastError();
    // An empty upload still creates the file.
    ASSERT_TRUE(ftp.Store("empty.id", "")) << ftp.LastError();
    // Storing the same name again replaces its bytes.
    ASSERT_TRUE(ftp.Store("a.txt", "replaced")) << ftp.LastError();
    ftp.Close();
    EXPECT_FALSE(ftp.IsConnected());
    EXPECT_EQ(server.File("a.txt"), "replaced");
    EXPECT_TRUE(server.Has("empty.id"));
    EXPECT_EQ(server.File("empty.id"), "");

    // A second connection stores the binary bytes untouched.
    FtpClient again;
    ASSERT_TRUE(again.Connect("127.0.0.1", server.port, "ship", "pw;\"x")) << again.LastError();
    ASSERT_TRUE(again.Store("b.bin", bytes)) << again.LastError();
    again.Close();
    EXPECT_EQ(server.File("b.bin"), bytes);
}

TEST(FtpClient, RefusalsAndLosses)
{
    FtpTestServer server("ship", "pw");
    ASSERT_GT(server.port, 0);
    {
        FtpClient ftp;
        // A wrong password fails at login and leaves the client disconnected.
        EXPECT_FALSE(ftp.Connect("127.0.0.1", server.port, "ship", "wrong"));
        EXPECT_FALSE(ftp.IsConnected());
        EXPECT_TRUE(ftp.LastError().Contains("login")) << ftp.LastError();
    }
    {
        // Line breaks would add commands of their own.
        FtpClient ftp;
        // Refused before any connection is made, so the same client can still connect afterwards.
        EXPECT_FALSE(ftp.Connect("127.0.0.1", server.port, "ship\r\nDELE x", "pw"));
        ASSERT_TRUE(ftp.Connect("127.0.0.1", server.port, "ship", "pw")) << ftp.LastError();
        // The refused name sends nothing, so the session stays in step for the next Store.
        EXPECT_FALSE(ftp.Store("a\r\nDELE b", "x"));
        EXPECT_TRUE(ftp.Store("ok.txt", "x")) << ftp.LastError(); // still usable
    }
    {
        FtpClient ftp;
        // Nothing listens on this port, so the connect step itself fails.
        EXPECT_FALSE(ftp.Connect("127.0.0.1", FreePortWithNoListener(), "ship", "pw"));
        EXPECT_TRUE(ftp.LastError().StartsWith("Could not connect")) << ftp.LastError();
        // Store on a client that never connected fails at its first check.
        EXPECT_FALSE(ftp.Store("a.txt", "x"));
    }
}

TEST(FtpClient, RefusedFileLeavesTheConnectionUsable)
{
    // A read-only server refuses every STOR.
    FtpTestServer server("ship", "pw", {"--read-only"});
    ASSERT_GT(server.port, 0);
    FtpClient ftp;
    ASSERT_TRUE(ftp.Connect("127.0.0.1", server.port, "ship", "pw")) << ftp.LastError();
    EXPECT_FALSE(ftp.Store("a.txt", "x"));
    EXPECT_TRUE(ftp.LastError().Contains("refused")) << ftp.LastError();
    // A refused file does not end the control connection.
    EXPECT_TRUE(ftp.IsConnected());
    EXPECT_FALSE(ftp.Store("b.txt", "y"));
    EXPECT_FALSE(server.Has("a.txt"));
}

TEST(FtpClient, DataGoesOnlyToTheControlHost)
{
    // The server names another machine for the data connection; the data still goes to the
    // server we logged in to.
    FtpTestServer server("ship", "pw", {"--pasv-address", "192.0.2.7"});
    ASSERT_GT(server.port, 0);
    FtpClient ftp;
    ASSERT_TRUE(ftp.Connect("127.0.0.1", server.port, "ship", "pw")) << ftp.LastError();
    EXPECT_TRUE(ftp.Store("a.txt", "here")) << ftp.LastError();
    ftp.Close();
    EXPECT_EQ(server.File("a.txt"), "here");
}

TEST(FtpClient, SilentServerIsGivenUpInTime)
{
    // No greeting ever arrives here, so ReadReply must give up at its deadline.
    Listener mute;
    FtpClient ftp(300);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ftp.Connect("127.0.0.1", mute.port, "ship", "pw"));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                  .count();
    // The 300 ms time-out is given ten times that much room, so a slow machine does not fail the
    // test.
    EXPECT_LT(ms, 3000);
    EXPECT_TRUE(ftp.LastError().Contains("in time")) << ftp.LastError();
    EXPECT_FALSE(ftp.IsConnected());
}
