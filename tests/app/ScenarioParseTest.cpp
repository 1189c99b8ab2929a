// ScenarioParseTest: scenario lines into commands, and the messages for lines that are not commands.
#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"

namespace ovalune::test {
namespace {

// Checks how scenario text becomes commands or error messages, without running a scenario. Two
// table tests send single lines through parseOne, which gathers the kind, the command and the
// error of one line in a Parsed. The last test parses a whole script instead, where line numbers,
// skipped lines and the collecting of errors come into play. No test needs content files or a data
// directory.
struct Parsed {
    ScenarioRunner::LineKind kind;
    ScenarioCommand command;
    std::string error;
};

// Starts from an empty Parsed for each line, so nothing carries over from the line before.
// parseLine fills the command and the error through references, and its result becomes the kind,
// which has no value until then. The line number is 1 for each line, so these tests say nothing
// about numbering.
Parsed parseOne(const std::string& line) {
    Parsed p;
    p.kind = ScenarioRunner::parseLine(line, 1, p.command, p.error);
    return p;
}

TEST(ScenarioParse, CommandsIntoVerbWordsAndValues) {
    struct Case {
        const char* line;
        const char* verb;
        std::vector<std::string> words;
        // Compared as JSON, so the type counts as well as the text: `[3]` is a number and would
        // not equal `["3"]`.
        const char* values;  // JSON array of the parsed values
        // True where the line has the form `in LOW..HIGH`; values then holds the two bounds, as
        // `in 0.5..1.5` gives `[0.5, 1.5]`.
        bool range;
    };
    // The rows worth knowing are the ones with a twist. Quotes keep outer spaces and a `#`, which
    // would otherwise start a comment. A left-out time is filled in: 0.5 for drag, 30 for walk to.
    // A lone `in` with no range after it is the plain value "in". `expect pref coins 120` keeps
    // 120 twice, as the written word and as the parsed number.
    const Case cases[] = {
        {"pref set levelNo int 3", "pref set", {"levelNo", "int"}, "[3]", false},
        {"pref set volume float 0.25", "pref set", {"volume", "float"}, "[0.25]", false},
        {"pref set name string Anna Maria", "pref set", {"name", "string"}, R"(["Anna Maria"])", false},
        {"pref set name string \"  padded \"", "pref set", {"name", "string"}, R"(["  padded "])", false},
        {"pref clear", "pref clear", {}, "[]", false},
        {"scene Level1   # comment", "scene", {"Level1"}, "[]", false},
        {"frames 10", "frames", {}, "[10]", false},
        {"wait 0.5", "wait", {}, "[0.5]", false},
        {"realwait 2", "realwait", {}, "[2]", false},
        {"set GamePlay.levels[0].lvlType _2d", "set", {"GamePlay.levels[0].lvlType"}, R"(["_2d"])", false},
        {"set /Canvas:Panel.color \"#FF8800\"", "set", {"/Canvas:Panel.color"}, R"(["#FF8800"])", false},
        {"set GamePlay.offset [1, 2.5, -3]", "set", {"GamePlay.offset"}, "[[1, 2.5, -3]]", false},
        {"call GamePlay ILevelUp 0", "call", {"GamePlay", "ILevelUp"}, "[0]", false},
        {"call /Canvas/Menu Show true \"a b\" _3d [1, 2]",
         "call",
         {"/Canvas/Menu", "Show"},
         R"([true, "a b", "_3d", [1, 2]])",
         false},
        {"call @GamePlay.pnlLevelUp setActive false",
         "call",
         {"@GamePlay.pnlLevelUp", "setActive"},
         "[false]",
         false},
        {"expect active /Canvas", "expect active", {"/Canvas"}, "[]", false},
        {"expect inactive @GamePlay.lvlPrefab[3]",
         "expect inactive",
         {"@GamePlay.lvlPrefab[3]"},
         "[]",
         false},
        {"expect text /Canvas/Coins \"120 # coins\"",
         "expect text",
         {"/Canvas/Coins", "120 # coins"},
         "[]",
         false},
        {"expect scene Menu", "expect scene", {"Menu"}, "[]", false},
        {"expect timescale 0", "expect timescale", {}, "[0]", false},
        {"expect field GamePlay.levelNo 2", "expect field", {"GamePlay.levelNo"}, "[2]", false},
        {"expect field GamePlay.timer in 0.5..1.5", "expect field", {"GamePlay.timer"}, "[0.5, 1.5]", true},
        {"expect field GamePlay.mode in", "expect field", {"GamePlay.mode"}, R"(["in"])", false},
        {"expect pref coins 120", "expect pref", {"coins", "120"}, "[120]", false},
        {"expect pref coins in -1..1", "expect pref", {"coins"}, "[-1, 1]", true},
        {"expect pref name Anna Maria", "expect pref", {"name", "Anna Maria"}, R"(["Anna Maria"])", false},
        {"expect nopref coins", "expect nopref", {"coins"}, "[]", false},
        {"expect log \"Open URL: x\"", "expect log", {"Open URL: x"}, "[]", false},
        {"expect nolog Level 3 failed", "expect nolog", {"Level 3 failed"}, "[]", false},
        {"expect file shots/a.png", "expect file", {"shots/a.png"}, "[]", false},
        {"tap /Canvas/Play", "tap", {"/Canvas/Play"}, "[]", false},
        {"release", "release", {}, "[]", false},
        {"drag Tool to /Room/Basket", "drag", {"Tool", "/Room/Basket"}, "[0.5]", false},
        {"drag Tool to Basket 1.5", "drag", {"Tool", "Basket"}, "[1.5]", false},
        {"key Escape", "key", {"Escape"}, "[]", false},
        {"key LeftShift down", "key", {"LeftShift", "down"}, "[]", false},
        {"type hello world", "type", {"hello world"}, "[]", false},
        {"type \"  two \"", "type", {"  two "}, "[]", false},
        {"walk to Sink", "walk to", {"Sink"}, "[30]", false},
        {"walk to /Kitchen/Sink 12", "walk to", {"/Kitchen/Sink"}, "[12]", false},
    };
    for (const Case& c : cases) {
        Parsed p = parseOne(c.line);
        // Stops the table at the first line that does not parse, since the command would not be
        // worth comparing; the checks below go on after a mismatch.
        ASSERT_EQ(p.kind, ScenarioRunner::LineKind::Command) << c.line << ": " << p.error;
        EXPECT_EQ(p.command.verb, c.verb) << c.line;
        EXPECT_EQ(p.command.words, c.words) << c.line;
        EXPECT_EQ(Json(p.command.values), Json::parse(c.values)) << c.line;
        EXPECT_EQ(p.command.range, c.range) << c.line;
        // Derives the expected flag from the verb: rfind at position 0 is a prefix test, so
        // `expect pref` must be a check and `pref set` must not.
        EXPECT_EQ(p.command.check, std::string(c.verb).rfind("expect", 0) == 0) << c.line;
    }
}

TEST(ScenarioParse, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        // A part of the message, found anywhere in it, so a row can leave out the rest, such as
        // the long list of key names after `keys: Escape,`.
        const char* error;
    };
    // Each row breaks one rule. Key names are case-sensitive, and a near miss gets a suggestion.
    // 3000000000 is a whole number but lies above 2147483647, the largest 32-bit int. `2..1` is
    // refused because its low end is above its high end, while `a..b` fails earlier for not being
    // numbers. A quoted `"frames"` is not taken as the command. The first two rows spell out the
    // lists of commands and checks, so a new command or check changes them too.
    const Case cases[] = {
        {"jump 3",
         "unknown command 'jump' (commands: pref set, pref clear, scene, frames, wait, realwait, set, call, "
         "screenshot, tap, press, release, move, drag, click, key, type, walk to, recording, seed, config, "
         "progress, dt, frame, screen, axis, close ad, expect ...)"},
        {"expect color /A red",
         "unknown check 'expect color' (checks: active, inactive, text, scene, timescale, field, pref, "
         "nopref, log, nolog, file, image)"},
        {"pref get x", "unknown pref command"},
        {"tap", "an object path is missing (form: tap PATH | tap X Y)"},
        {"drag Tool Basket",
         "expected 'to' after Tool (form: drag PATH to PATH [SECONDS] | drag X Y to X Y [SECONDS])"},
        {"drag Tool to Basket soon", "expected seconds (a number, 0 or more), got 'soon'"},
        {"key Esc", "unknown key 'Esc' (keys: Escape,"},
        {"key escape", "unknown key 'escape' (did you mean Escape?)"},
        {"key Escape sideways", "expected down or up after the key, got 'sideways'"},
        {"type", "the text to type is missing"},
        {"walk Sink", "unknown command 'walk'"},
        {"walk to", "the object to walk to is missing"},
        {"frames", "a frame count is missing (form: frames N)"},
        {"frames 2.5", "expected a whole number of frames, got '2.5'"},
        {"frames -1", "expected a whole number of frames"},
        {"wait soon", "expected seconds (a number, 0 or more), got 'soon'"},
        {"scene A B", "unexpected 'B' at the end (form: scene NAME)"},
        {"pref set x bool 1", "the type is int, float or string, not 'bool'"},
        {"pref set x int 1.5", "expected a whole number that fits an int"},
        {"pref set x int 3000000000", "fits an int"},
        {"pref set x float", "a value is missing"},
        {"set GamePlay 3", "expected Class.FIELD or OBJECTPATH:Class.FIELD, got 'GamePlay'"},
        {"set GamePlay.x", "a value is missing"},
        {"set GamePlay.x two words", "write text with spaces in double quotes: two words"},
        {"set GamePlay.x [1, 2", "'[' is not closed"},
        {"set GamePlay.Stars[a] 1", "an index must be a number"},
        {"call GamePlay", "an operation is missing"},
        {"call GamePlay 3x", "'3x' is not an operation name"},
        {"call /A//B Go", "has an empty name in it"},
        {"expect active", "an object path is missing"},
        {"expect active /A:GamePlay", "not an object path"},
        {"expect field GamePlay.timer in 2..1", "the range 2..1 is empty"},
        {"expect field GamePlay.timer in a..b", "expected a range LOW..HIGH of numbers"},
        {"expect text /Label \"unterminated", "a string has no closing '\"'"},
        {"expect text /Label \"a\" extra", "unexpected 'extra' at the end"},
        {"expect file ../settings.json", "must be a path inside the data directory"},
        {"expect file /etc/passwd", "must be a path inside the data directory"},
        {"expect timescale fast", "expected a number, got 'fast'"},
        {"\"frames\" 2", "unknown command 'frames'"},
    };
    for (const Case& c : cases) {
        Parsed p = parseOne(c.line);
        EXPECT_EQ(p.kind, ScenarioRunner::LineKind::Error) << c.line;
        // Prints the line with the message it really got, which shows at once which wording has
        // changed.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.line << " -> " << p.error;
    }
}

TEST(ScenarioParse, ScriptsKeepLineNumbersAndSkipCommentsAndBlankLines) {
    ScenarioScript s = ScenarioRunner::parse(
        "# heading\n\nframes 1\n   # indented comment\nset A.b \"#1\" # trailing\n"
        "bogus\nwait 1\r\nexpect scene X");
    // Has to hold before the indexing below; with fewer commands those reads would run past the
    // end of the vector.
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].line, 5);
    // The trailing comment and the space before it are gone, while the `#` inside the quotes
    // stays.
    EXPECT_EQ(s.commands[1].text, "set A.b \"#1\"");
    EXPECT_EQ(s.commands[1].values[0], "#1");
    EXPECT_EQ(s.commands[2].line, 7);
    // A carriage return left on the line would keep this from being the number 1.
    EXPECT_EQ(s.commands[2].values[0], 1);
    EXPECT_EQ(s.commands[3].line, 8);
    ASSERT_EQ(s.errors.size(), 1u);
    // A prefix test: the message starts with the script's line number, and the list of commands
    // that follows is left out of the comparison.
    EXPECT_EQ(s.errors[0].rfind("line 6: unknown command 'bogus'", 0), 0u) << s.errors[0];
}

}  // namespace
}  // namespace ovalune::test
