#pragma once

#include <unistd.h>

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
        if (switched_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    bool bound() const { return ::geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool switched_ = false;
};

}  // namespace skimora::test
