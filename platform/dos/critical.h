// The critical-error hook of the DOS layer: where device failures (a drive whose
// medium is missing, a write-protected disk, an I/O error) are reported while the
// failing file operation is still running, as DOS does with interrupt 24h. The
// registered handler sees the AX and DI values DOS would pass and answers with a
// letter; the operation obeys it.
#pragma once

#include <cstdint>

namespace merida::dos {

// Called inside the failing operation. ax: bit 15 set = not a disk error; bits 8-13
// as DOS sets them (bit 8 = writing, bits 11-13 = fail, retry and ignore allowed);
// low byte = drive, 0 = A. di: low byte = critical-error code. Answers 'R' (retry the
// operation), 'I' (ignore the failure) or 'C' (fail the operation with the error
// value code + 19). Any other letter fails the operation as 'C' does.
using CriticalHandler = char (*)(std::uint16_t ax, std::uint16_t di);

// Registers h and returns the previous handler. Null restores the DOS default,
// which fails the operation at once.
CriticalHandler setCriticalHandler(CriticalHandler h);
CriticalHandler criticalHandler();

// Critical-error codes (low byte of DI).
inline constexpr int kWriteProtected = 0;
inline constexpr int kDriveNotReady = 2;
inline constexpr int kWriteFault = 10;
inline constexpr int kReadFault = 11;
inline constexpr int kGeneralFailure = 12;

// The error value an operation returns when its critical error is failed ('C').
constexpr int criticalErrorValue(int code) { return code + 19; }

// True for the error values of failed critical errors (19-31).
constexpr bool isCriticalErrorValue(int error) {
    return error >= criticalErrorValue(kWriteProtected) && error <= criticalErrorValue(kGeneralFailure);
}

enum class CriticalAnswer { Retry, Ignore, Fail };

// The critical-error code of a host failure, or -1 when the failure is an ordinary
// DOS error (file missing, access denied, ...) and not a device failure.
int criticalCodeOf(int hostErrno, bool writing);

// Calls the registered handler for code on drive (0 = A) and tells what to do.
CriticalAnswer raiseCriticalError(int code, int drive, bool writing, bool nonDisk = false);

}  // namespace merida::dos
