/*
 * Holds the fixed catalogue of house advertisements and looks entries up by id. The list is built
 * on the first request and shared from then on, so references and pointers into it can be kept
 * while the program runs.
 */
#include "packages/ads/internal/house_ads.h"

#include <cstdint>

namespace qm::ads::internal {

namespace {

// Takes red, green and blue from the low 24 bits and ignores the top eight; opacity comes only
// from alpha. 0xf2b632 gives 242, 182 and 50 over 255, about 0.95, 0.71 and 0.20.
engine::Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

// Entries are filled by position, so their values must follow the field order of HouseAd: the
// three colours are background, accent and ink. The texts are string views, which is sound only
// because they point at literals. Keep ids unique, since a lookup stops at the first match.
std::vector<HouseAd> MakeCatalogue() {
    std::vector<HouseAd> ads;
    // The ring and the first two circles share the centre 0.5, 0.5: 0.04 + 0.92 / 2, 0.22 + 0.56 /
    // 2 and 0.29 + 0.42 / 2. When resizing one, move its corner by half the change.
    ads.push_back({"orbit-roast",
                   "Orbit Roast",
                   "Coffee that comes round again",
                   "Slow-roasted beans at your door, every other Monday.",
                   "Order a bag",
                   Hex(0x3b2418),
                   Hex(0xf2b632),
                   Hex(0xfff4e0),
                   "circle",
                   {{"ring", 0.04f, 0.04f, 0.92f, 0.92f, Hex(0xf2b632, 0.55f)},
                    {"circle", 0.22f, 0.22f, 0.56f, 0.56f, Hex(0xfff4e0)},
                    {"circle", 0.29f, 0.29f, 0.42f, 0.42f, Hex(0x6b3a22)},
                    {"circle", 0.36f, 0.46f, 0.12f, 0.12f, Hex(0x8e5634)},
                    {"circle", 0.78f, 0.70f, 0.14f, 0.14f, Hex(0xf2b632)},
                    {"star", 0.10f, 0.74f, 0.10f, 0.10f, Hex(0xfff4e0, 0.8f)},
                    {"star", 0.80f, 0.16f, 0.07f, 0.07f, Hex(0xfff4e0, 0.6f)}}});
    // The first six layers form two stacks of three, centred on 0.31, 0.35 and on 0.72, 0.58. Move
    // all three layers of a stack together.
    ads.push_back({"kestrel-tyres",
                   "Kestrel Tyres",
                   "Grip for every kind of weather",
                   "All-season tyres fitted while you wait, at forty garages.",
                   "Find a fitter",
                   Hex(0x1d2a38),
                   Hex(0xe4572e),
                   Hex(0xffffff),
                   "car",
                   {{"circle", 0.06f, 0.10f, 0.50f, 0.50f, Hex(0x0d1218)},
                    {"ring", 0.14f, 0.18f, 0.34f, 0.34f, Hex(0x8a96a3)},
                    {"circle", 0.26f, 0.30f, 0.10f, 0.10f, Hex(0xe4572e)},
                    {"circle", 0.50f, 0.36f, 0.44f, 0.44f, Hex(0x0d1218)},
                    {"ring", 0.57f, 0.43f, 0.30f, 0.30f, Hex(0x8a96a3)},
                    {"circle", 0.67f, 0.53f, 0.10f, 0.10f, Hex(0xe4572e)},
                    {"car", 0.58f, 0.04f, 0.36f, 0.26f, Hex(0xe4572e)},
                    {"triangle", 0.08f, 0.70f, 0.14f, 0.14f, Hex(0xffffff, 0.35f)}}});
    // The first four layers are concentric, and the opacity of the first three rises inward from
    // 0.25 through 0.45 to 1. The fourth uses the background colour, so it looks cut out of the
    // disc.
    ads.push_back({"lullaby-fm",
                   "Lullaby FM",
                   "The calm station for long drives",
                   "Soft music, no shouting, all through the night.",
                   "Tune in",
                   Hex(0x2a1f4a),
                   Hex(0x9b8cff),
                   Hex(0xffffff),
                   "music",
                   {{"ring", 0.02f, 0.02f, 0.96f, 0.96f, Hex(0x9b8cff, 0.25f)},
                    {"ring", 0.14f, 0.14f, 0.72f, 0.72f, Hex(0x9b8cff, 0.45f)},
                    {"circle", 0.26f, 0.26f, 0.48f, 0.48f, Hex(0x9b8cff)},
                    {"music", 0.33f, 0.33f, 0.34f, 0.34f, Hex(0x2a1f4a)},
                    {"star", 0.78f, 0.78f, 0.10f, 0.10f, Hex(0xffffff, 0.9f)},
                    {"star", 0.08f, 0.82f, 0.06f, 0.06f, Hex(0xffffff, 0.7f)},
                    {"star", 0.86f, 0.12f, 0.07f, 0.07f, Hex(0xffffff, 0.6f)}}});
    // Width and height need not match: the last triangle is 0.16 by 0.22, or 80 by 110 units in
    // the 500-unit art square.
    ads.push_back({"harbour-homes",
                   "Harbour Homes",
                   "Your new front door is waiting",
                   "Bright flats by the water, ready to move into this spring.",
                   "Book a viewing",
                   Hex(0x0e4d64),
                   Hex(0xffd166),
                   Hex(0xffffff),
                   "home",
                   {{"circle", 0.62f, 0.58f, 0.30f, 0.30f, Hex(0xffd166)},
                    {"home", 0.14f, 0.22f, 0.50f, 0.50f, Hex(0xffffff)},
                    {"rounded/6", 0.00f, 0.08f, 1.00f, 0.08f, Hex(0x5fb3c9, 0.8f)},
                    {"rounded/6", 0.10f, 0.00f, 0.80f, 0.05f, Hex(0x5fb3c9, 0.5f)},
                    {"triangle", 0.70f, 0.20f, 0.16f, 0.22f, Hex(0xffffff, 0.85f)}}});
    // The pill and the first star share the centre 0.5, 0.48, and the star repeats the background
    // colour.
    ads.push_back({"starfruit-soda",
                   "Starfruit Soda",
                   "Fizz with a twist of star",
                   "Real fruit, tiny bubbles and nothing you cannot spell.",
                   "Try a can",
                   Hex(0x0f6b3e),
                   Hex(0xffe14d),
                   Hex(0xffffff),
                   "star",
                   {{"pill", 0.34f, 0.06f, 0.32f, 0.84f, Hex(0xffe14d)},
                    {"star", 0.38f, 0.36f, 0.24f, 0.24f, Hex(0x0f6b3e)},
                    {"circle", 0.12f, 0.62f, 0.08f, 0.08f, Hex(0xffffff, 0.5f)},
                    {"circle", 0.18f, 0.34f, 0.05f, 0.05f, Hex(0xffffff, 0.4f)},
                    {"circle", 0.76f, 0.70f, 0.10f, 0.10f, Hex(0xffffff, 0.45f)},
                    {"circle", 0.80f, 0.28f, 0.06f, 0.06f, Hex(0xffffff, 0.35f)},
                    {"star", 0.74f, 0.48f, 0.12f, 0.12f, Hex(0xffe14d, 0.8f)}}});
    return ads;
}

}  // namespace

// The language runs this initialiser once, even when several threads make the first call together.
// The list is const afterwards, so its entries never move.
const std::vector<HouseAd>& HouseAds() {
    static const std::vector<HouseAd> ads = MakeCatalogue();
    return ads;
}

// Compares ids exactly, including case, walking the list from the front. The result points into
// the shared list and must not be deleted.
const HouseAd* FindHouseAd(std::string_view id) {
    for (const HouseAd& ad : HouseAds()) {
        if (ad.id == id) {
            return &ad;
        }
    }
    return nullptr;
}

}  // namespace qm::ads::internal
