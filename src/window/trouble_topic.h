// A trouble-shooting topic of the status monitor resource module (RT_RCDATA, ID = trouble key +
// 11010), shown by the picture dialog: its steps, each a picture of the picture module and a text
// of the resource module. The resource is outside input: it is read as little-endian 16-bit word
// pairs (bitmap ID, string ID), one pair per step, and refused unless its size is a whole number
// of pairs between one and kMaxTopicSteps and every step names a text. Portable: no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zev {

constexpr size_t kMaxTopicSteps = 16;

struct TopicStep {
    uint16_t bitmapId = 0;  // 0: the step has no picture
    uint16_t stringId = 0;
    bool operator==(const TopicStep&) const = default;
};

// The steps of a topic resource; empty when it is malformed.
std::vector<TopicStep> ParseTroubleTopic(const uint8_t* data, size_t size);

}  // namespace zev
