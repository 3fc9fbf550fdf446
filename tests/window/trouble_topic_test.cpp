// Trouble-shooting topics of the resource module: word pairs (picture, text) read with their
// sizes checked.
#include "window/trouble_topic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev {
namespace {

// Wraps ParseTroubleTopic over a string's bytes so cases can spell raw byte sequences with
// embedded zeros; the length comes from size(), not from a terminator.
std::vector<TopicStep> Parse(const std::string& bytes) {
    return ParseTroubleTopic(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(TroubleTopic, StepsAndRefusals) {
    // Each step is two little-endian 16-bit words, picture then text: F0 02 reads as 0x02F0 = 752
    // and 9A 0B as 0x0B9A = 2970; a zero picture is accepted when its text is nonzero.
    EXPECT_EQ(Parse(std::string("\xF0\x02\x9A\x0B\x00\x00\x9B\x0B", 8)),
              (std::vector<TopicStep>{{752, 2970}, {0, 2971}}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case refused[] = {
        {"empty", ""},
        {"half a step", std::string("\xF0\x02\x9A\x0B\x01\x00", 6)},
        {"odd size", std::string("\xF0\x02\x9A", 3)},
        {"a step without text", std::string("\xF0\x02\x00\x00", 4)},
        {"too many steps", std::string((kMaxTopicSteps + 1) * 4, '\x01')},
    };
    // A refused input yields an empty vector, never the steps read before the fault.
    for (const Case& c : refused) EXPECT_TRUE(Parse(c.bytes).empty()) << c.what;
    // Exactly kMaxTopicSteps four-byte steps is still accepted.
    EXPECT_EQ(Parse(std::string(kMaxTopicSteps * 4, '\x01')).size(), kMaxTopicSteps);
    EXPECT_TRUE(ParseTroubleTopic(nullptr, 4).empty());
}

}  // namespace
}  // namespace zev
