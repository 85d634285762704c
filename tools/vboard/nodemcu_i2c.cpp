// i2c: the software bus, with one device on it: a BME280 at 0x76 whose registers hold the
// calibration and readings of its data sheet's worked example (25.08 °C, 1006.53 hPa).
// Each read of the result registers gets the next measurement: the first is the example's,
// later ones drift a little up and down (about 0.5 °C and 0.5 hPa), the same on every run
// and the same as on the virtual MicroPython board, so that a plot of them moves.
// Writing a register pointer and then reading works as on the real part; anything at
// another address does not acknowledge.

#include <array>
#include <new>
#include <string>

#include "nodemcu_modules.h"

namespace
{

enum { Transmitter = 0, Receiver = 1 };
enum { Slow = 100000, Fast = 400000, FastPlus = 1000000 };
constexpr lua_Integer sensorAddress = 0x76;
constexpr std::uint8_t resultRegisters = 0xF7; // pressure (3 bytes), then temperature (3 bytes)
constexpr std::int32_t rawPressure = 415148;
constexpr std::int32_t rawTemperature = 519888;

// A triangle wave of whole numbers between -amplitude and amplitude, 0 at step 0; period is
// a multiple of 4. Whole-number steps keep both virtual boards' readings identical.
std::int32_t drift(std::int32_t step, std::int32_t period, std::int32_t amplitude)
{
    const std::int32_t phase = (step + period / 4) % period;
    const std::int32_t rise = phase <= period / 2 ? phase : period - phase;
    return 2 * amplitude * rise / (period / 2) - amplitude;
}

// A 20-bit reading, left-aligned in three registers.
void putReading(std::uint8_t *registers, std::int32_t raw)
{
    registers[0] = static_cast<std::uint8_t>(raw >> 12);
    registers[1] = static_cast<std::uint8_t>(raw >> 4);
    registers[2] = static_cast<std::uint8_t>((raw & 0xF) << 4);
}

struct Bus {
    bool setUp = false;
    bool started = false;
    // The device addressed since the last start, and in which direction.
    bool selected = false;
    int direction = Transmitter;
    // The next byte written after the address is the register pointer.
    bool pointerNext = false;
    std::uint8_t pointer = 0;
    std::array<std::uint8_t, 256> registers{};
    std::int32_t measurements = 0; // the result registers read so far

    Bus()
    {
        // dig_T1..dig_T3 and dig_P1..dig_P9, little-endian.
        const std::uint16_t calibration[] = {27504, 26435, 64536, 36477, 54851, 3024,
                                             2855,  140,   65529, 15500, 50936, 6000};
        for (std::size_t i = 0; i < std::size(calibration); ++i) {
            registers[0x88 + 2 * i] = calibration[i] & 0xff;
            registers[0x89 + 2 * i] = calibration[i] >> 8;
        }
        registers[0xD0] = 0x60; // chip id of a BME280
        load(0);
    }

