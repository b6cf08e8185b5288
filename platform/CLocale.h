#pragma once
// Numbers in files and reports are written and read in the C locale, whatever locale the user or
// the toolkit has set.
#include <locale.h>

#include <string>

// The C locale, made once; for strtod_l and the like.
locale_t CLocale();

// printf in the C locale, as long as the text needs ("%f" of a huge value has hundreds of digits).
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The decimal number that makes up the whole text (blanks around it allowed), read in the C
// locale. False for an empty text, for one that holds anything besides the number ("abc",
// "3 degrees") and for hexadecimal ("0x10", "0x1p4"), which no user means by a number. "inf", "nan"
// and numbers beyond a double ("1e999", read as infinity) are numbers here: the caller judges the
// value.
bool WholeCDecimal(const char* text, double* value);

// The shortest decimal text without an exponent that reads back as exactly value ("45", "-33.5",
// "123.4576166666667"): what a setting holds so that it gives back the value it was written from.
std::string RoundTripCDecimal(double value);
