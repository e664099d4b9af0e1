/*
 * Pins which Latin character shortcut_character gives for a key, from the character of the key's
 * own layout, the characters other layouts have on the same key, and the hardware code. In the
 * cases a Latin character of the key's own comes first, then a Latin letter from another layout,
 * and last the letter that the code or the character's usual place has on a US keyboard.
 */
#include "orvix/platform/linux/input/shortcut_character.hpp"

#include <gtest/gtest.h>

namespace orvix::platform::linux_desktop {
namespace {

// Hardware codes of a few keys: the Q, W, A and M keys, the one left of 1, and F11.
constexpr std::uint16_t kQ = 24, kW = 25, kA = 38, kM = 58, kGrave = 49, kF11 = 95;

TEST(ShortcutCharacter, TheLatinKeyOfTheSamePhysicalKeyWhenTheLayoutHasNone) {
    struct Case {
        const char* what;
        char32_t own;
        std::vector<char32_t> elsewhere;
        std::uint16_t keycode;
        std::optional<char> expected;
    };
    // For μ with {ь, m} the ь is passed over and m is taken. For й with {'} the result is empty
    // although code 24 is the Q key: the US fallback is not used when another layout has a Latin
    // character there. With nothing elsewhere, the same й and code give q.
    const Case cases[] = {
        {"a Latin layout's own key", U'q', {U'й'}, kQ, 'q'},
        {"a Latin layout's own key wherever it is (AZERTY's A key)", U'a', {}, kQ, 'a'},
        {"a Latin layout's punctuation", U',', {U'б'}, 51, ','},
        {"Russian beside US: the Q key", U'й', {U'q'}, kQ, 'q'},
        {"Greek beside US: the W key", U'ς', {U'w'}, kW, 'w'},
        {"the Latin layout's letter, not the key's US place (Dvorak)",
         U'й',
         {U'\''},
         kQ,
         std::nullopt},
        {"the first Latin letter among several layouts", U'μ', {U'ь', U'm'}, kM, 'm'},
        {"Russian alone: the key's letter on a US keyboard", U'й', {}, kQ, 'q'},
        {"Russian and Greek: the key's letter on a US keyboard", U'ф', {U'α'}, kA, 'a'},
        {"Russian alone: a key that is no letter on a US keyboard", U'ё', {}, kGrave, std::nullopt},
        {"a non-Latin key whose Latin counterpart is punctuation",
         U'ё',
         {U'`'},
         kGrave,
         std::nullopt},
        {"a key without a character", 0, {U'q'}, kF11, std::nullopt},
        // A virtual keyboard's keymap: one layout, its keys numbered from the lowest code.
        {"Russian on a code of its own: where й is in its layout", U'й', {}, 9, 'q'},
        {"Ukrainian on a code of its own", U'і', {}, 10, 's'},
        {"Greek on a code of its own", U'μ', {}, 11, 'm'},
        {"Greek's final sigma on a code of its own", U'ς', {}, 9, 'w'},
        {"a letter of no standard layout here, on a code of its own", U'ä', {}, 9, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcut_character(c.own, c.elsewhere, c.keycode), c.expected) << c.what;
    }
}

} // namespace
} // namespace orvix::platform::linux_desktop
