// setup's menu tree as the program loads it: data/setup.vvd bound to the real callback
// and buffer tables of setup/shell/tabellen.
#pragma once

#include <gtest/gtest.h>

#include "platform/forms/library.h"
#include "setup/shell/tabellen.h"

namespace merida::setup::test {

// The tree (freed with forms::freeMenuTree), or null after a failure of the test that
// says why.
inline forms::Menu* setupMenue() {
    forms::OpenedLibrary lib = forms::openLibrary(MERIDA_SOURCE_DIR "/data/setup.vvd");
    if (!lib.library) {
        ADD_FAILURE() << lib.error;
        return nullptr;
    }
    forms::LoadedMenu geladen = forms::loadMenu(lib.library, "mainmenu", funktionsTabelle, datenTabelle);
    forms::closeLibrary(lib.library);
    if (!geladen.menu) ADD_FAILURE() << geladen.error;
    return geladen.menu;
}

}  // namespace merida::setup::test
