// Files: the DOS file services over the host file system. Names reach the file system exactly
// as given, up to 79 characters (kDosNameLength); a longer name is refused as "path not found"
// (error 3), never cut into another name, and an empty name is refused as "file not found"
// (error 2), never taken to mean standard input or output.
//
// Every operation returns 0 or the DOS error number of its failure (2 file not found, 3 path
// not found, 4 too many open files, 5 access denied, 100 disk read error for a block read that
// gets fewer bytes than asked, 101 disk write error for a block write that the disk does not
// take whole, 103 file not open, 150 and above for a critical error). The caller follows each
// call with IoCheck (runtime.h), or, where the program carries on after a failure, tests the
// number itself.
//
// Read-only: a file whose write permission bits are all clear counts as the DOS read-only
// attribute whoever runs the program, so opening it (which asks for read and write access) or
// creating over it gives error 5.
#pragma once

#include <cstdint>

// The DOS error numbers the programs can meet, as the file services and the run time give them.
enum DosError : uint16_t {
    DosOk = 0,
    DosFileNotFound = 2,
    DosPathNotFound = 3,
    DosTooManyOpenFiles = 4,
    DosAccessDenied = 5,
    DosLockViolation = 33,   // another program held the file's lock all the wait long
    DosFileExists = 80,      // FileCreateNew: the name is taken
    DosDiskReadError = 100,  // a block read that gets fewer bytes than asked
    DosDiskWriteError = 101, // a block write that the disk does not take whole
    DosFileNotOpen = 103,
    DosInvalidNumber = 106,  // invalid numeric format (the console's number read)
    DosCriticalError = 150,  // 150 plus the critical error's code
    DosGeneralFailure = 162, // critical error 0Ch: failures of the host with no DOS number
    DosHeapOverflow = 203,
};

// The longest name the file services take.
constexpr int kDosNameLength = 79;

struct DosFile {
    int handle; // host descriptor, -1 when closed
    int writer; // made by FileCreate or FileCreateNew: its safe write; -1 for FileOpen's files
    char name[80];
};

struct TextFile {
    int handle; // -1 when closed
    char name[80];
    uint8_t buffer[512];
    int length;
    int position;
    bool atEnd; // the host file is used up (the bytes in buffer may still be pending)
};

// Open an existing file as plain bytes with read and write access (a FIFO or a device: read
// access only, so that a FIFO ends when its writer closes it).
[[nodiscard]] uint16_t FileOpen(DosFile* file, const char* name);

// Create a file, or replace one that exists, through the safe write (safe_write.h): the new
// bytes go to a temporary file in the same folder (unnamed where the file system allows), which
// FileClose flushes and puts in place of the old file only when every byte was written; a
// failure never loses the file being replaced, and a temporary is gone when the program ends
// without closing it. A replaced file keeps its permission bits (and its owner where the process
// may), a link stays a link (the file it names is replaced, or made when it dangles), and a
// device or FIFO such as /dev/null is written in place. No space or no inode for the file gives
// 101.
[[nodiscard]] uint16_t FileCreate(DosFile* file, const char* name);

// Create a file that must not exist: like FileCreate, but FileClose puts it in place with a step
// that never replaces anything, and gives 80 (DosFileExists) when the name exists by then (as a
// link too, dangling or not), leaving nothing behind; the create itself gives 80 when the name
// exists already. For files that must never replace one (the rescue's).
[[nodiscard]] uint16_t FileCreateNew(DosFile* file, const char* name);

// Block read and write of count bytes. A read that gets fewer bytes gives 100; a write that the
// disk does not take whole gives 101.
[[nodiscard]] uint16_t FileRead(DosFile* file, void* buffer, uint32_t count);
[[nodiscard]] uint16_t FileWrite(DosFile* file, const void* buffer, uint32_t count);

// Close (for a created file: flush, then put the new file in place of the old). A replaced
// file keeps its access control list and extended attributes; where the file system did not take
// them, the close still succeeds, says so on standard error, and FileCloseLoss names what was
// lost. A refusal whose number does not say why (an append-only folder: 5) is explained there
// too.
//
// A file written where it stands (its folder takes no new file) waits a few seconds at most for
// another program's lock on it: 33 when that program holds it all the while.
//
// An open, read or write that waits (a FIFO with no one at the other end) is ended by a
// Ctrl-Break, by the window's Ctrl+Pause or a signal that raises one: the program then ends as
// at a console write ("^C", exit code 255).
[[nodiscard]] uint16_t FileClose(DosFile* file);

// What the last FileClose's replacement of a file could not keep ("its access control list"),
// or an empty text when it kept everything.
const char* FileCloseLoss();

// Text files, read byte by byte through a buffer (a list of names). TextOpen opens for reading
// only, as the run time's Reset of a text file does. TextGetByte stores the next byte in *byte,
// or -1 at the end of the file; no byte is treated specially (a list's rules about CR, LF and
// Ctrl-Z belong to its reader). A Ctrl-Break (or a signal that raises one) ends the program as
// at a console call whenever the buffer is filled, every 512 bytes, so that a file without end
// can always be left.
[[nodiscard]] uint16_t TextOpen(TextFile* file, const char* name);
[[nodiscard]] uint16_t TextGetByte(TextFile* file, int* byte);
[[nodiscard]] uint16_t TextPeekByte(TextFile* file, int* byte);
[[nodiscard]] uint16_t TextClose(TextFile* file);

// For the hints after a run-time error report (error_hints.h): the name of the file of the last
// file operation (as given, cut to 79 characters), and of the last text file opened, empty
// before any; whether a name names anything in the host's file system (a file, a folder, a
// link), which no DOS call of the programs asks.
const char* FilesLastName();
// The DOS number of a create that failed with the errno value error (for the rescue, which
// writes through the safe write itself).
uint16_t DosCreateError(int error);
const char* FilesLastTextName();
bool FileNameExists(const char* name);
