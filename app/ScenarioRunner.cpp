// ScenarioRunner: parses scenario files and plays them against a headless engine.
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/FieldPath.h"
#include "app/Recorder.h"
#include "app/ScenarioInput.h"
#include "app/ScenarioOperations.h"
#include "app/window/FrameCapture.h"
#include "app/window/WindowRenderSystem.h"
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/VirtualInput.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace ovalune {

namespace {

// A wait in scaled time gives up after this many frames (a time scale of 0 never gets there).
constexpr long kMaxWaitFrames = 1'000'000;

// One word of a line. The quoted flag lets parsers tell "5", a string, from 5, a number, and begin
// lets Args::rest() cut the original text out of the line with its spacing intact.
struct Token {
    std::string text;  // quotes removed and escapes decoded for quoted tokens
    bool quoted = false;
    std::size_t begin = 0;  // offset in the line
};

// Also removes the '\r' that a file with Windows line ends leaves on each line, so the rest of the
// parser never meets it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// '#' starts a comment at the start of a line or after a space, outside double quotes
// (so "#FF8800" colours and names with # in them survive).
std::string_view stripComment(std::string_view line) {
    // For `tap Slot#2 # second slot` the first '#' follows a letter and stays, the second follows
    // a space and ends the line, which leaves `tap Slot#2 `.
    bool inQuote = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            // A backslash skips the character after it, so \" does not end the string and a '#'
            // further on is still inside quotes.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inQuote = false;
        } else if (c == '"') {
            inQuote = true;
        } else if (c == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Takes the index of an opening quote and returns the index just past the closing one, or npos
// when there is none. In `"a\"b" x` the call with 0 steps over the escaped quote and returns 6.
std::size_t skipQuoted(std::string_view s, std::size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// Splits a line into quoted strings, bracketed values and bare words. A quote is special only at
// the start of a token: `A"b c"` becomes the two words `A"b` and `c"`. On failure out may already
// hold the tokens before the bad one.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) return true;
        Token t;
        t.begin = i;
        char c = line[i];
        if (c == '"') {
            std::size_t end = skipQuoted(line, i);
            if (end == std::string_view::npos) {
                error = "a string has no closing '\"'";
                return false;
            }
            try {
                t.text = Json::parse(line.substr(i, end - i)).get<std::string>();
            } catch (const std::exception&) {
                error = "bad escape in " + std::string(line.substr(i, end - i));
                return false;
            }
            t.quoted = true;
            i = end;
        } else if (c == '[' || c == '{') {
            // Both kinds of bracket share one depth: this finds where the value ends, not whether
            // it is well formed. `[1, {"a": "]"}]` stays one token despite its spaces, and the
            // quoted ']' is skipped.
            int depth = 0;
            std::size_t j = i;
            for (; j < line.size(); ++j) {
                if (line[j] == '"') {
                    j = skipQuoted(line, j);
                    if (j == std::string_view::npos) break;
                    // skipQuoted returns the index after the string, and the loop's own ++j would
                    // step over that character, which may be the closing bracket.
                    --j;
                } else if (line[j] == '[' || line[j] == '{') {
                    ++depth;
                } else if (line[j] == ']' || line[j] == '}') {
                    if (--depth == 0) break;
                }
            }
            if (j == std::string_view::npos || j >= line.size()) {
                error = std::string("'") + c + "' is not closed";
                return false;
            }
            // The brackets and inner quotes are kept, because the text is parsed again as a value
            // later.
            t.text = std::string(line.substr(i, j + 1 - i));
            i = j + 1;
        } else {
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            t.text = std::string(line.substr(i, j - i));
            i = j;
        }
        out.push_back(std::move(t));
    }
}

// The tokens of one line after its verb.
struct Args {
    // Token offsets refer to this text, so it has to be the same view that was given to
    // tokenize(). rest() depends on that.
    std::string_view line;
    std::vector<Token> tokens;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= tokens.size(); }
    std::size_t left() const { return tokens.size() - pos; }
    // Neither next() nor peek() checks the bounds, so callers first test atEnd(), left() or
    // needToken(). The returned reference stays valid while parsing, as no tokens are added after
    // tokenize().
    const Token& next() { return tokens[pos++]; }
    const Token& peek(std::size_t ahead = 0) const { return tokens[pos + ahead]; }
    /// Everything from the next token to the end of the line, as written; consumes it.
    std::string rest() {
        // Cut from the line instead of joined from tokens, so quotes and runs of spaces come back
        // exactly as typed. At the end of the line the result is empty.
        std::string s = atEnd() ? "" : std::string(trim(line.substr(tokens[pos].begin)));
        pos = tokens.size();
        return s;
    }
};

using Parser = bool (*)(Args&, ScenarioCommand&, std::string&);

// Sets the error and returns false, so a parser can refuse a line in a single return statement.
bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Closes the parsers whose commands have a fixed shape: without it, extra words on a line would be
// dropped silently.
bool noMore(Args& a, std::string& error) {
    if (a.atEnd()) return true;
    return fail(error, "unexpected '" + a.peek().text + "' at the end");
}

bool needToken(Args& a, std::string& error, const char* what) {
    if (!a.atEnd()) return true;
    return fail(error, std::string(what) + " is missing");
}

// Accepts what JSON calls a number and nothing around it: -2, 0.5 and 1e3 pass, while .5, +1 and
// 1x do not. Callers should use out only when the result is true.
bool numberOf(std::string_view text, double& out) {
    try {
        Json j = Json::parse(text);
        if (!j.is_number()) return false;
        out = j.get<double>();
        return std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

// Splits at the first "..", so 0.5..1.5 gives 0.5 and 1.5. Equal ends such as 3..3 are allowed.
// Sets range, which tells the check that values holds two bounds and not one expected value.
bool parseRange(std::string_view text, ScenarioCommand& c, std::string& error) {
    std::size_t dots = text.find("..");
    double low = 0, high = 0;
    if (dots == std::string_view::npos || !numberOf(text.substr(0, dots), low) ||
        !numberOf(text.substr(dots + 2), high))
        return fail(error, "expected a range LOW..HIGH of numbers, got '" + std::string(text) + "'");
    if (low > high) return fail(error, "the range " + std::string(text) + " is empty (LOW is above HIGH)");
    c.range = true;
    c.values = {low, high};
    return true;
}

// "in LOW..HIGH" as the last two tokens.
bool isRangeForm(const Args& a) {
    // The word in has to be unquoted and the token after it has to contain "..". Anything else is
    // left to be read as an ordinary value to compare with.
    return a.left() == 2 && !a.peek().quoted && a.peek().text == "in" &&
           a.peek(1).text.find("..") != std::string::npos;
}

// Quotes force a string: "5" stays text, while a bare 5 goes through parseValue.
bool valueToken(const Token& t, Json& out, std::string& error) {
    if (t.quoted) {
        out = t.text;
        return true;
    }
    return parseValue(t.text, out, error);
}

bool parseNone(Args& a, ScenarioCommand&, std::string& error) {
    return noMore(a, error);
}

// Exactly one token is taken, so a name with spaces must be quoted.
bool parseName(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a name")) return false;
    c.words.push_back(a.next().text);
    return noMore(a, error);
}

// Whole values in any JSON spelling pass, so 3.0 and 1e3 are fine and 2.5 is not. The upper limit
// keeps the cast within a long even where that has 32 bits.
bool parseCount(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a frame count")) return false;
    const Token& t = a.next();
    double n = 0;
    if (!numberOf(t.text, n) || n < 0 || n != std::floor(n) || n > 1e8)
        return fail(error, "expected a whole number of frames, got '" + t.text + "'");
    c.values.push_back(static_cast<long>(n));
    return noMore(a, error);
}

// 0 is allowed and runs no frame, because the wait loops test the time before they step.
bool parseSeconds(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a number of seconds")) return false;
    const Token& t = a.next();
    double s = 0;
    if (!numberOf(t.text, s) || s < 0)
        return fail(error, "expected seconds (a number, 0 or more), got '" + t.text + "'");
    c.values.push_back(s);
    return noMore(a, error);
}

// Only the form of the path is checked here, so a malformed one stops the scenario before the
// engine exists. Whether the object is there is known only when the command runs.
bool parseObjectPath(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "an object path")) return false;
    const Token& t = a.next();
    if (!checkObjectPath(t.text, error)) return false;
    c.words.push_back(t.text);
    return noMore(a, error);
}

// Leaves the key in words[0], the type in words[1] and the value, already converted to that type,
// in values[0]. prefSet relies on this layout.
bool parsePrefSet(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a key")) return false;
    c.words.push_back(a.next().text);
    if (!needToken(a, error, "a type (int, float or string)")) return false;
    std::string type = a.next().text;
    if (type != "int" && type != "float" && type != "string")
        return fail(error, "the type is int, float or string, not '" + type + "'");
    c.words.push_back(type);
    if (!needToken(a, error, "a value")) return false;
    // One quoted token is stored decoded. Otherwise the rest of the line is stored as written, so
    // `pref set title string Big Red` needs no quotes.
    if (type == "string") {
        if (a.left() == 1 && a.peek().quoted)
            c.values.push_back(a.next().text);
        else
            c.values.push_back(a.rest());
        return true;
    }
    const Token& t = a.next();
    double v = 0;
    if (!numberOf(t.text, v)) return fail(error, "expected a number, got '" + t.text + "'");
    if (type == "int") {
        // The bounds are those of a 32-bit int, which a double holds exactly, so the cast below
        // cannot overflow or lose digits.
        if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
            return fail(error, "expected a whole number that fits an int, got '" + t.text + "'");
        c.values.push_back(static_cast<int>(v));
    } else {
        c.values.push_back(static_cast<float>(v));
    }
    return noMore(a, error);
}

// The parsed target is thrown away: this call only checks the form. set and expectField parse the
// stored word again and resolve it against the scene as it is at that moment.
bool parseFieldTargetWord(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "PATH.FIELD")) return false;
    const Token& t = a.next();
    FieldTarget target;
    if (!parseFieldTarget(t.text, target, error)) return false;
    c.words.push_back(t.text);
    return true;
}

