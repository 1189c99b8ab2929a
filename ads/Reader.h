// Reader: fetches the remote ad-identifier list once per run and hands it to the ad hub.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace ovalune {

class WebRequest;

/// On its first frame: builds the list's address from "ads.server" and the bundle identifier,
/// and either downloads it (network reachable) or marks the run offline on the hub. A failed
/// download makes the hub fall back to stored identifiers; a document is applied "IDs" element
/// by element, stopping at the first missing attribute.
///
/// The start-up scene leaves after its splash, usually before the download is done, so while the
/// download runs the Reader's object is kept across scene loads; once the list (or the fallback)
/// is applied, the object goes. It is still the scene's own Reader: a later load of that scene
/// brings a new one that downloads again.
class Reader : public Behaviour {
    OVALUNE_COMPONENT(Reader)
public:
    static constexpr int kIdSlots = 15;

    std::string url;
    std::string result;  // reserved
    /// Root element of the last document parsed (kept alive by the document below).
    static pugi::xml_node xmlObj;
    std::vector<std::string> Adids;

    void fields(Fields& f) override;
    static void statics(Fields& f);
    void Start() override;

    void seturl();
    void SendRequest();
    Routine WaitForRequest(std::shared_ptr<WebRequest> www);
    void getIDs();
    /// Parses a downloaded ad list and applies it (getIDs); a document that is not well-formed XML
    /// is one log line and applies nothing.
    void applyDocument(std::string_view body);

    /// The address of the list for a server base address (scheme included) and bundle identifier.
    static std::string documentUrl(const std::string& server, const std::string& bundleId);

private:
    /// Applies what the download brought: the document, or the fallback after an error.
    void applyDownload(const WebRequest& www);

    static std::shared_ptr<pugi::xml_document> document_;
    /// The object was moved across scene loads for the download (and goes when it ends).
    bool keptForDownload_ = false;
};

/// A parsed element as a field: null when there is none, else its XML text. Writing XML text parses
/// it into a document of its own (no doctype, as downloads are read); text that is not well-formed
/// XML does not fit.
template <>
struct FieldCodec<pugi::xml_node> {
    static void write(const pugi::xml_node& n, Json& out, WriteContext&);
    static void read(const Json& j, pugi::xml_node& n, ReadContext& ctx);
    static const char* typeName() { return "xml"; }
};

}  // namespace ovalune
