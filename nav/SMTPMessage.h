#pragma once
// One mail: sender, Reply-To, subject, mailer name, body, To, Cc and Bcc lists and attachments.
// It writes its own header block; the SMTP connection sends it.
#include "nav/SMTPAddress.h"
#include "nav/SMTPAttachment.h"
#include "nav/SMTPObjArray.h"

#include <wx/string.h>

#include <ctime>

class arr_ToRecipients : public SMTPObjArray<CSMTPAddress> {};
class arr_CCRecipients : public SMTPObjArray<CSMTPAddress> {};
class arr_BCCRecipients : public SMTPObjArray<CSMTPAddress> {};
class arr_Attachments : public SMTPObjArray<CSMTPAttachment> {
public:
    using SMTPObjArray<CSMTPAttachment>::Add;
    // Adopts the heap object without copying it.
    void Add(CSMTPAttachment* attachment)
    {
        if (attachment)
            Adopt(attachment);
    }
};

class CSMTPMessage {
public:
    enum RECIPIENT_TYPE : int { TO = 0, CC = 1, BCC = 2 };

    CSMTPMessage();
    CSMTPMessage(const CSMTPMessage& other);
    CSMTPMessage& operator=(const CSMTPMessage& other);
    virtual ~CSMTPMessage();

    void AddRecipient(CSMTPAddress& address, RECIPIENT_TYPE type);
    void RemoveRecipient(int index, RECIPIENT_TYPE type);
    CSMTPAddress GetRecipient(int index, RECIPIENT_TYPE type) const;
    int GetNumberOfRecipients(RECIPIENT_TYPE type) const;
    // Parses "Name <box>, box2; ..." into the list; false (logged) at the first malformed entry.
    bool AddMultipleRecipients(const wxString& text, RECIPIENT_TYPE type);

    void AddAttachment(CSMTPAttachment* attachment); // the message takes it over
    void RemoveAttachment(int index);
    CSMTPAttachment GetAttachment(int index) const;
    int GetNumberOfAttachments() const;

    // The body becomes the text with every line break made CR LF and every line-leading dot
    // doubled, ready to go into DATA as it is.
    void AddBody(const wxString& text);
    const wxString& GetBody() const { return body; }
    static void FixSingleDot(wxString& text);

    // The header block, ending with the empty line before the body.
    virtual wxString GetHeader() const;
    // The body is sent as its UTF-8 bytes: plain ASCII, or text the header declares as UTF-8.
    bool BodyIsAscii() const;

    CSMTPAddress from;
    wxString subject;
    wxString mailer;
    CSMTPAddress replyTo;

    arr_ToRecipients toRecipients;
    arr_CCRecipients ccRecipients;
    arr_BCCRecipients bccRecipients;
    arr_Attachments attachments;

private:
    wxString body;
};

// "Mon, 05 Mar 2007 14:03:09 +0100": the local time of the instant with its offset from UTC,
// English day and month names whatever the locale.
wxString SMTPDateText(std::time_t when);
