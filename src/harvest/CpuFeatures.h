#pragma once

namespace skimora {

// Asks the processor whether it runs AVX2 code, with the bit instructions BMI1 and BMI2. False on
// processors other than x86-64, and where the variable SKIMORA_NO_AVX2 is set in the environment
// (so the other forms can be run and tested anywhere).
bool detectAvx2();

// The same, asked once: the scans that have an AVX2 form ask before every use, so the answer
// is a test of one flag.
inline bool haveAvx2() {
    static const bool have = detectAvx2();
    return have;
}

}  // namespace skimora
