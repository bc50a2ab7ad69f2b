// libFuzzer target for the frame reader of the bridge's line: any bytes from a DOS
// connection are read without a crash or a hang, and every frame read comes back the
// same when written again the way the DOS forwarder writes it and read once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tools/bridge/line.h"

using merida::bridge::Frame;
using merida::bridge::FrameReader;

namespace {

// The frame written again and read by a fresh reader that has seen `previous`.
void roundTrip(const Frame& f, const merida::bridge::RegisterFrame& previous) {
    bool call = f.kind == merida::bridge::kCallAhead || f.kind == merida::bridge::kCallWithReply;
    std::string bytes = f.kind == merida::bridge::kStart    ? merida::bridge::encodeStart(f.mode, f.name, f.tail)
                        : f.kind == merida::bridge::kUnload ? merida::bridge::encodeUnload()
                        : merida::bridge::encodeCall(f.kind, f.vector, previous, f.regs, f.data.data(), f.data.size());
    FrameReader again;
    if (call) {
        // bring the second reader to the same previous registers
        std::string first = merida::bridge::encodeCall(merida::bridge::kCallAhead, 0, {}, previous, nullptr, 0);
        for (char c : first) again.push(static_cast<std::uint8_t>(c));
    }
    FrameReader::Result last = FrameReader::Result::More;
    for (char c : bytes) last = again.push(static_cast<std::uint8_t>(c));
    if (last != FrameReader::Result::Frame) std::abort();
    const Frame& g = again.frame();
    if (g.kind != f.kind || g.regs != f.regs || g.data != f.data || g.name != f.name || g.tail != f.tail) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FrameReader reader;
    merida::bridge::RegisterFrame previous;
    for (std::size_t k = 0; k < size; ++k) {
        FrameReader::Result r = reader.push(data[k]);
        if (r == FrameReader::Result::Garbage) break;
        if (r == FrameReader::Result::Frame) {
            const Frame& f = reader.frame();
            roundTrip(f, previous);
            if (f.kind == merida::bridge::kCallAhead || f.kind == merida::bridge::kCallWithReply) previous = f.regs;
        }
    }
    return 0;
}
