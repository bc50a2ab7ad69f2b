// The critical-error hook: which host failures are device failures, and how the
// registered handler is asked about them.
#include "platform/dos/critical.h"

#include <cerrno>

namespace merida::dos {
namespace {
CriticalHandler gHandler = nullptr;
}

CriticalHandler setCriticalHandler(CriticalHandler h) {
    CriticalHandler previous = gHandler;
    gHandler = h;
    return previous;
}

CriticalHandler criticalHandler() { return gHandler; }

int criticalCodeOf(int hostErrno, bool writing) {
    switch (hostErrno) {
    case EROFS:
        return kWriteProtected;
    case EIO:
        return writing ? kWriteFault : kReadFault;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
        return kDriveNotReady;
    case EMEDIUMTYPE:
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case EREMOTEIO:
    case ENOLINK:
    case ECOMM:
        return kGeneralFailure;
    default:
        return -1;
    }
}

CriticalAnswer raiseCriticalError(int code, int drive, bool writing, bool nonDisk) {
    if (!gHandler) return CriticalAnswer::Fail;
    // AH: fail, retry and ignore are allowed (bits 3-5), bit 0 tells a write.
    std::uint16_t ah = 0x38 | (writing ? 0x01 : 0x00);
    std::uint16_t ax = static_cast<std::uint16_t>((ah << 8) | (drive & 0xFF));
    if (nonDisk) ax |= 0x8000;
    std::uint16_t di = static_cast<std::uint16_t>(code & 0xFF);
    switch (gHandler(ax, di)) {
    case 'R':
    case 'r':
        return CriticalAnswer::Retry;
    case 'I':
    case 'i':
        return CriticalAnswer::Ignore;
    default:
        return CriticalAnswer::Fail;
    }
}

}  // namespace merida::dos
