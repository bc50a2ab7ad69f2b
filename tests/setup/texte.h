// The labels of setup.vvd for the tests that say a text is not on the screen: named by
// form and row and read from the library itself, so a changed label fails such a test
// at the look-up instead of leaving it true for ever.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "tests/support/support.h"

namespace merida::setup::test {

// The text of the label in row zeile of the form (UTF-8, as setup.vvd has it); a test
// failure and an empty text when the form has no label there.
inline std::string vvdLabel(std::string_view form, int zeile) {
    std::istringstream in(merida::test::readFile(MERIDA_SOURCE_DIR "/data/setup.vvd"));
    const std::string anfang = "label " + std::to_string(zeile) + " ";
    bool drin = false;
    for (std::string z; std::getline(in, z);) {
        std::string_view l(z);
        l.remove_prefix(std::min(l.find_first_not_of(' '), l.size()));
        if (l.starts_with("form ")) drin = l.substr(5) == form;
        else if (drin && l.starts_with(anfang) && l.ends_with('"') && l.find('"') < l.size() - 1)
            return std::string(l.substr(l.find('"') + 1, l.size() - l.find('"') - 2));
    }
    ADD_FAILURE() << "setup.vvd: form " << form << " has no label in row " << zeile;
    return {};
}

}  // namespace merida::setup::test
