#pragma once

// Which channels a hand-written filter owns: channel 0 only, channel 1 only, or every
// channel of the buffer (slot = channel). An instance never touches another channel's
// samples or history slot.
enum class FilterChannels
{
    left,
    right,
    all
};
