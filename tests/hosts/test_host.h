// Test host: a fourth host made of nothing but its I/O, on the shared host policy
// (hosts/common/): the user's keys and clicks come from a queue the test fills, the picture is
// composed into memory, time is a counter. It proves that a host written to ARCHITECTURE.md's
// list ("How to add a host") gets the help, the question before the quit key and the refusal
// of options it cannot honour without a line of its own.
//
// State: the queue of the user's events, the picture last presented, the clock.
#pragma once

#include <cstdint>

#include "platform/options.h"

// What this host can do of what options ask of a host: it runs unseen, and records nothing.
constexpr uint8_t kTestHostDoes = kHostRunsUnseen;

// A key the user types: its character (0 for an extended key) and scan code.
void UserTypes(uint8_t character, uint8_t scanCode);
void UserClicks();

// Thrown when the program waits with the user's queue empty: the test looks, then goes on.
struct HostIdle {};

// The picture as the host last presented it (0xAARRGGBB, 320 x 200), and how often it did.
const uint32_t* PresentedPicture();
int PresentCount();
