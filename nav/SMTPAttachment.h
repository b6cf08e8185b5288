#pragma once
// A file attached to a mail, held as base64 text; also the base64 encoder of the mail client.
#include <wx/string.h>

class CSMTPAttachment {
public:
    CSMTPAttachment();
    CSMTPAttachment(const CSMTPAttachment& other);
    CSMTPAttachment& operator=(const CSMTPAttachment& other);
    ~CSMTPAttachment();

    // Reads and encodes the file; false (logged) when it is missing or cannot be read.
    bool Attach(const wxString& path);

    wxString GetFilename() const { return filename; }
    wxString GetTitle() const { return title; }
    // The encoded text, NUL-terminated and still owned by the attachment (null before Attach).
    const char* GetEncodedBuffer() const { return encodedBuffer; }
    int GetEncodedSize() const { return encodedSize; }

    // Size of the buffer EncodeBase64 needs for n input bytes, terminating NUL included.
    static int Base64BufferSize(int n);
    // Base64 of n bytes in lines of 76 characters, each ended by CR LF, the text always ending
    // with CR LF, then a NUL. False when outSize is too small for it.
    static bool EncodeBase64(const char* data, int n, char* out, int outSize, int* outLength);

    static const char m_base64tab[];

private:
    void Release();

    wxString filename;
    wxString title;
    char* encodedBuffer = nullptr;
    int encodedSize = 0;
};
