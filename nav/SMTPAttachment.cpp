/*
 * Reads a whole file, base64-encodes it into a heap buffer the object owns, and keeps the file's
 * bare name as both filename and title. A copy duplicates the buffer together with its NUL.
 * Assignment copies into a temporary and swaps with it, so the old buffer is freed when the
 * temporary is destroyed. The static encoder and its size function are also called on their own to
 * encode the login credential.
 */
#include "nav/SMTPAttachment.h"
#include "platform/FileBytes.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstring>
#include <vector>

const char CSMTPAttachment::m_base64tab[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

CSMTPAttachment::CSMTPAttachment() = default;

CSMTPAttachment::CSMTPAttachment(const CSMTPAttachment& other)
    : filename(other.filename), title(other.title), encodedSize(other.encodedSize)
{
    if (other.encodedBuffer) {
        encodedBuffer = new char[static_cast<size_t>(other.encodedSize) + 1];
        // The extra byte holds the NUL that the encoder writes after the text; encodedSize does
        // not count it.
        std::memcpy(encodedBuffer, other.encodedBuffer, static_cast<size_t>(other.encodedSize) + 1);
    }
}

CSMTPAttachment& CSMTPAttachment::operator=(const CSMTPAttachment& other)
{
    if (this != &other) {
        // If making the copy throws, this object is left as it was.
        CSMTPAttachment copy(other);
        std::swap(filename, copy.filename);
        std::swap(title, copy.title);
        std::swap(encodedBuffer, copy.encodedBuffer);
        std::swap(encodedSize, copy.encodedSize);
    }
    return *this;
}

CSMTPAttachment::~CSMTPAttachment()
{
    Release();
}

void CSMTPAttachment::Release()
{
    delete[] encodedBuffer;
    encodedBuffer = nullptr;
    encodedSize = 0;
}

int CSMTPAttachment::Base64BufferSize(int n)
{
    if (n < 0)
        n = 0;
    // For n = 300: 400 characters, plus 800 / 76 = 10 bytes for the CR LF after every 76
    // characters, plus 3 for the final CR LF and the NUL, which gives 413.
    long long out = 4LL * ((static_cast<long long>(n) + 2) / 3);
    long long size = out + (2 * out) / 76 + 3;
    // Clamped to INT_MAX, a size that EncodeBase64 refuses.
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

bool CSMTPAttachment::EncodeBase64(const char* data, int n, char* out, int outSize, int* outLength)
{
    if (n < 0 || !out || outSize < Base64BufferSize(n) || Base64BufferSize(n) == INT_MAX)
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    int o = 0;
    int onLine = 0;
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out[o++] = m_base64tab[(v >> 18) & 63];
        out[o++] = m_base64tab[(v >> 12) & 63];
        out[o++] = m_base64tab[(v >> 6) & 63];
        out[o++] = m_base64tab[v & 63];
        onLine += 4;
        // A line breaks after its nineteenth group, at 76 characters; eighteen groups make 72
        // characters, which stay on the line.
        if (onLine > 72) {
            out[o++] = '\r';
            out[o++] = '\n';
            onLine = 0;
        }
    }
    int rest = n - i;
    // A last single byte gives two characters and "=="; two bytes give three characters and "=".
    // For example, "M" becomes "TQ==".
    if (rest == 1) {
        unsigned v = in[i] << 16;
        out[o++] = m_base64tab[(v >> 18) & 63];
        out[o++] = m_base64tab[(v >> 12) & 63];
        out[o++] = '=';
        out[o++] = '=';
    } else if (rest == 2) {
        unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        out[o++] = m_base64tab[(v >> 18) & 63];
        out[o++] = m_base64tab[(v >> 12) & 63];
        out[o++] = m_base64tab[(v >> 6) & 63];
        out[o++] = '=';
    }
    out[o++] = '\r';
    out[o++] = '\n';
    out[o] = '\0';
    if (outLength)
        *outLength = o;
    return true;
}

bool CSMTPAttachment::Attach(const wxString& path)
{
    // Releases first, so a failed Attach leaves no buffer and a size of 0 rather than the previous
    // file's.
    Release();
    if (!wxFileName::FileExists(path)) {
        wxLogError("Failed to get the status for file %s, probably does not exist\n", path);
        return false;
    }
    std::string data;
    if (ReadPlainFile(path, data, INT_MAX / 2) != PlainFileProblem::None) {
        wxLogError("Failed to open file to be attached\n");
        return false;
    }
    int n = static_cast<int>(data.size());
    int size = Base64BufferSize(n);
    encodedBuffer = new char[static_cast<size_t>(size)];
    EncodeBase64(data.data(), n, encodedBuffer, size, &encodedSize);
    // Only the file's own name goes into the part header, never its folder.
    filename = wxFileName(path).GetFullName();
    title = filename;
    return true;
}
