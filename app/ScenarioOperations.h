// ScenarioOperations: how `call PATH OPERATION ARGS` and `expect text PATH` reach the game: the
// per-class operation tables (engine/core/Operations.h), message handlers, and text readers.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Operations.h"

namespace ovalune {

/// Runs OPERATION on what PATH names, with `args` as content values:
///   Class                its static operation, else the operation of its single live component
///   OBJECTPATH:Class     the operation of that component
///   OBJECTPATH           the first of the object's components that has the operation, then the
///                        object's own operations (setActive), then a message of that name
/// An operation with no entry in a table falls back to a message handler of that name (at most one
/// argument). An operation that returns a Routine is started as a routine on its component.
/// False with `error` saying what was missing or what went wrong.
bool callOperation(std::string_view path, std::string_view operation, const OperationArgs& args,
                   std::string& error);

/// The text `g` shows: read by the text reader of the first of its components whose class
/// registered one (Operations<T>::text). False with `error` when none has a reader.
bool readShownText(const GameObject& g, std::string& text, std::string& error);

}  // namespace ovalune
