// The path form of the directory questions.
#include "setup/handlers/pfadform.h"

#include <string>

#include "platform/forms/forms.h"
#include "platform/text/cp437.h"
#include "setup/store/variablen.h"

namespace merida::setup {

namespace forms = merida::forms;

// Builds a form of one field, runs it and frees it within a single call; the answer travels
// through programmPfad, the field's buffer, and the return value tells only how the form was left.
int pfadFormular(std::string_view zeile2, std::string_view hilfe) {
    forms::Form* f = forms::newForm("", 2, 10, 7, 60, 1, true);
    f->singleFrame = true;
    f->enterSaves = true;  // one question: Enter answers it, as F10 does
    forms::addLabel(f, 1, forms::kCentred, "Geben Sie den vollständigen Pfad an,"_cp);
    forms::addLabel(f, 2, forms::kCentred, zeile2);
    forms::addLabel(f, 4, 1, "Pfad:");
    forms::addField(f, forms::FieldKind::Text, 4, 6, 50, 80).help = std::string(hilfe);
    forms::bindBuffer(f, programmPfad.z.data(), programmPfad.z.size());
    int code = forms::runForm(f);
    // Must come before freeForm, while the fields still exist.
    forms::storeFields(f);
    forms::freeForm(f);
    return code;
}

}  // namespace merida::setup
