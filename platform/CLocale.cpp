/*
 * Formats and parses numbers in the C locale, whatever locale the thread has. CFormat switches
 * only the calling thread to CLocale and measures before writing. WholeCDecimal refuses
 * hexadecimal before it reads with strtod_l. RoundTripCDecimal falls back to CFormat.
 */
#include "platform/CLocale.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>

locale_t CLocale()
{
    // Built once, on the first call, and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

std::string CFormat(const char* format, ...)
{
    // uselocale changes this thread only.
    const locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring vsnprintf uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A negative length (a formatting error) gives an empty string.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    uselocale(previous);
    return text;
}

bool WholeCDecimal(const char* text, double* value)
{
    // strtod reads hexadecimal too.
    const char* digits = text;
    while (std::isspace(static_cast<unsigned char>(*digits)))
        ++digits;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // Past the blanks and one sign, "0x" means hexadecimal, so " -0X1p4" is refused before
    // strtod_l sees it.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return false;
    char* end = nullptr;
    const double read = strtod_l(text, &end, CLocale());
    // Nothing read, as with "" or "   ".
    if (end == text)
        return false;
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return false;
    *value = read;
    return true;
}

std::string RoundTripCDecimal(double value)
{
    // Fixed notation, shortest round trip: digits enough for a double far past the pole (1e308).
    char buffer[400];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : CFormat("%.17g", value);
}