// A single token keeps its quoted flag through valueToken. Several tokens are handed to parseValue
// as one piece of raw text, since a value may be written with spaces.
bool parseRestValue(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a value")) return false;
    Json v;
    if (a.left() == 1) {
        if (!valueToken(a.next(), v, error)) return false;
    } else if (!parseValue(a.rest(), v, error)) {
        return false;
    }
    c.values.push_back(std::move(v));
    return true;
}

// Both steps consume from the same Args, so the target has to be read before the value.
bool parseSet(Args& a, ScenarioCommand& c, std::string& error) {
    return parseFieldTargetWord(a, c, error) && parseRestValue(a, c, error);
}

// Stores the path in words[0], the operation in words[1] and the arguments in values. The colon
// rule is the same as in callOperation; if the two differed, a path could pass this check and then
// be looked up as something else.
bool parseCall(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a path")) return false;
    std::string path = a.next().text;
    std::size_t colon = path.rfind(':');
    bool ok = colon != std::string::npos && isIdentifier(path.substr(colon + 1))
                  ? checkComponentPath(path, error)
                  : checkObjectPath(path, error);
    if (!ok) return false;
    c.words.push_back(path);
    if (!needToken(a, error, "an operation")) return false;
    std::string op = a.next().text;
    if (!isIdentifier(op)) return fail(error, "'" + op + "' is not an operation name");
    c.words.push_back(op);
    // Each token is one argument, so text with spaces needs quotes and a list needs brackets.
    // Without arguments values stays empty, and the count matters, as operations are looked up by
    // name and number of arguments.
    while (!a.atEnd()) {
        Json v;
        if (!valueToken(a.next(), v, error)) return false;
        c.values.push_back(std::move(v));
    }
    return true;
}

// A text to compare: one quoted string, or the rest of the line as written.
bool parseText(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a text")) return false;
    // A quoted first token settles the form, and anything after it is an error. parseType differs
    // here: it takes such a line as raw text.
    if (a.peek().quoted) {
        c.words.push_back(a.next().text);
        return noMore(a, error);
    }
    c.words.push_back(a.rest());
    return true;
}

// The path goes to words[0] and the text to words[1], where expectText reads them.
bool parseExpectText(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "an object path")) return false;
    const Token& t = a.next();
    if (!checkObjectPath(t.text, error)) return false;
    c.words.push_back(t.text);
    return parseText(a, c, error);
}

bool parseTimescale(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a time scale")) return false;
    const Token& t = a.next();
    double v = 0;
    if (!numberOf(t.text, v)) return fail(error, "expected a number, got '" + t.text + "'");
    c.values.push_back(v);
    return noMore(a, error);
}

bool parseExpectField(Args& a, ScenarioCommand& c, std::string& error) {
    if (!parseFieldTargetWord(a, c, error)) return false;
    // Tested before the plain value, or `in 0..5` would be read as the value to compare with.
    if (isRangeForm(a)) {
        a.next();
        return parseRange(a.next().text, c, error);
    }
    return parseRestValue(a, c, error);
}

// The type of the stored setting is unknown until the check runs, so a plain value is kept twice:
// parsed in values[0] and as written in words[1]. expectPref picks the one that fits the type.
bool parseExpectPref(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a key")) return false;
    c.words.push_back(a.next().text);
    if (isRangeForm(a)) {
        a.next();
        return parseRange(a.next().text, c, error);
    }
    if (!needToken(a, error, "a value")) return false;
    if (a.left() == 1 && a.peek().quoted) {
        c.words.push_back(a.peek().text);
        c.values.push_back(a.next().text);
        return true;
    }
    std::string raw = a.rest();
    Json v;
    std::string ignored;
    // Text that parseValue cannot read is not an error here: it becomes the expected string, and
    // the parser's message is dropped.
    if (!parseValue(raw, v, ignored)) v = raw;  // a string with spaces
    c.words.push_back(raw);
    c.values.push_back(std::move(v));
    return true;
}

bool parseFile(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a file path")) return false;
    std::string rel = a.next().text;
    std::filesystem::path p(rel);
    // The path is compared part by part, so `shots/../x.png` is refused while a file called
    // `a..b.png` is accepted.
    if (p.is_absolute() || std::any_of(p.begin(), p.end(), [](const auto& part) { return part == ".."; }))
        return fail(error, "'" + rel + "' must be a path inside the data directory (relative, without ..)");
    c.words.push_back(rel);
    return noMore(a, error);
}

// expect image RELPATH WIDTHxHEIGHT|screen: the file as for `expect file`, then the picture's size.
bool parseImage(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a file path")) return false;
    Args path;
    // parseFile insists on being at the end of its tokens, so it gets an Args of its own holding
    // just the path. That Args has no line, which is enough because parseFile never calls rest().
    path.tokens.push_back(a.next());
    if (!parseFile(path, c, error)) return false;
    if (!needToken(a, error, "the size (WIDTHxHEIGHT, or screen)")) return false;
    const std::string size = a.next().text;
    int w = 0, h = 0;
    // The trailing %c catches leftovers: `640x480` converts three items and passes, `640x480p`
    // converts four and fails. x takes the separator, which has to be the letter x.
    char x = 0, extra = 0;
    if (size != "screen" && (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w <= 0 || h <= 0))
        return fail(error, "expected the size as WIDTHxHEIGHT or screen, got '" + size + "'");
    c.words.push_back(size);
    return noMore(a, error);
}

// screenshot NAME: NAME.png in the data directory, so a plain file name.
bool parseShotName(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a picture name")) return false;
    std::string name = a.next().text;
    // Both slashes are refused on every platform, so a scenario behaves the same wherever it is
    // played.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return fail(error, "'" + name + "' must be a plain file name (NAME.png goes in the data directory)");
    c.words.push_back(name);
    return noMore(a, error);
}

// ---- input commands (ScenarioInput)

// [SECONDS] at the end of a line, `fallback` when left out.
bool parseOptionalSeconds(Args& a, ScenarioCommand& c, double fallback, std::string& error) {
    // The fallback is stored like a typed value, so input() can read the duration without asking
    // whether it was given. It is appended after any points: values[0] for path forms, values[4]
    // for a drag between points.
    double s = fallback;
    if (!a.atEnd()) {
        const Token& t = a.next();
        if (!numberOf(t.text, s) || s < 0)
            return fail(error, "expected seconds (a number, 0 or more), got '" + t.text + "'");
    }
    c.values.push_back(s);
    return noMore(a, error);
}

// Like parseObjectPath, but leaves the remaining tokens for the caller, as drag and walk have more
// to read.
bool parsePathWord(Args& a, ScenarioCommand& c, std::string& error, const char* what) {
    if (!needToken(a, error, what)) return false;
    const Token& t = a.next();
    if (!checkObjectPath(t.text, error)) return false;
    c.words.push_back(t.text);
    return true;
}

