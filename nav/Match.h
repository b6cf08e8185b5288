#pragma once
// A small pattern matcher for text received from devices, fed chunk by chunk as it arrives.
// A pattern is up to four elements:
//   literal text                 compared character by character ("OK")
//   .                            any character from 32 to 255
//   [abc] [^abc]                 a set (or its complement); \d \D \w \W \s \n \r and \x = x
//   c* c+ c{n} c{n,m}            a repetition of one character, a set or "."
//   ^                            before an element: it may not skip characters before its first
// A set element that is not anchored skips characters outside the set until its first match.
#include <cstdint>

constexpr unsigned MATCH_UNLIMITED = unsigned(-1);
constexpr unsigned MATCH_FAILED = unsigned(-1);
constexpr int MATCH_ELEMENTS = 4;

struct S_MATCH {
    bool literal = false;
    bool failed = false;
    bool progressed = false; // the element has consumed input
    unsigned count = 0;      // characters matched so far
    unsigned min = 1;
    unsigned max = 1; // MATCH_UNLIMITED: no limit
    int literalLength = 0;
    bool anchored = false;
    int literalPosition = 0; // next literal character to compare
    int capturePosition = 0; // characters captured so far (the ring index is this modulo 64)
    uint32_t set[8] = {};    // bit c of word c/32 for character c
    char literalText[64] = {};
    char captured[64] = {}; // ring of the characters the element consumed

    bool InSet(unsigned char c) const { return (set[c / 32] >> (c % 32)) & 1u; }
    void Add(unsigned char c) { set[c / 32] |= 1u << (c % 32); }
};

struct M_MATCH {
    int count = 0;   // elements
    int current = 0; // element being matched
    char result[256] = {};
    S_MATCH elements[MATCH_ELEMENTS];
};

struct expr_result {
    expr_result() : state(0) {}
    unsigned state;   // the last result of match
    int elements = 0; // elements completed
};

// 0 compiled; 1 empty pattern; -1 an element cannot be compiled or there are more than four.
int match_init(M_MATCH* m, const char* pattern);
// 1 matched; 0 more input needed (the state carries over); MATCH_FAILED no match.
unsigned match(M_MATCH* m, const char* text, expr_result* result);
// match_init then match; MATCH_FAILED when the pattern does not compile.
unsigned match_single(M_MATCH* m, const char* text, const char* pattern, expr_result* result);
// What element index captured (its last 64 characters at most), or null when there is none.
const char* matched(M_MATCH* m, int index);
