#pragma once

#include "game/foundation/SerializableDictionary.h"
#include "game/profile/ShopInfo.h"
#include "game/profile/SkinPartType.h"

#include <string>
#include <vector>

// One dressable item of the catalogue, filling one slot of a character. Its pieces per character are what
// the dressing hangs on a character mesh; which characters are named there decides who can wear it.
class SkinPartInfo {
public:
    // A part's pieces for one character.
    class CharParts {
    public:
        // The rigid pieces: model names and, in the same order, the bone each hangs on.
        class Parts {
        public:
            // A path of child indices from the character's mesh root to a bone.
            class Links {
            public:
                std::vector<int> links;
                Links() = default;
                explicit Links(std::vector<int> path) : links(std::move(path)) {}
                static void Reflect(engine::ClassBuilder<Links>& b) { b.Field("links", &Links::links); }
            };
            std::vector<std::string> parts;
            std::vector<Links> links;
            static void Reflect(engine::ClassBuilder<Parts>& b) {
                b.Field("parts", &Parts::parts).Field("links", &Parts::links);
            }
        };
        std::string avatar; // the character's name
        Parts parts;
        // The skinned pieces, by the resource path of a template whose root carries the renderer; each is
        // loaded when first dressed (the whole wardrobe is too big to read at start-up) and bound to the
        // wearer's skeleton by bone names.
        std::vector<std::string> relatedRenderers;
        static void Reflect(engine::ClassBuilder<CharParts>& b) {
            b.Field("avatar", &CharParts::avatar)
                .Field("parts", &CharParts::parts)
                .Field("relatedRenderers", &CharParts::relatedRenderers);
        }
    };
    using DictionaryCharPartsByStr = SerializableDictionary<std::string, CharParts>;

    std::string name;       // copied into shopInfo.name; for hairs also the hair model's name
    std::string parentSkin; // shop name of the full skin it belongs to; empty for none
    int skinID = 0;         // unique part id, the value worn and saved
    ShopInfo shopInfo;
    SkinPartType skinPartType = SkinPartType::NONE;
    int disallowedMask = 0; // slots this part excludes (SkinPartType flags)
    bool showInShop = true;
    bool draining = false; // dressing it shrinks the body inward
    int costLvl = -1;      // price tier 0..4, -1 for none
    DictionaryCharPartsByStr partsByCharacter;

    static constexpr int kNoTier = -1;

    // Whether the part has pieces for that character.
    bool isCanPutOn(const std::string& charname) const { return partsByCharacter.ContainsKey(charname); }
    // Sets costLvl from the price: worth souls + 350 x gems, tier 0 up to 1000 without a gems price, 1 up to
    // 4500 (or any gems price up to 1000), 2 up to 8000, 3 above. The top tier 4 is only given by hand.
    void MakeCostLvl();
    static int CostLvlForPrice(int souls, int gems);

    static void Reflect(engine::ClassBuilder<SkinPartInfo>& b) {
        b.Field("name", &SkinPartInfo::name)
            .Field("parentSkin", &SkinPartInfo::parentSkin)
            .Field("skinID", &SkinPartInfo::skinID)
            .Field("shopInfo", &SkinPartInfo::shopInfo)
            .Field("skinPartType", &SkinPartInfo::skinPartType)
            .Field("disallowedMask", &SkinPartInfo::disallowedMask)
            .Field("showInShop", &SkinPartInfo::showInShop)
            .Field("draining", &SkinPartInfo::draining)
            .Field("costLvl", &SkinPartInfo::costLvl)
            .Field("partsByCharacter", &SkinPartInfo::partsByCharacter);
    }
};
