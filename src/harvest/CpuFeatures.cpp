#include "CpuFeatures.h"

#include <cstdlib>

namespace skimora {

bool detectAvx2() {
#if defined(__x86_64__)
    if (std::getenv("SKIMORA_NO_AVX2") != nullptr) {
        return false;
    }
    __builtin_cpu_init();
    // The AVX2 forms also use the bit instructions that come with AVX2 (BMI1, BMI2).
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("bmi2") != 0;
#else
    return false;
#endif
}

}  // namespace skimora
