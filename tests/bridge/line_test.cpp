// The frame reader of the bridge's line: frames as the DOS forwarder writes them come
// back whole (registers carried over from the previous frame, zero runs unpacked, frames
// split across reads), and every kind of garbage is named and stops the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bridge/line.h"

namespace merida::bridge {
namespace {

// Feeds bytes one at a time; the frames read, and the error if the line broke.
struct Read {
    std::vector<Frame> frames;
    std::string error;
};

Read readAll(FrameReader& reader, const std::string& bytes) {
    Read r;
    for (char c : bytes) {
        FrameReader::Result result = reader.push(static_cast<std::uint8_t>(c));
        if (result == FrameReader::Result::Frame) r.frames.push_back(reader.frame());
        if (result == FrameReader::Result::Garbage) {
            r.error = reader.error();
            break;
        }
    }
    return r;
}

TEST(BridgeLine, CallsComeBackWhole) {
    std::vector<std::uint8_t> band(2408, 0);
    band[0] = 0x80;
    band[700] = 0xFF;
    band[2407] = 0x01;
    RegisterFrame none, header, data;
    header.ax = 6;
    data.ax = 2;
    data.cx = 2408;
    data.ds = 0x1234;
    std::string line = encodeCall(kCallAhead, 0x79, none, header, nullptr, 0) +
                       encodeCall(kCallAhead, 0x79, header, data, band.data(), band.size()) +
                       encodeCall(kCallWithReply, 0x79, data, RegisterFrame{5, 0, 2408, 0, 0, 0, 0x1234}, nullptr, 0);
    // a white band of 2408 bytes is a few runs of 255 on the line
    EXPECT_LT(line.size(), 60u);
    FrameReader reader;
    Read r = readAll(reader, line);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.frames[0].regs, header);
    EXPECT_TRUE(r.frames[0].data.empty());
    EXPECT_EQ(r.frames[1].regs, data);
    EXPECT_EQ(r.frames[1].data, band);
    EXPECT_EQ(r.frames[2].kind, kCallWithReply);
    EXPECT_EQ(r.frames[2].regs.ax, 5);
    EXPECT_EQ(r.frames[2].regs.ds, 0x1234);  // carried over, not sent again
    EXPECT_FALSE(reader.inFrame());

    Read start = readAll(reader, encodeStart(kHook, "C:\\MERIDA\\PCL300.EXE", " LPT1 79"));
    ASSERT_EQ(start.frames.size(), 1u);
    EXPECT_EQ(start.frames[0].mode, kHook);
    EXPECT_EQ(start.frames[0].name, "C:\\MERIDA\\PCL300.EXE");
    EXPECT_EQ(start.frames[0].tail, " LPT1 79");
    EXPECT_EQ(start.frames[0].regs, RegisterFrame{});  // nothing left of the calls before
    Read unload = readAll(reader, encodeUnload());
    ASSERT_EQ(unload.frames.size(), 1u);
    EXPECT_EQ(unload.frames[0].kind, kUnload);
}

TEST(BridgeLine, GarbageIsNamed) {
    using namespace std::string_literals;
    struct Row {
        const char* name;
        std::string bytes;
        const char* error;
    } rows[] = {
        {"unknown kind", "X"s, "unbekannte Rahmenart 88"},
        {"mask beyond BP", "C\x79\x00\x02"s, "Registermaske mit unbekannten Registern"},
        {"run of zero length", "C\x79\x00\x00\x04\x00\x00\x00"s, "Nullfolge der Länge 0"},
        {"run past the count", "C\x79\x00\x00\x04\x00\x41\x00\x04"s, "Nullfolge über das Ende der Daten"},
        {"start of unknown mode", "S\x00\x07"s, "unbekannte Startart 7"},
        {"name too long", "S\x00\x01\x51"s, "Programmname zu lang"},
        {"tail too long", "S\x00\x01\x00\x80"s, "Befehlszeile zu lang"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameReader reader;
        Read r = readAll(reader, row.bytes);
        EXPECT_EQ(r.error, row.error);
        EXPECT_TRUE(r.frames.empty());
        EXPECT_EQ(reader.push('C'), FrameReader::Result::Garbage);  // nothing more is taken
    }
    // A frame cut short is no frame yet, and says so.
    FrameReader reader;
    Read r = readAll(reader, encodeCall(kCallAhead, 0x78, {}, RegisterFrame{0, 0, 3}, reinterpret_cast<const std::uint8_t*>("m10"), 3).substr(0, 8));
    EXPECT_TRUE(r.frames.empty());
    EXPECT_TRUE(reader.inFrame());
}

}  // namespace
}  // namespace merida::bridge
