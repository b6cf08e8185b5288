/*
 * Holds one outgoing mail and turns it into wire text. Recipients are filled through AddRecipient
 * or the comma/semicolon parser. AddBody turns every line break into CR LF and doubles
 * line-leading dots. GetHeader composes the header block from the sender, the To and Cc lists, the
 * subject, the local date and a MIME type chosen from the attachments and the body's characters.
 * The recipient and attachment lists are SMTPObjArray containers, so the message owns each element
 * on the heap, and the defaulted copy operations copy every element. Bcc addresses are stored and
 * counted but never written into the header.
 */
#include "nav/SMTPMessage.h"

#include "platform/Time.h"

#include <wx/log.h>

#include <cstdlib>

// A new message starts with this X-Mailer text, while from and replyTo are default-constructed
// with empty addresses.
CSMTPMessage::CSMTPMessage() : mailer("Quilmar R_TK 1.15")
{
}

CSMTPMessage::CSMTPMessage(const CSMTPMessage& other) = default;

CSMTPMessage& CSMTPMessage::operator=(const CSMTPMessage& other) = default;

CSMTPMessage::~CSMTPMessage() = default;

void CSMTPMessage::AddRecipient(CSMTPAddress& address, RECIPIENT_TYPE type)
{
    // A type outside TO, CC and BCC matches no case and adds nothing.
    switch (type) {
    case TO: toRecipients.Add(address); break;
    case CC: ccRecipients.Add(address); break;
    case BCC: bccRecipients.Add(address); break;
    }
}

void CSMTPMessage::RemoveRecipient(int index, RECIPIENT_TYPE type)
{
    // A negative index is ignored here, and RemoveAt itself ignores an index at or past the end.
    if (index < 0)
        return;
    switch (type) {
    case TO: toRecipients.RemoveAt(static_cast<size_t>(index)); break;
    case CC: ccRecipients.RemoveAt(static_cast<size_t>(index)); break;
    case BCC: bccRecipients.RemoveAt(static_cast<size_t>(index)); break;
    }
}

// Returns a copy of the stored address. Item throws std::out_of_range for an index past the end,
// and a negative index converts to a huge size_t and throws the same way.
CSMTPAddress CSMTPMessage::GetRecipient(int index, RECIPIENT_TYPE type) const
{
    switch (type) {
    case TO: return toRecipients.Item(static_cast<size_t>(index));
    case CC: return ccRecipients.Item(static_cast<size_t>(index));
    case BCC: return bccRecipients.Item(static_cast<size_t>(index));
    }
    // Reached only for a type outside the enum, which gives an empty address instead of throwing.
    return CSMTPAddress();
}

int CSMTPMessage::GetNumberOfRecipients(RECIPIENT_TYPE type) const
{
    switch (type) {
    case TO: return static_cast<int>(toRecipients.GetCount());
    case CC: return static_cast<int>(ccRecipients.GetCount());
    case BCC: return static_cast<int>(bccRecipients.GetCount());
    }
    return 0;
}

bool CSMTPMessage::AddMultipleRecipients(const wxString& text, RECIPIENT_TYPE type)
{
    if (type != TO && type != CC && type != BCC)
        return false;
    wxString entry;
    // The loop runs one step past the end so the last entry, which has no trailing separator, is
    // handled like the others. "Ann <box1>; box2" yields the entries "Ann <box1>" and " box2". A
    // comma inside a display name also splits: "Smith, J <box3>" gives address "Smith", then name
    // "J" with box3.
    for (size_t i = 0; i <= text.length(); ++i) {
        if (i < text.length() && text[i] != ',' && text[i] != ';') {
            entry += text[i];
            continue;
        }
        wxString name, address;
        // Only the first '<' and the first '>' count. An entry with no '<' is taken whole as the
        // address, even if it holds a stray '>'.
        int open = entry.Find('<');
        if (open == wxNOT_FOUND) {
            address = entry;
        } else {
            int close = entry.Find('>');
            // This aborts the whole parse, but recipients from earlier entries stay added. In
            // "a@x, bad> <b@x, c@x", a@x is kept, then the entry " bad> <b@x" has its first '>'
            // before the '<', so the call returns false.
            if (close == wxNOT_FOUND || close < open) {
                wxLogError("An error occurred while parsing the recipients string\n");
                return false;
            }
            name = entry.Left(static_cast<size_t>(open));
            address = entry.Mid(static_cast<size_t>(open) + 1, static_cast<size_t>(close - open - 1));
        }
        name.Trim(true).Trim(false);
        address.Trim(true).Trim(false);
        // Empty entries, such as those from ",," or "Name <>", are skipped without an error.
        if (!address.empty()) {
            CSMTPAddress a(name, address);
            AddRecipient(a, type);
        }
        entry.clear();
    }
    return true;
}

void CSMTPMessage::AddAttachment(CSMTPAttachment* attachment)
{
    // The pointer is adopted rather than copied, and a null pointer is ignored. The list deletes
    // the attachment on removal or destruction.
    attachments.Add(attachment);
}

