// bit: 32-bit operations on numbers, as the firmware's Lua has no bitwise operators. Operands
// wrap to 32 bits; results come back as signed 32-bit numbers, as on the board.

#include "nodemcu_modules.h"

#include <cstdint>

namespace
{

// The cast keeps the low 32 bits: 2^32 + 5 becomes 5, and -1 becomes 0xFFFFFFFF.
std::uint32_t operand(lua_State *L, int index)
{
    return static_cast<std::uint32_t>(luaL_checkinteger(L, index));
}

// The 32-bit pattern is read back as signed: 0xFFFFFFFF returns -1 and 0x80000000 returns
// -2147483648.
int result(lua_State *L, std::uint32_t value)
{
    lua_pushinteger(L, static_cast<std::int32_t>(value));
    return 1;
}

// Shifts of 32 or more raise an argument error, since shifting a 32-bit value by its full width is
// undefined in C++.
std::uint32_t shiftOf(lua_State *L, int index)
{
    const lua_Integer shift = luaL_checkinteger(L, index);
    luaL_argcheck(L, shift >= 0 && shift < 32, index, "shift out of range");
    return static_cast<std::uint32_t>(shift);
}

// Combines arguments 1..n left to right; a single argument comes back unchanged, and with none
// argument 1 raises an error.
template <typename Combine> int fold(lua_State *L, Combine combine)
{
    std::uint32_t value = operand(L, 1);
    for (int i = 2; i <= lua_gettop(L); ++i)
        value = combine(value, operand(L, i));
    return result(L, value);
}

// Builds a mask from the bit positions given from argument `from` on; with no positions the mask
// is 0, so set(x) and clear(x) return x.
std::uint32_t bitsAt(lua_State *L, int from)
{
    std::uint32_t mask = 0;
    for (int i = from; i <= lua_gettop(L); ++i)
        mask |= 1u << shiftOf(L, i);
    return mask;
}

int band(lua_State *L)
{
    return fold(L, [](std::uint32_t a, std::uint32_t b) { return a & b; });
}

int bor(lua_State *L)
{
    return fold(L, [](std::uint32_t a, std::uint32_t b) { return a | b; });
}

int bxor(lua_State *L)
{
    return fold(L, [](std::uint32_t a, std::uint32_t b) { return a ^ b; });
}

int bnot(lua_State *L)
{
    return result(L, ~operand(L, 1));
}

int lshift(lua_State *L)
{
    return result(L, operand(L, 1) << shiftOf(L, 2));
}

int rshift(lua_State *L)
{
    return result(L, operand(L, 1) >> shiftOf(L, 2));
}

// Shifting the signed value copies the sign bit in: arshift(-8, 1) gives -4, where rshift(-8, 1)
// gives 2147483644.
int arshift(lua_State *L)
{
    return result(
        L, static_cast<std::uint32_t>(static_cast<std::int32_t>(operand(L, 1)) >> shiftOf(L, 2)));
}

int bit(lua_State *L)
{
    return result(L, 1u << shiftOf(L, 1));
}

int set(lua_State *L)
{
    return result(L, operand(L, 1) | bitsAt(L, 2));
}

int clear(lua_State *L)
{
    return result(L, operand(L, 1) & ~bitsAt(L, 2));
}

int isset(lua_State *L)
{
    lua_pushboolean(L, (operand(L, 1) >> shiftOf(L, 2)) & 1u);
    return 1;
}

int isclear(lua_State *L)
{
    lua_pushboolean(L, !((operand(L, 1) >> shiftOf(L, 2)) & 1u));
    return 1;
}

} // namespace

void openBitModule(lua_State *L)
{
    const luaL_Reg functions[] = {{"arshift", arshift}, {"band", band},       {"bit", bit},
                                  {"bnot", bnot},       {"bor", bor},         {"bxor", bxor},
                                  {"clear", clear},     {"isclear", isclear}, {"isset", isset},
                                  {"lshift", lshift},   {"rshift", rshift},   {"set", set},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_setglobal(L, "bit");
}
