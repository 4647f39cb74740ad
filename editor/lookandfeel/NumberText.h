#pragma once

#include <juce_core/juce_core.h>

#include <charconv>

// Shortest decimal text that reads back as the same float: "85", "69.56",
// "0.5". Used for value texts without fixed decimals and in cache key texts.
inline juce::String shortestNumberText (float value)
{
    char buffer[32];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}