    // Puts measurement number step into the result registers.
    void load(std::int32_t step)
    {
        putReading(&registers[resultRegisters], rawPressure - drift(step, 44, 300));
        putReading(&registers[resultRegisters + 3], rawTemperature + drift(step, 60, 1600));
    }
};

Bus &bus(lua_State *L)
{
    return *static_cast<Bus *>(lua_touserdata(L, lua_upvalueindex(1)));
}

Bus &checkBus(lua_State *L)
{
    luaL_argcheck(L, luaL_checkinteger(L, 1) == 0, 1, "the only bus is 0");
    Bus &b = bus(L);
    if (!b.setUp)
        luaL_error(L, "i2c bus 0 is not set up; call i2c.setup() first");
    return b;
}

int setup(lua_State *L)
{
    luaL_argcheck(L, luaL_checkinteger(L, 1) == 0, 1, "the only bus is 0");
    for (int arg = 2; arg <= 3; ++arg) {
        const lua_Integer pin = luaL_checkinteger(L, arg);
        luaL_argcheck(L, pin >= 1 && pin <= 12, arg, "no such pin for i2c");
    }
    const lua_Integer speed = luaL_checkinteger(L, 4);
    Bus &b = bus(L);
    b.setUp = speed == Slow || speed == Fast || speed == FastPlus;
    lua_pushinteger(L, b.setUp ? speed : 0);
    return 1;
}

int start(lua_State *L)
{
    Bus &b = checkBus(L);
    b.started = true;
    b.selected = false;
    return 0;
}

int stop(lua_State *L)
{
    Bus &b = checkBus(L);
    b.started = false;
    b.selected = false;
    return 0;
}

int address(lua_State *L)
{
    Bus &b = checkBus(L);
    const lua_Integer device = luaL_checkinteger(L, 2);
    const lua_Integer direction = luaL_checkinteger(L, 3);
    luaL_argcheck(L, device >= 0 && device <= 0x7f, 2, "address out of range");
    luaL_argcheck(L, direction == Transmitter || direction == Receiver, 3, "invalid direction");
    if (!b.started)
        return luaL_error(L, "no start condition before the address");
    b.selected = device == sensorAddress;
    b.direction = static_cast<int>(direction);
    b.pointerNext = direction == Transmitter;
    lua_pushboolean(L, b.selected);
    return 1;
}

// Writes numbers, strings and tables of numbers; counts the bytes the device acknowledged.
int write(lua_State *L)
{
    Bus &b = checkBus(L);
    std::string bytes;
    for (int arg = 2; arg <= lua_gettop(L); ++arg) {
        if (lua_type(L, arg) == LUA_TNUMBER) {
            bytes += static_cast<char>(luaL_checkinteger(L, arg) & 0xff);
        } else if (lua_type(L, arg) == LUA_TSTRING) {
            std::size_t size = 0;
            const char *text = lua_tolstring(L, arg, &size);
            bytes.append(text, size);
        } else if (lua_type(L, arg) == LUA_TTABLE) {
            const lua_Integer count = luaL_len(L, arg);
            for (lua_Integer i = 1; i <= count; ++i) {
                lua_geti(L, arg, i);
                bytes += static_cast<char>(luaL_checkinteger(L, -1) & 0xff);
                lua_pop(L, 1);
            }
        } else {
            return luaL_argerror(L, arg, "number, string or table expected");
        }
    }
    const bool acknowledged = b.started && b.selected && b.direction == Transmitter;
    if (acknowledged) {
        for (const char byte : bytes) {
            const auto value = static_cast<std::uint8_t>(byte);
            if (b.pointerNext)
                b.pointer = value;
            else
                b.registers[b.pointer++] = value;
            b.pointerNext = false;
        }
    }
    lua_pushinteger(L, acknowledged ? static_cast<lua_Integer>(bytes.size()) : 0);
    return 1;
}

// Reads bytes from the register pointer on; with no device listening the bus reads 0xff.
int read(lua_State *L)
{
    Bus &b = checkBus(L);
    const lua_Integer count = luaL_checkinteger(L, 2);
    luaL_argcheck(L, count >= 0 && count <= 256, 2, "length out of range");
    const bool answering = b.started && b.selected && b.direction == Receiver;
    if (answering && count > 0 && b.pointer == resultRegisters)
        b.load(b.measurements++);
    std::string bytes;
    for (lua_Integer i = 0; i < count; ++i)
        bytes += static_cast<char>(answering ? b.registers[b.pointer++] : 0xff);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

} // namespace

void openI2cModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"setup", setup},     {"start", start}, {"stop", stop},
                                  {"address", address}, {"write", write}, {"read", read},
                                  {nullptr, nullptr}};
    luaL_newlibtable(L, functions);
    new (lua_newuserdata(L, sizeof(Bus))) Bus{};
    luaL_setfuncs(L, functions, 1);
    const LuaConstant constants[] = {{"SLOW", Slow},
                                     {"FAST", Fast},
                                     {"FASTPLUS", FastPlus},
                                     {"TRANSMITTER", Transmitter},
                                     {"RECEIVER", Receiver}};
    setConstants(L, constants);
    lua_setglobal(L, "i2c");
}
