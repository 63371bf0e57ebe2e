// Text.hpp: a label of UTF-8 text laid out in its interface element's rectangle.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// Where the lines sit inside the rectangle: vertical place, then horizontal.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<std::string_view, TextAlignment>, 9> values{{
        {"UpperLeft", TextAlignment::UpperLeft},
        {"UpperCenter", TextAlignment::UpperCenter},
        {"UpperRight", TextAlignment::UpperRight},
        {"MiddleLeft", TextAlignment::MiddleLeft},
        {"MiddleCenter", TextAlignment::MiddleCenter},
        {"MiddleRight", TextAlignment::MiddleRight},
        {"LowerLeft", TextAlignment::LowerLeft},
        {"LowerCenter", TextAlignment::LowerCenter},
        {"LowerRight", TextAlignment::LowerRight},
    }};
};

/// Sits beside a UIElement; the front end draws `text` in the font FontLocator finds, wrapping at the rectangle's
/// width and breaking lines at '\n'. The text is UTF-8 throughout (French accents included): files, code and dumps
/// keep its bytes as they are. At most `maximumCharacters` are drawn: no text, however long, can stall a frame.
class Text : public Component {
public:
    static constexpr int defaultFontSize = 14;
    /// Far more than any label or speech line of the game holds.
    static constexpr std::size_t maximumCharacters = 4096;

    std::string text;
    /// Pixel height of a line of the font.
    int fontSize = defaultFontSize;
    /// Red, green, blue in x, y, z, each 0 to 1.
    Vector3 color{0.0f, 0.0f, 0.0f};
    float alpha = 1.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;

    static void describe(Fields<Text>& f) {
        f("text", &Text::text)("fontSize", &Text::fontSize)("color", &Text::color)("alpha", &Text::alpha)(
            "alignment", &Text::alignment);
        f.operation("setText", &Text::setText);
    }

    void setText(const std::string& value) { text = value; }
    /// Enabled on an active object, with something to show, and not fully transparent.
    bool visible() const { return isActiveAndEnabled() && !text.empty() && alpha > 0.0f && fontSize > 0; }
    /// What is drawn: the text up to `maximumCharacters` characters. A longer text is cut there, and the cut is
    /// logged once for each length of text.
    std::string_view shownText() const;

private:
    mutable std::size_t reportedLength_ = 0;
};

}  // namespace engine