// Declared ahead because parseDrag tries the point form first, while the definition stands with
// the other recording parsers.
bool takePoint(Args& a, ScenarioCommand& c);

// The point form fills values with X Y X Y SECONDS and leaves words empty. The path form fills two
// words and a single value. input() tells the forms apart by whether words is empty.
bool parseDrag(Args& a, ScenarioCommand& c, std::string& error) {
    // drag X Y to X Y [SECONDS]: screen points, as a recording writes it.
    if (takePoint(a, c)) {
        if (a.atEnd() || a.peek().quoted || a.peek().text != "to") return fail(error, "expected 'to' after the point");
        a.next();
        if (!takePoint(a, c)) return fail(error, "expected the screen point X Y to drag to");
        return parseOptionalSeconds(a, c, ScenarioInput::kDragSeconds, error);
    }
    // Reached with the tokens untouched, because takePoint consumes nothing when it fails.
    if (!parsePathWord(a, c, error, "the object to drag")) return false;
    if (a.atEnd() || a.peek().quoted || a.peek().text != "to")
        return fail(error, "expected 'to' after " + c.words[0]);
    a.next();
    return parsePathWord(a, c, error, "the object to drag to") &&
           parseOptionalSeconds(a, c, ScenarioInput::kDragSeconds, error);
}

bool parseWalk(Args& a, ScenarioCommand& c, std::string& error) {
    return parsePathWord(a, c, error, "the object to walk to") &&
           parseOptionalSeconds(a, c, ScenarioInput::kWalkSeconds, error);
}

// The key name is checked now, so a typing error stops the scenario before it runs, and input()
// looks it up again later. With no second word the key is tapped.
bool parseKey(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a key name")) return false;
    std::string name = a.next().text;
    if (ScenarioInput::keyNamed(name, error) == KeyCode::None) return false;
    c.words.push_back(name);
    if (!a.atEnd()) {
        std::string edge = a.next().text;
        if (edge != "down" && edge != "up") return fail(error, "expected down or up after the key, got '" + edge + "'");
        c.words.push_back(edge);
    }
    return noMore(a, error);
}

// type TEXT: one quoted string, or the rest of the line as written.
bool parseType(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "the text to type")) return false;
    // `type "a b"` types a b without the quotes. With more than one token, as in `type "a" b`, the
    // line is typed as written, quotes included.
    c.words.push_back(a.left() == 1 && a.peek().quoted ? a.next().text : a.rest());
    return true;
}

// ---- recordings (Recorder writes them; each of these replays something a session did)

bool parseWhole(const Token& t, double low, double high, double& out) {
    // The callers' bounds lie within the type they convert to, so their casts from double are
    // exact. Anything with a fraction is refused.
    return numberOf(t.text, out) && out == std::floor(out) && out >= low && out <= high;
}

bool parseFormat(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "the format version")) return false;
    double v = 0;
    const Token& t = a.next();
    // A format newer than this version's is accepted here on purpose of the error text: parse()
    // needs the number to explain commands it does not know.
    if (!parseWhole(t, 1, 1e6, v)) return fail(error, "expected a format version (1 or more), got '" + t.text + "'");
    c.values.push_back(static_cast<int>(v));
    return noMore(a, error);
}

bool parseSeed(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a seed")) return false;
    double v = 0;
    const Token& t = a.next();
    // The upper bound is the largest 32-bit unsigned value, which a double holds exactly, so the
    // cast keeps every seed intact.
    if (!parseWhole(t, 0, 4294967295.0, v)) return fail(error, "expected a seed from 0 to 4294967295, got '" + t.text + "'");
    c.values.push_back(static_cast<std::uint32_t>(v));
    return noMore(a, error);
}

bool parseConfig(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "KEY=VALUE")) return false;
    // Unquoted, the whole rest of the line is taken, so the value may contain spaces.
    std::string kv = a.left() == 1 && a.peek().quoted ? a.next().text : a.rest();
    std::size_t eq = kv.find('=');
    // Only the first '=' matters and the key may not be empty. `KEY=` passes with an empty value,
    // and `A=b=c` passes as a whole. The pair is stored unsplit, as the engine options take it.
    if (eq == std::string::npos || eq == 0) return fail(error, "expected KEY=VALUE, got '" + kv + "'");
    c.words.push_back(kv);
    return true;
}

// A frame time: more than 0; a stalled window frame may be long (the engine clamps it).
bool frameSeconds(const Token& t, double& s, std::string& error) {
    // Zero is refused along with negative times, so each frame a line asks for moves time forward.
    if (!numberOf(t.text, s) || s <= 0 || s > 3600)
        return fail(error, "expected a frame time in seconds (above 0), got '" + t.text + "'");
    return true;
}

bool parseDt(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a frame time in seconds")) return false;
    double s = 0;
    if (!frameSeconds(a.next(), s, error)) return false;
    c.values.push_back(s);
    return noMore(a, error);
}

// Each number is one frame, so a line can hold a run of uneven frame times. One bad number refuses
// the whole line.
bool parseFrameTimes(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "a frame time in seconds")) return false;
    while (!a.atEnd()) {
        double s = 0;
        if (!frameSeconds(a.next(), s, error)) return false;
        c.values.push_back(s);
    }
    return true;
}

// The word holds the decoded bytes, which may include any byte value, and run() writes them to
// disk unchanged. Messages still show the line as it was typed.
bool parseProgress(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "the progress file's bytes in base64")) return false;
    std::string bytes;
    const Token& t = a.next();
    if (!base64Decode(t.text, bytes)) return fail(error, "the progress file's bytes are not base64");
    c.words.push_back(std::move(bytes));
    return noMore(a, error);
}

bool parseScreenSize(Args& a, ScenarioCommand& c, std::string& error) {
    // The loop fixes the order: width goes to values[0] and height to values[1].
    for (const char* what : {"a width in pixels", "a height in pixels"}) {
        if (!needToken(a, error, what)) return false;
        double v = 0;
        const Token& t = a.next();
        if (!parseWhole(t, 1, 16384, v)) return fail(error, "expected pixels from 1 to 16384, got '" + t.text + "'");
        c.values.push_back(static_cast<int>(v));
    }
    return noMore(a, error);
}

// Two numbers: a screen point X Y. Leaves `a` untouched when the next tokens are not that.
bool takePoint(Args& a, ScenarioCommand& c) {
    double x = 0, y = 0;
    // Both tokens are tested before anything is consumed or stored, so a caller can go on to try
    // the path form. Quoted tokens never count as numbers, which lets `tap "3"` or `drag "3" to
    // "4"` name objects.
    if (a.left() < 2 || a.peek().quoted || a.peek(1).quoted || !numberOf(a.peek().text, x) ||
        !numberOf(a.peek(1).text, y))
        return false;
    a.next();
    a.next();
    c.values.push_back(x);
    c.values.push_back(y);
    return true;
}

// [left|right|middle] after a point: the button's index goes after X and Y.
bool takeButton(Args& a, ScenarioCommand& c, std::string& error) {
    // Left is 0, right 1 and middle 2, with left as the default. The index is stored even when no
    // button was named, so `press 10 20` gives the values 10, 20, 0.
    int b = 0;
    if (!a.atEnd()) {
        std::string name = a.next().text;
        if (name == "right") b = 1;
        else if (name == "middle") b = 2;
        else if (name != "left") return fail(error, "expected left, right or middle after the point, got '" + name + "'");
    }
    c.values.push_back(b);
    return noMore(a, error);
}

// press PATH | press X Y [BUTTON]
bool parsePress(Args& a, ScenarioCommand& c, std::string& error) {
    // A point leaves words empty and a path fills words[0]. input() chooses the form by that.
    if (takePoint(a, c)) return takeButton(a, c, error);
    return parseObjectPath(a, c, error);
}

// tap PATH | tap X Y
bool parseTap(Args& a, ScenarioCommand& c, std::string& error) {
    if (takePoint(a, c)) return noMore(a, error);
    return parseObjectPath(a, c, error);
}

// release | release X Y [BUTTON]
bool parseRelease(Args& a, ScenarioCommand& c, std::string& error) {
    // A bare release leaves both words and values empty, which input() takes as letting go without
    // a given point.
    if (a.atEnd()) return true;
    if (!takePoint(a, c)) return fail(error, "expected nothing, or the point X Y to release at");
    return takeButton(a, c, error);
}

