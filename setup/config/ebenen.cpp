// The forms Ebenenfarbe and Linientypen: layer colours and line types.
#include "setup/config/ebenen.h"

namespace merida::setup {

EbenenfarbePuffer dfmEbenenfarbe{};
LinientypenPuffer dfmLinientypen{};

}  // namespace merida::setup
