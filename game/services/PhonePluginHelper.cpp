/*
 * Forwards game events to a Java helper object by method name. Each public call wraps its Java
 * work in a lambda and passes it to Send, which runs it at once and turns a Java exception into a
 * warning, so the game goes on without the plug-in. The Java classes and objects are looked up on
 * first use inside that lambda and then kept, so a failed lookup is caught there too.
 */
#include "game/services/PhonePluginHelper.h"

#include "platform/android/JavaPlayer.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Game {

using Engine::AndroidJavaClass;
using Engine::AndroidJavaObject;

AndroidJavaObject PhonePluginHelper::GetAndroidJaveObject() {
    if (!myAndroidJavaClass) myAndroidJavaClass.emplace(std::string(Engine::JavaPlayer::className));
    if (!myAndroidJavaObject)
        myAndroidJavaObject = myAndroidJavaClass->GetStatic<AndroidJavaObject>(Engine::JavaPlayer::currentActivityField);
    return myAndroidJavaObject;
}

// The class name is the application's identifier plus a fixed suffix, so a changed identifier
// needs a Java class to match. If the lookup throws, the cached object stays empty, and from that
// Send concludes that the plug-in is missing.
AndroidJavaObject PhonePluginHelper::GetPhoneHelperJaveObject() {
    if (!myPhoneHelperJaveClass) myPhoneHelperJaveClass.emplace(Engine::Application::identifier() + ".PhoneCommonFunction");
    if (!myPhoneHelperJaveObject)
        myPhoneHelperJaveObject = myPhoneHelperJaveClass->CallStatic<AndroidJavaObject>("getPhoneCommonFunction");
    return myPhoneHelperJaveObject;
}

template <class Call>
void PhonePluginHelper::Send(std::string_view method, Call&& call) {
    // Once the flag is set, later calls are dropped without another attempt or warning.
    if (m_Unavailable) return;
    try {
        call();
    } catch (const Engine::JavaException& e) {
        // Without an instance the plug-in is not there at all; a refused method leaves the rest usable.
        if (!myPhoneHelperJaveObject) m_Unavailable = true;
        Engine::Debug::LogWarning(Engine::Format("Android plug-in call {0} failed: {1}", method, e.what()));
    }
}

void PhonePluginHelper::OnInitCommonFunction(const std::string& appID, const std::string& channel) {
    Send("OnInitCommonFunction", [&] { GetPhoneHelperJaveObject().Call("OnInitCommonFunction", appID, channel, GetAndroidJaveObject()); });
}

void PhonePluginHelper::OnVibrate(int time, int loop, int /*iosFeedType*/) {
    if (!isVibrate) return;
    Send("OnVibrator", [&] { GetPhoneHelperJaveObject().Call("OnVibrator", time, loop, GetAndroidJaveObject()); });
}

void PhonePluginHelper::OnPurchase(const std::string& item, int num, double price) {
    Send("OnPurchase", [&] { GetPhoneHelperJaveObject().Call("OnPurchase", item, num, price); });
}

void PhonePluginHelper::ToMarket() {
    Send("ToGooglePlay", [&] { GetPhoneHelperJaveObject().Call("ToGooglePlay", Engine::Application::identifier(), GetAndroidJaveObject()); });
}

void PhonePluginHelper::OnUse(const std::string& item, int num) {
    Send("OnUse", [&] { GetPhoneHelperJaveObject().Call("OnUse", item, num); });
}

void PhonePluginHelper::MissionBegin(const std::string& str) {
    Send("MissionBegin", [&] { GetPhoneHelperJaveObject().Call("MissionBegin", str); });
}

void PhonePluginHelper::MissionComplete(const std::string& str) {
    Send("MissionComplete", [&] { GetPhoneHelperJaveObject().Call("MissionComplete", str); });
}

void PhonePluginHelper::SetLevel(int lv) {
    Send("SetLevel", [&] { GetPhoneHelperJaveObject().Call("SetLevel", lv, GetAndroidJaveObject()); });
}

// The Java side receives this as a completed level, through a method with a different name.
void PhonePluginHelper::OnEvent(int level) {
    Send("OnLevelComplete", [&] { GetPhoneHelperJaveObject().Call("OnLevelComplete", level); });
}

}  // namespace Game
