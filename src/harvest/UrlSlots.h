#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace skimora {

// The acceptance list: a fixed number of address slots, read and written by index like an
// array of texts. Beside the texts it keeps, for each text, the slots that hold it: the
// duplicate test of every hit is one look-up, not a scan of every slot accepted before it.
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
    // Looked up by a view of the text, without a copy of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    std::vector<std::string> texts_;
    // Every text held but the empty one, with the slots holding it in ascending order.
    std::unordered_map<std::string, std::set<std::int32_t>, TextHash, std::equal_to<>> slotsOf_;
};

}  // namespace skimora
