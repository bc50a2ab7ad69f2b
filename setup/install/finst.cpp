// The first installation: the form "finst" and what its handlers do.
#include "setup/install/finst.h"

namespace merida::setup {

FinstPuffer finst{};

}  // namespace merida::setup
