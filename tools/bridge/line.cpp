// The frames of the line between the DOS forwarder and the bridge (see line.h): the
// reader the bridge runs on every connection, and the writers of both sides.
#include "tools/bridge/line.h"

namespace merida::bridge {

// Turns a connection's bytes into frames one byte at a time, and builds the byte strings of the
// frames either side sends. FrameReader::push() is a state machine in which each byte fills a
// field and picks the next state, so a frame may arrive in pieces of any size. Calls carry only
// the registers that changed, so encodeCall() and the reader must agree on the previous call's
// registers. Both go through registerAt(), whose order fixes the mask's bits; k must be below
// kRegisterCount.
std::uint16_t& registerAt(RegisterFrame& r, std::size_t k) {
    std::uint16_t* regs[kRegisterCount] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.ds, &r.es, &r.bp};
    return *regs[k];
}

// Broken is a final state: push() answers Garbage to every later byte, and error_ keeps the first
// reason.
FrameReader::Result FrameReader::garbage(std::string why) {
    state_ = State::Broken;
    error_ = std::move(why);
    return Result::Garbage;
}

// The next register the mask names, or the count after the last.
FrameReader::Result FrameReader::nextRegister() {
    while (reg_ < kRegisterCount && !(mask_ >> reg_ & 1)) ++reg_;
    // With no mask bit left, or a mask of 0, the count follows at once.
    state_ = reg_ < kRegisterCount ? State::Register : State::CountLow;
    high_ = false;
    return Result::More;
}

FrameReader::Result FrameReader::startData() {
    // Saved before any data arrives, as the next call's mask is relative to these registers. Start
    // and unload frames never get here, so they leave last_ alone.
    last_ = frame_.regs;
    frame_.data.clear();
    frame_.data.reserve(count_);
    // Without data no further byte would come to complete the frame, so it is handed over here.
    if (count_ == 0) {
        state_ = State::Kind;
        return Result::Frame;
    }
    state_ = State::Data;
    return Result::More;
}

FrameReader::Result FrameReader::push(std::uint8_t b) {
    switch (state_) {
    case State::Broken:
        return Result::Garbage;
    case State::Kind:
        if (b != kCallAhead && b != kCallWithReply && b != kStart && b != kUnload)
            return garbage("unbekannte Rahmenart " + std::to_string(b));
        // nothing of the previous frame stays in this one
        frame_.data.clear();
        frame_.name.clear();
        frame_.tail.clear();
        frame_.regs = {};
        frame_.mode = 0;
        frame_.kind = b;
        state_ = State::Vector;
        return Result::More;
    case State::Vector:
        frame_.vector = b;
        if (frame_.kind == kUnload) {
            state_ = State::Kind;
            return Result::Frame;
        }
        state_ = frame_.kind == kStart ? State::Mode : State::MaskLow;
        return Result::More;
    case State::MaskLow:
        mask_ = b;
        state_ = State::MaskHigh;
        return Result::More;
    case State::MaskHigh:
        mask_ = static_cast<std::uint16_t>(mask_ | b << 8);
        // Bits 0 to 8 shift out, so 0x01FF passes and 0x0200 leaves 1 and is refused.
        if (mask_ >> kRegisterCount) return garbage("Registermaske mit unbekannten Registern");
        // Registers the mask leaves out keep the previous call's values.
        frame_.regs = last_;
        reg_ = 0;
        return nextRegister();
    case State::Register: {
        std::uint16_t& r = registerAt(frame_.regs, reg_);
        if (!high_) {
            // Plain assignment clears the old high byte taken from last_, so the OR for the second
            // byte starts clean.
            r = b;
            high_ = true;
            return Result::More;
        }
        r = static_cast<std::uint16_t>(r | b << 8);
        ++reg_;
        return nextRegister();
    }
    case State::CountLow:
        count_ = b;
        state_ = State::CountHigh;
        return Result::More;
    case State::CountHigh:
        count_ |= static_cast<std::size_t>(b) << 8;
        return startData();
    case State::Data:
        if (b == 0) {
            state_ = State::Run;
            return Result::More;
        }
        frame_.data.push_back(b);
        // Leaves the switch for the completeness check below it, which only data bytes and runs
        // need.
        break;
    case State::Run:
        if (b == 0) return garbage("Nullfolge der Länge 0");
        // A run may end exactly at the count: with 8 of 10 bytes held, 2 is accepted and 3 is
        // garbage.
        if (frame_.data.size() + b > count_) return garbage("Nullfolge über das Ende der Daten");
        // The bytes resize() adds are zero, which is the run itself.
        frame_.data.resize(frame_.data.size() + b);
        state_ = State::Data;
        break;
    case State::Mode:
        if (b != kCheckOnly && b != kHook) return garbage("unbekannte Startart " + std::to_string(b));
        frame_.mode = b;
        state_ = State::NameLength;
        return Result::More;
    case State::NameLength:
        if (b > kMaxName) return garbage("Programmname zu lang");
        frame_.name.clear();
        length_ = b;
        // An empty name must skip State::Name, which would take the tail's length byte as a
        // character.
        state_ = length_ ? State::Name : State::TailLength;
        return Result::More;
    case State::Name:
        frame_.name += static_cast<char>(b);
        if (frame_.name.size() == length_) state_ = State::TailLength;
        return Result::More;
    case State::TailLength:
        if (b > kMaxTail) return garbage("Befehlszeile zu lang");
        frame_.tail.clear();
        length_ = b;
        if (length_ == 0) {
            state_ = State::Kind;
            return Result::Frame;
        }
        state_ = State::Tail;
        return Result::More;
    case State::Tail:
        frame_.tail += static_cast<char>(b);
        if (frame_.tail.size() < length_) return Result::More;
        state_ = State::Kind;
        return Result::Frame;
    }
    // a data byte or a run was taken
    if (frame_.data.size() < count_) return Result::More;
    // Only the state is reset; frame_ stays readable until the next kind byte clears it.
    state_ = State::Kind;
    return Result::Frame;
}

