#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The board's flash file system: a flat folder on the host. The board's file system is flat
// too, yet a name may hold "/" (or be ".."), so each name is stored encoded as one host file
// name in the folder ("/" as %2F, "%" as %25) and can never reach a file outside it. Nothing
// here throws: it runs inside Lua C functions, which an exception must not cross.
class Flash
{
public:
    // The file system's size: 3 MB unless --fs-size says otherwise.
    static constexpr std::uint64_t defaultCapacity = 3 * 1024 * 1024;
    static std::uint64_t capacity() { return capacity_; }
    static void setCapacity(std::uint64_t bytes) { capacity_ = bytes; }
    // A flash fault for tests (--corrupt-writes): each file put into place by a rename has
    // one byte changed, its size kept, as a bad block would leave it.
    static bool corruptsRenames() { return corruptRenames_; }
    static void setCorruptRenames(bool corrupt) { corruptRenames_ = corrupt; }
    // The longest name SPIFFS holds (32 bytes with its terminating NUL).
    static constexpr std::size_t maxNameLength = 31;

    explicit Flash(std::filesystem::path folder);

    static bool validName(std::string_view name);
    // The host file name that stores a board name, and back; decoding a host name that no
    // encoding gives yields nullopt.
    static std::string encodeName(std::string_view name);
    static std::optional<std::string> decodeName(std::string_view hostName);
    // The host path of a board file; nullopt for an invalid name.
    std::optional<std::filesystem::path> pathOf(std::string_view name) const;

    std::map<std::string, std::uint64_t> list() const;
    std::uint64_t used() const;
    bool exists(std::string_view name) const;
    bool remove(std::string_view name);
    bool rename(std::string_view from, std::string_view to);
    void format();

    std::optional<std::string> read(std::string_view name) const;
    bool write(std::string_view name, std::string_view contents);

private:
    static inline std::uint64_t capacity_ = defaultCapacity;
    static inline bool corruptRenames_ = false;
    std::filesystem::path folder_;
};
