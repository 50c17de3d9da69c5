#include "CpuFeatures.h"

#include <cstdlib>

namespace skimora {

bool detectAvx2() {
#if defined(__x86_64__)
    if (std::getenv("SKIMORA_NO_AVX2") != nullptr) {
        return false;
    }
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace skimora