bool parseMove(Args& a, ScenarioCommand& c, std::string& error) {
    if (!takePoint(a, c)) return fail(error, "expected the screen point X Y");
    return noMore(a, error);
}

bool parseAxes(Args& a, ScenarioCommand& c, std::string& error) {
    if (!needToken(a, error, "an axis name")) return false;
    // Names and values are added in pairs, so words[i] belongs to values[i], as axis() expects. A
    // name without a value refuses the line.
    while (!a.atEnd()) {
        c.words.push_back(a.next().text);
        if (a.atEnd()) return fail(error, "the value of " + c.words.back() + " is missing");
        double v = 0;
        const Token& t = a.next();
        if (!numberOf(t.text, v)) return fail(error, "expected a number, got '" + t.text + "'");
        c.values.push_back(v);
    }
    return true;
}

double actualNumber(const Json& j) {
    return j.get<double>();
}

// The tolerance grows with the bounds, since game values are often floats. For 0..1 it is 0.00001;
// for 0..1000 it is 0.01, so 1000.005 still passes.
bool inRange(double v, double low, double high) {
    double tol = 1e-5 * std::max({1.0, std::fabs(low), std::fabs(high)});
    return v >= low - tol && v <= high + tol;
}

// Looks at the object's own flag first, then walks up and names the nearest parent that is
// switched off. The answer means something only for an inactive object; expectActive builds it
// either way, and report() drops it on a pass.
std::string inactiveReason(const GameObject& g) {
    if (!g.activeSelf()) return "inactive (activeSelf false)";
    for (const Transform* t = g.transform().parent(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return "inactive (its parent " + t->path() + " is inactive)";
    return "inactive";
}

// Shows the type next to the value, because a failed check may be down to the type alone. Strings
// are written as JSON, so quotes and line breaks in them are visible.
std::string prefShown(const SettingsStore& s, const std::string& key) {
    switch (s.typeOf(key)) {
        case SettingsStore::Type::Int:
            return std::to_string(s.getInt(key)) + " (int)";
        case SettingsStore::Type::Float:
            return showValue(Json(static_cast<double>(s.getFloat(key)))) + " (float)";
        case SettingsStore::Type::String:
            return Json(s.getString(key)).dump() + " (string)";
        case SettingsStore::Type::None:
            break;
    }
    return "no such key";
}

// '*' matches any run of characters (none included); everything else matches itself. Iterative,
// with one backtrack point, so a long log line costs linear time per star.
bool wildcardMatch(std::string_view pattern, std::string_view text) {
    // star is the pattern index of the last '*' and mark the text index where its run ends.
    // Matching a*c with abcc: the star first covers nothing, then b, then matches the first c,
    // finds text left over, and widens to bc so the last c fits.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The pattern has to cover the whole text. A pattern without stars matches only an equal text,
    // so finding a phrase inside a log line takes a star on both sides.
    return p == pattern.size();
}

}  // namespace

struct ScenarioRunner::Spec {
    // One or two words. Two are joined by exactly one space here, whatever the spacing in the
    // script, because parseLine builds its lookup key that way.
    const char* verb;
    // Shown after a parser's error, so it has to be kept in line with what the parser accepts.
    const char* form;
    bool check;
    Parser parse;
    // The parser and the run method of a row form a pair: they must agree on what each index of
    // words and values holds, and nothing else checks it. Several verbs share input(), which tells
    // them apart by the verb.
    void (ScenarioRunner::*run)(const ScenarioCommand&);
};

const std::vector<ScenarioRunner::Spec>& ScenarioRunner::specs() {
    // Static, so the pointers that specFor returns stay valid for the whole program.
    static const std::vector<Spec> table = {
        {"pref set", "pref set KEY int|float|string VALUE", false, parsePrefSet, &ScenarioRunner::prefSet},
        {"pref clear", "pref clear", false, parseNone, &ScenarioRunner::prefClear},
        {"scene", "scene NAME", false, parseName, &ScenarioRunner::scene},
        {"frames", "frames N", false, parseCount, &ScenarioRunner::frames},
        {"wait", "wait SECONDS", false, parseSeconds, &ScenarioRunner::wait},
        {"realwait", "realwait SECONDS", false, parseSeconds, &ScenarioRunner::realwait},
        {"set", "set PATH.FIELD VALUE", false, parseSet, &ScenarioRunner::set},
        {"call", "call PATH OPERATION [ARG...]", false, parseCall, &ScenarioRunner::call},
        {"expect active", "expect active PATH", true, parseObjectPath, &ScenarioRunner::expectActive},
        {"expect inactive", "expect inactive PATH", true, parseObjectPath, &ScenarioRunner::expectInactive},
        {"expect text", "expect text PATH \"TEXT\"", true, parseExpectText, &ScenarioRunner::expectText},
        {"expect scene", "expect scene NAME", true, parseName, &ScenarioRunner::expectScene},
        {"expect timescale", "expect timescale VALUE", true, parseTimescale,
         &ScenarioRunner::expectTimescale},
        {"expect field", "expect field PATH.FIELD VALUE | PATH.FIELD in LOW..HIGH", true, parseExpectField,
         &ScenarioRunner::expectField},
        {"expect pref", "expect pref KEY VALUE | KEY in LOW..HIGH", true, parseExpectPref,
         &ScenarioRunner::expectPref},
        {"expect nopref", "expect nopref KEY", true, parseName, &ScenarioRunner::expectNopref},
        {"expect log", "expect log \"TEXT\"", true, parseText, &ScenarioRunner::expectLog},
        {"expect nolog", "expect nolog \"TEXT\"", true, parseText, &ScenarioRunner::expectNolog},
        {"expect file", "expect file RELPATH", true, parseFile, &ScenarioRunner::expectFile},
        {"expect image", "expect image RELPATH WIDTHxHEIGHT|screen", true, parseImage, &ScenarioRunner::expectImage},
        {"screenshot", "screenshot NAME", false, parseShotName, &ScenarioRunner::screenshot},
        {"tap", "tap PATH | tap X Y", false, parseTap, &ScenarioRunner::input},
        {"press", "press PATH | press X Y [left|right|middle]", false, parsePress, &ScenarioRunner::input},
        {"release", "release [X Y [left|right|middle]]", false, parseRelease, &ScenarioRunner::input},
        {"move", "move X Y", false, parseMove, &ScenarioRunner::input},
        {"drag", "drag PATH to PATH [SECONDS] | drag X Y to X Y [SECONDS]", false, parseDrag, &ScenarioRunner::input},
        {"click", "click PATH", false, parseObjectPath, &ScenarioRunner::input},
        {"key", "key NAME [down|up]", false, parseKey, &ScenarioRunner::input},
        {"type", "type TEXT", false, parseType, &ScenarioRunner::input},
        {"walk to", "walk to PATH [SECONDS]", false, parseWalk, &ScenarioRunner::input},
        {"recording", "recording FORMAT", false, parseFormat, &ScenarioRunner::header},
        {"seed", "seed N", false, parseSeed, &ScenarioRunner::header},
        {"config", "config KEY=VALUE", false, parseConfig, &ScenarioRunner::header},
        {"progress", "progress BASE64", false, parseProgress, &ScenarioRunner::header},
        {"dt", "dt SECONDS", false, parseDt, &ScenarioRunner::frameTime},
        {"frame", "frame SECONDS [SECONDS...]", false, parseFrameTimes, &ScenarioRunner::frame},
        {"screen", "screen WIDTH HEIGHT", false, parseScreenSize, &ScenarioRunner::screenSize},
        {"axis", "axis NAME VALUE [NAME VALUE...]", false, parseAxes, &ScenarioRunner::axis},
        {"close ad", "close ad", false, parseNone, &ScenarioRunner::closeAd},
    };
    return table;
}

const ScenarioRunner::Spec* ScenarioRunner::specFor(std::string_view verb) {
    for (const Spec& s : specs())
        if (verb == s.verb) return &s;
    return nullptr;
}

// Turns one line into a command, a blank or an error. It needs no engine, so a whole script can be
// checked before anything runs. out is complete only when the result is Command.
ScenarioRunner::LineKind ScenarioRunner::parseLine(std::string_view line, int number, ScenarioCommand& out,
                                                   std::string& error) {
    std::string_view body = trim(stripComment(line));
    if (body.empty()) return LineKind::Blank;
    Args a;
    a.line = body;
    if (!tokenize(body, a.tokens, error)) return LineKind::Error;
    const Spec* spec = nullptr;
    // The two-word form is tried first, so `expect text` finds its own row. tokens[0] always
    // exists, as a body that is not blank gives at least one token. A quoted first token is never
    // taken for a command.
    if (a.tokens.size() >= 2 && !a.tokens[0].quoted) {
        spec = specFor(a.tokens[0].text + " " + a.tokens[1].text);
        // pos is moved past the verb, so the parsers see only its arguments.
        if (spec) a.pos = 2;
    }
    if (!spec && !a.tokens[0].quoted) {
        spec = specFor(a.tokens[0].text);
        if (spec) a.pos = 1;
    }
    if (!spec) {
        const std::string& first = a.tokens[0].text;
        // Builds the list for an error message from the table itself, so a new row shows up
        // without further work. For checks the seven characters of "expect " are cut off.
        auto names = [](bool checks) {
            std::string s;
            for (const Spec& sp : specs()) {
                std::string_view v = sp.verb;
                bool isCheck = v.rfind("expect ", 0) == 0;
                if (isCheck != checks) continue;
                if (checks) v.remove_prefix(7);
                s += (s.empty() ? "" : ", ") + std::string(v);
            }
            return s;
        };
        // expect and pref alone are half a verb, so they get messages of their own. All of these
        // texts begin with "unknown ", and parse() tests for exactly that start to recognise a
        // command it does not know.
        if (first == "expect")
            error = "unknown check 'expect" + (a.tokens.size() > 1 ? " " + a.tokens[1].text : std::string()) +
                    "' (checks: " + names(true) + ")";
        else if (first == "pref")
            error = "unknown pref command (pref set KEY int|float|string VALUE, pref clear)";
        else
            error = "unknown command '" + first + "' (commands: " + names(false) + ", expect ...)";
        return LineKind::Error;
    }
    // Cleared first because the parsers append to words and values, and leftovers would shift
    // every index.
    out = {};
    out.line = number;
    out.text = std::string(body);
    out.verb = spec->verb;
    out.check = spec->check;
    if (!spec->parse(a, out, error)) {
        error += " (form: " + std::string(spec->form) + ")";
        return LineKind::Error;
    }
    return LineKind::Command;
}

// These verbs can stand at the top of a script. run() reads them before it builds the engine and
// executes them before start-up, and parse() uses them to find where the top ends. A verb added
// here must therefore work before the first scene is loaded.
bool ScenarioRunner::isLeading(std::string_view verb) {
    return verb == "pref set" || verb == "pref clear" || verb == "recording" || verb == "seed" || verb == "config" ||
           verb == "progress" || verb == "dt" || verb == "screen";
}

// Goes through the whole script even after an error, so one run lists every bad line. It also
// checks what a single line cannot show: the order of the header commands.
ScenarioScript ScenarioRunner::parse(std::string_view script) {
    ScenarioScript s;
    int number = 0;
    std::size_t start = 0;
    int format = 0;          // the recording header's format; 0: not a recording
    bool pastTop = false;    // a command that runs frames (or checks) has come
    // The comparison includes the end, so the text after a final newline is read as one more blank
    // line, and an empty script gives one blank line instead of a special case.
    while (start <= script.size()) {
        std::size_t nl = script.find('\n', start);
        std::string_view line =
            script.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        ++number;
        ScenarioCommand c;
        std::string error;
        LineKind kind = parseLine(line, number, c, error);
        if (kind == LineKind::Command) {
            // Blank lines and comments may come before the header, since only commands are
            // counted.
            if (c.verb == "recording" && !s.commands.empty()) {
                kind = LineKind::Error;
                error = "the recording header must be the first command";
            } else if ((c.verb == "seed" || c.verb == "config" || c.verb == "progress") && pastTop) {
                kind = LineKind::Error;
                error = c.verb + " takes effect as the game starts: put it at the top, with the pref lines";
            }
            // Tested again because the branch above may have just turned this command into an
            // error.
            if (c.verb == "recording" && kind == LineKind::Command) format = c.values[0].get<int>();
            if (!isLeading(c.verb)) pastTop = true;
        } else if (kind == LineKind::Error && format > kRecordingFormat && error.rfind("unknown ", 0) == 0) {
            // A newer game wrote it: say so rather than list this version's commands.
            std::string_view body = trim(stripComment(line));
            // min() turns npos into the length when the word fills the line. For expect, pref and
            // close the second word is added as well, so `expect glow Lamp` is reported as 'expect
            // glow' and not just 'expect'.
            std::size_t end = std::min(body.find_first_of(" \t"), body.size());
            if (std::string_view first = body.substr(0, end); first == "expect" || first == "pref" || first == "close") {
                std::size_t next = body.find_first_not_of(" \t", end);
                if (next != std::string_view::npos) end = std::min(body.find_first_of(" \t", next), body.size());
            }
            std::string_view word = body.substr(0, end);
            error = "'" + std::string(word) + "' is not a command this version knows: the recording is of format " +
                    std::to_string(format) + ", this version replays format " + std::to_string(kRecordingFormat) +
                    " (replay it with the version that recorded it)";
        }
        switch (kind) {
            case LineKind::Command:
                s.commands.push_back(std::move(c));
                break;
            case LineKind::Error:
                s.errors.push_back("line " + std::to_string(number) + ": " + error + ": " +
                                   std::string(trim(line)));
                break;
            case LineKind::Blank:
                break;
        }
        // The last line has no newline after it. Without this stop, npos + 1 would wrap to 0 and
        // the script would be read from the start again.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return s;
}

// ---------------------------------------------------------------- running

ScenarioRunner::ScenarioRunner(Options options, std::ostream& out)
    : options_(std::move(options)), out_(out) {}

// The result is a process-style code: 0 when nothing failed, otherwise 1. An empty file is not an
// error; the engine still starts and the run has no commands to play.
int ScenarioRunner::runFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in) {
        out_ << "FAIL: cannot read the scenario file " << file.string() << "\n";
        ++failed_;
        summary();
        return 1;
    }
    return run(ss.str());
}

