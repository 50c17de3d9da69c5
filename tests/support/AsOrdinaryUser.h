#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace skimora::test {

// Permissions do not bind root: where the tests run as root, the part that depends on them runs
// as the user nobody (the effective ids only, so that root's can be taken back).
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
        if (::geteuid() == 0) {
            switched_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        }
    }
    ~AsOrdinaryUser() {
        // A test that went on as nobody would test nothing it means to: stop it here.
        if (switched_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) {
            std::perror("taking back root's ids");
            std::abort();
        }
    }
    bool bound() const { return ::geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool switched_ = false;
};

}  // namespace skimora::test
