/*
 * Makes up display names at random. GetRandomName first decides between a default name, which it
 * leaves to GetDefaultName, and a family name copied from the shared table; the copy is
 * lower-cased, perhaps capitalised again, and then run through a short list of letter swaps. The
 * order of these steps matters, because the swaps match lower-case text and each works on the
 * result of the one before. All choices draw on engine::Random, and nothing remembers the names
 * handed out, so two calls can return the same one.
 */
#include "game/racers/Names.h"

#include "engine/core/Random.h"

#include <cctype>
#include <iterator>

namespace {

// Replaces every occurrence of from in place, left to right. With "o" and "[]", "foxbrook" becomes
// "f[]xbr[][]k". The text from must not be empty: an empty string is found at every position, so
// the loop would never end. Neither from nor to may refer to text itself, since both are read
// again after text has changed; the caller here passes literals, which arrive as separate
// temporary strings.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, not at its start. What was just put in is
    // therefore not scanned again, and the loop ends even when to contains from.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A thousand family names of our own: the fixed first ten and last one, the rest made from the sounds
// of English place names.
constexpr const char* kNames[] = {
    "Watson",     "Kane",       "Andrade",    "Casey",      "Mcgrath",    "Hernandez",  "Dorsey",     "Willis",
    "Cooke",      "Durham",     "Stockdale",  "Foxley",     "Elmden",     "Stratton",   "Wincott",    "Hamworth",
    "Presstone",  "Eastwood",   "Dalridge",   "Glenton",    "Halstone",   "Stratney",   "Caldney",    "Foxney",
    "Renlow",     "Temton",     "Carlford",   "Madridge",   "Penwin",     "Darden",     "Redman",     "Fairfield",
    "Sandden",    "Chadson",    "Oakwick",    "Penney",     "Sandley",    "Morney",     "Cormore",    "Woodsey",
    "Redfield",   "Winfield",   "Winford",    "Goldworth",  "Caldley",    "Ashford",    "Fenridge",   "Melley",
    "Blackdale",  "Thornwood",  "Darhurst",   "Hartham",    "Thorncott",  "Renley",     "Cranwick",   "Cranwell",
    "Rockwick",   "Rosford",    "Temdale",    "Wesman",     "Sutton",     "Norcott",    "Lockfield",  "Bardale",
    "Eastwin",    "Brookford",  "Dunwick",    "Fener",      "Glenwin",    "Kelbrook",   "Kelworth",   "Melden",
    "Holtridge",  "Pemmore",    "Carlden",    "Blackley",   "Stanney",    "Rossey",     "Melstone",   "Stockcott",
    "Lockden",    "Talby",      "Holtden",    "Rockford",   "Winbrook",   "Fenstone",   "Radbrook",   "Blackney",
    "Fairson",    "Ashden",     "Greener",    "Pemworth",   "Shelworth",  "Holhurst",   "Walhurst",   "Stratdale",
    "Oakcott",    "Winwell",    "Kingsfield", "Sandcott",   "Redhurst",   "Millden",    "Ralton",     "Rockhurst",
    "Halhurst",   "Morer",      "Dunhurst",   "Dalman",     "Cranwood",   "Fairhurst",  "Foxby",      "Belley",
    "Morstone",   "Darstone",   "Harworth",   "Brancott",   "Wesby",      "Morton",     "Wooddale",   "Hayby",
    "Darlow",     "Strater",    "Rutson",     "Penson",     "Presridge",  "Sutsey",     "Stockmore",  "Norby",
    "Locksey",    "Rutridge",   "Carlman",    "Woodbrook",  "Darby",      "Brookney",   "Hayley",     "Talworth",
    "Waler",      "Talson",     "Stanwin",    "Ralhurst",   "Rutney",     "Whitdale",   "Holwell",    "Foxfield",
    "Garden",     "Harden",     "Oakson",     "Hamby",      "Caldham",    "Hambrook",   "Barden",     "Elmfield",
    "Stockwick",  "Hartbrook",  "Greenson",   "Rockwood",   "Greenridge", "Rosmore",    "Brooker",    "Fenfield",
    "Rosson",     "Fenden",     "Talridge",   "Roshurst",   "Claydale",   "Shelson",    "Dunstone",   "Rosby",
    "Fairby",     "Blacksey",   "Winstone",   "Whitmore",   "Sutford",    "Redworth",   "Norney",     "Pemhurst",
    "Goldwood",   "Garbrook",   "Branford",   "Garman",     "Blackcott",  "Weser",      "Garwin",     "Carlby",
    "Ashhurst",   "Meldale",    "Melby",      "Fenlow",     "Preswood",   "Marden",     "Temden",     "Darsey",
    "Sutney",     "Morley",     "Rosdale",    "Haywin",     "Lindlow",    "Renwood",    "Ralridge",   "Sutcott",
    "Lindwood",   "Kelford",    "Caldridge",  "Rockbrook",  "Renson",     "Weswood",    "Norwin",     "Dunden",
    "Branstone",  "Calder",     "Redstone",   "Brookmore",  "Ralfield",   "Yarridge",   "Winsey",     "Rutmore",
    "Greenley",   "Holcott",    "Fairden",    "Oakhurst",   "Millfield",  "Greenfield", "Goldson",    "Corden",
    "Glenwood",   "Daler",      "Oakden",     "Kingsstone", "Garlow",     "Lockcott",   "Penworth",   "Goldwin",
    "Milldale",   "Fenham",     "Caldwood",   "Penton",     "Norwick",    "Norsey",     "Madmore",    "Crancott",
    "Claystone",  "Oakmore",    "Temcott",    "Yarbrook",   "Rosfield",   "Sandsey",    "Stockbrook", "Halridge",
    "Radham",     "Whitney",    "Lindson",    "Halbrook",   "Winwick",    "Corwick",    "Kingslow",   "Sutham",
    "Sutlow",     "Talbrook",   "Lindmore",   "Rosworth",   "Stockney",   "Stockton",   "Shelwell",   "Glenley",
    "Lindden",    "Lockman",    "Ralley",     "Halden",     "Bradhurst",  "Harthurst",  "Dunmore",    "Morby",
    "Renfield",   "Blackhurst", "Oakridge",   "Woodwin",    "Darham",     "Stansey",    "Pembrook",   "Talwell",
    "Kelham",     "Ralwell",    "Goldwick",   "Marlow",     "Marwin",     "Temson",     "Madsey",     "Ashham",
    "Glenford",   "Belworth",   "Radley",     "Shelden",    "Lockby",     "Norer",      "Dalson",     "Holer",
    "Greenmore",  "Pemwell",    "Kingscott",  "Wesfield",   "Melmore",    "Hayer",      "Rutton",     "Hamfield",
    "Elmcott",    "Shelbrook",  "Hamridge",   "Redwin",     "Foxman",     "Langby",     "Radmore",    "Thornwell",
    "Presford",   "Morman",     "Penby",      "Kelcott",    "Walby",      "Walstone",   "Eastworth",  "Glenwell",
    "Holton",     "Stockford",  "Sandby",     "Whitman",    "Woodson",    "Glencott",   "Dallow",     "Walcott",
    "Woodley",    "Brooklow",   "Kingsden",   "Barwood",    "Goldton",    "Hayton",     "Lockford",   "Suthurst",
    "Melcott",    "Wesstone",   "Harridge",   "Rutden",     "Foxford",    "Blackham",   "Shelwick",   "Glenmore",
    "Rutfield",   "Langwood",   "Holfield",   "Eastton",    "Barstone",   "Sutdale",    "Corridge",   "Norridge",
    "Standen",    "Whitridge",  "Walbrook",   "Hamcott",    "Sander",     "Kingswell",  "Claywin",    "Harter",
    "Kelridge",   "Blackwin",   "Temwin",     "Goldfield",  "Carllow",    "Stockhurst", "Madden",     "Marby",
    "Radwick",    "Yarwick",    "Penridge",   "Sutden",     "Cranmore",   "Blackby",    "Carlton",    "Clayford",
    "Stratstone", "Claylow",    "Rockley",    "Holtmore",   "Goldby",     "Dalwell",    "Holby",      "Haydale",
    "Morwin",     "Ashwell",    "Langwell",   "Foxstone",   "Bradbrook",  "Dalley",     "Holsey",     "Holtcott",
    "Taldale",    "Melman",     "Walman",     "Melwin",     "Winman",     "Walwin",     "Branman",    "Walney",
    "Hartstone",  "Dunwin",     "Blackwell",  "Ashcott",    "Redham",     "Rockwin",    "Redwood",    "Garcott",
    "Melsey",     "Madton",     "Bradworth",  "Caldton",    "Roswick",    "Haysey",     "Elmwick",    "Rosney",
    "Craner",     "Dunley",     "Hamwell",    "Penley",     "Elmmore",    "Sutwick",    "Chadman",    "Holtstone",
    "Bradman",    "Fenley",     "Ralby",      "Presdale",   "Carlwick",   "Caldcott",   "Preswell",   "Brookcott",
    "Holney",     "Roswin",     "Salwood",    "Yarwood",    "Hartman",    "Lockwick",   "Thornwick",  "Weshurst",
    "Whitsey",    "Rockcott",   "Stanton",    "Stanbrook",  "Foxham",     "Chadmore",   "Whitley",    "Miller",
    "Branton",    "Fairsey",    "Rockwell",   "Kingsworth", "Goldden",    "Branham",    "Darley",     "Thornby",
    "Brookwin",   "Woodstone",  "Temer",      "Hamwin",     "Stanley",    "Walwell",    "Chadsey",    "Caldden",
    "Belwell",    "Sutson",     "Chadden",    "Talfield",   "Marwick",    "Redson",     "Carlhurst",  "Sandworth",
    "Yarsey",     "Morcott",    "Thornstone", "Thornwin",   "Hartden",    "Corstone",   "Lockham",    "Sandney",
    "Glenlow",    "Langdale",   "Foxbrook",   "Hallow",     "Langney",    "Hamstone",   "Millwood",   "Marer",
    "Radstone",   "Renford",    "Melwell",    "Caldby",     "Calddale",   "Carlson",    "Cranton",    "Penlow",
    "Glenham",    "Halwin",     "Waldale",    "Oakstone",   "Dunney",     "Haler",      "Chadbrook",  "Haywell",
    "Darer",      "Woodcott",   "Kingswick",  "Foxdale",    "Thornham",   "Corton",     "Stockman",   "Millridge",
    "Glenman",    "Ashdale",    "Lockstone",  "Stockby",    "Norson",     "Garer",      "Holtman",    "Shelsey",
    "Preswick",   "Holford",    "Blacklow",   "Harham",     "Kingsney",   "Lindwin",    "Salby",      "Pemman",
    "Preser",     "Temman",     "Walson",     "Talden",     "Yarworth",   "Rockstone",  "Eastman",    "Garwick",
    "Pemfield",   "Eastson",    "Stockwell",  "Rader",      "Halsey",     "Corbrook",   "Temhurst",   "Carler",
    "Blackson",   "Holley",     "Suter",      "Glenbrook",  "Hamman",     "Millwell",   "Fairman",    "Carlley",
    "Millstone",  "Redden",     "Brookridge", "Melworth",   "Hartney",    "Lockworth",  "Eastsey",    "Hollow",
    "Madbrook",   "Madman",     "Madfield",   "Lockridge",  "Kelsey",     "Mormore",    "Sandbrook",  "Marley",
    "Yarman",     "Roslow",     "Shelman",    "Cranby",     "Greenham",   "Salney",     "Belton",     "Kingston",
    "Winson",     "Goldlow",    "Foxwin",     "Elmlow",     "Oakby",      "Sheldale",   "Barridge",   "Greenney",
    "Blackfield", "Stanfield",  "Harson",     "Standale",   "Goldmore",   "Hamney",     "Stratwick",  "Eastden",
    "Lindton",    "Weslow",     "Chadwick",   "Presfield",  "Thornmore",  "Madlow",     "Radfield",   "Mardale",
    "Harsey",     "Holtford",   "Halman",     "Rutwick",    "Sheler",     "Shelwin",    "Brookley",   "Wesley",
    "Thornsey",   "Holtfield",  "Millwick",   "Branwick",   "Thornfield", "Cranden",    "Presney",    "Wescott",
    "Norman",     "Langbrook",  "Claymore",   "Winley",     "Caldsey",    "Oaksey",     "Madford",    "Ralmore",
    "Holman",     "Caldwell",   "Holtley",    "Claywell",   "Stanwick",   "Halwood",    "Ralwood",    "Greenwin",
    "Temfield",   "Stockden",   "Salsey",     "Barham",     "Garsey",     "Marham",     "Greenworth", "Kingsmore",
    "Marney",     "Hardale",    "Saler",      "Goldstone",  "Penman",     "Walley",     "Blackman",   "Greenhurst",
    "Harcott",    "Carlfield",  "Talstone",   "Melney",     "Corney",     "Lindney",    "Ralwin",     "Windale",
    "Rockney",    "Elmwell",    "Chadstone",  "Carlstone",  "Goldbrook",  "Holtbrook",  "Darfield",   "Stratsey",
    "Thorner",    "Raler",      "Whitton",    "Clayman",    "Sutworth",   "Elmham",     "Hamlow",     "Hartfield",
    "Ashton",     "Stratford",  "Clayley",    "Yarden",     "Caldbrook",  "Thornman",   "Walford",    "Garford",
    "Hartcott",   "Rockham",    "Rensey",     "Glener",     "Langman",    "Norden",     "Rallow",     "Marford",
    "Corfield",   "Halfield",   "Belbrook",   "Millney",    "Winworth",   "Marstone",   "Carlney",    "Ralworth",
    "Kingswood",  "Fairley",    "Blackbrook", "Darwick",    "Yarby",      "Barton",     "Goldhurst",  "Lockson",
    "Harby",      "Lindley",    "Sutridge",   "Renhurst",   "Bradridge",  "Eastham",    "Stanson",    "Fenney",
    "Harlow",     "Talford",    "Brookworth", "Chader",     "Wesden",     "Whithurst",  "Lockhurst",  "Whitfield",
    "Stocklow",   "Redley",     "Clayby",     "Halley",     "Goldsey",    "Goldwell",   "Eastcott",   "Morfield",
    "Bradwin",    "Cransey",    "Langworth",  "Hayridge",   "Oakwood",    "Norton",     "Thornford",  "Rutman",
    "Salfield",   "Ashworth",   "Ashmore",    "Radwood",    "Hartford",   "Caldmore",   "Roscott",    "Bradham",
    "Branhurst",  "Radridge",   "Holtlow",    "Walden",     "Sutwood",    "Salham",     "Yarley",     "Woodden",
    "Belstone",   "Branden",    "Greenby",    "Carlham",    "Belsey",     "Cranley",    "Holwick",    "Langley",
    "Cranfield",  "Rockton",    "Corworth",   "Hamford",    "Ashson",     "Salden",     "Shelstone",  "Dunwood",
    "Redmore",    "Hayham",     "Radlow",     "Talmore",    "Pemwood",    "Bransey",    "Holtwood",   "Dalfield",
    "Shelcott",   "Stocksey",   "Holworth",   "Norham",     "Hartridge",  "Talley",     "Dunson",     "Dalwood",
    "Clayham",    "Talton",     "Presworth",  "Barby",      "Chadwin",    "Faircott",   "Radsey",     "Garworth",
    "Foxlow",     "Elmridge",   "Woodham",    "Rockdale",   "Locker",     "Ralham",     "Branmore",   "Preswin",
    "Bradmore",   "Sutbrook",   "Talhurst",   "Foxworth",   "Salridge",   "Taler",      "Winridge",   "Darton",
    "Chadney",    "Bradlow",    "Radwin",     "Pemridge",   "Bradford",   "Norhurst",   "Elmson",     "Stanlow",
    "Haybrook",   "Clayworth",  "Prescott",   "Millson",    "Millford",   "Wessey",     "Holthurst",  "Langton",
    "Dunsey",     "Penstone",   "Kelman",     "Belson",     "Ashsey",     "Dalden",     "Stanworth",  "Rutham",
    "Sanddale",   "Norfield",   "Penmore",    "Temridge",   "Pemsey",     "Harford",    "Foxhurst",   "Millworth",
    "Langford",   "Presmore",   "Carlsey",    "Fenby",      "Dardale",    "Yarford",    "Bradney",    "Elmstone",
    "Sandford",   "Stratden",   "Ashwick",    "Dunlow",     "Sandmore",   "Brookman",   "Whitwell",   "Darbrook",
    "Renton",     "Wesson",     "Halworth",   "Corsey",     "Hammore",    "Winney",     "Woodhurst",  "Fairford",
    "Glensey",    "Preston",    "Chadley",    "Clayer",     "Dunridge",   "Pemham",     "Yarhurst",   "Barwick",
    "Brookwood",  "Shelby",     "Dalbrook",   "Kingsby",    "Thornhurst", "Blackridge", "Halwell",    "Whitcott",
    "Pemden",     "Dalmore",    "Belfield",   "Sandwood",   "Roswood",    "Braddale",   "Wesbrook",   "Lindstone",
    "Barhurst",   "Halby",      "Wesford",    "Rosham",     "Penwick",    "Temham",     "Yarham",     "Pemlow",
    "Renmore",    "Lockley",    "Clayridge",  "Morsey",     "Holwood",    "Whitson",    "Brader",     "Kingssey",
    "Kelby",      "Sutmore",    "Morhurst",   "Pendale",    "Lockbrook",  "Fenworth",   "Barney",     "Sandwick",
    "Fairer",     "Elmwood",    "Renden",     "Norworth",   "Gardale",    "Millcott",   "Presbrook",  "Harbrook",
    "Mordale",    "Fairbrook",  "Temwell",    "Marcott",    "Wesham",     "Elmton",     "Sutstone",   "Morlow",
    "Holstone",   "Radworth",   "Linddale",   "Redby",      "Redwick",    "Lockney",    "Corcott",    "Bradwick",
    "Rockby",     "Harhurst",   "Woodford",   "Thornson",   "Sutman",     "Sandlow",    "Millhurst",  "Stanby",
    "Yarson",     "Carlworth",  "Corwell",    "Darwin",     "Marridge",   "Garby",      "Ralson",     "Ashney",
    "Whitbrook",  "Lindwell",   "Claybrook",  "Ralney",     "Ashman",     "Dalwin",     "Cranbrook",  "Stockfield",
    "Pemford",    "Wesworth",   "Rocksey",    "Eaststone",  "Tallow",     "Brookby",    "Kingsdale",  "Marmore",
    "Strathurst", "Dalwick",    "Beldale",    "Woodfield",  "Barer",      "Norlow",     "Stockwood",  "Corman",
    "Pressey",    "Fenwick",    "Radney",     "Melbrook",   "Ashstone",   "Pemcott",    "Kingsford",  "Thornbrook",
    "Stratson",   "Eastwell",   "Eastlow",    "Morworth",   "Madson",     "Walton",     "Fenman",     "Presman",
    "Branworth",  "Winlow",     "Stratwell",  "Oakton",     "Temlow",     "Salley",     "Hamwick",    "Jordan",
};

} // namespace