void CSMTPMessage::RemoveAttachment(int index)
{
    if (index >= 0)
        attachments.RemoveAt(static_cast<size_t>(index));
}

CSMTPAttachment CSMTPMessage::GetAttachment(int index) const
{
    // Returns a copy of the stored attachment. An index outside the list throws std::out_of_range
    // from Item.
    return attachments.Item(static_cast<size_t>(index));
}

int CSMTPMessage::GetNumberOfAttachments() const
{
    return static_cast<int>(attachments.GetCount());
}

void CSMTPMessage::AddBody(const wxString& text)
{
    // Bare CR or LF would let a server and this client see different line ends (and a lone
    // ".\n" end the DATA phase early on some servers), so every break becomes CR LF first.
    body.clear();
    body.reserve(text.length() + text.length() / 16);
    for (size_t i = 0; i < text.length(); ++i) {
        wxUniChar c = text[i];
        // A CR followed by LF is consumed as one break, so "a\r\n" keeps a single CR LF. A lone CR
        // or a lone LF each become CR LF.
        if (c == '\r') {
            body += "\r\n";
            if (i + 1 < text.length() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            body += "\r\n";
        } else {
            body += c;
        }
    }
    // Stuffing runs after normalization so that a dot following a former bare CR is also seen as
    // line-leading: "a\r.b" becomes "a\r\n..b".
    FixSingleDot(body);
}

void CSMTPMessage::FixSingleDot(wxString& text)
{
    wxString out;
    out.reserve(text.length() + 8);
    for (size_t i = 0; i < text.length(); ++i) {
        // Only LF marks a line start here, so on text that is not yet normalized, "a\r.b" is left
        // unchanged.
        if (text[i] == '.' && (i == 0 || text[i - 1] == '\n'))
            out += '.';
        out += text[i];
    }
    text = out;
}

wxString SMTPDateText(std::time_t when)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    // If the instant cannot be converted, the result is an empty string and the Date line has no
    // value.
    if (!localtime_r(&when, &t))
        return wxString();
    long offset = t.tm_gmtoff; // seconds east of UTC, daylight saving included
    char sign = offset < 0 ? '-' : '+';
    // The absolute value lets hours and minutes print without signs of their own. An offset of
    // +19800 s gives 330 min, written "+0530"; -12600 s gives 210 min, written "-0330".
    long minutes = std::labs(offset) / 60;
    return wxString::Format("%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[t.tm_wday % 7], t.tm_mday,
                            months[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, sign,
                            minutes / 60, minutes % 60);
}

namespace {

template <class List>
wxString JoinRegularForms(const List& list)
{
    wxString s;
    // Entries are joined with a bare comma and no space, giving "A <a@x>,b@x".
    for (size_t i = 0; i < list.GetCount(); ++i) {
        if (i)
            s += ",";
        s += list.Item(i).GetRegularFormat();
    }
    return s;
}

} // namespace

wxString CSMTPMessage::GetHeader() const
{
    wxString date = SMTPDateText(NowInstant().GetTicks());
    wxString to = JoinRegularForms(toRecipients);
    wxString cc = JoinRegularForms(ccRecipients);
    wxString header;
    // The Cc line appears only when the Cc list is non-empty.
    if (!cc.empty())
        header =
            wxString::Format("From: %s\r\nTo: %s\r\nCc: %s\r\nSubject: %s\r\nDate: %s\r\nX-Mailer: %s\r\n",
                             from.GetRegularFormat(), to, cc, subject, date, mailer);
    else
        header = wxString::Format("From: %s\r\nTo: %s\r\nSubject: %s\r\nDate: %s\r\nX-Mailer: %s\r\n",
                                  from.GetRegularFormat(), to, subject, date, mailer);
    if (!replyTo.address.empty())
        header += wxString::Format("Reply-To: %s\r\n", replyTo.GetRegularFormat());
    // With attachments, the header declares multipart/mixed with the literal boundary
    // "#BOUNDARY#". Without them, it declares text/plain, as US-ASCII when every body character is
    // ASCII and otherwise as UTF-8 with an 8bit transfer encoding.
    if (attachments.GetCount() > 0)
        header += "MIME-Version: 1.0\r\nContent-type: multipart/mixed; boundary=\"#BOUNDARY#\"\r\n";
    else
        header += BodyIsAscii() ? "MIME-Version: 1.0\r\nContent-type: text/plain; charset=US-ASCII\r\n"
                                : "MIME-Version: 1.0\r\nContent-type: text/plain; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: 8bit\r\n";
    header += "\r\n";
    return header;
}

bool CSMTPMessage::BodyIsAscii() const
{
    // Compares code points, so any character above 127 makes the body non-ASCII. An empty body
    // counts as ASCII.
    for (wxString::const_iterator it = body.begin(); it != body.end(); ++it)
        if ((*it).GetValue() > 127)
            return false;
    return true;
}
