// The start-up state of setup that the shell owns (the paths quellPfad, parameterPfad and
// parameterPfadGesetzt live with the configuration variables in setup/config/variablen.h),
// and the status line. (The transfer buffer kopierPuffer is in setup/install/kopieren.h.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace merida::forms {
struct Window;
}

namespace merida::setup {

extern std::int16_t testAnzeige;   // -T given: show the resolved paths
extern std::int16_t installiert;   // the first installation copied every file
extern std::int16_t pfadBekannt;   // the installation directory is known in this run

// The status line on the last screen row (attribute 3), open from start-up to the end.
extern merida::forms::Window* statusZeile;

}  // namespace merida::setup
