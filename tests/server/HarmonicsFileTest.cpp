// Damaged harmonics files: each is refused with one message that names the file, before
// libtcd (which aborts on them) reads a byte of it.
#include "harmonics/Harmonics.h"
#include "harmonics/TcdCheck.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace marlune::tide {
namespace {

namespace fs = std::filesystem;

const std::string &realFile()
{
    static const std::string bytes = [] {
        std::ifstream in(MARLUNE_HARMONICS_FILE, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

/** A scratch directory for this test binary, removed at exit. */
const fs::path &scratch()
{
    static const struct Dir
    {
        fs::path path = fs::temp_directory_path() /
                        ("marlune-tcd-" + std::to_string(static_cast<long>(getpid())));
        Dir() { fs::create_directories(path); }
        ~Dir() { fs::remove_all(path); }
    } dir;
    return dir.path;
}

std::string write(const std::string &name, const std::string &bytes)
{
    const fs::path p = scratch() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

constexpr std::size_t headerSize = 4096; // as the real file's header says

/**
 * The real file with its header text edited and its checksum made to match again: what a
 * faulty writer would leave, which only the checks of the contents can catch.
 */
std::string withHeader(const std::function<void(std::string &)> &edit)
{
    const std::string &real = realFile();
    std::string text = real.substr(0, real.find('\0'));
    edit(text);
    text.resize(headerSize, '\0');
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(text.data()), headerSize);
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>(crc >> shift & 0xff);
    return text + real.substr(headerSize + 4);
}

/** One header line's value changed by `edit`, checksum fixed. */
std::string withValue(const std::string &key, const std::function<void(std::string &)> &edit)
{
    return withHeader([&](std::string &text) {
        const auto at = text.find("[" + key + "] = ");
        ASSERT_NE(at, std::string::npos) << key;
        const auto from = at + key.size() + 5;
        std::string value = text.substr(from, text.find('\n', from) - from);
        edit(value);
        text.replace(from, text.find('\n', from) - from, value);
    });
}

/** The lowest bit of the value's last character flipped (5407 becomes 5406), checksum fixed. */
std::string flippedValue(const std::string &key)
{
    return withValue(key, [](std::string &v) { v.back() ^= 1; });
}

/** One byte of the header text flipped, checksum fixed. */
std::string flippedByte(std::size_t at, unsigned char mask)
{
    return withHeader([&](std::string &text) { text[at] = static_cast<char>(text[at] ^ mask); });
}

/**
 * The real file with station record `n`'s type set to `type`. Records start with a 16-bit
 * size and a 4-bit type (as the real header says); the first one is where a walk by those
 * sizes, over types 1 and 2 only, meets the file's end after every record.
 */
std::string withRecordType(std::size_t n, unsigned type)
{
    std::string b = realFile();
    const auto byte = [&b](std::size_t at) { return static_cast<unsigned char>(b[at]); };
    const auto count = b.find("[NUMBER OF RECORDS] = ") + 22;
    const std::size_t records = std::stoul(b.substr(count, b.find('\n', count) - count));
    std::vector<std::size_t> starts;
    for (std::size_t first = headerSize + 4; first < b.size() && starts.size() != records;
         ++first) {
        starts.clear();
        for (std::size_t at = first; at + 3 <= b.size() && starts.size() < records;) {
            const std::size_t size = byte(at) << 8 | byte(at + 1);
            const unsigned kind = byte(at + 2) >> 4;
            if (size < 3 || (kind != 1 && kind != 2))
                break;
            starts.push_back(at);
            at += size;
            if (starts.size() == records && at != b.size())
                starts.clear();
        }
    }
    EXPECT_EQ(starts.size(), records);
    if (n < starts.size())
        b[starts[n] + 2] = static_cast<char>((byte(starts[n] + 2) & 0x0f) | type << 4);
    return b;
}

struct Damage
{
    const char *name;
    std::function<std::string()> bytes; // empty: a directory in its place
    const char *why;                    // part of the message
};

class DamagedFile : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedFile, IsRefusedWithItsName)
{
    const auto &p = GetParam();
    std::string path;
    if (p.bytes) {
        path = write(p.name, p.bytes());
    } else {
        path = (scratch() / p.name).string();
        fs::create_directories(path);
    }
    try {
        (void)loadHarmonics(path);
        FAIL() << "loaded " << p.name;
    } catch (const HarmonicsFileError &e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(p.why), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

const auto cut = [](std::size_t size) { return [size] { return realFile().substr(0, size); }; };

INSTANTIATE_TEST_SUITE_P(
    Harmonics, DamagedFile,
    ::testing::Values(
        Damage{"Empty", [] { return std::string(); }, "empty"},
        Damage{"Directory", {}, "not a regular file"},
        Damage{"CutInTheHeader", cut(1000), "no complete header"},
        Damage{"CutAfterTheHeader", cut(4096), "the file has 4096"},
        Damage{"CutAt16KiB", cut(16384), "the file has 16384"},
        Damage{"CutInTheTables", cut(347024), "the file has 347024"},
        Damage{"CutInTheRecords", cut(1000000), "the file has 1000000"},
        Damage{"OneByteShort", [] { return realFile().substr(0, realFile().size() - 1); },
               "bytes, the file has"},
        Damage{"OneByteTooMany", [] { return realFile() + '\0'; }, "bytes, the file has"},
        Damage{"NotTcdAtAll", [] { return std::string(5000, 'x'); }, "no complete header"},
        Damage{"HeaderEditedChecksumNot",
               [] {
                   std::string b = realFile();
                   b[b.find("[LAST MODIFIED] = 2019") + 21] = '8';
                   return b;
               },
               "checksum"},
        Damage{"ChecksumFlipped",
               [] {
                   std::string b = realFile();
                   b[headerSize + 2] ^= 0x10;
                   return b;
               },
               "checksum"},
        // Sizes, counts and field widths of the header, each one bit off.
        Damage{"Records", [] { return flippedValue("NUMBER OF RECORDS"); },
               "damaged harmonics file"},
        // The checksum sits where the header says the header ends.
        Damage{"HeaderSize", [] { return flippedValue("HEADER SIZE"); }, "checksum"},
        Damage{"EndOfFile", [] { return flippedValue("END OF FILE"); }, "the header gives"},
        Damage{"Years", [] { return flippedValue("NUMBER OF YEARS"); }, "damaged harmonics file"},
        Damage{"Constituents", [] { return flippedValue("CONSTITUENTS"); },
               "damaged harmonics file"},
        Damage{"SpeedBits", [] { return flippedValue("SPEED BITS"); }, "damaged harmonics file"},
        Damage{"NodeBits", [] { return flippedValue("NODE BITS"); }, "damaged harmonics file"},
        Damage{"RecordSizeBits", [] { return flippedValue("RECORD SIZE BITS"); },
               "damaged harmonics file"},
        Damage{"TzfileSize", [] { return flippedValue("TZFILE SIZE"); }, "damaged harmonics file"},
        Damage{"DatumBits", [] { return flippedValue("DATUM BITS"); }, "damaged harmonics file"},
        Damage{"TooManyTzfiles", [] { return withValue("TZFILES", [](auto &v) { v = "1025"; }); },
               "[TZFILES] = 1025"},
        Damage{"WidthOfZero", [] { return withValue("DATE BITS", [](auto &v) { v = "0"; }); },
               "[DATE BITS] = 0"},
        Damage{"NotANumber", [] { return withValue("NODE BITS", [](auto &v) { v = "1x"; }); },
               "[NODE BITS] = 1x"},
        Damage{"KeyRenamed", [] { return flippedByte(realFile().find("RECORDS]") + 6, 1); },
               "[NUMBER OF RECORDR]"},
        Damage{"LineBroken", [] { return flippedByte(realFile().find("[START YEAR]"), 0x20); },
               "malformed header line"},
        Damage{"MarkerBroken",
               [] { return flippedByte(realFile().find("[END OF ASCII HEADER DATA]") + 3, 1); },
               "no complete header"},
        // A scale decodes every speed wrong: M2 gives it away.
        Damage{"SpeedScale", [] { return flippedValue("SPEED SCALE"); }, "constituent M2"},
        Damage{"SpeedOffset",
               [] { return withValue("SPEED OFFSET", [](auto &v) { v.front() ^= 4; }); },
               "constituent M2"},
        // A zero scale divides every height by nothing; the checksum matches.
        Damage{"AmplitudeScaleZero",
               [] { return withValue("AMPLITUDE SCALE", [](auto &v) { v = "0"; }); },
               "[AMPLITUDE SCALE] = 0 is out of range"},
        Damage{"DatumOffsetScaleZero",
               [] { return withValue("DATUM OFFSET SCALE", [](auto &v) { v = "0"; }); },
               "[DATUM OFFSET SCALE] = 0"},
        // libtcd ends the process (exit code 255) on a record of a type it does not know.
        Damage{"RecordOfUnknownType", [] { return withRecordType(100, 12); },
               "station record 100 has the unknown type 12"},
        Damage{"KeyUnknown", [] { return flippedByte(realFile().find("DIRECTION BITS]") + 2, 4); },
               "unknown or repeated header entry [DIVECTION BITS]"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Harmonics, TheRealFilePassesTheChecks)
{
    EXPECT_NO_THROW(checkTcdFile(MARLUNE_HARMONICS_FILE));
}

// Whatever a single bit does to a header with a matching checksum, loading refuses it with
// a message or loads it, in a child process here since the last resort is exit code 2.
TEST(Harmonics, EveryHeaderByteFlippedIsRefusedOrHarmless)
{
    const std::size_t end = realFile().find("[END OF ASCII HEADER DATA]");
    const std::string path = (scratch() / "flipped.tcd").string();
    int refused = 0, loaded = 0;
    for (std::size_t at = 0; at < end; at += 5) {
        write("flipped.tcd", flippedByte(at, 0x04));
        try {
            checkTcdFile(path);
        } catch (const HarmonicsFileError &) {
            ++refused;
            continue;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(STDERR_FILENO);
            try {
                _exit(loadHarmonics(path).stations.size() > 1000 ? 0 : 3);
            } catch (const HarmonicsFileError &) {
                _exit(2);
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "byte " << at << " ended the loader by a signal";
        const int code = WEXITSTATUS(status);
        EXPECT_TRUE(code == 0 || code == 2) << "byte " << at << ": exit code " << code;
        (code == 0 ? loaded : refused) += 1;
    }
    EXPECT_GT(refused, 100);
    RecordProperty("refused", refused);
    RecordProperty("loaded", loaded);
}

} // namespace
} // namespace marlune::tide
