#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skimora {

// The acceptance list: a fixed number of address slots, read and written by index like an
// array of texts. Beside the texts it keeps an index by a hash of each text: the duplicate
// test of every hit looks at the few slots whose text has the same hash, not at every slot
// accepted before it, so a page of thousands of hits costs no more than a line of each.
class UrlSlots {
public:
    // One slot as the list's users see it: reads as its text, takes a new text on assignment.
    class Slot {
    public:
        Slot& operator=(std::string_view text) {
            list_.assign(index_, text);
            return *this;
        }
        Slot& operator=(const Slot& other) { return *this = std::string_view(other); }
        operator const std::string&() const { return list_.texts_[index_]; }
        operator std::string_view() const { return list_.texts_[index_]; }
        friend bool operator==(const Slot& a, std::string_view b) {
            return std::string_view(a) == b;
        }

    private:
        friend class UrlSlots;
        Slot(UrlSlots& list, std::size_t index) : list_(list), index_(index) {}
        Slot(const Slot&) = default;
        UrlSlots& list_;
        std::size_t index_;
    };

    explicit UrlSlots(std::size_t count);

    std::size_t size() const { return texts_.size(); }
    const std::string& operator[](std::size_t i) const { return texts_[i]; }
    Slot operator[](std::size_t i) { return Slot(*this, i); }
    void assign(std::size_t i, std::string_view text);

    // The first of the slots 0 to count - 1 (within the list) that holds exactly `text`, in
    // acceptance order; -1 when none does.
    std::int32_t find(std::string_view text, std::int32_t count) const;

private:
    static constexpr std::int32_t kEnd = -1;      // ends a chain
    static constexpr std::int32_t kOutside = -2;  // an empty text stands in no chain

    static std::uint32_t hashOf(std::string_view text);
    std::size_t bucketOf(std::uint32_t hash) const { return hash & (heads_.size() - 1); }
    void link(std::size_t i);
    void unlink(std::size_t i);

    std::vector<std::string> texts_;
    std::vector<std::uint32_t> hashes_;
    // Each bucket's chain of the slots whose non-empty texts have its hash, in no order: the
    // first slot of each bucket, and before and behind each slot its neighbours.
    std::vector<std::int32_t> heads_;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> prev_;
};

}  // namespace skimora
