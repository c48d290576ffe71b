/*
 * Describes each control of the main window as a ControlDesign record: its kind, name, rectangle
 * in design coordinates, edge locks, tab index and appearance. Small builders stack on one
 * another. control fills the fields every control shares; label, textControl, popupMenu, listBox,
 * button and separator add their kind's settings; heading, textArea and textField build on those
 * in turn. buildDesigns lists all controls in creation order. winMainControlDesigns builds that
 * list on its first call and returns the same vector on every later call, and winMainBodyFont
 * supplies the font at the body size.
 */
#include "main_window/winMainDesign.h"

#include "platform/ui/Appearance.h"

namespace {

using platform::ControlDesign;
using platform::ControlKind;
using platform::EdgeLocks;

// Named sets of the four EdgeLocks flags, shared across controls. The constant names read the
// flags in the order left, top, right, bottom.
constexpr EdgeLocks kLeft{true, false, false, false};
constexpr EdgeLocks kLeftTop{true, true, false, false};
constexpr EdgeLocks kLeftTopRight{true, true, true, false};
constexpr EdgeLocks kLeftTopBottom{true, true, false, true};
constexpr EdgeLocks kAllEdges{true, true, true, true};
constexpr EdgeLocks kRightBottom{false, false, true, true};

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
// Text colour of lblTagline, the only label that passes a colour.
const QColor kTaglineGrey(0x55, 0x55, 0x55);

// The body size is used by text controls, popup menus, buttons and two labels. Headings use 16,
// and lblHero passes 22.
constexpr double kBodyFontSize = 14;
constexpr double kHeadingFontSize = 16;
// Names for the bold argument, so that the calls below read as words.
constexpr bool kBold = true;
constexpr bool kRegular = false;

// Base builder that every other builder starts from. Fields it does not set keep their
// ControlDesign defaults.
ControlDesign control(ControlKind kind, const char *name, QRect geometry, EdgeLocks locks, int tabIndex)
{
    ControlDesign design;
    design.name = QString::fromUtf8(name);
    design.kind = kind;
    design.geometry = geometry;
    design.locks = locks;
    design.tabIndex = tabIndex;
    return design;
}

// textColor defaults to black. In buildDesigns only lblTagline overrides it.
ControlDesign label(const char *name, QRect geometry, EdgeLocks locks, int tabIndex, const char *text,
                    double fontSize, bool bold, const QColor &textColor = kBlack)
{
    ControlDesign design = control(ControlKind::Label, name, geometry, locks, tabIndex);
    design.text = QString::fromUtf8(text);
    design.fontSize = fontSize;
    design.bold = bold;
    design.textColor = textColor;
    return design;
}

// A heading is a black bold label at 16, the heading size.
ControlDesign heading(const char *name, QRect geometry, EdgeLocks locks, int tabIndex, const char *text)
{
    return label(name, geometry, locks, tabIndex, text, kHeadingFontSize, kBold);
}

// White with black text, in the body font.
ControlDesign textControl(ControlKind kind, const char *name, QRect geometry, EdgeLocks locks, int tabIndex)
{
    ControlDesign design = control(kind, name, geometry, locks, tabIndex);
    design.fontSize = kBodyFontSize;
    design.backgroundColor = kWhite;
    design.textColor = kBlack;
    return design;
}

// The vertical scroll bar stays visible and there is no horizontal one. The line spacing comes
// from the caller: txtIdea passes 1.1 and txtLyrics passes 1.2.
ControlDesign textArea(const char *name, QRect geometry, EdgeLocks locks, int tabIndex, double lineSpacing)
{
    ControlDesign design = textControl(ControlKind::TextArea, name, geometry, locks, tabIndex);
    design.lineSpacing = lineSpacing;
    design.allowSpellChecking = true;
    design.scrollbars = {.vertical = true, .horizontal = false, .autoHide = false};
    return design;
}

// The hint doubles as the tooltip. txtKeywords, for instance, shows "Keywords" both ways.
ControlDesign textField(const char *name, QRect geometry, EdgeLocks locks, int tabIndex, const char *hint)
{
    ControlDesign design = textControl(ControlKind::TextField, name, geometry, locks, tabIndex);
    design.hint = QString::fromUtf8(hint);
    design.tooltip = design.hint;
    return design;
}

// Popup menus are always locked to the left and top edges and carry no text in the design.
ControlDesign popupMenu(const char *name, QRect geometry, int tabIndex)
{
    ControlDesign design = control(ControlKind::PopupMenu, name, geometry, kLeftTop, tabIndex);
    design.fontSize = kBodyFontSize;
    return design;
}

// The list is taken by value and moved in. Its vertical scroll bar is set to hide automatically,
// unlike the text areas'.
ControlDesign listBox(const char *name, QRect geometry, int tabIndex, platform::ListBoxDesign list)
{
    ControlDesign design = control(ControlKind::ListBox, name, geometry, kLeftTop, tabIndex);
    design.list = std::move(list);
    design.scrollbars = {.vertical = true, .horizontal = false, .autoHide = true};
    return design;
}

// In the push-button style, which is ButtonStyle's default.
ControlDesign button(const char *name, QRect geometry, EdgeLocks locks, int tabIndex, const char *caption,
                     bool bold = kRegular)
{
    // Captions are regular unless the caller passes kBold, as only btnOutline and btnGetLines do.
    ControlDesign design = control(ControlKind::CustomButton, name, geometry, locks, tabIndex);
    design.text = QString::fromUtf8(caption);
    design.fontSize = kBodyFontSize;
    design.bold = bold;
    return design;
}

// A black bar three pixels thick.
ControlDesign separator(const char *name, QRect geometry, EdgeLocks locks, int tabIndex)
{
    // The direction comes from the geometry: SeparatorLine1 is 3 wide and 766 tall, while
    // SeparatorLine3 is 866 wide and 3 tall.
    ControlDesign design = control(ControlKind::Rectangle, name, geometry, locks, tabIndex);
    design.borderColor = kBlack;
    design.fillColor = kBlack;
    design.borderThickness = 1.0;
    return design;
}

// The list order is the creation order that winMain relies on. The rectangles are {x, y, width,
// height} within the 1280x780 design size.
std::vector<ControlDesign> buildDesigns()
{
    // The three columns span x 20 to 380, 400 to 760 and 780 to 1260. For example, txtLyrics ends
    // at 780 + 480 = 1260, leaving 20 pixels to the right edge, and at 98 + 622 = 720 down.
    return {
        // Top band and the brief.
        label("lblHero", {20, 12, 360, 30}, kLeftTop, 0, "Quillbrook", 22, kBold),
        label("lblTagline", {20, 50, 360, 20}, kLeftTop, 1, "Plan, ideate, and sculpt lyrics.",
              kBodyFontSize, kRegular, kTaglineGrey),
        label("lblStatus", {400, 20, 840, 24}, kLeftTopRight, 2, "Preparing workspace...", kBodyFontSize,
              kRegular),
        heading("lblIdeaHeading", {20, 72, 360, 22}, kLeftTop, 3, "Inspiration Brief"),
        textArea("txtIdea", {20, 98, 360, 150}, kLeftTop, 4, 1.1),
        popupMenu("popGenre", {20, 260, 170, 28}, 5),
        popupMenu("popMood", {210, 260, 170, 28}, 6),
        popupMenu("popPerspective", {20, 294, 170, 28}, 7),
        textField("txtKeywords", {210, 294, 170, 26}, kLeftTop, 8, "Keywords"),
        button("btnOutline", {20, 332, 360, 32}, kLeftTop, 9, "Build Song Plan", kBold),

        // The song map and its editing block.
        heading("lblSectionsHeading", {20, 370, 360, 22}, kLeftTop, 10, "Song Map"),
        listBox("lstSections", {20, 396, 360, 230}, 11,
                {.columnCount = 3,
                 .columnWidths = QStringLiteral("110,150,*"),
                 .hasHeader = true,
                 .initialValue = QStringLiteral("Section\tPurpose\tEnergy"),
                 .allowResizableColumns = true}),
        button("btnMoveSectionUp", {20, 632, 170, 26}, kLeft, 18, "Move Up"),
        button("btnMoveSectionDown", {210, 632, 170, 26}, kLeft, 17, "Move Down"),
        textField("txtCustomSection", {20, 666, 210, 26}, kLeft, 12, "Custom Section"),
        button("btnAddSection", {240, 666, 70, 26}, kLeft, 13, "Add"),
        button("btnInsertSectionAbove", {312, 666, 68, 26}, kLeft, 19, "Insert"),
        button("btnRemoveSection", {20, 700, 170, 26}, kLeft, 14, "Remove Selected"),
        button("btnInsertSection", {210, 700, 170, 26}, kLeft, 15, "Insert Section Tag"),
        button("btnClearSections", {20, 734, 360, 26}, kLeft, 16, "Clear Plan"),

        // The suggestions and their tools.
        heading("lblSuggestionsHeading", {400, 72, 360, 22}, kLeftTop, 16, "AI Suggestions"),
        listBox("lstSuggestions", {400, 98, 360, 320}, 17,
                {.columnCount = 1,
                 .columnWidths = QString(),
                 .hasHeader = false,
                 .initialValue = QString(),
                 .allowResizableColumns = false}),
        button("btnGetLines", {400, 426, 360, 30}, kLeft, 18, "Inspire Selected Section", kBold),
        button("btnVariation", {400, 462, 360, 28}, kLeft, 19, "Refresh / Variations"),
        button("btnAcceptLine", {400, 496, 360, 28}, kLeft, 20, "Insert Into Lyrics"),
        button("btnAcceptAll", {400, 530, 360, 28}, kLeft, 21, "Insert All Suggestions"),
        button("btnThesaurus", {400, 564, 360, 28}, kLeft, 22, "Thesaurus"),
        button("btnRhymes", {400, 598, 360, 28}, kLeft, 23, "Rhymes"),
        button("btnClearSuggestions", {400, 632, 360, 26}, kLeft, 24, "Clear Suggestions"),

        // The lyrics workspace and the separators.
        heading("lblLyricsHeading", {780, 72, 480, 22}, kLeftTopRight, 22, "Lyrics Workspace"),
        textArea("txtLyrics", {780, 98, 480, 622}, kAllEdges, 23, 1.2),
        button("btnCopyLyrics", {780, 732, 220, 28}, kRightBottom, 24, "Copy Lyrics to Clipboard"),
        button("btnSaveLyricsToFile", {1040, 732, 220, 28}, kRightBottom, 25, "Save Lyrics to File"),
        separator("SeparatorLine1", {389, 7, 3, 766}, kLeftTopBottom, 26),
        separator("SeparatorLine2", {769, 62, 3, 711}, kLeftTopBottom, 27),
        separator("SeparatorLine3", {392, 62, 866, 3}, kLeftTopRight, 28),
    };
}

} // namespace

const std::vector<ControlDesign> &winMainControlDesigns()
{
    // A function-local static is built once, on the first call, with initialisation that the
    // language makes thread-safe. Every later call returns a reference to the same vector.
    static const std::vector<ControlDesign> designs = buildDesigns();
    return designs;
}

QFont winMainBodyFont()
{
    // winMain sets this font on the content widget, so the controls created there start with it.
    return platform::designerFont(QStringLiteral("System"), kBodyFontSize);
}
