/*
 * Supplies the menu's wording as constant pairs, which the scene builder passes to label(): one
 * half becomes the visible text, the other the English alternative. The two language names are
 * single strings, because they are shown unchanged in both languages. The quality and slider
 * tables in the builder keep pointers to these pairs, which works because the constants last as
 * long as the program.
 */
#pragma once
// The main menu's texts: Persian as the scene holds it (visual order,
// presentation forms, drawn as stored) and the English that LanguageBtns
// swaps in when the player picked English.

namespace content::menu_text {

// Holds bare pointers and owns nothing. The constants below point at literals, but the save slots
// build a Text from local strings, and that one is good only while those strings live.
struct Text {
  // A new text cannot be typed in normal order: the letters must already be in their joined shapes
  // and run from left to right as seen. kTitle, for example, begins with the word's last letter,
  // U+0631, and ends with its first, U+FE91.
  const char* fa;
  const char* en;
};

inline constexpr Text kTitle{"\u0631\u0627\uFEEE\uFEE0\uFE91", "BOULEVARD"};
// The pieces join into one string, and the space closing the first piece keeps two words apart.
// Word order is reversed as well, so the sentence's first word is in the last piece.
inline constexpr Text kChooseLanguage{
    "\uFEAA\uFBFF\uFEE8\uFB90 \u0628\uFE8E\uFEA8\uFE98\uFEE7\u0627 \u0627\u0631 "
    "\u0646\uFE8E\uFE91\u0632",
    "Choose your language"};
inline constexpr const char* kPersianName = "\uFBFD\uFEB3\u0631\uFE8E\uFED3";  // "Persian"
inline constexpr const char* kEnglishName = "English";
inline constexpr Text kNewGame{"\uFEAA\uFBFE\uFEAA\uFE9F \u06CC\u0632\uFE8E\uFE91", "New Game"};
inline constexpr Text kContinue{"\uFEEA\uFEE3\u0627\u062F\u0627", "Continue"};
inline constexpr Text kSavedGames{
    "\u0647\uFEAA\uFEB7 \u0647\uFEAE\uFBFF\uFEA7\u0630 \u06CC\uFE8E\uFEEB \u06CC\u0632\uFE8E\uFE91",
    "Saved games"};
// Carries no number; the builder adds it, before the Persian and after the English, as in "Slot
// 3".
inline constexpr Text kSlot{"\u0647\uFE8E\uFB95\uFBFE\uFE8E\uFE9F", "Slot"};
inline constexpr Text kEmptySlot{"\uFBFD\uFEDF\uFE8E\uFEA7", "empty"};
inline constexpr Text kSettings{"\u062A\uFE8E\uFEE4\uFBFF\uFEC8\uFEE8\uFE97", "Settings"};
inline constexpr Text kGraphics{
    "\uFB8F\uFBFF\uFED3\u0627\uFEAE\uFB94 \uFE96\uFBFF\uFED4\uFBFF\uFB90", "Graphics quality"};
inline constexpr Text kLow{"\uFEE6\uFBFF\uFBFE\uFE8E\uFB58", "Low"};
inline constexpr Text kMedium{"\uFEC2\uFEB3\uFEEE\uFE98\uFEE3", "Medium"};
inline constexpr Text kGood{"\u0628\uFEEE\uFEA7", "Good"};
inline constexpr Text kVeryGood{"\u0628\uFEEE\uFEA7 \uFBFD\uFEE0\uFBFF\uFEA7", "Very good"};
// Used for both the quality button and the title of the panel it opens, so a change shows in both.
inline constexpr Text kCustom{"\u0647\u0627\uFEEE\uFEA8\uFEDF\u062F", "Custom"};
inline constexpr Text kVSync{
    "\u06CC\u062F\uFEEE\uFEE4\uFECB \u06CC\u0632\uFE8E\uFEB3 \u0645\uFE8E\uFB95\uFEE4\uFEEB",
    "Vertical sync"};
inline constexpr Text kResolution{"\uFEAE\uFBFE\uFEEE\uFEBC\uFE97 \u062D\uFEEE\uFEBF\u0648",
                                  "Resolution"};
inline constexpr Text kFrameRate{"\uFEE2\uFBFE\uFEAE\uFED3 \u062E\uFEAE\uFEE7", "Frame rate"};
inline constexpr Text kMusic{"\uFBFD\uFED8\uFBFF\uFEB3\uFEEE\uFEE3", "Music"};
inline constexpr Text kOn{"\uFEE6\uFEB7\u0648\u0631", "On"};
inline constexpr Text kOff{"\u0634\uFEEE\uFEE3\uFE8E\uFEA7", "Off"};
inline constexpr Text kVolume{"\u0627\uFEAA\uFEBB \u06CC\uFEAA\uFEE8\uFEE0\uFE91", "Volume"};
inline constexpr Text kResetSound{
    "\u0627\uFEAA\uFEBB \uFBFD\uFEE7\uFE8E\uFEB8\uFEE7\u0632\uFE8E\uFE91", "Reset sound"};
inline constexpr Text kLanguage{"\u0646\uFE8E\uFE91\u0632", "Language"};
inline constexpr Text kExit{"\u062C\u0648\uFEAE\uFEA7", "Exit"};
inline constexpr Text kAbout{"\uFE8E\uFEE3 \u0647\u0631\uFE8E\uFE91\u0631\u062F", "About"};
inline constexpr Text kCrowd{"\uFEAE\uFEEC\uFEB7 \uFE96\uFBFF\uFECC\uFEE4\uFE9F", "City crowd"};
inline constexpr Text kViewDistance{"\uFEAA\uFBFE\u062F \uFEEA\uFEE0\uFEBB\uFE8E\uFED3",
                                    "View distance"};
inline constexpr Text kDetail{"\u062A\uFE8E\uFBFF\uFBFE\uFEB0\uFE9F", "Detail"};
inline constexpr Text kAntiAliasing{
    "\uFE8E\uFEEB \uFEEA\uFE92\uFEDF \u0646\u062F\uFEAE\uFB90 \u0645\uFEAE\uFEE7", "Smooth edges"};
inline constexpr Text kTextures{
    "\uFE8E\uFEEB \uFE96\uFED3\uFE8E\uFE91 \uFE96\uFBFF\uFED4\uFBFF\uFB90", "Texture quality"};
inline constexpr Text kApply{"\u0644\uFE8E\uFEE4\uFECB\u0627", "Apply"};
inline constexpr Text kBack{"\uFE96\uFEB8\uFB94\u0632\uFE8E\uFE91", "Back"};
inline constexpr Text kLoading{
    "\u06CC\u0631\u0627\uFEAC\uFB94\u0631\uFE8E\uFE91 \u0644\uFE8E\uFEA3 \u0631\u062F", "Loading"};
// The longest text, in three joined pieces; the first two end in a space that separates words.
inline constexpr Text kInvite{
    "\uFEAA\uFBFF\uFEE8\uFB90 \u0644\uFE8E\uFE92\uFEE7\u062F \u06CC\u0632\uFE8E\uFE91 "
    "\u06CC\uFE8E\uFEEB\uFEAE\uFE92\uFEA7 \u06CC\u0627\uFEAE\uFE91 \u0627\u0631 \uFE8E\uFEE3 "
    "\uFEEA\uFEA4\uFED4\uFEBB",
    "Follow our page for news of the game"};

}  // namespace content::menu_text
