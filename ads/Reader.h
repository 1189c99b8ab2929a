// Reader: fetches the remote ad-identifier list once per run and hands it to the ad hub.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ovalune {

class WebRequest;

/// On its first frame: builds the list's address from "ads.server" and the bundle identifier,
/// and either downloads it (network reachable) or marks the run offline on the hub. A failed
/// download makes the hub fall back to stored identifiers; a document is applied "IDs" element
/// by element, stopping at the first missing attribute.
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
    void Start() override;

    void seturl();
    void SendRequest();
    Routine WaitForRequest(std::shared_ptr<WebRequest> www);
    void getIDs();

    /// The address of the list for a server base address (scheme included) and bundle identifier.
    static std::string documentUrl(const std::string& server, const std::string& bundleId);

private:
    static std::shared_ptr<pugi::xml_document> document_;
};

}  // namespace ovalune
