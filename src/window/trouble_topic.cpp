/*
 * Parses a topic resource into steps, each four bytes read as two little-endian 16-bit IDs.
 */
#include "window/trouble_topic.h"

namespace zev {

std::vector<TopicStep> ParseTroubleTopic(const uint8_t* data, size_t size) {
    constexpr size_t kStepBytes = 4;
    if (data == nullptr || size == 0 || size % kStepBytes != 0 || size / kStepBytes > kMaxTopicSteps) return {};
    std::vector<TopicStep> steps;
    for (size_t at = 0; at < size; at += kStepBytes) {
        // Example: bytes 05 00 10 27 give bitmap 5 and string 10000.
        const TopicStep step{static_cast<uint16_t>(data[at] | (data[at + 1] << 8)),
                             static_cast<uint16_t>(data[at + 2] | (data[at + 3] << 8))};
        if (step.stringId == 0) return {};
        steps.push_back(step);
    }
    return steps;
}

}  // namespace zev
