// setup, the installation and configuration program of MERIDA 4.0.
#include "setup/shell/start.h"

int main(int argc, char** argv) { return merida::setup::programm(argc, argv); }
