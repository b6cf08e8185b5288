#pragma once
// A small scanner for NMEA fields with the matching rules of the C library's formatted scan
// ("%3s", ",", "%c", "%6c", "%f"), but locale-free and for finite decimal numbers only: a
// receiver that sends "nan", "inf" or a huge number gets a mismatch at that field, not a value
// that breaks the arithmetic after it. Every call after the first mismatch fails too.
#include <cstddef>
#include <string>

class NmeaScan {
public:
    // Numbers at or above this magnitude are not taken (no NMEA field comes near it).
    static constexpr double kLimit = 1e9;

    NmeaScan(const char* theText, size_t theLength) : text(theText), length(theLength) {}

    // Up to three non-blank characters after leading white space (the sentence type).
    bool Type();
    const std::string& TypeText() const { return type; }
    // Exactly this character.
    bool Lit(char c);
    // One character, whatever it is.
    bool Char(char* out);
    // Exactly n characters, whatever they are (no terminator written).
    bool Chars(char* out, size_t n);
    // A decimal number after leading white space: sign, digits, point, digits.
    bool Number(double* out);

    // Fields stored so far (as the C library counts them: literals do not count).
    int Items() const { return items; }

private:
    const char* text;
    size_t length;
    size_t pos = 0;
    int items = 0;
    bool failed = false;
    std::string type;
};

// The NMEA checksum test: talker and sentence (given without "$" and talker) are XORed from the
// first character up to the first "*", CR or LF; the sentence must hold a "*" and a line end
// (CR or LF), and the two characters after the stop character must be the XOR in upper-case
// hexadecimal.
bool NmeaChecksumOk(const std::string& talker, const char* sentence, size_t length);

// The XOR of the length bytes at text, as two upper-case hexadecimal digits: the checksum of
// NMEA and AIS sentences, each reader choosing the span it covers.
std::string NmeaXorHex(const char* text, size_t length);
