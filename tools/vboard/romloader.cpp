/*
 * Plays a chip's serial ROM loader over the console. receive() cuts SLIP frames from the byte
 * stream, and handle() decodes each request and answers SYNC, register reads and the flash begin,
 * data and end commands. send() writes the queued answers. Flash commands write into an image file
 * kept at options_.flashSize bytes. Commands named in options_.silent or options_.fail can go
 * unanswered or fail, and noise adds random bytes and split writes.
 */
#include "romloader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char slipEnd = char(0xC0);
constexpr char slipEscape = char(0xDB);
constexpr std::uint32_t sectorSize = 4096;

// The loader's reasons for a failure status.
constexpr std::uint8_t invalidMessage = 0x05;
constexpr std::uint8_t cannotAct = 0x06;
constexpr std::uint8_t badChecksum = 0x07;
constexpr std::uint8_t flashWriteError = 0x08;

constexpr std::uint8_t cmdFlashBegin = 0x02;
constexpr std::uint8_t cmdFlashData = 0x03;
constexpr std::uint8_t cmdFlashEnd = 0x04;
constexpr std::uint8_t cmdSync = 0x08;
constexpr std::uint8_t cmdReadReg = 0x0A;

// Little-endian: bytes 78 56 34 12 at `at` give 0x12345678; callers check the length first.
std::uint32_t u32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

void appendU32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string slipFrame(const std::string &packet)
{
    // Frames start and end with C0; a C0 or DB inside becomes DB DC or DB DD.
    std::string frame(1, slipEnd);
    for (const char c : packet) {
        if (c == slipEnd)
            frame += "\xDB\xDC";
        else if (c == slipEscape)
            frame += "\xDB\xDD";
        else
            frame += c;
    }
    frame += slipEnd;
    return frame;
}

const std::string syncPayload = std::string("\x07\x07\x12\x20", 4) + std::string(32, '\x55');

} // namespace

RomLoader::RomLoader(Console &console, const RomOptions &options, std::filesystem::path flashImage)
    : console_(console), options_(options)
{
    fd_ = ::open(flashImage.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct stat info {
    };
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        throw std::runtime_error("cannot open the flash image " + flashImage.string() + ": " +
                                 std::strerror(errno));
    const auto current = static_cast<std::uint64_t>(info.st_size);
    // Longer images are cut down and shorter ones padded with FF, so a constructed loader's file
    // holds exactly flashSize bytes.
    if (current > options_.flashSize && ::ftruncate(fd_, options_.flashSize) != 0)
        throw std::runtime_error("cannot size the flash image: " +
                                 std::string(std::strerror(errno)));
    // A new flash is erased.
    if (current < options_.flashSize &&
        !fill(static_cast<std::uint32_t>(current), options_.flashSize, '\xFF'))
        throw std::runtime_error("cannot size the flash image: " +
                                 std::string(std::strerror(errno)));
}

RomLoader::~RomLoader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void RomLoader::input(std::string_view bytes)
{
    receive(bytes);
    send();
}

void RomLoader::receive(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c == slipEnd) {
            // Bytes before the first C0 are skipped, and back-to-back C0s give an empty frame that
            // is never handled.
            if (inFrame_ && !frame_.empty())
                handle(frame_);
            // A C0 both ends a frame and may begin the next one.
            inFrame_ = true;
            frame_.clear();
            escaped_ = false;
        } else if (!inFrame_) {
            continue;
        } else if (escaped_) {
            // After DB, DC stands for C0 and DD for DB; any other byte is kept as it is.
            frame_ += c == '\xDC' ? slipEnd : c == '\xDD' ? slipEscape : c;
            escaped_ = false;
        } else if (c == slipEscape) {
            escaped_ = true;
        } else {
            frame_ += c;
        }
    }
}

bool RomLoader::faultAt(const std::map<int, long> &faults, int command) const
{
    const auto fault = faults.find(command);
    if (fault == faults.end())
        return false;
    const auto seen = received_.find(command);
    // A count of 0 faults every time; a count n faults only the nth request of that command, since
    // received_ is incremented before this check, so a retry goes through.
    return fault->second == 0 || (seen != received_.end() && seen->second == fault->second);
}

void RomLoader::handle(const std::string &packet)
{
    // Requests only; the loader ignores what it cannot read as one.
    if (packet.size() < 8 || packet[0] != 0)
        return;
    const auto command = static_cast<std::uint8_t>(packet[1]);
    // Header: direction 0, command, 16-bit little-endian payload length, then four bytes whose
    // first is the data checksum; the payload starts at byte 8.
    const std::size_t length =
        static_cast<std::uint8_t>(packet[2]) | (static_cast<std::uint8_t>(packet[3]) << 8);
    const std::string_view payload = std::string_view(packet).substr(8);
    ++received_[command];
    if (faultAt(options_.silent, command))
        return;
    std::uint8_t error = 0;
    std::uint32_t value = 0;
    // A declared length that disagrees with the payload fails any command before it is looked at.
    if (payload.size() != length) {
        error = invalidMessage;
    } else if (command == cmdSync) {
        // A SYNC with the wrong payload gets no answer at all, unlike other bad requests.
        if (payload != syncPayload)
            return;
        value = 0x20120707;
    } else if (command == cmdReadReg && length == 4) {
        const std::uint32_t address = u32(payload, 0);
        // Four word-aligned addresses map to options_.efuse: 0x3FF00058 gives index 8 / 4 = 2; any
        // other address reads as 0.
        if (address >= 0x3FF00050 && address <= 0x3FF0005C && address % 4 == 0)
            value = options_.efuse[(address - 0x3FF00050) / 4];
    } else if (command == cmdFlashBegin && length == 16) {
        error = flashBegin(payload);
    } else if (command == cmdFlashData && length >= 16) {
        error = flashData(payload, static_cast<std::uint8_t>(packet[4]));
    } else if (command == cmdFlashEnd) {
        // Ends the session, so FLASH_DATA fails until the next FLASH_BEGIN.
        begun_ = false;
    } else {
        error = invalidMessage;
    }
    // fail only replaces success, so a request that already failed keeps its own reason.
    if (faultAt(options_.fail, command) && error == 0)
        error = cannotAct;
    // The chip's ROM answers each SYNC eight times.
    const int copies = command == cmdSync && error == 0 ? 8 : 1;
    for (int i = 0; i < copies; ++i)
        answer(command, value, error);
}

