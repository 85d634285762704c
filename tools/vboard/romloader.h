#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "console.h"
#include "firmware.h"
#include "romoptions.h"

// The ESP8266 boot ROM's serial loader: SLIP-framed requests in, answers out, the flash kept
// in a host file. It answers SYNC eight times, as the chip does, and READ_REG, FLASH_BEGIN,
// FLASH_DATA and FLASH_END; anything else gets a failure status. The answers to one piece of
// input leave together.
class RomLoader : public Firmware
{
public:
    // flashImage: the file to keep the flash in (created, sized and filled with 0xFF).
    RomLoader(Console &console, const RomOptions &options, std::filesystem::path flashImage);
    ~RomLoader() override;
    RomLoader(const RomLoader &) = delete;
    RomLoader &operator=(const RomLoader &) = delete;

    void start() override {}
    // The flasher holds the boot pin low while it resets the chip: it comes back in its loader.
    void reset() override {}
    void input(std::string_view bytes) override;

private:
    // Reads the frames in bytes and handles each one; the answers collect in output_.
    void receive(std::string_view bytes);
    // Sends the answers collected (with --noise in pieces cut at random bytes).
    void send();
    void handle(const std::string &packet);
    // Success is status 00 00; a failure is 01 followed by the reason.
    void answer(std::uint8_t command, std::uint32_t value, std::uint8_t error = 0);
    std::uint8_t flashBegin(std::string_view payload);
    std::uint8_t flashData(std::string_view payload, std::uint8_t checksum);
    bool fill(std::uint32_t from, std::uint32_t to, char byte);
    bool faultAt(const std::map<int, long> &faults, int command) const;

    Console &console_;
    RomOptions options_;
    int fd_ = -1;

    std::string output_;
    std::string frame_;
    bool inFrame_ = false;
    bool escaped_ = false;
    std::map<int, long> received_; // commands seen, by code

    bool begun_ = false;
    std::uint32_t offset_ = 0;
    std::uint32_t blockSize_ = 0;
    std::uint32_t blocks_ = 0;
    std::uint32_t nextSequence_ = 0;
    std::minstd_rand random_{std::random_device{}()};
};
