// The game's one door to the app's Android plug-in ("<package>.PhoneCommonFunction"): vibration,
// analytics start-up and events, the store page. Every operation is one fire-and-forget call of a
// Java instance method through the engine's Java bridge.
#pragma once

#include "framework/core/Singleton.h"
#include "platform/android/AndroidJavaClass.h"

#include <optional>
#include <string>

namespace Game {

class PhonePluginHelper : public Framework::Singleton<PhonePluginHelper> {
public:
    PhonePluginHelper() = default;

    bool isVibrate = true;   // the vibration switch; the settings screen loads and toggles it

    // --- Handles, made on first use and kept --------------------------------------------------
    Engine::AndroidJavaObject GetAndroidJaveObject();        // the current activity
    Engine::AndroidJavaObject GetPhoneHelperJaveObject();    // the plug-in instance

    // --- Calls into the plug-in ---------------------------------------------------------------
    void OnInitCommonFunction(const std::string& appID, const std::string& channel);   // "OnInitCommonFunction"
    void OnVibrate(int time, int loop, int iosFeedType);     // "OnVibrator"; nothing while isVibrate is off
    void OnPurchase(const std::string& item, int num, double price);                   // "OnPurchase"
    void ToMarket();                                         // "ToGooglePlay" with the package identifier
    void OnUse(const std::string& item, int num);            // "OnUse"
    void MissionBegin(const std::string& str);               // "MissionBegin"
    void MissionComplete(const std::string& str);            // "MissionComplete"
    void SetLevel(int lv);                                   // "SetLevel"
    void OnEvent(int level);                                 // "OnLevelComplete"

private:
    // Runs one call. A plug-in that is missing or refuses a call must not cost the game its turn
    // (a tap's vibration comes before the rest of the tap): the failure is logged once as a
    // warning, and a missing plug-in turns every later call into nothing.
    template <class Call> void Send(std::string_view method, Call&& call);

    std::optional<Engine::AndroidJavaClass> myAndroidJavaClass;
    Engine::AndroidJavaObject myAndroidJavaObject;
    std::optional<Engine::AndroidJavaClass> myPhoneHelperJaveClass;
    Engine::AndroidJavaObject myPhoneHelperJaveObject;
    bool m_Unavailable = false;                              // the plug-in could not be reached
};

}  // namespace Game
