/*
 * Unit tests for the mail address, message, attachment and object-array classes. They cover the
 * exact header layout under a pinned zone and clock, date text across several time zones, CR LF
 * normalization with dot stuffing, and the recipient-string parser with its error log. They also
 * check base64 layout against OpenSSL's encoder and the ownership and deep-copy behaviour of the
 * arrays. ScopedTZ gives each zone-dependent case its own TZ and restores the process setting
 * afterwards.
 */
#include "nav/SMTPMessage.h"
#include "nav/TestLogCapture.h"
#include "platform/TestChild.h"
#include "platform/Time.h"
#include "platform/testing/TestClock.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// Sets TZ for the life of the object.
class ScopedTZ {
public:
    explicit ScopedTZ(const char* tz)
    {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        // tzset makes localtime_r read the new TZ; without it, the zone that was loaded before
        // could stay in effect.
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTZ()
    {
        // Restores the earlier value, or removes TZ when there was none, and calls tzset again so
        // later tests see the original zone.
        if (hadOld)
            setenv("TZ", oldValue.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld = false;
    std::string oldValue;
};

std::string Encode(const std::string& data)
{
    // Allocates exactly the size Base64BufferSize reports, so the checks below confirm that the
    // output and its terminating NUL fit that size.
    int size = CSMTPAttachment::Base64BufferSize(static_cast<int>(data.size()));
    std::vector<char> out(static_cast<size_t>(size));
    int length = -1;
    EXPECT_TRUE(
        CSMTPAttachment::EncodeBase64(data.data(), static_cast<int>(data.size()), out.data(), size, &length));
    EXPECT_LT(length, size);
    // The reported length excludes the NUL written right after the encoded text.
    EXPECT_EQ(out[static_cast<size_t>(length)], '\0');
    return std::string(out.data(), static_cast<size_t>(length));
}

} // namespace

TEST(SMTPAddress, RegularFormatAndDefaults)
{
    EXPECT_EQ(CSMTPAddress("box@example.com").GetRegularFormat(), "box@example.com");
    EXPECT_EQ(CSMTPAddress("Ann Lee", "ann@example.com").GetRegularFormat(), "Ann Lee <ann@example.com>");
    CSMTPAddress empty;
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.address, "");
    CSMTPAddress a("N", "x@y");
    empty = a;
    EXPECT_EQ(empty.GetRegularFormat(), "N <x@y>");
}

TEST(SMTPMessage, HeaderWithOneRecipient)
{
    ScopedTZ tz("UTC");
    CSMTPMessage m;
    m.from = CSMTPAddress("Ship", "ship@example.com");
    m.subject = "send";
    CSMTPAddress to("query@saildocs.example");
    m.AddRecipient(to, CSMTPMessage::TO);
    // The sender and Reply-To of a new message are empty: no Reply-To line is written.
    CSMTPMessage fresh;
    EXPECT_EQ(fresh.from.address, "");
    EXPECT_EQ(fresh.replyTo.address, "");
    EXPECT_EQ(fresh.mailer, "Quilmar R_TK 1.15");

    wxString header = m.GetHeader();
    // The pattern fixes every header line and their order. Only the date fields are loose, and the
    // offset must be +0000 because TZ is UTC.
    wxRegEx re("^From: Ship <ship@example.com>\r\nTo: query@saildocs.example\r\nSubject: send\r\n"
               "Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-3][0-9] [A-Z][a-z][a-z] [0-9]{4} "
               "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] \\+0000\r\nX-Mailer: Quilmar R_TK 1.15\r\n"
               "MIME-Version: 1.0\r\nContent-type: text/plain; charset=US-ASCII\r\n\r\n$",
               wxRE_ADVANCED);
    EXPECT_TRUE(re.Matches(header)) << header;

    m.replyTo = CSMTPAddress("reply@example.com");
    // Setting replyTo inserts its line between X-Mailer and MIME-Version.
    EXPECT_TRUE(
        m.GetHeader().Contains("X-Mailer: Quilmar R_TK 1.15\r\nReply-To: reply@example.com\r\nMIME-Version"));
}

TEST(SMTPMessage, DateIsReadFromTheProgramsClock)
{
    ScopedTZ tz("UTC");
    // The program's clock set to a minute's start; the header is made well within that minute.
    wxString header;
    {
        TestClockAt clock(UtcInstant(2031, 3, 4, 5, 6, 0));
        header = CSMTPMessage().GetHeader();
    }
    // The match stops after the minutes, the part this test relies on.
    EXPECT_TRUE(header.Contains("\r\nDate: Tue, 04 Mar 2031 05:06:")) << header;
}

TEST(SMTPMessage, RecipientListsInTheHeader)
{
    CSMTPMessage m;
    CSMTPAddress a("A", "a@x"), b("b@x"), c("c@x"), hidden("hidden@x");
    m.AddRecipient(a, CSMTPMessage::TO);
    m.AddRecipient(b, CSMTPMessage::TO);
    m.AddRecipient(hidden, CSMTPMessage::BCC);
    wxString header = m.GetHeader();
    // With no subject set, the Subject line is empty, and the Bcc address appears nowhere in the
    // header.
    EXPECT_TRUE(header.Contains("\r\nTo: A <a@x>,b@x\r\nSubject: \r\n")) << header;
    EXPECT_FALSE(header.Contains("hidden"));
    EXPECT_FALSE(header.Contains("Cc:"));
    m.AddRecipient(c, CSMTPMessage::CC);
    EXPECT_TRUE(m.GetHeader().Contains("To: A <a@x>,b@x\r\nCc: c@x\r\nSubject: "));

    EXPECT_EQ(m.GetNumberOfRecipients(CSMTPMessage::TO), 2);
    // Type 7 is outside the enum: it counts as 0 and reads as an empty address instead of
    // throwing.
    EXPECT_EQ(m.GetNumberOfRecipients(static_cast<CSMTPMessage::RECIPIENT_TYPE>(7)), 0);
    EXPECT_EQ(m.GetRecipient(1, CSMTPMessage::TO).address, "b@x");
    EXPECT_EQ(m.GetRecipient(0, static_cast<CSMTPMessage::RECIPIENT_TYPE>(7)).address, "");
    // Removing index 0 shifts b@x down to index 0.
    m.RemoveRecipient(0, CSMTPMessage::TO);
    EXPECT_EQ(m.GetRecipient(0, CSMTPMessage::TO).address, "b@x");

    // A copy holds its own elements.
    CSMTPMessage copy(m);
    // Item gives a reference to the copy's own heap element, so editing it leaves m unchanged. The
    // Bcc entry was copied as well.
    copy.toRecipients.Item(0).address = "changed@x";
    EXPECT_EQ(m.GetRecipient(0, CSMTPMessage::TO).address, "b@x");
    EXPECT_EQ(copy.GetNumberOfRecipients(CSMTPMessage::BCC), 1);
}

TEST(SMTPMessage, DateTextZones)
{
    // Each row renders 12:00 UTC on the 15th in one zone. Berlin is +1 in January and +2 under
    // July's daylight saving, while Kolkata and St John's show half-hour offsets on both sides of
    // UTC.
    struct Case {
        const char* tz;
        int month;
        const char* expected;
    } cases[] = {
        {"UTC", 1, "Mon, 15 Jan 2024 12:00:00 +0000"},
        {"Europe/Berlin", 1, "Mon, 15 Jan 2024 13:00:00 +0100"},
        {"Europe/Berlin", 7, "Mon, 15 Jul 2024 14:00:00 +0200"},
        {"America/New_York", 1, "Mon, 15 Jan 2024 07:00:00 -0500"},
        {"Asia/Kolkata", 1, "Mon, 15 Jan 2024 17:30:00 +0530"},
        {"America/St_Johns", 1, "Mon, 15 Jan 2024 08:30:00 -0330"},
    };
    for (const Case& c : cases) {
        ScopedTZ tz(c.tz);
        EXPECT_EQ(SMTPDateText(UtcInstant(2024, c.month, 15, 12, 0).GetTicks()), c.expected) << c.tz;
    }
}

TEST(SMTPMessage, BodyIsCrLfAndDotStuffed)
{
    // The rows cover line-leading dots after CR LF, after bare LF and after bare CR, all doubled.
    // They also cover an already doubled dot becoming three, a dot-only line, a mid-line dot left
    // alone, and blank lines turned into CR LF.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"no dots here", "no dots here"},
        {".start", "..start"},
        {"a\r\n.b", "a\r\n..b"},
        {"a\n.b", "a\r\n..b"},
        {"a\r.b", "a\r\n..b"},
        {"a\r\n..b", "a\r\n...b"},
        {"a\n.\nb", "a\r\n..\r\nb"},
        {"x.y\r\n", "x.y\r\n"},
        {"\n\n", "\r\n\r\n"},
    };
    for (const Case& c : cases) {
        CSMTPMessage m;
        m.AddBody(c.in);
        EXPECT_EQ(m.GetBody(), c.out) << c.in;
    }
    wxString t = "a\n.b";
    CSMTPMessage::FixSingleDot(t); // stuffing alone keeps the line ends
    EXPECT_EQ(t, "a\n..b");
}

