/*
 * Numbers message names in the order they are first seen and turns the numbers back into names,
 * using one table that lasts for the process. It also logs handler calls whose argument does not
 * fit.
 */
#include "engine/core/Messages.h"

#include <deque>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ovalune {

namespace {
struct Interned {
    std::unordered_map<std::string, MessageId> ids;
    std::deque<std::string> names{""};  // id 0 is no message
};
Interned& interned() {
    static Interned i;
    return i;
}
}  // namespace

MessageId internMessage(std::string_view name) {
    Interned& in = interned();
    auto it = in.ids.find(std::string(name));
    if (it != in.ids.end()) return it->second;
    // The id is the name's index in `names`, so the first name gets 1; entries must never be
    // removed or reordered.
    MessageId id = static_cast<MessageId>(in.names.size());
    in.names.emplace_back(name);
    in.ids.emplace(std::string(name), id);
    return id;
}

const std::string& messageName(MessageId id) {
    Interned& in = interned();
    return id < in.names.size() ? in.names[id] : in.names[0];
}

void reportMessageArgMismatch(const Component& c, const char* expected) {
    Log::write(std::string("Failed to call a message handler of ") + c.typeName() + " on '" + c.name() +
               "': the argument does not fit (expected " + expected + ")");
}

}  // namespace ovalune
