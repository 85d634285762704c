// mqtt: clients of a small broker inside the virtual board. Whatever host a client names,
// it reaches this broker: connecting, subscribing and publishing succeed after a short
// network-like delay, and a message published to a topic that a connected client has
// subscribed to comes back to that client's "message" callback. Retained messages and
// last wills are accepted and not kept.

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

using namespace std::chrono_literals;

constexpr const char *clientType = "mqtt.client";
constexpr auto roundTrip = 40ms;

enum Event { Connect, Offline, Message, Overflow, EventCount };
constexpr const char *eventNames[] = {"connect", "offline", "message", "overflow"};

struct Client {
    bool connected = false;
    // The client itself while connected: the broker holds on to it.
    int self = LUA_NOREF;
    int events[EventCount] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
    std::vector<std::string> filters;
};

Client &checkClient(lua_State *L)
{
    return *static_cast<Client *>(luaL_checkudata(L, 1, clientType));
}

// MQTT topic filters: "+" matches one level, a final "#" matches the rest.
bool matches(std::string_view filter, std::string_view topic)
{
    while (true) {
        const auto filterEnd = filter.find('/');
        const auto topicEnd = topic.find('/');
        const std::string_view level = filter.substr(0, filterEnd);
        if (level == "#")
            return true;
        if (level != "+" && level != topic.substr(0, topicEnd))
            return false;
        if (filterEnd == std::string_view::npos || topicEnd == std::string_view::npos)
            return filterEnd == topicEnd;
        filter.remove_prefix(filterEnd + 1);
        topic.remove_prefix(topicEnd + 1);
    }
}

// Posts the function on top of the stack, called with the client and the `extra`
// arguments below that function.
void postToClient(lua_State *L, int extra)
{
    lua_insert(L, -extra - 1);
    lua_pushvalue(L, 1);
    lua_insert(L, -extra - 1);
    LuaBoard::of(L).events().post(L, roundTrip, extra + 1);
}

void postCallback(lua_State *L, int function)
{
    lua_pushvalue(L, function);
    postToClient(L, 0);
}

// Posts the client's handler of `event` with the `extra` arguments on top of the stack.
void postEvent(lua_State *L, const Client &client, Event event, int extra)
{
    if (client.events[event] == LUA_NOREF) {
        lua_pop(L, extra);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, client.events[event]);
    postToClient(L, extra);
}

// The function argument at or after `arg`, or 0.
int functionArg(lua_State *L, int arg)
{
    for (; arg <= lua_gettop(L); ++arg) {
        if (lua_isfunction(L, arg))
            return arg;
    }
    return 0;
}

int newClient(lua_State *L)
{
    luaL_checkstring(L, 1);
    const lua_Integer keepalive = luaL_checkinteger(L, 2);
    luaL_argcheck(L, keepalive >= 0 && keepalive <= 65535, 2, "keepalive out of range");
    new (lua_newuserdata(L, sizeof(Client))) Client{};
    luaL_setmetatable(L, clientType);
    return 1;
}