TEST(SMTPMessage, MultipleRecipients)
{
    // Each case gives the text, the expected return value, the Cc entries added in order as
    // name/address pairs, and whether the parse error was logged.
    struct Case {
        const char* text;
        bool result;
        std::vector<std::pair<const char*, const char*>> added; // name, address
        bool logged;
    } cases[] = {
        {"Ann <box1>; box2", true, {{"Ann", "box1"}, {"", "box2"}}, false},
        {"x <y", false, {}, true},
        {",,", true, {}, false},
        {"Smith, J <box3>", true, {{"", "Smith"}, {"J", "box3"}}, false},
        {"a@x, bad> <b@x, c@x", false, {{"", "a@x"}}, true},
        {"Name <>; ;  d@x  ", true, {{"", "d@x"}}, false},
        {"", true, {}, false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message from one case is not counted in the next.
        TestLogCapture log;
        CSMTPMessage m;
        EXPECT_EQ(m.AddMultipleRecipients(c.text, CSMTPMessage::CC), c.result) << c.text;
        // ASSERT ends the test before the loop indexes past the list when the count is wrong.
        ASSERT_EQ(m.GetNumberOfRecipients(CSMTPMessage::CC), static_cast<int>(c.added.size())) << c.text;
        for (size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(m.GetRecipient(static_cast<int>(i), CSMTPMessage::CC).name, c.added[i].first) << c.text;
            EXPECT_EQ(m.GetRecipient(static_cast<int>(i), CSMTPMessage::CC).address, c.added[i].second)
                << c.text;
        }
        EXPECT_EQ(log.Contains("An error occurred while parsing the recipients string\n"), c.logged)
            << c.text;
    }
}

TEST(SMTPAttachment, Base64LayoutAndSizes)
{
    // Rows give the input byte count, the encoded length with line breaks, and the buffer size,
    // which adds one for the NUL. Lines hold 76 characters, or 57 input bytes, and the output
    // always ends in CR LF. So 0 bytes give 2, 57 give 76+2+2=80, 58 give 76+2+4+2=84, and 114
    // give 76+2+76+2+2=158.
    struct Case {
        int n;
        int length;
        int bufferSize;
    } cases[] = {{0, 2, 3}, {1, 6, 7}, {2, 6, 7}, {3, 6, 7}, {57, 80, 81}, {58, 84, 85}, {114, 158, 159}};
    for (const Case& c : cases) {
        std::string data(static_cast<size_t>(c.n), 'x');
        EXPECT_EQ(CSMTPAttachment::Base64BufferSize(c.n), c.bufferSize) << c.n;
        EXPECT_EQ(static_cast<int>(Encode(data).size()), c.length) << c.n;
    }
    EXPECT_EQ(Encode(""), "\r\n");
    EXPECT_EQ(Encode("Man"), "TWFu\r\n");
    EXPECT_EQ(Encode("M"), "TQ==\r\n");
    EXPECT_EQ(Encode("Ma"), "TWE=\r\n");
    std::string e57 = Encode(std::string(57, 'x'));
    // A full last line is followed by one more CR LF, an empty final line.
    EXPECT_EQ(e57.substr(76), "\r\n\r\n");

    // Every line's characters agree with OpenSSL's encoder, for random bytes of many lengths.
    std::mt19937 rng(7);
    for (int n = 0; n < 400; n += 7) {
        std::string data(static_cast<size_t>(n), '\0');
        for (char& ch : data)
            ch = static_cast<char>(rng());
        // EVP_EncodeBlock writes 4 characters for each started 3-byte group plus a NUL, with no
        // line breaks, and returns the length without the NUL.
        std::vector<unsigned char> ref(static_cast<size_t>(4 * ((n + 2) / 3) + 1));
        int refLength = EVP_EncodeBlock(ref.data(), reinterpret_cast<const unsigned char*>(data.data()), n);
        // The CR LF breaks are stripped from our output before comparing, since the reference has
        // none.
        std::string ours = Encode(data), joined;
        for (char ch : ours)
            if (ch != '\r' && ch != '\n')
                joined += ch;
        EXPECT_EQ(joined, std::string(reinterpret_cast<char*>(ref.data()), static_cast<size_t>(refLength)))
            << n;
        size_t start = 0;
        // Checks that every stretch between CR LFs is at most 76 characters long.
        for (size_t lf; (lf = ours.find("\r\n", start)) != std::string::npos; start = lf + 2)
            EXPECT_LE(lf - start, 76u);
    }
    char small[4];
    int length = 0;
    // Six input bytes need 8 characters plus CR LF and a NUL, far more than the 4-byte buffer, so
    // the encoder reports failure.
    EXPECT_FALSE(
        CSMTPAttachment::EncodeBase64("abcdef", 6, small, sizeof small, &length)); // too small a buffer
}

TEST(SMTPAttachment, AttachReadsAndCopiesTheFile)
{
    TestLogCapture log;
    CSMTPAttachment a;
    // A missing file fails, logs a message and leaves no encoded buffer.
    EXPECT_FALSE(a.Attach("/nonexistent/file.bin"));
    EXPECT_TRUE(
        log.Contains("Failed to get the status for file /nonexistent/file.bin, probably does not exist\n"));
    EXPECT_EQ(a.GetEncodedBuffer(), nullptr);

    TestTempDir folder;
    ASSERT_FALSE(folder.Path().empty());
    const wxString path = folder.Path() + "/attach-test.bin";
    {
        wxFFile f(path, "wb");
        f.Write("Man", 3);
    }
    // The bytes "Man" encode to "TWFu" plus CR LF, 6 characters in all, and the file name is kept
    // without its directory.
    ASSERT_TRUE(a.Attach(path));
    EXPECT_STREQ(a.GetEncodedBuffer(), "TWFu\r\n");
    EXPECT_EQ(a.GetEncodedSize(), 6);
    EXPECT_EQ(a.GetFilename(), "attach-test.bin");
    CSMTPAttachment copy(a);
    // The copy owns a separate buffer with the same content.
    EXPECT_NE(copy.GetEncodedBuffer(), a.GetEncodedBuffer());
    EXPECT_STREQ(copy.GetEncodedBuffer(), "TWFu\r\n");
    wxRemoveFile(path);

    CSMTPMessage m;
    // The message adopts this heap copy, and RemoveAttachment later deletes it.
    m.AddAttachment(new CSMTPAttachment(a));
    EXPECT_EQ(m.GetNumberOfAttachments(), 1);
    // One attachment switches the header to multipart/mixed, still ending in the blank line.
    EXPECT_TRUE(m.GetHeader().Contains("Content-type: multipart/mixed; boundary=\"#BOUNDARY#\"\r\n\r\n"));
    EXPECT_EQ(m.GetAttachment(0).GetEncodedSize(), 6);
    m.RemoveAttachment(0);
    EXPECT_EQ(m.GetNumberOfAttachments(), 0);
}

TEST(SMTPObjArray, RemoveInsertAndIdentity)
{
    arr_ToRecipients list;
    // After these three calls the list reads first, a, b, b.
    list.Add(CSMTPAddress("a"));
    list.Add(CSMTPAddress("b"), 2);
    list.Insert(CSMTPAddress("first"), 0);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list[0].address, "first");
    // Index 4 equals the count, so it and 99 remove nothing. RemoveAt(2, 10) is then cut to the
    // two remaining elements, leaving first, a.
    list.RemoveAt(4);
    list.RemoveAt(99);
    EXPECT_EQ(list.size(), 4u);
    list.RemoveAt(2, 10); // clamped at the end
    EXPECT_EQ(list.size(), 2u);

    CSMTPAddress equal("first");
    // Index compares object addresses, so an equal but separate address gives -1.
    EXPECT_EQ(list.Index(equal), -1);
    EXPECT_EQ(list.Index(list[0], true), 0);
    EXPECT_EQ(list.Index(list[1]), 1);
    EXPECT_THROW(list.Item(5), std::out_of_range);

    arr_ToRecipients copy;
    // Assignment copies each element into new objects, so list's elements are not found in copy,
    // and emptying list leaves copy intact.
    copy = list;
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.Index(list[0]), -1); // its own objects
    list.Empty();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(copy[1].address, "a");
}
