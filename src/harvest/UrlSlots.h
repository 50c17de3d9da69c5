#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skimora {

// The acceptance list: a fixed number of address slots, read and written by index like an
// array of texts. Beside each text it keeps a 16-bit tag made from its length and a few of its
// characters, so that the duplicate scan, still one comparison per entry in acceptance order,
// passes over almost every entry without touching its text.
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

    explicit UrlSlots(std::size_t count) : texts_(count), tags_(count, tagOf({})) {}

    std::size_t size() const { return texts_.size(); }
    const std::string& operator[](std::size_t i) const { return texts_[i]; }
    Slot operator[](std::size_t i) { return Slot(*this, i); }
    void assign(std::size_t i, std::string_view text);

    // The first of the slots 0 to count - 1 (within the list) that holds exactly `text`, in
    // acceptance order; -1 when none does.
    std::int32_t find(std::string_view text, std::int32_t count) const;

private:
    // The length (its low byte) and three characters, halfway, three quarters of the way and
    // one before the end, where the addresses of one list differ most often, mixed into 16 bits.
    static std::uint16_t tagOf(std::string_view text);

    std::vector<std::string> texts_;
    std::vector<std::uint16_t> tags_;
};

}  // namespace skimora
