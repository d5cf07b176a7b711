// No generator: the build is for a CPU this port makes no code for, or for WebAssembly, which
// runs no code made at run time (FIDELITY 48). Every face's records are interpreted.
#include "facelib/native_code_emit.h"

bool NativeGeneratorStart(bool) {
    return false;
}

bool NativeGeneratorWide() {
    return false;
}

NativeSizes EmitNativeRows(const NativeRow*, uint32_t, const NativeTarget&) {
    return {0, 0, false};
}
