#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The window as it was designed: its place, its controls in the order it
// creates them, their places, sizes, captions, fonts and colours, at 96
// pixels per inch. Every window of the program is built from this table;
// each only maps the kinds of control onto its toolkit's.
namespace zort::design {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0x00, 0x00, 0x00};
inline constexpr Rgb kNavy{0x00, 0x00, 0x80};
inline constexpr Rgb kBlue{0x00, 0x00, 0xFF};

// A text's colour: the desktop's window-text colour, or a fixed one.
struct TextColour {
    std::optional<Rgb> fixed; // nothing: the window-text colour
};
inline constexpr TextColour kWindowText{};

// Font sizes are character heights in pixels at 96 pixels per inch.
struct Font {
    std::string_view face;
    int pixels = 11;
    bool bold = false;
    bool italic = false;
    friend constexpr bool operator==(const Font&, const Font&) = default;
};

inline constexpr std::string_view kFace = "MS Sans Serif";
// The window's font: 8 points, 11 pixels high, whose text is 13 pixels high.
inline constexpr Font kWindowFont{kFace, 11};
inline constexpr int kDesignedDpi = 96;

// The window: its outer place and size, and the client area that a classic
// frame (4-pixel borders, a 19-pixel caption) leaves of it.
inline constexpr Rect kWindow{215, 174, 449, 250};
inline constexpr int kClientWidth = 441;
inline constexpr int kClientHeight = 223;

// The window's controls, named for what they are for; each one's entry in
// kControls keeps the form's own name (Label1, Button2 ...), which the
// window's object names and the accessibility names use.
enum class ControlId {
    CodeCaption,
    LocalitiesCaption,
    ZortDesignator,
    PolskaDesignator,
    PolskaCaption,
    ZortCaption,
    LibraryVersion,
    Localities,
    SearchButton,
    CountyGroup,
    CountyName,
    ProvinceGroup,
    ProvinceName,
    CodeInput,
    EndButton,
    InfoButton,
};

enum class Kind { Label, ListBox, Button, GroupBox, CodeField };

struct Control {
    ControlId id;
    std::string_view name;
    Kind kind;
    std::optional<ControlId> parent; // a group box, or the window itself
    Rect rect;                       // relative to the parent
    std::string_view caption;        // at design time
    Font font = kWindowFont;
    TextColour colour = kWindowText;
    bool visible = true;
    // The control's accessible name: for the controls that show no caption
    // of their own, the caption that tells the user what they hold. A
    // result's value is then its accessible description.
    std::string_view accessibleName = {};
};

inline constexpr Font kDesignatorFont{kFace, 16, true};
inline constexpr Font kNameFont{kFace, 11, true};
inline constexpr Font kFieldFont{kFace, 16, true};
inline constexpr Font kVersionFont{"Arial", 9, false, true};

inline constexpr std::string_view kCodeCaption = "Kod pocztowy:";
inline constexpr std::string_view kLocalitiesCaption = "Ważniejsze miejscowości";
inline constexpr std::string_view kCountyCaption = " Powiat ";
inline constexpr std::string_view kProvinceCaption = " Województwo ";

// In the order the window creates them. PolskaCaption asks for an 8-pixel font
// but shows in the window's, the face having no smaller size.
inline constexpr std::array<Control, 16> kControls = {{
    {ControlId::CodeCaption, "Label5", Kind::Label, {}, {24, 32, 70, 13}, kCodeCaption},
    {ControlId::LocalitiesCaption,
     "Label6",
     Kind::Label,
     {},
     {216, 64, 119, 13},
     kLocalitiesCaption},
    {ControlId::ZortDesignator,
     "Label1",
     Kind::Label,
     {},
     {360, 28, 57, 20},
     "Label1",
     kDesignatorFont,
     {kNavy},
     true,
     "ZORT"},
    {ControlId::PolskaDesignator,
     "Label3",
     Kind::Label,
     {},
     {280, 28, 57, 20},
     "Label3",
     kDesignatorFont,
     {kNavy},
     true,
     "POLSKA"},
    {ControlId::PolskaCaption, "Label7", Kind::Label, {}, {224, 32, 45, 13}, "POLSKA:"},
    {ControlId::ZortCaption, "Label8", Kind::Label, {}, {320, 32, 31, 13}, "ZORT:"},
    {ControlId::LibraryVersion,
     "Label11",
     Kind::Label,
     {},
     {30, 208, 32, 12},
     "Label11",
     kVersionFont,
     {kBlue},
     false},
    {ControlId::Localities,
     "ListBox1",
     Kind::ListBox,
     {},
     {216, 80, 201, 81},
     "",
     kWindowFont,
     kWindowText,
     true,
     "Ważniejsze miejscowości"},
    {ControlId::SearchButton, "Button2", Kind::Button, {}, {216, 176, 203, 25}, "Szukaj"},
    {ControlId::CountyGroup, "GroupBox1", Kind::GroupBox, {}, {24, 56, 169, 49}, kCountyCaption},
    {ControlId::CountyName,
     "Label2",
     Kind::Label,
     ControlId::CountyGroup,
     {8, 20, 39, 13},
     "Label2",
     kNameFont,
     {kBlack},
     true,
     "Powiat"},
    {ControlId::ProvinceGroup,
     "GroupBox2",
     Kind::GroupBox,
     {},
     {24, 112, 169, 49},
     kProvinceCaption},
    {ControlId::ProvinceName,
     "Label4",
     Kind::Label,
     ControlId::ProvinceGroup,
     {8, 20, 42, 13},
     "lABEL4",
     kNameFont,
     kWindowText,
     true,
     "Województwo"},
    {ControlId::CodeInput,
     "MaskEdit1",
     Kind::CodeField,
     {},
     {128, 24, 65, 28},
     "  -   ",
     kFieldFont,
     kWindowText,
     true,
     "Kod pocztowy"},
    {ControlId::EndButton, "Button1", Kind::Button, {}, {120, 176, 75, 25}, "Koniec"},
    {ControlId::InfoButton, "Button3", Kind::Button, {}, {24, 176, 75, 25}, "Info"},
}};

// The order Tab walks: code field, Szukaj, Koniec, the list, Info. The
// group boxes are no tab stops; the labels take no focus.
inline constexpr std::array<ControlId, 5> kTabOrder = {
    ControlId::CodeInput, ControlId::SearchButton, ControlId::EndButton, ControlId::Localities,
    ControlId::InfoButton};

constexpr const Control& ControlOf(ControlId id) {
    return kControls[static_cast<std::size_t>(id)];
}

constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (static_cast<std::size_t>(kControls[i].id) != i)
            return false;
    }
    return true;
}
static_assert(InIdOrder(), "kControls lists the controls in the order of ControlId");

// The code field's own menu: cut, copy, paste, select all.
inline constexpr std::string_view kFieldMenuCut = "Wytnij";
inline constexpr std::string_view kFieldMenuCopy = "Kopiuj";
inline constexpr std::string_view kFieldMenuPaste = "Wklej";
inline constexpr std::string_view kFieldMenuSelectAll = "Zaznacz wszystko";

// The list's rows are 13 pixels high.
inline constexpr int kListItemHeight = 13;

} // namespace zort::design
