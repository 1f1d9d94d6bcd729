#pragma once
// Small files the game keeps in its data folder beside the save (the last good catalogue and
// its pictures). Names are the game's own, checked: letters, digits, '_', '-', '.', and '/'
// between folder names, never "..". Writes go to a temporary file renamed into place, so a
// reader never sees half a file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vk::DataFiles {

/// The data folder: the one set here, else the open save's folder, else none (empty).
std::filesystem::path Folder();
/// Points the files somewhere else (tests); empty goes back to the save's folder.
void SetFolder(const std::filesystem::path& folder);
/// Writes `bytes` under `name`; false (with a "STORE:" line) when it cannot.
bool Write(const std::string& name, std::string_view bytes);
/// Reads `name` when it exists and holds at most `maxBytes`; false otherwise.
bool Read(const std::string& name, std::size_t maxBytes, std::string& out);

}  // namespace vk::DataFiles