void ScenarioRunner::summary() {
    // Passed counts checks only. Failed counts checks, actions, bad lines and set-up errors alike,
    // so the two do not add up to the number of commands.
    out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
}

// Plays a script in a fixed order: parse, prepare the data directory, read the header, build the
// engine, open the window, apply the leading commands, start recording, load the first scene, run
// the rest. Each set-up failure prints its reason and a summary and returns 1. A failed command
// does not stop those after it.
int ScenarioRunner::run(std::string_view text) {
    ScenarioScript script = parse(text);
    // Any bad line stops the run here, before the data directory is touched or an engine is built.
    if (!script.errors.empty()) {
        for (const std::string& e : script.errors) out_ << "FAIL " << e << "\n";
        out_ << "(the scenario did not run: fix the lines above)\n";
        failed_ += static_cast<int>(script.errors.size());
        summary();
        return 1;
    }
    // Marks where this run's log begins. It is taken before the engine is built, so lines written
    // while it is constructed count for `expect log` too.
    logStart_ = Log::lines().size();
    // Tested on the option as given, before resolveDataDir, so the only directory that can be
    // emptied is one the user named.
    if (options_.freshData && options_.dataDir.empty()) {
        out_ << "FAIL: --fresh-data empties the data directory, so it needs an explicit --data-dir DIR\n";
        ++failed_;
        summary();
        return 1;
    }
    dataDir_ = resolveDataDir(options_.dataDir);
    std::string error;
    if (options_.freshData && !emptyDirectory(dataDir_, error)) {
        out_ << "FAIL: --fresh-data: " << error << "\n";
        ++failed_;
        summary();
        return 1;
    }

    // A recording's header says how its session started: the seed, the configuration, the frame time.
    recordingFormat_ = 0;
    lastMatchedFrame_ = -1;
    std::vector<std::string> config = options_.configOverrides;
    const ScenarioCommand* progress = nullptr;
    // Only the unbroken run of leading commands at the top is read. When a header command is
    // repeated the last one holds, except config, whose lines are all added after the options' own
    // overrides.
    for (const ScenarioCommand& c : script.commands) {
        if (!isLeading(c.verb)) break;
        // Points into script.commands, which is not changed again, so the pointer stays valid
        // through the run.
        if (c.verb == "progress") progress = &c;
        if (c.verb == "recording") recordingFormat_ = c.values[0].get<int>();
        if (c.verb == "seed") options_.seed = c.values[0].get<std::uint32_t>();
        if (c.verb == "config") config.push_back(c.words[0]);
        if (c.verb == "dt") options_.dt = c.values[0].get<double>();
    }

    // The progress the recorded session started from; never over a player's own, different file.
    if (progress) {
        namespace fs = std::filesystem;
        const fs::path file = dataDir_ / kProgressFileName;
        std::ifstream held(file, std::ios::binary);
        std::stringstream there;
        if (held) there << held.rdbuf();
        // A missing file and one with the same bytes both let the replay go on. Only different
        // contents stop it, before anything is written.
        if (held && there.str() != progress->words[0]) {
            out_ << "FAIL line " << progress->line << ": the recording starts from its own progress file, and "
                 << file.string() << " holds another; replay it in a data directory of its own (--data-dir DIR "
                 << "--fresh-data)\n";
            ++failed_;
            summary();
            return 1;
        }
        // The error code is not examined: if the directory could not be made, the stream below
        // does not open and the write check reports it.
        std::error_code ec;
        fs::create_directories(dataDir_, ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << progress->words[0];
        if (!out) {
            out_ << "FAIL line " << progress->line << ": cannot write " << file.string() << "\n";
            ++failed_;
            summary();
            return 1;
        }
    }

    Engine::Options eo;
    eo.dataDir = dataDir_;
    eo.contentDir = options_.contentDir;
    eo.configOverrides = config;
    eo.seed = options_.seed;
    // Stays true with --window as well. What a watched run draws comes from the window systems
    // added to the list below and from FrameCapture.
    eo.headless = true;
    // A watched run draws as the game does; a headless one needs only the engine's own systems.
    eo.systems = engineSystems();
    if (options_.window)
        for (SystemFactory f : windowSystems()) eo.systems.push_back(f);
    Engine engine(eo);
    engine_ = &engine;
    // Clears engine_ on every way out of run(), exceptions included. It is declared after the
    // engine and so destroyed before it, which means the member never points at a destroyed
    // engine.
    struct Unbind {
        Engine*& e;
        ~Unbind() { e = nullptr; }
    } unbind{engine_};

    // --window: every frame is drawn; the window needs the engine (it sets the screen size).
    std::unique_ptr<FrameCapture> window;
    if (options_.window) {
        std::string windowError;
        // The window is declared after the engine, so it is also destroyed first, while the engine
        // it depends on still exists.
        window = FrameCapture::open(windowError);
        if (!window) {
            out_ << "FAIL --window: " << windowError << "\n";
            ++failed_;
            summary();
            return 1;
        }
    }
    // The same guard for window_, which step() and screenshot() test to see whether this run is
    // watched.
    struct UnbindWindow {
        FrameCapture*& w;
        ~UnbindWindow() { w = nullptr; }
    } unbindWindow{window_};
    window_ = window.get();

    // Settings given before anything else are in place when the start-up scene wakes, as if an
    // earlier run had stored them.
    std::size_t i = 0;
    // i is kept for the second loop, so each command is executed exactly once. recorder_ is still
    // null here, so these commands are not passed to the recorder one by one.
    for (; i < script.commands.size() && isLeading(script.commands[i].verb); ++i) execute(script.commands[i]);

    // --record: the session from here, the settings as they now stand included.
    std::unique_ptr<Recorder> recorder;
    if (!options_.record.empty()) {
        std::string recordError;
        recorder = Recorder::open(options_.record, recordError);
        if (!recorder) {
            out_ << "FAIL --record: " << recordError << "\n";
            ++failed_;
            summary();
            return 1;
        }
        Recorder::Start start;
        // Seed and frame time are read after the header was applied, so recording a replay carries
        // over the values of the recording being played.
        start.seed = options_.seed;
        start.dt = options_.dt;
        start.origin = "a scenario run";
        recorder->begin(start);
    }
    // The same guard for recorder_, so it does not outlive the local recorder.
    struct UnbindRecorder {
        Recorder*& r;
        ~UnbindRecorder() { r = nullptr; }
    } unbindRecorder{recorder_};
    recorder_ = recorder.get();

    // Must come after the leading commands, because the start-up scene may read the settings as it
    // wakes.
    if (!engine.startUp(options_.dt)) {
        // The first entry is read only when the list has one, so an empty build list gives a clear
        // message and not an invalid access.
        std::string name =
            engine.buildList().empty() ? "(none: the build list is empty)" : engine.buildList()[0];
        out_ << "FAIL start-up: the start-up scene " << name << " did not load (" << lastLogLine() << ")\n";
        ++failed_;
        summary();
        return 1;
    }
    if (recorder) recorder->started();
    for (; i < script.commands.size(); ++i) execute(script.commands[i]);
    if (recorder) {
        recorder->finish();
        out_ << "Recorded " << recorder->framesRecorded() << " frames in " << recorder->file().string()
             << (recorder->inexact() ? " (not every command is in it: see its # lines)" : "") << std::endl;
    }
    summary();
    // The count belongs to the runner and is not reset here, so a runner that has failed once
    // keeps returning 1.
    return failed_ > 0 ? 1 : 0;
}

// Runs one command and keeps its failure local to its line. specFor finds a row for each command
// from parseLine, which copied the verb out of the same table.
void ScenarioRunner::execute(const ScenarioCommand& c) {
    const Spec* spec = specFor(c.verb);
    if (recorder_) {
        // Commands that replay themselves go in as they stand; what no player can do is left out.
        if (c.verb == "scene") {
            // The 2 equals the number of frames scene() steps when the load works, and the pref
            // commands below step none. A change to the steps in scene() affects this number too.
            recorder_->command(c.text, 2);
        } else if (c.verb == "pref set" || c.verb == "pref clear") {
            recorder_->command(c.text, 0);
        } else if (c.verb == "call" || c.verb == "click" || c.verb == "set") {
            recorder_->note("not recorded, as no player can do it: line " + std::to_string(c.line) + ": " + c.text,
                            true);
            out_ << "note line " << c.line << ": " << c.text
                 << " is not player input, so the recording leaves it out and its replay may differ" << std::endl;
        }
    }
    // An exception from game code or a value conversion becomes a failure of this line, and the
    // following commands still run.
    try {
        (this->*spec->run)(c);
    } catch (const std::exception& e) {
        actionFailed(c, std::string("error: ") + e.what());
    }
}

// Outside a replay the detail is returned unchanged. In a replay the current frame and the last
// frame with a passed check are put before it, such as "at frame 340 (it matched at frame 300)",
// which narrows the search to the 40 frames between.
std::string ScenarioRunner::divergence(const std::string& detail) const {
    if (recordingFormat_ == 0) return detail;
    std::string s = "the replay differs from the recording at frame " + std::to_string(Time::frameCount());
    s += lastMatchedFrame_ >= 0 ? " (it matched at frame " + std::to_string(lastMatchedFrame_) + ")"
                                : " (no checkpoint matched before)";
    return s + ": " + detail;
}

// Ends a check and prints its line. The detail is used only on failure, so callers may build it
// without knowing the outcome.
void ScenarioRunner::report(const ScenarioCommand& c, bool ok, const std::string& detail) {
    if (ok) {
        // A passed check serves as a checkpoint for divergence(). Scripts that are not recordings
        // have no use for it.
        if (recordingFormat_ > 0) lastMatchedFrame_ = Time::frameCount();
        ++passed_;
        out_ << "PASS line " << c.line << ": " << c.text << std::endl;
    } else {
        ++failed_;
        out_ << "FAIL line " << c.line << ": " << c.text << " (" << divergence(detail) << ")" << std::endl;
    }
}

// For commands that are not checks: they say nothing when they work and count only when they fail.
void ScenarioRunner::actionFailed(const ScenarioCommand& c, const std::string& detail) {
    ++failed_;
    out_ << "FAIL line " << c.line << ": " << c.text << " (" << divergence(detail) << ")" << std::endl;
}

// Reads the frame time anew for each frame, so a dt command in the middle of a script affects all
// later default steps.
void ScenarioRunner::step() { step(options_.dt); }

void ScenarioRunner::step(double dt) {
    // Commands run their frames through here and do not call the engine themselves, so the
    // recorder and the window see each of them. The recorder is called on both sides of the
    // engine's step, and the window only once the frame is complete.
    if (recorder_) recorder_->beforeFrame(dt);
    engine_->step(dt);
    if (recorder_) recorder_->afterFrame();
    if (window_) window_->frameDone();
}

std::string ScenarioRunner::lastLogLine() const {
    const auto& lines = Log::lines();
    // Lines from before this run are not shown. The test also protects back() when the log is
    // empty.
    if (lines.size() <= logStart_) return "nothing was logged";
    return "last log line: " + lines.back();
}

// ---- actions

void ScenarioRunner::prefSet(const ScenarioCommand& c) {
    SettingsStore& s = engine_->settings();
    const std::string& key = c.words[0];
    const std::string& type = c.words[1];
    // parsePrefSet let only three types through, so the last branch can only be a string.
    if (type == "int")
        s.setInt(key, c.values[0].get<int>());
    else if (type == "float")
        s.setFloat(key, c.values[0].get<float>());
    else
        s.setString(key, c.values[0].get<std::string>());
}

void ScenarioRunner::prefClear(const ScenarioCommand&) {
    engine_->settings().deleteAll();
}

void ScenarioRunner::scene(const ScenarioCommand& c) {
    // A load can fail at two points. A refusal shows at once, because nothing is pending; a failed
    // load shows after the frame, because the count of loaded scenes has not moved.
    int before = engine_->scenesLoaded();
    SceneManager::loadScene(c.words[0]);
    if (!engine_->sceneLoadPending()) {
        actionFailed(c, "the load was refused; " + lastLogLine());
        return;
    }
    step();  // the load happens at the end of this frame
    if (engine_->scenesLoaded() == before) {
        actionFailed(c, "the scene did not load; " + lastLogLine());
        return;
    }
    step();  // and its objects start in the next
}

void ScenarioRunner::frames(const ScenarioCommand& c) {
    for (long n = c.values[0].get<long>(); n > 0; --n) step();
}

void ScenarioRunner::wait(const ScenarioCommand& c) {
    double seconds = c.values[0].get<double>();
    // Measured in scaled time, so the number of frames depends on the time scale: at a step of
    // 0.02 s and a scale of 0.5, `wait 1` takes about 100 frames.
    double start = engine_->time().time;
    double target = start + seconds;
    // The small margin absorbs rounding in the summed steps, which could otherwise cost one frame
    // too many.
    for (long n = 0; engine_->time().time < target - 1e-9; ++n) {
        // With the game paused the loop would never end, so it gives up with a message that shows
        // how far time got and the scale it ran at.
        if (n >= kMaxWaitFrames) {
            actionFailed(c, "scaled time advanced " + showValue(engine_->time().time - start) + " of " +
                                showValue(seconds) + " s in " + std::to_string(kMaxWaitFrames) +
                                " frames (timescale " + showValue(engine_->time().timeScale) + ")");
            return;
        }
        step();
    }
}

void ScenarioRunner::realwait(const ScenarioCommand& c) {
    // Frames keep their fixed step, but none runs before the wall clock has caught up with the
    // unscaled time it ends at, so work on other threads (a download) gets the same seconds.
    using Clock = std::chrono::steady_clock;
    const double seconds = c.values[0].get<double>();
    const Clock::time_point begin = Clock::now();
    const double start = engine_->time().unscaledTime;
    // Needs no frame limit like the one in wait(), as the time scale does not slow unscaled time.
    while (engine_->time().unscaledTime - start < seconds - 1e-9) {
        // The last wake-up is capped at the requested time. With a step of 0.02 s, `realwait 0.05`
        // sleeps until 0.02, 0.04 and 0.05 s and runs three frames.
        const double frameEnd = std::min(engine_->time().unscaledTime - start + options_.dt, seconds);
        // Deadlines count from the beginning and not from the previous frame, so delays do not add
        // up. After a slow frame the deadline has passed, and the sleep returns at once until the
        // run has caught up.
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(frameEnd)));
        step();
    }
}

