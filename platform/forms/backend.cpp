// The backend in use, and how the first paint finds one.
#include "platform/forms/backend.h"

#include "platform/forms/keys.h"
#include "platform/forms/screen.h"

namespace merida::forms {

namespace {
Backend* current = nullptr;
Backend* (*makeBackend)() = nullptr;
}  // namespace

Backend* backend() {
    if (!current && makeBackend) current = makeBackend();
    return current;
}

Backend* setBackend(Backend* b) {
    Backend* old = current;
    current = b;
    return old;
}

void setBackendFactory(Backend* (*factory)()) { makeBackend = factory; }

int readKey() {
    refresh();
    Backend* b = backend();
    return b ? b->readKey() : kEsc;
}

}  // namespace merida::forms
