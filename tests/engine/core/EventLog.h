// EventLog: the ordered record of engine callbacks that the core tests compare against.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace ovalune::test {

class EventLog {
public:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void add(std::string line) { lines().push_back(std::move(line)); }
    static void clear() { lines().clear(); }
    /// Position of the first line equal to `line`, or -1.
    static int indexOf(const std::string& line) {
        auto& l = lines();
        auto it = std::find(l.begin(), l.end(), line);
        return it == l.end() ? -1 : static_cast<int>(it - l.begin());
    }
    static int count(const std::string& line) {
        auto& l = lines();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
    /// Positions of every line that starts with `prefix`.
    static std::vector<int> indicesOf(const std::string& prefix) {
        std::vector<int> out;
        auto& l = lines();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].rfind(prefix, 0) == 0) out.push_back(static_cast<int>(i));
        return out;
    }
};

}  // namespace ovalune::test
