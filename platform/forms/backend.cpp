// The backend in use, and how the first paint finds one.
#include "platform/forms/backend.h"

#include "platform/forms/keys.h"
#include "platform/forms/screen.h"
#include "platform/forms/status.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {
Backend* gBackend = nullptr;
Backend* (*makeBackend)() = nullptr;
}  // namespace

Backend* backend() {
    // A factory that returns null is asked again on the next call.
    if (!gBackend && makeBackend) gBackend = makeBackend();
    return gBackend;
}

Backend* setBackend(Backend* b) {
    Backend* old = gBackend;
    gBackend = b;
    return old;
}

void setBackendFactory(Backend* (*factory)()) { makeBackend = factory; }

int readKey() {
    // Shows what was drawn since the last refresh before waiting; the editing loop in form.cpp
    // paints and relies on this.
    refresh();
    Backend* b = backend();
    int key = b ? b->readKey() : kEsc;
    statusKeyRead();
    return key;
}

char waitForLetter(char first, char second) {
    for (;;) {
        int k = readKey();
        // Checked before the cast, which would narrow 377 to 121, a typed 'y'.
        if (k < 0 || k > 255) continue;  // function and cursor keys
        char c = text::asciiUpper(static_cast<char>(k));
        // Returns the caller's own spelling, so askYesNo can compare with gYes whichever case was
        // typed.
        if (c == text::asciiUpper(first)) return first;
        if (c == text::asciiUpper(second)) return second;
    }
}

}  // namespace merida::forms
