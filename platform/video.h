// Video: the VGA adapter as the programs see it: the mode 13h frame buffer, the video BIOS
// set-mode and get-mode services, and the DAC colour registers.
//
// State: VideoMemory (the 64,000-byte frame buffer, read and written directly), the current
// video mode and the 256 DAC entries. Owned by the platform for the whole run.
#pragma once

#include <cstdint>

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight; // 64,000
constexpr uint8_t kModeGraphics = 0x13;                    // 320 x 200, 256 colours
constexpr uint8_t kModeText = 0x03;                        // 80 x 25 colour text

// The mode 13h frame buffer at A000:0000: pixel (x, y) is byte y * 320 + x. Programs read and
// write it directly, as they did on the PC; the host shows it whenever it gets its turn.
extern uint8_t VideoMemory[kScreenBytes];

// Interrupt 10h, function 00h. Mode 13h clears VideoMemory to 0 and loads the VGA BIOS's default
// 256 colours into the DAC; mode 3 (or any text mode) leaves graphics and sends console text to
// standard output again.
void BiosSetMode(uint8_t mode);

// Interrupt 10h, function 0Fh: the current video mode (3 when a program starts).
uint8_t BiosGetMode();

// Interrupt 10h, function 10h, subfunction 12h: load DAC entries 0..255 from 768 bytes of
// red, green, blue. The bytes are handed over unchanged; the DAC keeps the low 6 bits of each,
// as the VGA's does.
void BiosLoadDac(const uint8_t table[768]);

// The DAC's 768 bytes as they stand now (6-bit values).
void BiosReadDac(uint8_t table[768]);
