// Standard descriptors: 0, 1 and 2 held open, so that no file or connection the process opens
// later takes one of their numbers (a display connection on descriptor 1 would get the program's
// standard output written into it). State: none.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (0 for reading, 1 and 2 for
// writing). Called first thing in main, before anything opens a file or a connection.
void HoldStandardDescriptors();
