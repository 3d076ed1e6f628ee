// One warning for each picture, font or sound that does not load, naming the file and why.
#pragma once

#include <SDL_rwops.h>

#include <string>

// What a data file is read as, for the warning's words.
enum class DataFileKind { Picture, Font, Sound };

// RegularFileStream(path), with the warning when it gives none. When it gives a stream, SDL's error is
// cleared, so what SDL says after a failed load is the loader's own.
SDL_RWops* DataFileStream(const char* path);
// The warning for a data file that opened but did not load: "not a picture SDL can read" (a font, a
// sound), followed by SDL's error text in brackets when it has one.
void DataFileNotLoaded(const char* path, DataFileKind kind);
// Logs "Data file '<path>' not loaded: <why>" as a warning, the first time only for each path: a label
// opens its font each time it prints.
void LogDataFileProblem(const char* path, const std::string& why);

// Opens the data file and hands its stream to load, which takes it over; warns when the file does not
// open or what load gives is empty (null, false). Gives what load gave, or an empty one.
template <class Load>
auto LoadDataFile(const char* path, DataFileKind kind, Load load) {
  SDL_RWops* stream = DataFileStream(path);
  decltype(load(stream)) loaded{};
  if (!stream) return loaded;
  loaded = load(stream);
  if (!loaded) DataFileNotLoaded(path, kind);
  return loaded;
}
