/*
 * Stores each board file as one host file in a single folder, and every operation finds that file
 * through pathOf, which rejects invalid names. encodeName and decodeName map names one to one, so
 * list() reports only host files that some encoding produces. read, remove and rename first check
 * exists. write checks capacity against the sizes list() sums, and file system calls report
 * through error_code.
 */
#include "flash.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

Flash::Flash(fs::path folder) : folder_(std::move(folder)) {}

bool Flash::validName(std::string_view name)
{
    return !name.empty() && name.find('\0') == name.npos;
}

std::string Flash::encodeName(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    // "." and ".." are no file names on the host: their dots are encoded too.
    const bool allDots = name.find_first_not_of('.') == name.npos;
    std::string encoded;
    for (const char c : name) {
        // Only "/", "%" and names made of dots alone are escaped: ".." becomes "%2E%2E", while
        // "a.." keeps its dots.
        if (c == '/' || c == '%' || (allDots && c == '.')) {
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::optional<std::string> Flash::decodeName(std::string_view hostName)
{
    std::string name;
    for (std::size_t i = 0; i < hostName.size(); ++i) {
        if (hostName[i] != '%') {
            name += hostName[i];
            continue;
        }
        // An escape needs two characters after the '%', so a cut-off one such as "ab%2" is
        // rejected.
        if (i + 2 >= hostName.size())
            return std::nullopt;
        const std::string digits(hostName.substr(i + 1, 2));
        // Only uppercase digits are accepted, since encodeName writes no others; "%2f" is refused.
        if (digits.find_first_not_of("0123456789ABCDEF") != digits.npos)
            return std::nullopt;
        name += static_cast<char>(std::stoi(digits, nullptr, 16));
        i += 2;
    }
    // Re-encoding must give back the exact host name. This rejects escapes of characters that need
    // none, and a bare "." (it would encode as "%2E"), so each board name has just one host name.
    if (!validName(name) || encodeName(name) != hostName)
        return std::nullopt;
    return name;
}

std::optional<fs::path> Flash::pathOf(std::string_view name) const
{
    if (!validName(name))
        return std::nullopt;
    return folder_ / fs::path(encodeName(name));
}

std::map<std::string, std::uint64_t> Flash::list() const
{
    std::map<std::string, std::uint64_t> files;
    std::error_code error;
    // If the folder cannot be read, the iterator is at its end at once and the map comes back
    // empty.
    for (const auto &entry : fs::directory_iterator(folder_, error)) {
        const auto name = decodeName(entry.path().filename().string());
        // Subfolders and host files whose names no encoding gives are left out.
        if (entry.is_regular_file(error) && name)
            files[*name] = entry.file_size(error);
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
    // exists is checked first, so pathOf holds a value here.
    return exists(name) && fs::remove(*pathOf(name), error);
}

bool Flash::rename(std::string_view from, std::string_view to)
{
    // Like the board's file system, renaming never overwrites another file.
    if (!exists(from) || !validName(to) || exists(to))
        return false;
    std::error_code error;
    fs::rename(*pathOf(from), *pathOf(to), error);
    if (error)
        return false;
    if (corruptRenames_) {
        if (std::optional<std::string> contents = read(to); contents && !contents->empty()) {
            (*contents)[contents->size() / 2] ^= 0x01;
            write(to, *contents);
        }
    }
    return true;
}

void Flash::format()
{
    // Files list() leaves out stay in the folder.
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
    // The input stream fails when the file could not be opened; an empty file gives an empty
    // string.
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
    // The old size is taken off before the check: with 3000 bytes used, overwriting a 1000-byte
    // file with 1500 bytes needs 3500 of capacity.
    if (error || used() - replaced + contents.size() > capacity())
        return false;
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return static_cast<bool>(file.flush());
}
