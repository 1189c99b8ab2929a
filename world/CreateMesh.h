// CreateMesh: the callback a mesh combiner hands its merged object to (to keep it as a template
// object), and the event that holds its subscribers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace ovalune {

class GameObject;

/// Receives the merged object and the folder it is to be kept in; no result.
using CreateMesh = std::function<void(GameObject& mesh, const std::string& folderPatch)>;

/// Subscribers of a CreateMesh event, called in the order they subscribed. A subscriber added
/// twice is called twice; its token removes exactly that subscription.
class CreateMeshEvent {
public:
    using Token = std::shared_ptr<const CreateMesh>;

    Token add(CreateMesh fn) {
        Token t = std::make_shared<const CreateMesh>(std::move(fn));
        subscribers_.push_back(t);
        return t;
    }
    /// False when `token` is not subscribed (already removed, or another event's).
    bool remove(const Token& token) {
        for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it)
            if (*it == token) {
                subscribers_.erase(it);
                return true;
            }
        return false;
    }
    void clear() { subscribers_.clear(); }
    std::size_t size() const { return subscribers_.size(); }

    /// Calls the subscribers present when it began (one that subscribes meanwhile waits).
    void invoke(GameObject& mesh, const std::string& folderPatch) const {
        std::vector<Token> snapshot = subscribers_;
        for (const Token& t : snapshot)
            if (*t) (*t)(mesh, folderPatch);
    }

private:
    std::vector<Token> subscribers_;
};

/// Reads as how many subscribe (they are code, so content cannot add any); writing 0 drops them
/// all, another count keeps them. A copy of the object starts with none: code subscribes to it anew.
template <>
struct FieldCodec<CreateMeshEvent> {
    static void write(const CreateMeshEvent& e, Json& out, WriteContext&) { out = e.size(); }
    static void read(const Json& j, CreateMeshEvent& e, ReadContext& ctx) {
        if (!j.is_number_unsigned()) failType(j, ctx, "a count of subscribers (0 drops them all)");
        if (j.get<std::size_t>() == 0) e.clear();
    }
    static const char* typeName() { return "subscribers"; }
};

}  // namespace ovalune
