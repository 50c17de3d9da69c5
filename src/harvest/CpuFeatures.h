#pragma once

namespace skimora {

// Whether this processor runs AVX2 code; the scans that have an AVX2 form ask before using it.
// Asked of the processor once. False on processors other than x86-64, and where the variable
// SKIMORA_NO_AVX2 is set in the environment (so the other forms can be run and tested anywhere).
bool haveAvx2();

}  // namespace skimora
