#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Parameter values handed from any number of threads to the one thread that
// applies them, without a lock and without allocating.
//
// Each index keeps its latest value and the stamp of the call that set it; a
// bit per index says it has news. The receiving thread takes the bits in one
// exchange and applies the news in the order the values were set, so values
// that depend on one another (a mix and a dry level that both move the dry
// gain) end up as they would have from the same calls made in that order. An
// index set several times between two deliveries delivers its latest value.
class ParamInbox
{
public:
    static constexpr int capacity = 64;

    static constexpr bool holds (int index) noexcept { return index >= 0 && index < capacity; }

    // Any thread. `index` must satisfy holds().
    void post (int index, float value) noexcept
    {
        auto& entry = entries[(size_t) index];
        entry.value.store (value, std::memory_order_relaxed);
        entry.stamp.store (nextStamp.fetch_add (1, std::memory_order_relaxed) + 1, std::memory_order_release);
        news.fetch_or (std::uint64_t { 1 } << index, std::memory_order_release);
    }

    // Any thread: the latest value posted for `index`, or `fallback` when none was.
    float latest (int index, float fallback) const noexcept
    {
        const auto& entry = entries[(size_t) index];
        return entry.stamp.load (std::memory_order_acquire) != 0 ? entry.value.load (std::memory_order_relaxed) : fallback;
    }

    // The receiving thread only: calls apply (index, value) for every value
    // posted since the last delivery, oldest first.
    template <typename Apply>
    void deliver (Apply&& apply) noexcept
    {
        if (news.load (std::memory_order_relaxed) == 0)
            return;

        auto pending = news.exchange (0, std::memory_order_acquire);

        struct Item
        {
            std::uint64_t stamp;
            int index;
            float value;
        };
        std::array<Item, capacity> items;
        int count = 0;

        for (; pending != 0; pending &= pending - 1)
        {
            const int index = __builtin_ctzll (pending);
            auto& entry = entries[(size_t) index];
            const auto stamp = entry.stamp.load (std::memory_order_acquire);

            // A value whose stamp was already delivered is a post still in
            // progress: it raises its bit again when done.
            if (stamp == delivered[(size_t) index])
                continue;

            delivered[(size_t) index] = stamp;
            Item item { stamp, index, entry.value.load (std::memory_order_relaxed) };

            int position = count++;
            for (; position > 0 && items[(size_t) position - 1].stamp > stamp; --position)
                items[(size_t) position] = items[(size_t) position - 1];
            items[(size_t) position] = item;
        }

        for (int i = 0; i < count; ++i)
            apply (items[(size_t) i].index, items[(size_t) i].value);
    }

private:
    struct Entry
    {
        std::atomic<float> value { 0.0f };
        std::atomic<std::uint64_t> stamp { 0 }; // 0: never posted
    };

    std::array<Entry, capacity> entries {};
    std::array<std::uint64_t, capacity> delivered {}; // receiving thread only
    std::atomic<std::uint64_t> news { 0 };
    std::atomic<std::uint64_t> nextStamp { 0 };
};