// The table is turned into strings once, on the first call, and later calls return the same
// vector. Initialisation of a local static is thread-safe in C++, and the reference stays valid
// until the program's statics are destroyed, so callers may keep it but must copy a name before
// changing it. The length comes from the array itself: a name added to or removed from kNames
// needs no other edit here, as GetRandomName takes its range from size().
const std::vector<std::string>& Names::list() {
    static const std::vector<std::string> names(std::begin(kNames), std::end(kNames));
    return names;
}

// Each digit comes from its own draw, and the upper bound of Range is excluded, so 9 does not
// occur. Draws of 0, 7, 3 and 8 give "p0738". That leaves 9 * 9 * 9 * 9 = 6561 different names,
// too few to serve as an identity: players can share one.
std::string Names::GetDefaultName() {
    std::string name = "p";
    // Adding the draw to '0' gives the digit's character, as C++ guarantees that '0' to '9' are
    // consecutive; 7 becomes '7'. The sum is an int, hence the cast back to char.
    for (int i = 0; i < 4; ++i) name += static_cast<char>('0' + engine::Random::Range(0, 9));
    return name;
}

// A family name goes through four steps: pick, lower-case, maybe capitalise, maybe swap.
// "Winstone" can stay "winstone", become "Winstone" again, or end as "w1n5t[]ne" when three of the
// swaps hit. A call that picks a family name takes nine random draws and one that falls back to
// the default name takes five, so adding a step or a swap also shifts what later users of the same
// random sequence get.
std::string Names::GetRandomName() {
    // Range(0, 2) yields 0 or 1, so this is an even chance. Default names leave here and meet
    // neither the capitalising nor the swaps.
    if (engine::Random::Range(0, 2) == 1) return GetDefaultName();
    const auto& names = list();
    // The bound is excluded, so the size can be passed as it is and the last index drawn is size()
    // - 1. The table must not be empty. The name is a copy, because the steps below edit it and
    // the table is shared by all callers.
    std::string name = names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
    // Lower-casing the whole word lets the swaps below reach its first letter too. The cast to
    // unsigned char is needed because std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold once a name goes beyond ASCII.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // One family name in four gets its capital back, about one call in eight overall. As this
    // happens before the swaps, the capital is out of their reach: "Oakwood" can become
    // "Oakw[][]d", while "oakwood" becomes "[]akw[][]d". name[0] relies on the table holding no
    // empty word.
    if (engine::Random::Range(0, 4) == 0)
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // A swap is tried with a chance of one in odds, so a larger number makes it rarer. The text in
    // from has to be lower case to match.
    struct Swap {
        const char* from;
        const char* to;
        int odds;
    };
    // The rows are applied from first to last. The longer patterns come before the single letters,
    // since turning "i" into "1" first would leave "n1ne", which "nine" no longer matches. For the
    // two rows on "i" the earlier one wins: once it has run no lower-case "i" is left, so the bar
    // appears with a chance of 7/8 * 1/8 rather than 1/8. No replacement contains a pattern of a
    // later row, so swaps do not feed each other.
    static const Swap swaps[] = {{"ate", "8", 2}, {"nine", "9", 2}, {"o", "[]", 8},
                                 {"i", "1", 8},   {"s", "5", 8},    {"i", "|", 8}};
    // The chance is drawn before the name is searched, so each row uses up one draw whether or not
    // its letters occur. Rows are independent and several can hit the same name; a row that hits
    // changes every occurrence, as in "strater" to "str8r". The search only spares ReplaceAll's
    // temporary strings when there is nothing to replace.
    for (const Swap& s : swaps)
        if (engine::Random::Range(0, s.odds) == 0 && name.find(s.from) != std::string::npos)
            ReplaceAll(name, s.from, s.to);
    // The result can be longer than the table's word, since each "o" swapped adds a character:
    // "foxbrook" grows from 8 to 11.
    return name;
}
