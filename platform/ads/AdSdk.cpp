#include "platform/ads/AdSdk.h"
#include "platform/ads/DesktopAdNetwork.h"

namespace Engine {

namespace {
// Never destroyed: the network's frame hook and thread must not outlive the frame loop's statics
// at exit, and no exit handler can reach a network that is gone.
std::shared_ptr<AdNetwork>& Current() {
    static auto* current = new std::shared_ptr<AdNetwork>();
    return *current;
}
}  // namespace

AdNetwork& AdSdk::network() {
    std::shared_ptr<AdNetwork>& current = Current();
    if (!current) current = std::make_shared<DesktopAdNetwork>();
    return *current;
}

void AdSdk::Install(std::shared_ptr<AdNetwork> network) { Current() = std::move(network); }

}  // namespace Engine
