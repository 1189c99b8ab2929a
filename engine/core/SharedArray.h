// SharedArray: fields holding arrays shared by reference (std::shared_ptr<std::vector<T>>), as
// records that hand out their arrays do; null reads and writes as null.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Reflection.h"

namespace ovalune {

template <class T>
struct FieldCodec<std::shared_ptr<std::vector<T>>> {
    static void write(const std::shared_ptr<std::vector<T>>& v, Json& out, WriteContext& ctx) {
        if (!v) {
            out = nullptr;
            return;
        }
        out = Json::array();
        for (std::size_t i = 0; i < v->size(); ++i) {
            T e = (*v)[i];  // a copy: std::vector<bool> hands out proxies
            Json je;
            FieldCodec<T>::write(e, je, ctx);
            out.push_back(std::move(je));
        }
    }
    static void read(const Json& j, std::shared_ptr<std::vector<T>>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_array()) failType(j, ctx, "an array or null");
        auto out = std::make_shared<std::vector<T>>(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath.push_back("[" + std::to_string(i) + "]");
            T e{};
            FieldCodec<T>::read(j[i], e, ctx);
            (*out)[i] = e;
            ctx.fieldPath.pop_back();
        }
        // Keep sharing: write into the array the owner already hands out when the size fits.
        if (v && v->size() == out->size())
            *v = std::move(*out);
        else
            v = std::move(out);
    }
    static const char* typeName() { return "array"; }
};

}  // namespace ovalune
