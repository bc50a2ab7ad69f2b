// The texts of the forms runtime in use.
#include "platform/forms/texts.h"

namespace merida::forms {

namespace {
Texts& current() {
    static Texts t;
    return t;
}
}  // namespace

const Texts& texts() { return current(); }
void setTexts(const Texts& t) { current() = t; }

}  // namespace merida::forms
