// A preload for timing the copy engine without the folder index, in the same build:
// with LD_PRELOAD set to it, the kernel's change reports cannot be had, so the DOS
// layer reads a folder whole at every look for a missing name, as it does on a file
// system that does not report every change.
#include <cerrno>

extern "C" int inotify_init1(int) {
    errno = ENOSYS;
    return -1;
}
