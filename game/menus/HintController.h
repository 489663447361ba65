#pragma once

#include "engine/core/Dictionary.h"
#include "game/foundation/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

class ShopInfo;

// Which shop items carry a "!" badge (the player could buy them now and has not looked at them since the
// last recount) and how many each shop screen and tab shows. The main menu recounts at every showing; the
// displays redraw when their bit of `updateMask` is clear. Saved in the plain store on focus loss or pause.
class HintController : public Singleton<HintController> {
    ENGINE_CLASS(HintController, Singleton<HintController>)

public:
    enum class UpdateMask : int32_t {
        CHARACTER_TAB = 2,
        CHARACTER_CARDS = 4,
        PARTS_TAB = 8,
        SKIN_SUBTAB = 16,
        HAT_SUBTAB = 32,
        BODY_SUBTAB = 64,
        LEGS_SUBTAB = 128
    };
    using Allerts = engine::Dictionary<int, bool>; // item id -> seen

    Allerts allertCharacters, allertSkins, allertHats, allertBody, allertLegs;
    int charCount = 0, skinsCount = 0, hatCount = 0, bodyCount = 0, legsCount = 0, partsCount = 0;
    int32_t updateMask = 0;
    std::vector<int> allPartsKey;
    bool needToSerialize = false;

    void AfterInitInstance() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    void Calculate();
    void CharacterCalculate();
    void PartsCalculate();

    bool IsDirty(UpdateMask mask) const;
    void Clear(UpdateMask mask);
    void SetDirty(UpdateMask mask);

    bool GetCharactersHint(int characterID) const { return Unseen(allertCharacters, characterID); }
    bool GetPartsSkinHint(int pid) const { return Unseen(allertSkins, pid); }
    bool GetPartsHatHint(int pid) const { return Unseen(allertHats, pid); }
    bool GetPartsBodyHint(int pid) const { return Unseen(allertBody, pid); }
    bool GetPartsLegsHint(int pid) const { return Unseen(allertLegs, pid); }
    int GetCharactersTabHints() const { return CountUnseen(allertCharacters); }
    int GetSkinTabHints() const { return CountUnseen(allertSkins); }
    int GetHatTabHints() const { return CountUnseen(allertHats); }
    int GetBodyTabHints() const { return CountUnseen(allertBody); }
    int GetLegsTabHints() const { return CountUnseen(allertLegs); }
    int GetPartsTabHints() const {
        return GetSkinTabHints() + GetHatTabHints() + GetBodyTabHints() + GetLegsTabHints();
    }

    void DeleteCharactersHint(int characterID);
    void DeleteSkinHint(int pid);
    void DeleteHatHint(int pid);
    void DeleteBodyHint(int pid);
    void DeleteLegsHint(int pid);
    void DeleteCharactersHintAll();

    void CheckAllertArray(Allerts& array, const ShopInfo& si);
    void Serialize();
    void DeSerialize();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    static bool Unseen(const Allerts& a, int id);
    static int CountUnseen(const Allerts& a);
    // True when the entry turned from unseen to seen: only then does a count fall.
    static bool MarkSeen(Allerts& a, int id);
    static void Write(const Allerts& a, const std::string& prefix);
    static void Read(Allerts& a, const std::string& prefix, int limit);
    bool partsKeyTaken_ = false;
};
