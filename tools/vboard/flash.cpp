#include "flash.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

Flash::Flash(fs::path folder) : folder_(std::move(folder)) {}

bool Flash::validName(std::string_view name)
{
    return !name.empty() && name != "." && name.find('/') == name.npos &&
           name.find("..") == name.npos && name.find('\0') == name.npos;
}

std::optional<fs::path> Flash::pathOf(std::string_view name) const
{
    if (!validName(name))
        return std::nullopt;
    return folder_ / fs::path(std::string(name));
}

std::map<std::string, std::uint64_t> Flash::list() const
{
    std::map<std::string, std::uint64_t> files;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && validName(name))
            files[name] = entry.file_size(error);
    }
    return files;
}

std::uint64_t Flash::used() const
{
    std::uint64_t total = 0;
    for (const auto &[name, size] : list())
        total += size;
    return total;
}

bool Flash::exists(std::string_view name) const
{
    const auto path = pathOf(name);
    std::error_code error;
    return path && fs::is_regular_file(*path, error);
}

bool Flash::remove(std::string_view name)
{
    std::error_code error;
    return exists(name) && fs::remove(*pathOf(name), error);
}

bool Flash::rename(std::string_view from, std::string_view to)
{
    // Like the board's file system, renaming never overwrites another file.
    if (!exists(from) || !validName(to) || exists(to))
        return false;
    std::error_code error;
    fs::rename(*pathOf(from), *pathOf(to), error);
    return !error;
}

void Flash::format()
{
    for (const auto &[name, size] : list())
        remove(name);
}

std::optional<std::string> Flash::read(std::string_view name) const
{
    if (!exists(name))
        return std::nullopt;
    std::ifstream file(*pathOf(name), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    if (!file)
        return std::nullopt;
    return contents.str();
}

bool Flash::write(std::string_view name, std::string_view contents)
{
    const auto path = pathOf(name);
    if (!path)
        return false;
    std::error_code error;
    const std::uint64_t replaced = exists(name) ? fs::file_size(*path, error) : 0;
    if (error || used() - replaced + contents.size() > capacity)
        return false;
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return static_cast<bool>(file.flush());
}
