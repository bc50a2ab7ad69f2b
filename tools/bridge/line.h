// The serial line between a DOS program in DOSBox and the host bridge: the frames the
// resident DOS forwarder (dos/forward.asm) sends over COM1 and the frames the bridge
// (tools/bridge/bridge.cpp) answers with. This header is the protocol's one
// description; the DOS side repeats its constants as nasm equates.
//
// DOS -> host. Every frame starts with its kind and a vector number.
//
//   'C' a call whose registers come back unchanged, sent ahead (the DOS program goes
//       on at once);
//   'Q' a call with a reply (printer functions 0, 4, 5; plotter 'f', 'd', 'z'), and
//       the end of a job (printer functions 3 and 10, plotter 'h'), so that the DOS
//       program goes on only once its page or drawing is on the host: the forwarder
//       waits for the host's 'R'.
//       kind, vector, mask (2 bytes), registers, count (2 bytes), data
//       mask:      bit k set = register k follows (k: 0 AX, 1 BX, 2 CX, 3 DX, 4 SI,
//                  5 DI, 6 DS, 7 ES, 8 BP); a register not sent has the value it had
//                  in this line's previous call frame (all zero before the first);
//                  bits 9 to 15 are never set
//       registers: those of the mask, in that order, 2 bytes each
//       count:     how many bytes at DS:SI the call carries (0 when the function
//                  carries none; CX for printer functions 2 and 11 and for every
//                  plotter call)
//       data:      the count bytes, coded: a byte other than 0 stands for itself, a
//                  0 followed by n (1 to 255) stands for n zero bytes; a run that would
//                  pass count, or a 0 followed by 0, is garbage
//   'S' start: kind, vector (0), mode, name length, name, tail length, tail
//       mode:      0 = only check the command line, 1 = check it and hook the vector
//                  on the host (start or find the Linux driver)
//       name:      the program's DOS name as DOS started it ("C:\MERIDA\PCL300.EXE"),
//                  at most 80 bytes
//       tail:      its command tail as DOS keeps it (" LPT1 79"), at most 127 bytes
//   'U' unload: kind, vector (0): the DOS unloader has unhooked the forwarders in DOS;
//       the host ends the drivers of the PC (as entlade does) and answers with 'T'
//
// host -> DOS.
//
//   'R' the reply of a 'Q': 'R', vector, CX (2 bytes), DX (2 bytes)
//   'T' the answer to an 'S' or a 'U': 'T', outcome, vector, family, length (2 bytes), text
//       outcome:   0 = go on (mode 0: the command line is good, test the vector;
//                  mode 1: the vector is hooked on the host, hook it in DOS and stay
//                  resident), 1 = end the program (after printing the text)
//       family:    0 printer (vector 79h by default), 1 plotter (78h)
//       text:      what the DOS program prints (CP437, lines ended by CR LF): the
//                  driver's message or its banner (for 'U': what entlade said), at
//                  most kMaxText bytes
//
// All numbers of two bytes are little-endian, as the 8086 keeps them. The line is a
// byte stream without framing of its own: a kind the list does not have is garbage,
// and garbage ends the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/interrupts.h"

namespace merida::bridge {

using dos::RegisterFrame;

inline constexpr std::uint8_t kCallAhead = 'C';
inline constexpr std::uint8_t kCallWithReply = 'Q';
inline constexpr std::uint8_t kStart = 'S';
inline constexpr std::uint8_t kUnload = 'U';
inline constexpr std::uint8_t kReply = 'R';
inline constexpr std::uint8_t kStartAnswer = 'T';

inline constexpr std::uint8_t kCheckOnly = 0;
inline constexpr std::uint8_t kHook = 1;
inline constexpr std::uint8_t kGoOn = 0;
inline constexpr std::uint8_t kEnd = 1;
inline constexpr std::uint8_t kPrinterFamily = 0;
inline constexpr std::uint8_t kPlotterFamily = 1;

// Our DOS programs hold a mark from offset 3 on (after their first jump): the
// forwarder "MERIDA-DOS-TREIBER" (the DOS unloader knows a forwarder's vector by it),
// the unloader "MERIDA-DOS-ENTLADE". merida on Linux knows a batch line naming one of
// them by the common start and runs the Linux program of that DOS name instead.
inline constexpr std::string_view kDosProgramMark = "MERIDA-DOS-";
inline constexpr std::string_view kForwarderMark = "MERIDA-DOS-TREIBER";
inline constexpr std::size_t kMarkAt = 3;

inline constexpr std::size_t kRegisterCount = 9;
inline constexpr std::size_t kMaxName = 80;
inline constexpr std::size_t kMaxTail = 127;
inline constexpr std::size_t kMaxText = 1024;

// One frame from DOS, decoded.
struct Frame {
    std::uint8_t kind = 0;
    std::uint8_t vector = 0;
    RegisterFrame regs;               // calls
    std::vector<std::uint8_t> data;   // calls: the bytes at DS:SI
    std::uint8_t mode = 0;            // start
    std::string name, tail;           // start
};

// Reads frames from the bytes of one line as they come, in pieces of any size.
class FrameReader {
public:
    enum class Result { More, Frame, Garbage };

    // Takes one byte: More while a frame is incomplete, Frame when byte completed
    // one (frame() holds it until the next push), Garbage when the line broke the
    // protocol (error() says how; the reader takes nothing more).
    Result push(std::uint8_t byte);
    const Frame& frame() const { return frame_; }
    const std::string& error() const { return error_; }
    // Whether a frame is begun and not complete.
    bool inFrame() const { return state_ != State::Kind; }

private:
    enum class State { Kind, Vector, MaskLow, MaskHigh, Register, CountLow, CountHigh, Data, Run,
                       Mode, NameLength, Name, TailLength, Tail, Broken };
    Result garbage(std::string why);
    Result nextRegister();
    Result startData();

    State state_ = State::Kind;
    Frame frame_;
    RegisterFrame last_;        // the previous call frame's registers
    std::uint16_t mask_ = 0;
    std::size_t reg_ = 0;       // register being read
    bool high_ = false;         // its second byte next
    std::size_t count_ = 0;     // bytes at DS:SI the call carries
    std::size_t length_ = 0;    // of the name or tail being read
    std::string error_;
};

// The register of index k (0 AX ... 8 BP).
std::uint16_t& registerAt(RegisterFrame& r, std::size_t k);

// A call frame as the DOS forwarder writes it, after the call frame `previous` on the
// same line; count bytes of data (the function's data, 0 when it carries none).
std::string encodeCall(std::uint8_t kind, std::uint8_t vector, const RegisterFrame& previous,
                       const RegisterFrame& regs, const std::uint8_t* data, std::size_t count);
// A start frame, an unload frame.
std::string encodeStart(std::uint8_t mode, std::string_view name, std::string_view tail);
std::string encodeUnload();
// The host's reply to a 'Q' and its answer to an 'S'.
std::string encodeReply(std::uint8_t vector, std::uint16_t cx, std::uint16_t dx);
std::string encodeStartAnswer(std::uint8_t outcome, std::uint8_t vector, std::uint8_t family,
                              std::string_view text);

}  // namespace merida::bridge
