// scenario_fuzz: any bytes as a scenario file. The parser turns each line into a command or an
// error naming its line, never both, and a command's own text (the line without its comment)
// parses again to the same command.
#include <cstdint>

#include "app/ScenarioRunner.h"
#include "fuzz/FuzzSupport.h"

using namespace ovalune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    ScenarioScript script = ScenarioRunner::parse(fuzz::asText(data, size));
    for (const std::string& error : script.errors)
        fuzz::require(error.rfind("line ", 0) == 0, "an error names its line");
    for (const ScenarioCommand& c : script.commands) {
        fuzz::require(!c.verb.empty() && c.line >= 1, "a command has its verb and line");
        ScenarioCommand again;
        std::string error;
        ScenarioRunner::LineKind kind = ScenarioRunner::parseLine(c.text, c.line, again, error);
        fuzz::require(kind == ScenarioRunner::LineKind::Command, "a command's text parses again");
        fuzz::require(again.verb == c.verb && again.words == c.words && again.values == c.values &&
                          again.range == c.range && again.check == c.check,
                      "a command's text parses to the same command");
    }
    return 0;
}
