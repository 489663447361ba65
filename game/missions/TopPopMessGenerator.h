#pragma once

#include "game/foundation/Singleton.h"
#include "game/missions/TopPopMess.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Hands out the top toasts: a cache of ready ones per type, one toast per challenge at a time, and starts
// at least messMinDelay seconds of real time apart.
class TopPopMessGenerator : public Singleton<TopPopMessGenerator> {
    ENGINE_CLASS(TopPopMessGenerator, Singleton<TopPopMessGenerator>)

public:
    static constexpr int kCacheSize = 6;
    // The managers' scene places a copy of this template ("Singleton/" is read by programs that do not
    // know this class).
    static constexpr const char* kTemplatePath = "Managers/TopPopMessGenerator";

    std::vector<engine::Ref<TopPopMess>> messBases; // toast templates
    std::map<TopPopMess::Type, engine::Ref<TopPopMess>> messByTypes;
    float lastMessTime = 0.0f;
    float messMinDelay = 2.5f;
    std::vector<engine::Ref<TopPopMess>> messStack;                                // handed out
    std::map<TopPopMess::Type, std::vector<engine::Ref<TopPopMess>>> topMessCache; // idle, in order

    void AfterInitInstance() override;
    void OnDestroyEnd() override;

    void ShowMess(TopPopMess::Type type, const std::string& text, const std::string& text2, int value,
                  std::shared_ptr<engine::Sprite> icon, float showTime);
    // Fills a toast the caller made: no cache, no spacing, no duplicate test.
    void ShowMessWithPopMess(TopPopMess* mess, TopPopMess::Type type, const std::string& text, const std::string& text2,
                             int value, std::shared_ptr<engine::Sprite> icon, float showTime);
    void Remove(TopPopMess* mess);
    TopPopMess* GetExist(TopPopMess::Type type, int value);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    TopPopMess* Take(TopPopMess::Type type);
};
