/*
 * Reads NMEA fields one at a time from a byte span that need not be null-terminated. Each call
 * starts at pos and, on success, moves pos past what it took. A mismatch sets failed, and every
 * later call then returns false without reading, so a caller can chain calls and check Items()
 * once at the end. Items counts only stored fields, as the C library's formatted scan does. The
 * checksum test and the XOR helper work on plain bytes and share no state with the scanner.
 */
#include "nav/nmea/NmeaScan.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The same six characters that the C isspace accepts in the C locale, tested without any locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Like "%3s": leading white space is skipped, then at most three characters up to a blank are
// taken, commas included. "RMC,..." gives "RMC", but "A,B" gives "A,B". An empty result is a
// mismatch.
bool NmeaScan::Type()
{
    if (failed)
        return false;
    while (pos < length && IsSpace(text[pos]))
        ++pos;
    type.clear();
    while (pos < length && type.size() < 3 && !IsSpace(text[pos]))
        type += text[pos++];
    if (type.empty())
        return failed = true, false;
    ++items;
    return true;
}

// No white space is skipped, so a blank before the comma is a mismatch. A literal is not counted
// in Items.
bool NmeaScan::Lit(char c)
{
    if (failed || pos >= length || text[pos] != c)
        return failed = true, false;
    ++pos;
    return true;
}

bool NmeaScan::Char(char* out)
{
    return Chars(out, 1);
}

// pos never passes length, so length - pos cannot wrap around. Like "%c", no white space is
// skipped.
bool NmeaScan::Chars(char* out, size_t n)
{
    if (failed || length - pos < n)
        return failed = true, false;
    std::memcpy(out, text + pos, n);
    pos += n;
    ++items;
    return true;
}

// At least one digit is needed before or after the point: "-.5" is read, "." and "-" fail. An
// exponent is never read, so "1e5" gives 1 and leaves "e5" for the next call. On a mismatch pos
// stays at the number's start.
bool NmeaScan::Number(double* out)
{
    if (failed)
        return false;
    while (pos < length && IsSpace(text[pos]))
        ++pos;
    size_t start = pos, p = pos;
    if (p < length && (text[p] == '+' || text[p] == '-'))
        ++p;
    size_t digits = 0;
    while (p < length && IsDigit(text[p]))
        ++p, ++digits;
    if (p < length && text[p] == '.') {
        ++p;
        while (p < length && IsDigit(text[p]))
            ++p, ++digits;
    }
    if (digits == 0)
        return failed = true, false;
    // from_chars takes no leading "+".
    const char* first = text + start;
    if (*first == '+')
        ++first;
    double value = 0;
    // The fixed format keeps the exponent out, and from_chars does not depend on the locale.
    auto r = std::from_chars(first, text + p, value, std::chars_format::fixed);
    // For example, "1234567890" is finite but not below kLimit, so it is refused.
    if (r.ec != std::errc() || !std::isfinite(value) || std::fabs(value) >= kLimit)
        return failed = true, false;
    pos = p;
    *out = value;
    ++items;
    return true;
}

// The stop character is the first '*', CR or LF. If a line end comes before the '*', the two
// characters after the line end are compared and the sum usually fails.
bool NmeaChecksumOk(const std::string& talker, const char* sentence, size_t length)
{
    std::string text = talker;
    text.append(sentence, length);
    // Receivers and network feeds that end lines with LF alone are taken as well as CR LF ones.
    if (text.find('*') == std::string::npos || text.find_first_of("\r\n") == std::string::npos)
        return false;
    const size_t stop = text.find_first_of("*\r\n");
    const std::string hex = NmeaXorHex(text.data(), stop);
    return stop + 2 < text.size() && text[stop + 1] == hex[0] && text[stop + 2] == hex[1];
}

// For example, "AB" is 0x41 ^ 0x42 = 0x03, giving "03". The buffer holds two digits and the
// terminator.
std::string NmeaXorHex(const char* text, size_t length)
{
    unsigned char sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum ^= (unsigned char)text[i];
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return hex;
}
