/*
 * Turns text from and for web requests into forms that can be sent or trusted to parse: markup
 * escaping, percent coding, a UTF-8 check, and event times for people. The string functions walk
 * the bytes once from front to back and keep no state between calls. Decoding and validation
 * report bad input through their return value, while escaping and encoding accept any bytes. Event
 * times are rounded to a whole minute first and then handed to the station's clock for wording.
 */
#include "http/Text.h"

#include <array>

namespace marlune::tide {

void appendEscaped(std::string &out, std::string_view s)
{
    // Runs of plain characters go in with one append each.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Stays null for a plain character, whose case leaves through continue, so the lines after
        // the switch run just for characters that are replaced or dropped.
        const char *entity = nullptr;
        switch (c) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                continue;
            entity = ""; // forbidden in XML 1.0: dropped
        }
        out.append(s.data() + plain, i - plain);
        out += entity;
        // The next run starts after the replaced character. For "a<b" the appends are "a", "&lt;"
        // and, after the loop, "b".
        plain = i + 1;
    }
    out.append(s.data() + plain, s.size() - plain);
}

std::string escapeMarkup(std::string_view s)
{
    std::string out;
    // An eighth more than the input leaves room for a few entities before the string has to grow.
    out.reserve(s.size() + s.size() / 8);
    appendEscaped(out, s);
    return out;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%') {
            // Both digits must lie inside the input: "%4" has size 2, and 0 + 2 >= 2 refuses it,
            // while "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= s.size())
                return std::nullopt;
            const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string percentEncode(std::string_view s)
{
    // Seventeen places, because the literal brings its closing zero along.
    static constexpr std::array<char, 17> hex{"0123456789ABCDEF"};
    std::string out;
    for (const char c : s) {
        // Unsigned, so that bytes from 0x80 up give an index of 8 to 15 in the shift below and not
        // a negative one.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' ||
                                u == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is refused before its missing bytes are read.
        if (i + static_cast<std::size_t>(len) > s.size())
            return false;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length. C0 AF decodes to 0x2F, below the 0x80 that two
        // bytes must reach, so it is an overlong form; F4 90 80 80 gives 0x110000, which is too
        // high.
        if (cp < smallest[static_cast<std::size_t>(len)] || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

std::chrono::sys_seconds shownInstant(std::chrono::sys_seconds t)
{
    // floor, not truncation toward zero, so instants before 1970 round the same way.
    return std::chrono::floor<std::chrono::minutes>(t + std::chrono::seconds{30});
}

std::string eventTime(const StationClock &clock, std::chrono::sys_seconds t, HourClock hours)
{
    // Rounding comes before the split into hours and minutes, so 14:59:30 becomes 15:00 and the
    // carry reaches the hour.
    return clock.timeOfDay(shownInstant(t), hours == HourClock::TwentyFour);
}

} // namespace marlune::tide
