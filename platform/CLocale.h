#pragma once
// Numbers in files and reports are written and read in the C locale, whatever locale the user or
// the toolkit has set.
#include <locale.h>

#include <string>

// The C locale, made once; for strtod_l and the like.
locale_t CLocale();

// printf in the C locale, as long as the text needs ("%f" of a huge value has hundreds of digits).
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
