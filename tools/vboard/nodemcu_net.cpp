// net: TCP servers that listen on the board's address. The virtual board sits on no real
// network, so a server waits for clients that never come; listening, the address and
// closing behave as on the chip, and two servers cannot share a port.

#include <new>

#include "nodemcu_modules.h"

namespace
{

constexpr const char *serverType = "net.server";
enum { Tcp = 1, Udp = 0 };

constexpr const char *portsKey = "net.ports";

struct Server {
    lua_Integer port = 0; // 0 while not listening
    int callback = LUA_NOREF;
    // A listening server lives on even when the script keeps no reference to it.
    int self = LUA_NOREF;
};

// Whether a server of this state listens on `port`.
bool portInUse(lua_State *L, lua_Integer port)
{
    lua_getfield(L, LUA_REGISTRYINDEX, portsKey);
    const bool used = lua_rawgeti(L, -1, port) != LUA_TNIL;
    lua_pop(L, 2);
    return used;
}

void markPort(lua_State *L, lua_Integer port, bool used)
{
    lua_getfield(L, LUA_REGISTRYINDEX, portsKey);
    if (used)
        lua_pushboolean(L, 1);
    else
        lua_pushnil(L);
    lua_rawseti(L, -2, port);
    lua_pop(L, 1);
}

Server &checkServer(lua_State *L)
{
    return *static_cast<Server *>(luaL_checkudata(L, 1, serverType));
}

// createServer([type,] [timeout]): the type is what older scripts pass first.
int createServer(lua_State *L)
{
    int arg = 1;
    if (lua_gettop(L) >= 2) {
        luaL_argcheck(L, luaL_checkinteger(L, 1) == Tcp, 1, "only TCP servers are supported");
        arg = 2;
    }
    const lua_Integer timeout = luaL_optinteger(L, arg, 30);
    luaL_argcheck(L, timeout >= 0 && timeout <= 28800, arg, "timeout out of range");
    new (lua_newuserdata(L, sizeof(Server))) Server{};
    luaL_setmetatable(L, serverType);
    return 1;
}

void release(lua_State *L, Server &server)
{
    if (server.port != 0)
        markPort(L, server.port, false);
    server.port = 0;
    luaL_unref(L, LUA_REGISTRYINDEX, server.callback);
    luaL_unref(L, LUA_REGISTRYINDEX, server.self);
    server.callback = LUA_NOREF;
    server.self = LUA_NOREF;
}

// listen([port], [ip], function(socket)).
int listen(lua_State *L)
{
    Server &server = checkServer(L);
    lua_Integer port = 80;
    int arg = 2;
    if (lua_type(L, arg) == LUA_TNUMBER)
        port = lua_tointeger(L, arg++);
    if (lua_type(L, arg) == LUA_TSTRING)
        ++arg;
    luaL_checktype(L, arg, LUA_TFUNCTION);
    luaL_argcheck(L, port > 0 && port <= 65535, 2, "port out of range");
    if (server.port != 0)
        return luaL_error(L, "server is already listening");
    if (portInUse(L, port))
        return luaL_error(L, "address in use");
    lua_pushvalue(L, arg);
    server.callback = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, 1);
    server.self = luaL_ref(L, LUA_REGISTRYINDEX);
    server.port = port;
    markPort(L, port, true);
    return 0;
}

int close(lua_State *L)
{
    release(L, checkServer(L));
    return 0;
}

int getaddr(lua_State *L)
{
    const Server &server = checkServer(L);
    if (server.port == 0) {
        lua_pushnil(L);
        lua_pushnil(L);
    } else {
        lua_pushinteger(L, server.port);
        lua_pushstring(L, stationAddress);
    }
    return 2;
}

int collect(lua_State *L)
{
    release(L, checkServer(L));
    return 0;
}

int toString(lua_State *L)
{
    lua_pushfstring(L, "net.server: %p", lua_touserdata(L, 1));
    return 1;
}

} // namespace

void openNetModule(lua_State *L)
{
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, portsKey);

    const luaL_Reg methods[] = {
        {"listen", listen}, {"close", close}, {"getaddr", getaddr}, {nullptr, nullptr}};
    registerObjectType(L, serverType, methods, collect, toString);

    const luaL_Reg functions[] = {{"createServer", createServer}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    const LuaConstant constants[] = {{"TCP", Tcp}, {"UDP", Udp}};
    setConstants(L, constants);
    lua_setglobal(L, "net");
}