void ScenarioRunner::set(const ScenarioCommand& c) {
    FieldTarget target;
    FieldAccess field;
    std::string error;
    // The steps stop at the first failure, so error holds the message of the one that failed.
    if (!parseFieldTarget(c.words[0], target, error) || !field.resolve(target, error) ||
        !field.set(c.values[0], error))
        actionFailed(c, error);
}

void ScenarioRunner::call(const ScenarioCommand& c) {
    std::string error;
    // Only failure is of interest here: an operation that ran is silent, and its effect is left to
    // later checks.
    if (!callOperation(c.words[0], c.words[1], c.values, error)) actionFailed(c, error);
}

// ---- checks

void ScenarioRunner::expectActive(const ScenarioCommand& c) {
    std::string error;
    GameObject* g = findObject(c.words[0], error);
    // A missing object fails the check with the lookup's own message instead of "inactive".
    if (!g) return report(c, false, error);
    report(c, g->activeInHierarchy(), "actual: " + inactiveReason(*g));
}

void ScenarioRunner::expectInactive(const ScenarioCommand& c) {
    std::string error;
    GameObject* g = findObject(c.words[0], error);
    // An object that does not exist is not counted as inactive: the check fails, so a misspelt
    // path cannot pass unnoticed.
    if (!g) return report(c, false, error);
    report(c, !g->activeInHierarchy(), "actual: active");
}

