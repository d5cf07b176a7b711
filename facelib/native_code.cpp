#include "facelib/native_code.h"

namespace {
bool enabled = true;
}

NativeRoutine TranslateRecords(const uint8_t*) { return nullptr; }

void SetNativeCodeEnabled(bool on) { enabled = on; }
bool NativeCodeEnabled() { return enabled; }
