// The internal commands of COMMAND.COM that a batch file may name, for both of merida's
// roads: on this host they are lines merida does not carry out (beside REM, SET and
// ECHO, which it does), in DOSBox lines that name no program file.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace merida::tools {

inline constexpr std::array<std::string_view, 34> kInternalCommands = {
    "IF", "GOTO", "FOR", "CALL", "SHIFT", "PAUSE", "CD", "CHDIR", "CLS", "COPY", "DEL", "ERASE", "DIR",
    "MD", "MKDIR", "RD", "RMDIR", "REN", "RENAME", "TYPE", "PATH", "PROMPT", "VER", "VOL", "DATE", "TIME",
    "BREAK", "VERIFY", "CTTY", "LH", "LOADHIGH", "CHCP", "EXIT", "TRUENAME"};

// Whether an upper-case word is one of them.
inline bool isInternalCommand(std::string_view word) {
    return std::find(kInternalCommands.begin(), kInternalCommands.end(), word) != kInternalCommands.end();
}

}  // namespace merida::tools