void ScenarioRunner::expectText(const ScenarioCommand& c) {
    std::string error, text;
    GameObject* g = findObject(c.words[0], error);
    if (!g || !readShownText(*g, text, error)) return report(c, false, error);
    // The comparison is exact, spaces and case included. The actual text is shown as JSON, so a
    // line break appears as \n and the message stays on one line.
    report(c, text == c.words[1], "actual: " + Json(text).dump());
}

void ScenarioRunner::expectScene(const ScenarioCommand& c) {
    std::string name = SceneManager::activeSceneName();
    report(c, name == c.words[0], "actual: " + name);
}

void ScenarioRunner::expectTimescale(const ScenarioCommand& c) {
    Json actual = static_cast<double>(Time::timeScale());
    report(c, valuesMatch(actual, c.values[0]), "actual: " + showValue(actual));
}

void ScenarioRunner::expectField(const ScenarioCommand& c) {
    FieldTarget target;
    FieldAccess field;
    Json actual;
    std::string error;
    // Resolved at this moment and not at parse time, since the scene may have changed since then.
    if (!parseFieldTarget(c.words[0], target, error) || !field.resolve(target, error) ||
        !field.get(actual, error))
        return report(c, false, error);
    std::string shown = "actual: " + showValue(actual);
    if (c.range) {
        // Without this test a text or a bool would reach the conversion to double, which throws or
        // gives a misleading number.
        if (!actual.is_number()) return report(c, false, shown + ", not a number");
        return report(c, inRange(actualNumber(actual), c.values[0].get<double>(), c.values[1].get<double>()),
                      shown);
    }
    report(c, valuesMatch(actual, c.values[0]), shown);
}

void ScenarioRunner::expectPref(const ScenarioCommand& c) {
    const SettingsStore& s = engine_->settings();
    const std::string& key = c.words[0];
    std::string shown = "actual: " + prefShown(s, key);
    SettingsStore::Type type = s.typeOf(key);
    // A missing key fails before any getter is called, so a default value can never pass for a
    // stored one.
    if (type == SettingsStore::Type::None) return report(c, false, shown);
    if (c.range) {
        if (type == SettingsStore::Type::String) return report(c, false, shown);
        double v = type == SettingsStore::Type::Int ? s.getInt(key) : s.getFloat(key);
        return report(c, inRange(v, c.values[0].get<double>(), c.values[1].get<double>()), shown);
    }
    const Json& expected = c.values[0];
    bool ok = false;
    // Ints are compared exactly: a stored 3 matches 3 and 3.0 but not 3.5. Floats go through
    // valuesMatch. For a string setting a bare number is compared as it was typed, so a stored
    // "12" matches `expect pref code 12`.
    if (type == SettingsStore::Type::Int)
        ok = expected.is_number() && expected.get<double>() == static_cast<double>(s.getInt(key));
    else if (type == SettingsStore::Type::Float)
        ok = expected.is_number() && valuesMatch(Json(static_cast<double>(s.getFloat(key))), expected);
    else
        ok = s.getString(key) == (expected.is_string() ? expected.get<std::string>() : c.words[1]);
    report(c, ok, shown);
}

void ScenarioRunner::expectNopref(const ScenarioCommand& c) {
    const SettingsStore& s = engine_->settings();
    // Any type counts as present. The detail shows the value and type that were found.
    report(c, !s.hasKey(c.words[0]), "actual: " + c.words[0] + " holds " + prefShown(s, c.words[0]));
}

bool ScenarioRunner::loggedSinceStart(const std::string& pattern) const {
    const auto& lines = Log::lines();
    // The start index is limited to the current size, so the range stays valid even if the log now
    // holds fewer lines than when the run began.
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(logStart_, lines.size())), lines.end(),
                       [&](const std::string& line) { return wildcardMatch(pattern, line); });
}

