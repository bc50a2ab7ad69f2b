// The keys a fuzz input types into the headless screen: a byte below 32 picks one of
// the runtime's special keys, any other byte is that printable key. When the input's
// keys are used up, Esc and 'j' follow in turn, which leaves every form and menu. The
// runtime speaks setup's words and takes its answer letters, as in setup. Only the
// first kMostKeys keys are typed: every key repaints the screen, and an input of
// thousands of keys (a copied library text, say) would take seconds a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/forms/forms.h"
#include "platform/forms/headless.h"
#include "platform/forms/keys.h"
#include "setup/messages/bildschirm.h"

namespace merida::fuzz {

inline constexpr std::size_t kMostKeys = 1024;

inline void typeKeys(const std::uint8_t* data, std::size_t size) {
    namespace forms = merida::forms;
    static constexpr int kSpecial[] = {
        forms::kEnter, forms::kEsc,   forms::kTab,   forms::kShiftTab, forms::kUp,    forms::kDown,
        forms::kLeft,  forms::kRight, forms::kHome,  forms::kEnd,      forms::kPgUp,  forms::kPgDn,
        forms::kInsert, forms::kDelete, forms::kBackspace, forms::kF1, forms::kF2,    forms::kF10,
        forms::kF3,    forms::kAltF10, forms::kAltF1, forms::kAltF2,  forms::kResize, setup::kJa, setup::kNein, ' ',
        forms::kCtrlY};
    forms::headless::start(25);
    setup::bildschirmEinrichten();
    forms::setAnswerLetters(setup::kJa, setup::kNein);
    for (std::size_t i = 0; i < size && i < kMostKeys; ++i) {
        int k = data[i] < 32 ? kSpecial[data[i] % (sizeof kSpecial / sizeof kSpecial[0])] : data[i];
        forms::headless::feedKeys({k});
    }
    static int turn = 0;
    turn = 0;
    forms::headless::onWait([] { return ++turn % 2 ? int{forms::kEsc} : int{setup::kJa}; });
}

}  // namespace merida::fuzz
