// The German texts of the water core's info lines (the cell and its dirt), kept in one table so the
// README's glossary can be checked against what the lines print.
#pragma once

namespace tn::WaterCoreInfoText {

// The state of the cell's chunk.
inline constexpr const char* kChunkDry = "trocken";
inline constexpr const char* kChunkAwake = "aktiv";
inline constexpr const char* kChunkAsleep = "schläft";

inline constexpr const char* kSolidCell = "Zelle: fest (Tile)";
inline constexpr const char* kWaterCell = "Zelle: Wasser %.4f, Chunk %s";
inline constexpr const char* kOxygen = "Sauerstoff: %.0f %% der Sättigung%s";
inline constexpr const char* kTooLittleOxygen = " (zu wenig für Fische)";
inline constexpr const char* kWaterTemperature = "Wassertemperatur: %.1f °C";

inline constexpr const char* kFrozenDirt = "Schmutz: Schlamm %.4f, organisch %.4f (eingefroren)";
inline constexpr const char* kDryDirt = "Schmutz: Ablagerung, Schlamm %.4f, organisch %.4f";
inline constexpr const char* kWetDirt = "Schmutz: Schlamm %.4f, organisch %.4f (%.1f %% / %.1f %% des Wassers)";
inline constexpr const char* kSediment = "Sediment: %.4f Schlamm am Grund";
// A dissolved store: its label, then its amount with a note or its share of the water.
inline constexpr const char* kNutrient = "Nährstoff";
inline constexpr const char* kAlgae = "Algen";
inline constexpr const char* kStoreWithNote = "%s: %.4f%s";
inline constexpr const char* kStoreShare = "%s: %.4f (%.2f %% des Wassers)";
inline constexpr const char* kFrozenNote = " (eingefroren)";
inline constexpr const char* kDepositNote = " (Ablagerung)";

inline constexpr const char* const kEveryText[] = {
    kChunkDry, kChunkAwake, kChunkAsleep, kSolidCell, kWaterCell, kOxygen, kTooLittleOxygen, kWaterTemperature,
    kFrozenDirt, kDryDirt, kWetDirt, kSediment, kNutrient, kAlgae, kStoreWithNote, kStoreShare, kFrozenNote,
    kDepositNote,
};

}  // namespace tn::WaterCoreInfoText
