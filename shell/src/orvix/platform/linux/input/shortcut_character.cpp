#include "orvix/platform/linux/input/shortcut_character.hpp"

#include <string_view>

namespace orvix::platform::linux_desktop {
namespace {

bool latin_letter(char32_t c) {
    return c >= 'a' && c <= 'z';
}

// The letter keys of a US keyboard, by hardware code: three rows from the Q, A and Z keys.
std::optional<char> us_letter(std::uint16_t keycode) {
    struct Row {
        std::uint16_t first;
        std::string_view letters;
    };
    constexpr Row rows[] = {{24, "qwertyuiop"}, {38, "asdfghjkl"}, {52, "zxcvbnm"}};
    for (const auto& row : rows) {
        if (keycode >= row.first && keycode < row.first + row.letters.size()) {
            return row.letters[keycode - row.first];
        }
    }
    return std::nullopt;
}

// The letters of the common non-Latin layouts (Russian, Ukrainian, Belarusian, Greek), each
// with the letter a US keyboard bears on the key that has it there. For a keymap that tells
// nothing of where its keys are, as a virtual keyboard's may not: its letters get codes of
// their own, not the physical keys'.
std::optional<char> standard_place(char32_t c) {
    struct Place {
        std::u32string_view letters;
        std::string_view latin;
    };
    constexpr Place places[] = {
        {U"йцукенгшщзфывапролдячсмитьіў", "qwertyuiopasdfghjklzxcvbnmso"},
        {U"ςερτυθιοπασδφγηξκλζχψωβνμ", "wertyuiopasdfghjklzxcvbnm"},
    };
    for (const auto& place : places) {
        if (const auto at = place.letters.find(c); at != std::u32string_view::npos) {
            return place.latin[at];
        }
    }
    return std::nullopt;
}

} // namespace

bool names_shortcut_itself(char32_t own) {
    return own == 0 || (own > 0x20 && own < 0x7f);
}

std::optional<char> shortcut_character(char32_t own, const std::vector<char32_t>& elsewhere,
                                       std::uint16_t keycode) {
    if (own == 0) {
        return std::nullopt;
    }
    if (names_shortcut_itself(own)) {
        return static_cast<char>(own);
    }
    bool latin_elsewhere = false;
    for (const char32_t c : elsewhere) {
        if (latin_letter(c)) {
            return static_cast<char>(c);
        }
        latin_elsewhere = latin_elsewhere || names_shortcut_itself(c);
    }
    // A keymap with a Latin layout has said what this key is; one without has not.
    if (latin_elsewhere) {
        return std::nullopt;
    }
    if (const auto letter = us_letter(keycode)) {
        return letter;
    }
    return standard_place(own);
}

} // namespace orvix::platform::linux_desktop