void RomLoader::answer(std::uint8_t command, std::uint32_t value, std::uint8_t error)
{
    // Answer: direction 1, the command, payload length 2, then the 32-bit value and two status
    // bytes, a failure flag and the reason.
    std::string packet{'\x01', static_cast<char>(command), '\x02', '\x00'};
    appendU32(packet, value);
    packet += static_cast<char>(error ? 1 : 0);
    packet += static_cast<char>(error);
    if (options_.noise) {
        // Line noise: any bytes but those that frame or end an answer.
        std::string noise(1 + random_() % 8, '\0');
        for (char &c : noise) {
            do
                c = static_cast<char>(random_() % 256);
            while (c == 0 || c == slipEnd || c == slipEscape);
        }
        output_ += noise;
    }
    output_ += slipFrame(packet);
}

void RomLoader::send()
{
    if (output_.empty())
        return;
    if (options_.noise) {
        // A real line splits and joins answers anywhere: up to three cuts at random bytes,
        // each piece sent a moment after the one before, so the reader sees them apart.
        std::vector<std::size_t> cuts;
        // Cuts lie in 1..size, so equal cuts or a cut at the end send empty pieces; the byte order
        // stays intact.
        for (std::size_t n = random_() % 4; n > 0; --n)
            cuts.push_back(1 + random_() % output_.size());
        std::sort(cuts.begin(), cuts.end());
        std::size_t from = 0;
        for (const std::size_t cut : cuts) {
            console_.write(std::string_view(output_).substr(from, cut - from));
            console_.busyWait(std::chrono::milliseconds(2));
            from = cut;
        }
        output_.erase(0, from);
    }
    console_.write(output_);
    output_.clear();
}

std::uint8_t RomLoader::flashBegin(std::string_view payload)
{
    const std::uint32_t eraseSize = u32(payload, 0);
    const std::uint32_t blocks = u32(payload, 4);
    const std::uint32_t blockSize = u32(payload, 8);
    const std::uint32_t offset = u32(payload, 12);
    // The range before rounding must fit in the flash; a zero block size is refused.
    if (blockSize == 0 || std::uint64_t(offset) + eraseSize > options_.flashSize)
        return invalidMessage;
    // The ROM erases whole sectors.
    const std::uint32_t from = offset / sectorSize * sectorSize;
    const std::uint64_t to =
        (std::uint64_t(offset) + eraseSize + sectorSize - 1) / sectorSize * sectorSize;
    // An eraseSize of 0 erases nothing but still opens the session.
    if (eraseSize > 0 &&
        !fill(from, static_cast<std::uint32_t>(std::min<std::uint64_t>(to, options_.flashSize)),
              '\xFF'))
        return flashWriteError;
    begun_ = true;
    offset_ = offset;
    blockSize_ = blockSize;
    blocks_ = blocks;
    nextSequence_ = 0;
    return 0;
}

std::uint8_t RomLoader::flashData(std::string_view payload, std::uint8_t checksum)
{
    const std::uint32_t length = u32(payload, 0);
    const std::uint32_t sequence = u32(payload, 4);
    const std::string_view data = payload.substr(16);
    // Blocks must come in order from 0 and fit in blockSize_; a rejected block leaves
    // nextSequence_ unchanged, so the same block can be sent again.
    if (!begun_ || length != data.size() || length > blockSize_ || sequence != nextSequence_ ||
        sequence >= blocks_)
        return invalidMessage;
    // XOR of the data, seeded with 0xEF, against the first checksum byte: data 01 02 gives 0xEC.
    std::uint8_t sum = 0xEF;
    for (const char c : data)
        sum ^= static_cast<std::uint8_t>(c);
    if (sum != checksum)
        return badChecksum;
    // Each block lands at offset_ + sequence * blockSize_, so a short block does not shift the
    // blocks after it.
    const std::uint64_t at = std::uint64_t(offset_) + std::uint64_t(sequence) * blockSize_;
    if (at + length > options_.flashSize)
        return invalidMessage;
    if (::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(at)) !=
        static_cast<ssize_t>(data.size()))
        return flashWriteError;
    ++nextSequence_;
    return 0;
}

bool RomLoader::fill(std::uint32_t from, std::uint32_t to, char byte)
{
    // Writes in 64 KiB pieces; a short pwrite reports failure without retrying.
    const std::string chunk(64 * 1024, byte);
    for (std::uint32_t at = from; at < to;) {
        const std::size_t count = std::min<std::size_t>(chunk.size(), to - at);
        if (::pwrite(fd_, chunk.data(), count, at) != static_cast<ssize_t>(count))
            return false;
        at += static_cast<std::uint32_t>(count);
    }
    return true;
}
