// Reader: fetches the remote ad-identifier list once per run and hands it to the ad hub.
#include "ads/Reader.h"

#include <sstream>

#include "ads/AdsSequence.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/Url.h"
#include "engine/io/WebRequest.h"

namespace ovalune {

pugi::xml_node Reader::xmlObj;
std::shared_ptr<pugi::xml_document> Reader::document_;

// After the statics: registering takes their initial values.
OVALUNE_REGISTER_COMPONENT(Reader)

namespace {

/// Split at every comma, nothing trimmed: "A,,B," is four pieces and "" is one.
std::vector<std::string> splitList(const char* text) {
    std::vector<std::string> pieces(1);
    for (const char* c = text; *c; ++c) {
        if (*c == ',')
            pieces.emplace_back();
        else
            pieces.back() += *c;
    }
    return pieces;
}

static_assert(kAdIdSlotCount == Reader::kIdSlots, "Adids holds one entry per identifier slot");

/// Which of the hub's lists a list attribute fills.
enum class ListKind { Interstitial, Rewarded, Native };

/// The list attributes of an "IDs" element, in document order, and the hub slot each fills.
struct ListAttr {
    const char* name;
    ListKind kind;
    int slot;
};
constexpr ListAttr kLists[] = {
    {"MainMenu", ListKind::Interstitial, 0},      {"OnSuccess", ListKind::Interstitial, 1},
    {"OnFailure", ListKind::Interstitial, 2},     {"LoadingScene1", ListKind::Interstitial, 4},
    {"onReward", ListKind::Rewarded, 3},          {"onNative", ListKind::Native, 3},
};

}  // namespace

// Options for every document read: no doctype, so no DTD and no entities beyond the five
// predefined ones.
constexpr unsigned kParseOptions = pugi::parse_default & ~static_cast<unsigned>(pugi::parse_doctype);

void Reader::fields(Fields& f) {
    Behaviour::fields(f);
    f("url", url);
    f("result", result);
    f("Adids", Adids);
    f("keptForDownload", keptForDownload_);
}

void Reader::statics(Fields& f) { f("xmlObj", xmlObj); }

void FieldCodec<pugi::xml_node>::write(const pugi::xml_node& n, Json& out, WriteContext&) {
    if (!n) {
        out = nullptr;
        return;
    }
    std::ostringstream text;
    n.print(text, "", pugi::format_raw);
    out = text.str();
}

void FieldCodec<pugi::xml_node>::read(const Json& j, pugi::xml_node& n, ReadContext& ctx) {
    if (j.is_null()) {
        n = pugi::xml_node();
        return;
    }
    if (!j.is_string()) failType(j, ctx, "null or a string of XML");
    // The element lives as long as its document: the last one written here is kept.
    static std::shared_ptr<pugi::xml_document> written;
    auto doc = std::make_shared<pugi::xml_document>();
    const std::string& text = j.get_ref<const std::string&>();
    if (!doc->load_buffer(text.data(), text.size(), kParseOptions) || !doc->document_element())
        failType(j, ctx, "a string of well-formed XML");
    written = std::move(doc);
    n = written->document_element();
}

void Reader::Start() {
    seturl();
    Adids.assign(kIdSlots, std::string());
}

std::string Reader::documentUrl(const std::string& server, const std::string& bundleId) {
    std::string base = server;
    if (!base.empty() && base.back() != '/') base += '/';
    return base + "AdsXML/" + urlEncode(bundleId) + ".xml";
}

void Reader::seturl() {
    url = documentUrl(AppConfig::current().get("ads.server"), Application::bundleIdentifier());
    AdsSequence* hub = AdsSequence::instance;
    if (!hub) Log::write("Reader: no ad hub (AdsSequence) in the scene; the ad list goes nowhere.");
    NetworkReachability reach = Application::internetReachability();
    if (reach == NetworkReachability::LocalAreaNetwork || reach == NetworkReachability::CarrierDataNetwork) {
        SendRequest();
        if (AdsSequence* h = AdsSequence::instance) h->NoInternet = false;
    } else {
        Log::write("Internet Not Available...");
        if (hub) hub->NoInternet = true;
    }
}

void Reader::SendRequest() {
    // The download outlives the start-up scene (its own limits end it: see WebRequest::Options),
    // so the object stays across loads until it is done. An object already kept (one it shares
    // with the hub) stays as it is.
    Scene* before = gameObject().scene();
    dontDestroyOnLoad(gameObject());
    keptForDownload_ = gameObject().scene() != before;
    startRoutine(WaitForRequest(WebRequest::get(url)));
}

Routine Reader::WaitForRequest(std::shared_ptr<WebRequest> www) {
    auto finished = www->wait();
    co_await finished;
    applyDownload(*www);
    if (keptForDownload_) destroy(gameObject());
}

void Reader::applyDownload(const WebRequest& www) {
    if (!www.error().empty()) {
        Log::write("Error");
        Log::write("Reader: ad list download failed (" + www.error() + ") for " + www.url() +
                   "; using stored identifiers.");
        if (AdsSequence* hub = AdsSequence::instance) {
            hub->InspectorInterstitialAdsInit_Withoutnet();
            hub->InspectorRewardAdsInit_Withoutnet();
            hub->InspectorNativeAdsInit_Withoutnet();
            hub->AdsIdsInit_withoutNet();
        }
        return;
    }
    applyDocument(www.text());
}

void Reader::applyDocument(std::string_view body) {
    // The game logs the document it got; a server decides its size, so the log keeps the start.
    constexpr std::size_t kLoggedChars = 4096;
    if (body.size() <= kLoggedChars)
        Log::write(std::string(body));
    else
        Log::write(std::string(body.substr(0, kLoggedChars)) + "... (" +
                   std::to_string(body.size() - kLoggedChars) + " more bytes not shown)");
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result parsed = doc->load_buffer(body.data(), body.size(), kParseOptions);
    if (!parsed) {
        Log::write("Reader: the ad list is not well-formed XML (" + std::string(parsed.description()) +
                   " at offset " + std::to_string(parsed.offset) + "); nothing applied.");
        return;
    }
    document_ = std::move(doc);
    xmlObj = document_->document_element();
    getIDs();
}

void Reader::getIDs() {
    AdsSequence* hub = AdsSequence::instance;
    if (Adids.size() != kIdSlots) Adids.assign(kIdSlots, std::string());
    for (pugi::xml_node ids : xmlObj.children("IDs")) {
        std::string missing;
        auto need = [&](const char* name) -> pugi::xml_attribute {
            pugi::xml_attribute a = ids.attribute(name);
            if (!a) missing = name;
            return a;
        };
        auto stop = [&] {
            Log::write("Reader: an \"IDs\" element of the ad list lacks the attribute \"" + missing +
                       "\" (at offset " + std::to_string(ids.offset_debug()) +
                       "); the ad list is applied only up to it.");
        };

        for (const ListAttr& l : kLists) {
            pugi::xml_attribute a = need(l.name);
            if (!a) return stop();
            if (!hub) continue;
            std::vector<std::string> names = splitList(a.value());
            switch (l.kind) {
                case ListKind::Interstitial: hub->InspectorInterstitialAdsInit(names, l.slot); break;
                case ListKind::Rewarded: hub->InspectorRewardAdsInit(names, l.slot); break;
                case ListKind::Native: hub->InspectorNativeAdsInit(names, l.slot); break;
            }
        }

        pugi::xml_attribute admob = need("AdmobInterstitialAdUnitID");
        if (!admob) return stop();
        Log::write(admob.value());

        for (int slot = 0; slot < kAdIdSlotCount; ++slot) {
            if (!kAdIdSlots[slot].attribute) continue;  // no attribute: the slot stays empty
            pugi::xml_attribute a = need(kAdIdSlots[slot].attribute);
            if (!a) return stop();
            Adids[slot] = a.value();
        }
        if (hub) hub->AdsIdsInit(Adids);
    }
}

}  // namespace ovalune
