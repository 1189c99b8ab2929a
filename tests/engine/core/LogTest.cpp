// LogTest: every line reaches the sink and the terminal with its control characters written out.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace ovalune {
namespace {

TEST(LogTest, ControlCharactersAreWrittenOutWhereverTheyComeFrom) {
    struct Case {
        std::string raw, shown;
    };
    const Case cases[] = {
        {"plain text \xc3\xa9t\xc3\xa9 \xc2\xa0 \"quoted\" \\path",
         "plain text \xc3\xa9t\xc3\xa9 \xc2\xa0 \"quoted\" \\path"},
        {"tab\tstays", "tab\tstays"},
        // A server's answer that would retitle the terminal, clear it and move the cursor.
        {"body: \x1b]0;pwned\x07\x1b[2J\x1b[H<IDs/>", "body: \\x1b]0;pwned\\x07\\x1b[2J\\x1b[H<IDs/>"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {std::string("nul\0byte\x7f", 9), "nul\\x00byte\\x7f"},
        {"\x01\x1f", "\\x01\\x1f"},
        {"c1 csi \xc2\x9b"
         "2J, c1 next line \xc2\x85",
         "c1 csi \\u009b2J, c1 next line \\u0085"},
        {"cut at the end \xc2", "cut at the end \xc2"},
    };
    Log::setEcho(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Log::clear();
        ::testing::internal::CaptureStderr();
        Log::write(c.raw);
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal, c.shown + "\n");
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0], c.shown);
        EXPECT_TRUE(Log::contains(c.raw));  // a check can name the line as it was written
    }
    Log::clear();
}

}  // namespace
}  // namespace ovalune
