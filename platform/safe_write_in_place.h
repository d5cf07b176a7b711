// In place: how the safe write (safe_write.h) writes a file where it stands, when no temporary
// can take its name (a folder that takes no new files, a file mounted over its name). State:
// none.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes the regular file open for writing on handle hold exactly the length bytes given, or
// leaves it as it was. An advisory lock on the file (flock, waited for) makes concurrent writers
// follow one another, and the process's signals are held off from the first byte written until
// the file is whole and flushed, so that no signal ends the process half-way. The bytes beyond
// the old end go first, into room reserved where the file system can reserve it: when they
// cannot all be written (no room, a file-size limit), the file is cut back to its old length, its
// old bytes untouched. Then the bytes over the old ones, the cut to the new length and the flush.
// 0, or the errno of the failure.
int SafeWriteInPlace(int handle, const uint8_t* bytes, size_t length);