int on(lua_State *L)
{
    Client &client = checkClient(L);
    const int event = luaL_checkoption(L, 2, nullptr, eventNames);
    luaL_checktype(L, 3, LUA_TFUNCTION);
    luaL_unref(L, LUA_REGISTRYINDEX, client.events[event]);
    lua_pushvalue(L, 3);
    client.events[event] = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

// connect(host[, port[, secure]][, function(client)[, function(client, reason)]]).
int connect(lua_State *L)
{
    Client &client = checkClient(L);
    luaL_checkstring(L, 2);
    const int connected = functionArg(L, 3);
    if (lua_isnumber(L, 3)) {
        const lua_Integer port = lua_tointeger(L, 3);
        luaL_argcheck(L, port > 0 && port <= 65535, 3, "port out of range");
    }
    if (client.connected)
        return luaL_error(L, "already connected");
    client.connected = true;
    lua_pushvalue(L, 1);
    client.self = luaL_ref(L, LUA_REGISTRYINDEX);
    if (connected)
        postCallback(L, connected);
    else
        postEvent(L, client, Connect, 0);
    return 0;
}

int close(lua_State *L)
{
    Client &client = checkClient(L);
    if (!client.connected)
        return 0;
    client.connected = false;
    client.filters.clear();
    postEvent(L, client, Offline, 0);
    luaL_unref(L, LUA_REGISTRYINDEX, client.self);
    client.self = LUA_NOREF;
    return 0;
}

int lwt(lua_State *L)
{
    checkClient(L);
    luaL_checkstring(L, 2);
    luaL_checkstring(L, 3);
    return 0;
}

// Collects topic filters: a string (then a QoS) or a table of filter = QoS.
std::vector<std::string> topicsOf(lua_State *L)
{
    std::vector<std::string> topics;
    if (lua_istable(L, 2)) {
        lua_pushnil(L);
        while (lua_next(L, 2)) {
            lua_pop(L, 1);
            topics.emplace_back(luaL_checkstring(L, -1));
        }
    } else {
        topics.emplace_back(luaL_checkstring(L, 2));
    }
    return topics;
}

int subscribe(lua_State *L)
{
    Client &client = checkClient(L);
    const auto topics = topicsOf(L);
    const int done = functionArg(L, 3);
    if (client.connected) {
        client.filters.insert(client.filters.end(), topics.begin(), topics.end());
        if (done)
            postCallback(L, done);
    }
    lua_pushboolean(L, client.connected);
    return 1;
}

int unsubscribe(lua_State *L)
{
    Client &client = checkClient(L);
    const auto topics = topicsOf(L);
    const int done = functionArg(L, 3);
    if (client.connected) {
        for (const std::string &topic : topics)
            std::erase(client.filters, topic);
        if (done)
            postCallback(L, done);
    }
    lua_pushboolean(L, client.connected);
    return 1;
}

// publish(topic, payload, qos, retain[, function(client)]).
int publish(lua_State *L)
{
    Client &client = checkClient(L);
    const std::string topic = luaL_checkstring(L, 2);
    luaL_checkstring(L, 3);
    const lua_Integer qos = luaL_checkinteger(L, 4);
    luaL_argcheck(L, qos >= 0 && qos <= 2, 4, "qos must be 0, 1 or 2");
    luaL_checkinteger(L, 5);
    const int done = functionArg(L, 6);
    if (client.connected) {
        if (done)
            postCallback(L, done);
        for (const std::string &filter : client.filters) {
            if (matches(filter, topic)) {
                lua_pushvalue(L, 2);
                lua_pushvalue(L, 3);
                postEvent(L, client, Message, 2);
                break;
            }
        }
    }
    lua_pushboolean(L, client.connected);
    return 1;
}

int collect(lua_State *L)
{
    Client &client = checkClient(L);
    for (int &ref : client.events)
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    client.~Client();
    return 0;
}

int toString(lua_State *L)
{
    lua_pushfstring(L, "mqtt.client: %p", lua_touserdata(L, 1));
    return 1;
}

} // namespace

void openMqttModule(lua_State *L)
{
    const luaL_Reg methods[] = {
        {"on", on},           {"connect", connect},     {"close", close},
        {"lwt", lwt},         {"subscribe", subscribe}, {"unsubscribe", unsubscribe},
        {"publish", publish}, {nullptr, nullptr}};
    registerObjectType(L, clientType, methods, collect, toString);

    const luaL_Reg functions[] = {{"Client", newClient}, {nullptr, nullptr}};
    luaL_newlib(L, functions);
    const LuaConstant constants[] = {{"CONN_FAIL_SERVER_NOT_FOUND", -5},
                                     {"CONN_FAIL_NOT_A_CONNACK_MSG", -4},
                                     {"CONN_FAIL_DNS", -3},
                                     {"CONN_FAIL_TIMEOUT_RECEIVING", -2},
                                     {"CONN_FAIL_TIMEOUT_SENDING", -1},
                                     {"CONNACK_ACCEPTED", 0},
                                     {"CONNACK_REFUSED_PROTOCOL_VER", 1},
                                     {"CONNACK_REFUSED_ID_REJECTED", 2},
                                     {"CONNACK_REFUSED_SERVER_UNAVAILABLE", 3},
                                     {"CONNACK_REFUSED_BAD_USER_OR_PASS", 4},
                                     {"CONNACK_REFUSED_NOT_AUTHORIZED", 5}};
    setConstants(L, constants);
    lua_setglobal(L, "mqtt");
}
