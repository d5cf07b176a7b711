// In place: how the safe write (safe_write.h) writes a file where it stands, when no temporary
// can take its name (a folder that takes no new files, a file mounted over its name). State:
// none.
#pragma once

#include <cstddef>
#include <cstdint>

// How long a write in place waits for another program's lock on the file.
constexpr int kLockWaitSeconds = 5;

// Makes the regular file open for writing on handle hold exactly the length bytes given, or
// leaves it as it was. An advisory lock on the file (flock) makes concurrent writers follow one
// another: with a function given to SafeWriteInPlaceStopWaiting (the programs), it is waited for
// at most kLockWaitSeconds (EWOULDBLOCK: another program is writing the file), and the wait ends
// early (EINTR) when that function says so; without one (a tool) it is waited for as long as it
// takes. The process's signals are held off from the first byte
// written until the file is whole and flushed, so that no signal ends the process half-way. The
// bytes beyond the old end go first, into room reserved where the file system can reserve it,
// and are flushed: when they cannot all be written (no room, a file-size limit), the file is cut
// back to its old length, its old bytes untouched. Then the bytes over the old ones but the first
// two, a flush, the first two (a face's sizes: until they change, a reader reads a face of the old
// sizes), the cut to the new length and the flush. 0, or the errno of the failure.
//
// What a process killed half-way (SIGKILL, a power cut) can leave, in order of the steps: the old
// file whole (with or without new bytes beyond its end, which a face's reader never reads); the
// old first two bytes over a mix, the new bytes up to some point and the old ones after it; the
// new file whole, perhaps still followed by old bytes beyond its end.
int SafeWriteInPlace(int handle, const uint8_t* bytes, size_t length);

// The function a lock wait asks, every 10 ms, whether to stop (a Ctrl-Break or a signal to end
// has come); nullptr for none (the default: a tool, whose signals end it at once, waits without
// bound).
void SafeWriteInPlaceStopWaiting(bool (*stop)());
