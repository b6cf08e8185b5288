/*
 * Compiles a pattern into at most four elements in an M_MATCH, then feeds text through those
 * elements one at a time. Element counts, literal positions and the current element index all
 * persist between calls, so text that arrives in chunks resumes exactly where the last call
 * stopped. match_init has to come first, since it resets the whole state. Once an element fails,
 * every later call fails until match_init runs again. matched reads back the characters that one
 * element consumed.
 */
#include "nav/Match.h"

#include <cstring>

namespace {

// Characters with a meaning of their own, which end a literal.
const char stbl[] = "()*+.[]^";
// Characters that repeat what comes before them.
const char vtbl[] = "*+{";

// std::strchr also finds the terminating '\0', which is why a zero character is rejected before
// the search.
bool IsSpecial(char c)
{
    return c && std::strchr(stbl, c) != nullptr;
}

bool IsRepeat(char c)
{
    return c && std::strchr(vtbl, c) != nullptr;
}

bool IsDigit(unsigned c)
{
    return c >= '0' && c <= '9';
}

bool IsAlnum(unsigned c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The cap is checked after every digit, so v is never above 1000000 before being multiplied. Its
// largest value is therefore 10000009, well inside unsigned.
constexpr unsigned kMaxCount = 1000000;

// Advances p past every digit it reads. It returns false when there is no digit at all, or when
// the value passes the cap, so "{99999999999}" is rejected.
bool ParseNumber(const char*& p, unsigned* out)
{
    if (!IsDigit((unsigned char)*p))
        return false;
    unsigned v = 0;
    while (IsDigit((unsigned char)*p)) {
        v = v * 10 + unsigned(*p++ - '0');
        if (v > kMaxCount)
            return false;
    }
    *out = v;
    return true;
}

// An optional repetition after an element; false when it is malformed.
bool ParseRepeat(const char*& p, S_MATCH& e)
{
    if (*p == '*') {
        e.min = 0;
        e.max = MATCH_UNLIMITED;
        ++p;
    } else if (*p == '+') {
        e.min = 1;
        e.max = MATCH_UNLIMITED;
        ++p;
    } else if (*p == '{') {
        ++p;
        unsigned n, m;
        if (!ParseNumber(p, &n))
            return false;
        m = n;
        if (*p == ',') {
            ++p;
            if (!ParseNumber(p, &m))
                return false;
        }
        if (*p != '}' || m < n || m == 0)
            return false;
        ++p;
        e.min = n;
        e.max = m;
    }
    return true;
}

// The bounds are inclusive. Comparing keep(c) with want chooses between a class and its
// complement, for example \D adds every character from 1 to 255 that is not a digit.
void AddRange(S_MATCH& e, unsigned from, unsigned to, bool (*keep)(unsigned), bool want)
{
    for (unsigned c = from; c <= to; ++c)
        if (keep(c) == want)
            e.Add((unsigned char)c);
}

bool IsBlank(unsigned c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The set after "[" up to its "]"; false when the "]" is missing.
bool ParseSet(const char*& p, S_MATCH& e)
{
    bool complement = false;
    if (*p == '^') {
        complement = true;
        ++p;
    }
    while (*p != ']') {
        if (!*p)
            return false;
        if (*p == '\\') {
            ++p;
            switch (*p) {
            case '\0': return false;
            case 'd': AddRange(e, 1, 255, IsDigit, true); break;
            case 'D': AddRange(e, 1, 255, IsDigit, false); break;
            case 'w': AddRange(e, 1, 255, IsAlnum, true); break;
            case 'W': AddRange(e, 1, 255, IsAlnum, false); break;
            case 's': AddRange(e, 1, 255, IsBlank, true); break;
            case 'n': e.Add('\n'); break;
            case 'r': e.Add('\r'); break;
            default: e.Add((unsigned char)*p); break;
            }
            ++p;
        } else {
            e.Add((unsigned char)*p++);
        }
    }
    ++p;
    // The complement flips all 256 bits after every member has been added, so "[^;]" holds every
    // character except ';'.
    if (complement)
        for (uint32_t& word : e.set)
            word = ~word;
    e.set[0] &= ~1u; // the terminator is never part of received text
    return true;
}

// Writes into a ring: after 70 captures, slots 0..5 hold characters 64..69 and slots 6..63 hold
// characters 6..63.
void Capture(S_MATCH& e, char c)
{
    e.captured[e.capturePosition % 64] = c;
    ++e.capturePosition;
}

// Setting failed is what makes the check at the start of match reject every later chunk.
unsigned Fail(M_MATCH* m, S_MATCH& e, expr_result* result)
{
    e.failed = true;
    if (result)
        result->state = MATCH_FAILED;
    return MATCH_FAILED;
}

} // namespace

// Returns 1 for an empty pattern, with count left at 0. Each pass of the loop compiles exactly one
// element, and "^" before it only sets the anchored flag.
int match_init(M_MATCH* m, const char* pattern)
{
    *m = M_MATCH();
    if (!pattern || !*pattern)
        return 1;
    const char* p = pattern;
    while (*p) {
        if (m->count == MATCH_ELEMENTS)
            return -1;
        S_MATCH& e = m->elements[m->count];
        if (*p == '^') {
            e.anchored = true;
            ++p;
        }
        const char c = *p;
        // Only the range 32..255 is added, so control characters such as '\r' and '\n' are not in
        // the set.
        if (c == '.') {
            for (unsigned ch = 32; ch < 256; ++ch)
                e.Add((unsigned char)ch);
            ++p;
            if (!ParseRepeat(p, e))
                return -1;
        } else if (c == '[') {
            ++p;
            if (!ParseSet(p, e) || !ParseRepeat(p, e))
                return -1;
        } else if (!c || IsSpecial(c) || c == '{') {
            return -1; // nothing for a repetition or "^" to apply to, or a stray "(", ")", "]"
        } else if (IsRepeat(p[1])) {
            e.Add((unsigned char)c);
            ++p;
            if (!ParseRepeat(p, e))
                return -1;
        } else {
            // A literal run ends at a special character, at '{', after 63 characters, or just
            // before a character that carries a repetition. So "AB*C" compiles to literal "A", set
            // B*, literal "C".
            e.literal = true;
            while (*p && !IsSpecial(*p) && *p != '{' && e.literalLength < 63) {
                // A character with a repetition after it is an element of its own.
                if (e.literalLength > 0 && IsRepeat(p[1]))
                    break;
                e.literalText[e.literalLength++] = *p++;
            }
        }
        ++m->count;
    }
    return 0;
}

// Returns 1 at once when every element has already completed, or when there are none. Otherwise it
// walks text with whichever element is current.
unsigned match(M_MATCH* m, const char* text, expr_result* result)
{
    if (result)
        result->state = 0;
    if (m->count == 0 || m->current >= m->count) {
        if (result)
            result->state = 1;
        return 1;
    }
    for (int i = 0; i < m->count; ++i)
        if (m->elements[i].failed)
            return Fail(m, m->elements[i], result);

    auto complete = [&]() -> bool {
        ++m->current;
        if (result)
            result->elements = m->current;
        return m->current >= m->count;
    };

    for (const char* p = text; p && *p;) {
        S_MATCH& e = m->elements[m->current];
        const char c = *p;
        // Literals never skip: "OK" fed "xOK" fails on the 'x'.
        if (e.literal) {
            if (c != e.literalText[e.literalPosition])
                return Fail(m, e, result);
            Capture(e, c);
            e.progressed = true;
            ++p;
            if (++e.literalPosition == e.literalLength && complete())
                break;
            continue;
        }
        // A fourth digit against "[\d]{2,3}" makes count 4, which exceeds 3 and fails. A fixed
        // count completes as soon as it is reached, so "{3}" finishes on its third character
        // without waiting for another.
        if (e.InSet((unsigned char)c)) {
            Capture(e, c);
            e.progressed = true;
            ++p;
            if (++e.count > e.max)
                return Fail(m, e, result);
            if (e.min == e.max && e.count == e.min && complete())
                break;
            continue;
        }
        // A variable count only ends when a character outside the set arrives. That character is
        // not consumed, and the loop continues so the next element sees it. "[A-Z]+" fed "BUSY"
        // therefore returns 0 until the "\r" arrives.
        if (e.count >= e.min) {
            // The next element takes over at this character.
            if (complete())
                break;
            continue;
        }
        // An unanchored element that has matched nothing yet drops characters. "A.B" fed "A\nB"
        // skips the '\n', lets "." take the 'B', and is still waiting for its final literal.
        if (e.count == 0 && !e.anchored) {
            ++p; // still looking for the first character of the set
            continue;
        }
        return Fail(m, e, result);
    }
    const unsigned state = m->current >= m->count ? 1 : 0;
    if (result)
        result->state = state;
    return state;
}

// match_init's 1 for an empty pattern is not negative, so it reaches match, which returns 1
// because count is 0.
unsigned match_single(M_MATCH* m, const char* text, const char* pattern, expr_result* result)
{
    if (match_init(m, pattern) < 0)
        return MATCH_FAILED;
    return match(m, text, result);
}

// Copies the last capturePosition characters, at most 64 of them, into m->result in their original
// order. Each call overwrites that buffer. With 100 captured, keep is 64 and the copy starts at
// character 36.
const char* matched(M_MATCH* m, int index)
{
    if (index < 0 || index >= m->count)
        return nullptr;
    const S_MATCH& e = m->elements[index];
    const int total = e.capturePosition;
    const int keep = total < 64 ? total : 64;
    for (int i = 0; i < keep; ++i)
        m->result[i] = e.captured[(total - keep + i) % 64];
    m->result[keep] = '\0';
    return m->result;
}