void ScenarioRunner::expectLog(const ScenarioCommand& c) {
    report(c, loggedSinceStart(c.words[0]), "not written since the scenario started; " + lastLogLine());
}

void ScenarioRunner::expectNolog(const ScenarioCommand& c) {
    // Looks only at what has been written so far; lines logged by later commands are not covered.
    report(c, !loggedSinceStart(c.words[0]), "it was written");
}

void ScenarioRunner::expectFile(const ScenarioCommand& c) {
    std::error_code ec;
    std::filesystem::path p = dataDir_ / c.words[0];
    // Stars work in the last part of the path only. The directories before it are taken literally.
    const std::string name = p.filename().string();
    bool found = false;
    if (name.find('*') == std::string::npos) {
        // The form with an error code returns false for a missing file, so the check fails with
        // its own message and not with an exception.
        found = std::filesystem::is_regular_file(p, ec);
    } else {
        for (std::filesystem::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec))
            if (wildcardMatch(name, it->path().filename().string()) && it->is_regular_file(ec)) found = true;
    }
    report(c, found, "no file " + p.string());
}

void ScenarioRunner::expectImage(const ScenarioCommand& c) {
    std::error_code ec;
    const std::filesystem::path p = dataDir_ / c.words[0];
    const std::string name = p.filename().string();
    // The size of the screen is the default, and a size written as WIDTHxHEIGHT replaces both
    // numbers. The result of sscanf needs no test, as parseImage has already checked the form.
    int w = Screen::width(), h = Screen::height();
    if (c.words[1] != "screen") std::sscanf(c.words[1].c_str(), "%dx%d", &w, &h);
    std::vector<std::filesystem::path> files;
    // A name without stars goes the same way, because wildcardMatch then accepts only the equal
    // name.
    for (std::filesystem::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (wildcardMatch(name, it->path().filename().string()) && it->is_regular_file(ec)) files.push_back(it->path());
    // Every file the pattern names must be a PNG of that size.
    std::string found;
    for (const std::filesystem::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Texture2D image;
        std::string error;
        const bool ok = image.loadImage(bytes.str(), &error);
        if (ok && image.width() == w && image.height() == h) continue;
        // Despite its name, found gathers the files that do not fit, so an empty string means that
        // each of them passed.
        found += (found.empty() ? "" : "; ") + f.filename().string() + ": " +
                 (ok ? std::to_string(image.width()) + "x" + std::to_string(image.height()) : "not a PNG (" + error + ")");
    }
    // Without this line a pattern that matches no file would leave nothing to complain about and
    // the check would pass.
    if (files.empty()) found = "no file " + p.string();
    report(c, found.empty(), found + "; expected " + std::to_string(w) + "x" + std::to_string(h));
}

// ---- input

void ScenarioRunner::input(const ScenarioCommand& c) {
    // The callback makes frames run by an input command go through step(), so they are recorded
    // and drawn like others. The object lasts for one command, so a press that waits for a later
    // release cannot be remembered in it.
    ScenarioInput in([this] { step(); }, options_.dt);
    const std::string& v = c.verb;
    std::string error;
    bool ok = true;
    // The point forms (a recording's): X Y [BUTTON] in values, no path.
    auto point = [&] { return glm::vec2(c.values[0].get<double>(), c.values[1].get<double>()); };
    auto button = [&] { return c.values.size() > 2 ? c.values[2].get<int>() : 0; };
    // The point forms have to be tested before the path forms of the same verbs, since those read
    // words[0], which does not exist when a point was given.
    if (v == "tap" && c.words.empty())
        in.tapAt(point());
    else if (v == "press" && c.words.empty())
        in.pressAt(point(), button());
    else if (v == "release" && !c.values.empty())
        in.releaseAt(point(), button());
    else if (v == "move")
        in.moveTo(point());
    else if (v == "drag" && c.words.empty())
        in.dragBetween(point(), glm::vec2(c.values[2].get<double>(), c.values[3].get<double>()),
                       c.values[4].get<double>());
    else if (v == "tap")
        ok = in.tap(c.words[0], error);
    else if (v == "press")
        ok = in.press(c.words[0], error);
    else if (v == "release")
        ok = in.release(error);
    else if (v == "drag")
        ok = in.drag(c.words[0], c.words[1], c.values[0].get<double>(), error);
    else if (v == "click")
        ok = in.click(c.words[0], error);
    else if (v == "walk to")
        ok = in.walkTo(c.words[0], c.values[0].get<double>(), error);
    else if (v == "type")
        in.type(c.words[0]);
    else if (v == "key")
        in.key(ScenarioInput::keyNamed(c.words[0], error),
               c.words.size() < 2     ? ScenarioInput::KeyAction::Tap
               : c.words[1] == "down" ? ScenarioInput::KeyAction::Down
                                      : ScenarioInput::KeyAction::Up);
    // Only the path forms and the bare release report failure through ok; for the others it stays
    // true.
    if (!ok) actionFailed(c, error);
}

// ---- recordings

void ScenarioRunner::header(const ScenarioCommand&) {
    // recording, seed, config: read before the engine was built (run()).
}

void ScenarioRunner::frameTime(const ScenarioCommand& c) {
    // For a dt at the top this repeats what run() has already set. Further down it changes the
    // step of the frames that follow.
    options_.dt = c.values[0].get<double>();
}

void ScenarioRunner::frame(const ScenarioCommand& c) {
    // Each time is used for one frame and leaves the default frame time alone, so a later `frames`
    // goes on with the old one.
    for (const Json& t : c.values) step(t.get<double>());
}

void ScenarioRunner::screenSize(const ScenarioCommand& c) {
    // At the top of a script this runs before start-up, so the first scene already wakes with the
    // given size.
    Screen::setSize(c.values[0].get<int>(), c.values[1].get<int>());
}

void ScenarioRunner::axis(const ScenarioCommand& c) {
    // parseAxes filled both lists in step, so one index serves name and value.
    for (std::size_t i = 0; i < c.words.size(); ++i)
        VirtualInput::setAxis(c.words[i], static_cast<float>(c.values[i].get<double>()));
}

void ScenarioRunner::closeAd(const ScenarioCommand& c) {
    // As the ad's Close or Skip button (or the back key) does it, before the next frame.
    AdSandbox* ads = AdSandbox::current();
    // Covers both a missing sandbox and one that shows nothing. A replay that has lost its ad
    // therefore fails here and does not silently go on.
    if (!ads || !ads->screen()) return actionFailed(c, "no full-screen ad or video is on the screen");
    ads->dismiss();
}

// ---- window (--window)

void ScenarioRunner::screenshot(const ScenarioCommand& c) {
    if (!window_) return;  // headless: nothing is drawn, so there is nothing to save
    std::filesystem::path file = dataDir_ / (c.words[0] + ".png");
    std::string error;
    // parseShotName allowed only a plain name, so the picture lands directly in the data
    // directory, where `expect image` can find it.
    if (!window_->saveScreenshot(file, error)) actionFailed(c, "cannot write " + file.string() + ": " + error);
}

// Empties a directory but keeps the directory itself, creating it when it is missing. On failure
// it returns false with the reason, and entries removed before that point stay removed.
bool emptyDirectory(const std::filesystem::path& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    const char* home = std::getenv("HOME");
    // The file system root and the user's home directory are refused. equivalent() compares the
    // directories themselves and not their spelling, so a link to the home directory is refused
    // too.
    if (abs.empty() || abs == abs.root_path() || (home && *home && fs::equivalent(abs, home, ec))) {
        error = "refusing to empty " + abs.string() + "; give a data directory of its own";
        return false;
    }
    fs::create_directories(abs, ec);
    // Opening the iterator sets ec anew, so a directory that could not be created above shows up
    // as one that cannot be listed.
    for (fs::directory_iterator it(abs, ec), end; !ec && it != end; it.increment(ec)) {
        // Removal gets an error code of its own, so its result is not mixed up with that of the
        // iteration, which the loop condition tests.
        std::error_code rm;
        fs::remove_all(it->path(), rm);
        if (rm) {
            error = "cannot remove " + it->path().string() + ": " + rm.message();
            return false;
        }
    }
    // An error while opening or advancing ends the loop just as reaching the end does, so the two
    // are told apart here.
    if (ec) {
        error = "cannot list " + abs.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace ovalune
