#pragma once

#include <string_view>

// The program's own texts, in code page 437 (0x9A Ü, 0x81 ü, 0x84 ä, 0x94 ö). Each escape
// stands in a literal of its own so that no following letter is read as a hex digit.
namespace app::texts {

inline constexpr std::string_view title = " Testprogramm TRAVIKO Modellbahnsteuerung";
inline constexpr std::string_view subtitle =
    " \x9A"
    "berpr\x81"
    "fung einer Varevizoradi DI (f\x81"
    "r 16 Weichen)";
inline constexpr std::string_view pio_request =
    " Bitte best\x84"
    "tigen Sie die Adresse der PIO-Karte im PC ";
inline constexpr std::string_view correction_hint =
    " oder geben sie die richtige Adresse dezimal ein";
inline constexpr std::string_view retry_hint = " Bei einer falschen Eingabe wird erneut gefragt.";
inline constexpr std::string_view pio_report = " Die Adresse der PIO-Karte lautet dezimal";
inline constexpr std::string_view card_request =
    " Bitte best\x84"
    "tigen Sie die Adresse Ihrer Weichenkarte";
inline constexpr std::string_view card_report = " Adresse der Weichenkarte ist";
inline constexpr std::string_view key_help =
    " Enter-Taste => Ausgangssignal, Escape beendet das Programm";
inline constexpr std::string_view grid_heading =
    " Zustand der Ausg\x84"
    "nge der Weichenkarte";
inline constexpr std::string_view closing = "Programm beendet";

inline constexpr std::string_view pio_prompt = " Adresse PIO-Karte im PC (Vorschlag 528):";
inline constexpr std::string_view card_prompt =
    " Adresse der Weichenkarte (Vorschlag 128, durch 4 teilbar):";

static_assert(pio_request.size() == 54);
static_assert(pio_report.size() == 41);
static_assert(key_help.size() == 59);

}  // namespace app::texts