namespace {

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

// `previous` must be the registers of the last call frame sent on this line, or the receiver fills
// the omitted ones with wrong values.
std::string encodeCall(std::uint8_t kind, std::uint8_t vector, const RegisterFrame& previous,
                       const RegisterFrame& regs, const std::uint8_t* data, std::size_t count) {
    std::string out{static_cast<char>(kind), static_cast<char>(vector)};
    // Copies, because registerAt() takes a non-const reference.
    RegisterFrame now = regs, before = previous;
    std::uint16_t mask = 0;
    for (std::size_t k = 0; k < kRegisterCount; ++k)
        if (registerAt(now, k) != registerAt(before, k)) mask = static_cast<std::uint16_t>(mask | 1u << k);
    // If only AX and DX changed, the mask is 0x0009 and goes out as 09 00.
    put16(out, mask);
    for (std::size_t k = 0; k < kRegisterCount; ++k)
        if (mask >> k & 1) put16(out, registerAt(now, k));
    put16(out, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count;) {
        if (data[i] != 0) {
            out += static_cast<char>(data[i++]);
            continue;
        }
        // A run's length is one byte, so longer stretches are split: 300 zeros become 0 255 0 45.
        std::size_t run = 0;
        while (i < count && data[i] == 0 && run < 255) ++i, ++run;
        out += '\0';
        out += static_cast<char>(run);
    }
    return out;
}

std::string encodeStart(std::uint8_t mode, std::string_view name, std::string_view tail) {
    std::string out{static_cast<char>(kStart), '\0', static_cast<char>(mode)};
    out += static_cast<char>(name.size());
    out += name;
    out += static_cast<char>(tail.size());
    out += tail;
    return out;
}

// The character list keeps the zero vector byte, at which a string literal would end.
std::string encodeUnload() { return {static_cast<char>(kUnload), '\0'}; }

std::string encodeReply(std::uint8_t vector, std::uint16_t cx, std::uint16_t dx) {
    std::string out{static_cast<char>(kReply), static_cast<char>(vector)};
    put16(out, cx);
    put16(out, dx);
    return out;
}

std::string encodeStartAnswer(std::uint8_t outcome, std::uint8_t vector, std::uint8_t family,
                              std::string_view text) {
    // Cut before the length is written, so that the length matches the text sent.
    if (text.size() > kMaxText) text = text.substr(0, kMaxText);
    std::string out{static_cast<char>(kStartAnswer), static_cast<char>(outcome), static_cast<char>(vector),
                    static_cast<char>(family)};
    put16(out, static_cast<std::uint16_t>(text.size()));
    out += text;
    return out;
}

}  // namespace merida::bridge
