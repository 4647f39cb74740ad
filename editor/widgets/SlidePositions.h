#pragma once

// Positions of a slide switch over a bound range that starts at `first`:
// which artwork a value shows, and where a click moves it.
namespace SlidePositions
{

enum class Look
{
    first,
    middle,
    last,
    unchanged
};

// `first` shows the first position, the last value of the range the last
// position, values between them the middle one; any other value leaves the
// look as it is.
inline Look lookFor (int value, int first, int positions) noexcept
{
    const auto offset = value - first;
    if (offset == 0)
        return Look::first;
    if (offset == positions - 1)
        return Look::last;
    if (offset > 0 && offset < positions - 1)
        return Look::middle;
    return Look::unchanged;
}

// The next position after `current`, wrapping from the last to the first.
inline int next (int current, int first, int positions) noexcept
{
    if (positions <= 0)
        return current;
    const auto offset = ((current - first + 1) % positions + positions) % positions;
    return first + offset;
}

// The artwork of a look (the first position's for `unchanged`).
template <typename Artwork>
const Artwork& pick (Look look, const Artwork& first, const Artwork& middle, const Artwork& last) noexcept
{
    return look == Look::last ? last : (look == Look::middle ? middle : first);
}

}  // namespace SlidePositions
